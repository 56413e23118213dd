import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Contexts.Common
import Tarvelo.Contexts.Mood

// The mood context inside the context frame: moments and the day's result on the home tab,
// the month coloured by mood, and the streak with the chart on the overview. The frame hands
// it `modelContext`, `tab` and `frame`. Every text, figure and action comes from
// MoodViewModel; the day sheet lives here.
Rectangle {
    id: root

    property QtObject modelContext
    property string tab
    property ContextFrame frame
    /// The screen's view-model, for the shell and for tests.
    readonly property MoodViewModel viewModel: vm

    color: Theme.screenBackground

    MoodViewModel {
        id: vm
        tab: root.tab
        frame: root.frame
        modelContext: root.modelContext
    }

    ContextTabScroll {
        anchors.fill: parent
        context: "mood"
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
                    objectName: "moodTodayCard"
                    Layout.fillWidth: true
                    implicitHeight: todayLines.implicitHeight + 2 * Theme.padding
                    radius: 18
                    color: Theme.cardBackground
                    ColumnLayout {
                        id: todayLines
                        anchors.fill: parent
                        anchors.margins: Theme.padding
                        spacing: 6
                        Text {
                            objectName: "moodTodayTitle"
                            Layout.fillWidth: true
                            text: vm.todayTitle
                            font.family: Theme.familyFor(text)
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.title
                            font.bold: true
                            color: Theme.label
                        }
                        Text {
                            Layout.fillWidth: true
                            text: vm.todayDateText
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.subheadline
                            color: Theme.secondaryLabel
                        }
                        Text {
                            objectName: "moodMomentCount"
                            Layout.fillWidth: true
                            text: vm.momentCountText
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.caption
                            // Tertiary text is too faint to read on the card.
                            color: Theme.secondaryLabel
                        }
                    }
                }

                Text {
                    text: vm.labels.now
                    font.pixelSize: Theme.headline
                    font.weight: Font.DemiBold
                    color: Theme.label
                }
                MoodPickerRow {
                    objectName: "momentPicker"
                    scale: vm.scale
                    highlightColor: vm.highlightColor
                    onChosen: (emoji) => vm.recordMoment(emoji)
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: noteField.implicitHeight
                    radius: 8
                    color: Theme.cardBackground
                    border.color: Theme.separator
                    FormTextField {
                        id: noteField
                        objectName: "momentNote"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.leftMargin: 10
                        anchors.rightMargin: 10
                        placeholderText: vm.labels.notePlaceholder
                        text: vm.momentNote
                        onTextEdited: vm.momentNote = text
                    }
                }

                ColumnLayout {
                    objectName: "moodTodayMoments"
                    Layout.fillWidth: true
                    visible: vm.showsTodayMoments
                    spacing: 6
                    Text {
                        text: vm.labels.todayHeading
                        font.pixelSize: Theme.subheadline
                        font.weight: Font.DemiBold
                        color: Theme.label
                    }
                    ListStart {
                        objectName: "todayMoments"
                        model: vm.todayMoments
                        title: vm.labels.todayHeading
                        rowSpacing: 6
                        delegate: RowLayout {
                            id: moment
                            required property string key
                            required property string emoji
                            required property string timeText
                            required property string note
                            required property bool showsNote
                            objectName: "moodMoment-" + timeText + "-" + emoji
                            width: parent ? parent.width : 0
                            spacing: 8
                            Text {
                                text: moment.emoji
                                font.family: Theme.emojiFamily
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.body
                                color: Theme.label
                            }
                            Text {
                                text: moment.timeText
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.caption
                                color: Theme.secondaryLabel
                            }
                            Text {
                                Layout.fillWidth: true
                                visible: moment.showsNote
                                text: moment.note
                                textFormat: Text.PlainText
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                font.pixelSize: Theme.caption
                                color: Theme.secondaryLabel
                            }
                            Item { Layout.fillWidth: !moment.showsNote }
                            ActionButton {
                                objectName: "deleteMoment-" + moment.timeText + "-" + moment.emoji
                                kind: ActionButton.Plain
                                destructive: true
                                symbol: "trash"
                                text: ""
                                Accessible.name: vm.labels.remove
                                onClicked: vm.deleteMoment(moment.key)
                            }
                        }
                    }
                }

                Text {
                    Layout.topMargin: 8
                    text: vm.labels.dailyHeading
                    font.pixelSize: Theme.headline
                    font.weight: Font.DemiBold
                    color: Theme.label
                }
                MoodPickerRow {
                    objectName: "dailyPicker"
                    scale: vm.scale
                    selected: vm.dailySelected
                    highlightColor: vm.highlightColor
                    onChosen: (emoji) => vm.saveDaily(emoji)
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
                    objectName: "moodCalendar"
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

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    ContextInfoCard {
                        objectName: "moodStreakCard"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        title: vm.labels.streakTitle
                        value: vm.streakText
                        detail: vm.labels.streakDetail
                    }
                    ContextInfoCard {
                        objectName: "moodFrequentCard"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        visible: vm.showsFrequent
                        title: vm.labels.frequentTitle
                        value: vm.frequentValue
                        detail: vm.frequentDetail
                    }
                }
                SegmentedControl {
                    objectName: "moodChartRange"
                    Layout.fillWidth: true
                    Accessible.name: vm.labels.chartScale
                    model: vm.chartRanges
                    currentIndex: vm.chartRangeIndex
                    onActivated: (index) => vm.chartRangeIndex = index
                }
                TrendLineChart {
                    objectName: "moodChart"
                    Layout.fillWidth: true
                    chart: vm.trend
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
        sheet: Component { MoodDaySheet {} }
    }
}
