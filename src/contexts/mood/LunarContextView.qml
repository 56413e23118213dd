import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Contexts.Common
import Tarvelo.Contexts.Mood

// The lunar context inside the context frame: the moon now and today's horoscope, the month
// coloured by phase (a day opens its note sheet), and the user's sign with today's horoscope
// of any sign. The frame hands it `modelContext`, `tab` and `frame`; every text and action
// comes from LunarViewModel.
Rectangle {
    id: root

    property QtObject modelContext
    property string tab
    property ContextFrame frame
    /// The screen's view-model, for the shell and for tests.
    readonly property LunarViewModel viewModel: vm

    color: Theme.screenBackground

    LunarViewModel {
        id: vm
        tab: root.tab
        frame: root.frame
        modelContext: root.modelContext
    }

    ContextTabScroll {
        anchors.fill: parent
        context: "lunar"
        tab: root.tab
        content: vm.content === "home" ? homeContent
               : vm.content === "calendar" ? calendarContent
               : vm.content === "overview" ? overviewContent
               : otherContent
    }

    Component {
        id: homeContent
        Item {
            implicitHeight: homeColumn.implicitHeight + 2 * Theme.padding
            ColumnLayout {
                id: homeColumn
                x: Theme.padding
                y: Theme.padding
                width: parent.width - 2 * Theme.padding
                spacing: 16

                Rectangle {
                    objectName: "moonCard"
                    Layout.fillWidth: true
                    implicitHeight: moonRow.implicitHeight + 2 * Theme.padding
                    radius: 16
                    color: Theme.cardBackground
                    RowLayout {
                        id: moonRow
                        anchors.fill: parent
                        anchors.margins: Theme.padding
                        spacing: 16
                        SymbolIcon {
                            name: vm.moonSymbol
                            size: 56
                            color: vm.moonColor(Theme.dark)
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            Text {
                                objectName: "moonPhase"
                                Layout.fillWidth: true
                                text: vm.phaseTitle
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                font.pixelSize: Theme.title2
                                font.bold: true
                                color: Theme.label
                            }
                            Text {
                                objectName: "moonDay"
                                Layout.fillWidth: true
                                text: vm.lunarDayText
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.headline
                                font.bold: true
                                color: Theme.label
                            }
                            Text {
                                objectName: "moonLight"
                                Layout.fillWidth: true
                                text: vm.illuminationText
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.caption
                                color: Theme.secondaryLabel
                            }
                        }
                    }
                }
                ContextInfoCard {
                    objectName: "horoscopeCard"
                    Layout.fillWidth: true
                    title: vm.horoscopeCardTitle
                    value: vm.signSymbol
                    detail: vm.todayHoroscope
                }
            }
        }
    }

    Component {
        id: calendarContent
        Item {
            id: calendarTab
            implicitHeight: calendarColumn.implicitHeight + 2 * Theme.padding
            ColumnLayout {
                id: calendarColumn
                x: Theme.padding
                y: Theme.padding
                width: parent.width - 2 * Theme.padding
                // The strip of months fills the tab's height; a single month takes its own.
                height: vm.calendar.stripMode ? calendarTab.height - 2 * Theme.padding : implicitHeight
                spacing: 16
                ContextMonthCalendar {
                    objectName: "lunarCalendar"
                    calendar: vm.calendar
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    Layout.fillHeight: vm.calendar.stripMode
                }
            }
        }
    }

    Component {
        id: overviewContent
        Item {
            implicitHeight: overviewColumn.implicitHeight + 2 * Theme.padding
            ColumnLayout {
                id: overviewColumn
                x: Theme.padding
                y: Theme.padding
                width: parent.width - 2 * Theme.padding
                spacing: 16

                MenuPicker {
                    objectName: "mySignPicker"
                    Layout.fillWidth: true
                    label: vm.labels.mySign
                    model: vm.signEntries
                    currentIndex: vm.signIndex
                    onActivated: (index) => vm.chooseSign(index)
                }
                ContextInfoCard {
                    objectName: "todayCard"
                    Layout.fillWidth: true
                    title: vm.todayCardTitle
                    value: vm.phaseTitle
                    detail: vm.todayHoroscope
                }
                Text {
                    Layout.fillWidth: true
                    text: vm.labels.otherSigns
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.headline
                    font.bold: true
                    color: Theme.label
                }
                MenuPicker {
                    objectName: "browseSignPicker"
                    Layout.fillWidth: true
                    label: vm.labels.sign
                    model: vm.browseEntries
                    currentIndex: vm.browseIndex
                    onActivated: (index) => vm.browseSign(index)
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: browseText.implicitHeight + 2 * Theme.padding
                    radius: 12
                    color: Theme.cardBackground
                    Text {
                        id: browseText
                        objectName: "browseHoroscope"
                        anchors.fill: parent
                        anchors.margins: Theme.padding
                        text: vm.browseHoroscope
                        font.family: Theme.familyFor(text)
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        maximumLineCount: 5
                        elide: Text.ElideRight
                        font.pixelSize: Theme.subheadline
                        color: Theme.secondaryLabel
                    }
                }
            }
        }
    }

    Component {
        id: otherContent
        Item {
            implicitHeight: notice.implicitHeight + 2 * Theme.padding
            ContextComingSoon {
                id: notice
                x: Theme.padding
                y: Theme.padding
                width: parent.width - 2 * Theme.padding
                text: vm.labels.comingSoon
            }
        }
    }

    SheetHost {
        viewModel: vm.daySheet
        sheet: Component { LunarNoteDaySheet {} }
    }
}
