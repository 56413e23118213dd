import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Contexts.Common
import Tarvelo.Contexts.Cycle

// The cycle context inside the context frame: today's card, the phase, the quick period mark,
// today's chips, the contraception card and the mood prompt; the month calendar of predicted
// and marked days; the cycle length, the next period and the weekly bleeding marks. The frame
// hands it `modelContext`, `tab` and `frame`; every text, figure and action comes from
// CycleViewModel. The day sheet and the phase sheet live here.
Rectangle {
    id: root

    property QtObject modelContext
    property string tab
    property ContextFrame frame
    /// The screen's view-model, for the shell and for tests.
    readonly property CycleViewModel viewModel: vm

    color: Theme.screenBackground

    CycleViewModel {
        id: vm
        tab: root.tab
        frame: root.frame
        modelContext: root.modelContext
    }

    // The scheme's system colours, on every tab (the calendar binds it too).
    Binding {
        target: vm.calendar
        property: "dark"
        value: Theme.dark
    }

    ContextTabScroll {
        anchors.fill: parent
        context: "cycle"
        tab: root.tab
        content: vm.content === "home" ? homeContent
               : vm.content === "calendar" ? calendarContent
               : vm.content === "overview" ? overviewContent
               : otherContent
    }

    component CardText: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.label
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
                    objectName: "todayCard"
                    Layout.fillWidth: true
                    implicitHeight: todayLines.implicitHeight + 2 * Theme.padding
                    radius: 18
                    color: Theme.cardBackground
                    ColumnLayout {
                        id: todayLines
                        anchors.fill: parent
                        anchors.margins: Theme.padding
                        spacing: 6
                        CardText {
                            objectName: "cycleHeadline"
                            text: vm.headline
                            font.pixelSize: Theme.title
                            font.bold: true
                        }
                        CardText {
                            text: vm.todayLine
                            font.pixelSize: Theme.subheadline
                            color: Theme.secondaryLabel
                        }
                        CardText {
                            visible: vm.dayCaption.length > 0
                            text: vm.dayCaption
                            font.pixelSize: Theme.caption
                            color: Theme.secondaryLabel
                        }
                    }
                }

                Rectangle {
                    objectName: "phaseCard"
                    visible: vm.showsPhaseCard
                    Layout.fillWidth: true
                    implicitHeight: phaseRow.implicitHeight + 2 * Theme.padding
                    radius: 16
                    color: Theme.cardBackground
                    RowLayout {
                        id: phaseRow
                        anchors.fill: parent
                        anchors.margins: Theme.padding
                        spacing: 12
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            CardText {
                                text: vm.labels.phaseTitle
                                font.pixelSize: Theme.caption
                                color: Theme.secondaryLabel
                            }
                            CardText {
                                objectName: "phaseName"
                                text: vm.phaseName
                                // One word: narrow, it gives up a little of its size, never
                                // breaks inside.
                                wrapMode: Text.NoWrap
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: Theme.subheadline
                                elide: Text.ElideRight
                                font.pixelSize: Theme.title3
                                font.weight: Font.DemiBold
                            }
                        }
                        Text {
                            objectName: "cycleDayNumber"
                            text: vm.cycleDayText
                            textFormat: Text.PlainText
                            font.pixelSize: 44
                            font.bold: true
                            font.family: Theme.roundedFamily
                            color: vm.dayNumberColor
                        }
                        AbstractButton {
                            objectName: "phaseInfoButton"
                            implicitWidth: 44
                            implicitHeight: 44
                            Accessible.role: Accessible.Button
                            Accessible.name: vm.labels.phaseSheetTitle
                            onClicked: vm.showPhaseInfo()
                            contentItem: SymbolIcon {
                                name: vm.labels.infoSymbol
                                size: Theme.title2
                                color: Theme.secondaryLabel
                            }
                            background: Item {}
                        }
                    }
                }

                ActionButton {
                    objectName: "quickPeriodMark"
                    Layout.fillWidth: true
                    kind: ActionButton.Prominent
                    tint: Qt.rgba(vm.accent.r, vm.accent.g, vm.accent.b, vm.quickMarkOpacity)
                    symbol: vm.labels.quickMarkSymbol
                    text: vm.quickMarkText
                    onClicked: vm.toggleTodayBleeding()
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    CardText {
                        text: vm.labels.symptomsTitle
                        font.pixelSize: Theme.subheadline
                        font.weight: Font.DemiBold
                    }
                    FlowChipGrid {
                        objectName: "symptomChips"
                        Layout.fillWidth: true
                        chips: vm.symptoms
                        accent: vm.accent
                        onToggled: (option, on) => vm.toggleSymptom(option, on)
                    }
                    CardText {
                        text: vm.labels.dischargeTitle
                        font.pixelSize: Theme.subheadline
                        font.weight: Font.DemiBold
                    }
                    FlowChipGrid {
                        objectName: "dischargeChips"
                        Layout.fillWidth: true
                        chips: vm.discharge
                        accent: vm.accent
                        onToggled: (option, on) => vm.toggleDischarge(option, on)
                    }
                }

                Rectangle {
                    objectName: "contraceptionCard"
                    visible: vm.showsContraception
                    Layout.fillWidth: true
                    implicitHeight: contraceptionColumn.implicitHeight + 2 * Theme.padding
                    radius: 16
                    color: Theme.cardBackground
                    ColumnLayout {
                        id: contraceptionColumn
                        anchors.fill: parent
                        anchors.margins: Theme.padding
                        spacing: 10
                        CardText {
                            text: vm.labels.contraceptionTitle
                            font.pixelSize: Theme.subheadline
                            font.weight: Font.DemiBold
                        }
                        CardText {
                            text: vm.contraceptionSubtitle
                            font.pixelSize: Theme.caption
                            color: Theme.secondaryLabel
                        }
                        CardText {
                            visible: vm.contraceptionAdvice.length > 0
                            text: vm.contraceptionAdvice
                            font.pixelSize: Theme.caption2
                            color: Theme.secondaryLabel
                        }
                        ActionButton {
                            objectName: "pillButton"
                            visible: vm.showsPillButton
                            Layout.fillWidth: true
                            kind: ActionButton.Bordered
                            tint: vm.accent
                            symbol: vm.pillSymbol
                            text: vm.pillText
                            onClicked: vm.togglePillTaken()
                        }
                        FlowChipGrid {
                            objectName: "contraceptionChips"
                            visible: !vm.showsPillButton
                            Layout.fillWidth: true
                            chips: vm.contraceptionChips
                            accent: vm.accent
                            onToggled: (option, on) => vm.toggleContraceptionChip(option, on)
                        }
                    }
                }

                ActionButton {
                    objectName: "moodPrompt"
                    Layout.fillWidth: true
                    kind: ActionButton.Bordered
                    symbol: vm.labels.moodSymbol
                    text: vm.labels.moodPrompt
                    onClicked: vm.openMoodContext()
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
                    objectName: "cycleCalendar"
                    Layout.fillWidth: true
                    Layout.fillHeight: vm.calendar.stripMode
                    calendar: vm.calendar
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

                ContextInfoCard {
                    objectName: "lengthCard"
                    Layout.fillWidth: true
                    title: vm.labels.lengthTitle
                    value: vm.lengthValue
                    detail: vm.anchorDetail
                }
                ContextInfoCard {
                    objectName: "nextPeriodCard"
                    visible: vm.showsNextPeriod
                    Layout.fillWidth: true
                    title: vm.labels.nextPeriodTitle
                    value: vm.nextPeriodText
                    detail: vm.labels.nextPeriodDetail
                }
                CardText {
                    text: vm.labels.chartTitle
                    font.pixelSize: Theme.headline
                    font.weight: Font.DemiBold
                }
                MiniBarChart {
                    objectName: "bleedingWeeks"
                    Layout.fillWidth: true
                    chart: vm.weeks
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

    /// The open day sheet, made with its view-model and destroyed before it.
    readonly property Item daySheetView: daySheetHost.view

    SheetHost {
        id: daySheetHost
        viewModel: vm.daySheet
        sheet: Component { CycleDaySheet {} }
    }

    SheetHost {
        active: vm.showingPhaseInfo
        properties: ({ viewModel: vm })
        sheet: Component { CyclePhaseInfoSheet {} }
    }
}
