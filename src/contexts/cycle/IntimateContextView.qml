import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Contexts.Common
import Tarvelo.Contexts.Cycle

// The intimate context inside the context frame: the month's count, the add button, the
// statistics and the month's entries; the month calendar; the statistics and six weeks of
// entries. Every text, figure and action comes from IntimateViewModel; the day sheet hangs here.
Rectangle {
    id: root

    property QtObject modelContext
    property string tab
    property ContextFrame frame
    /// The screen's view-model, for the shell and for tests.
    readonly property IntimateViewModel viewModel: vm

    color: Theme.screenBackground

    IntimateViewModel {
        id: vm
        tab: root.tab
        frame: root.frame
        modelContext: root.modelContext
    }

    ContextTabScroll {
        anchors.fill: parent
        context: "intimate"
        tab: root.tab
        content: vm.content === "home" ? homeContent
               : vm.content === "calendar" ? calendarContent
               : vm.content === "overview" ? overviewContent
               : otherContent
        // The month's entries are made as they scroll in.
        rows: vm.content === "home" ? vm.monthEntries : null
        rowSpacing: 16
        row: Component {
            RowLayout {
                id: entryRow
                required property string key
                required property string whenText
                required property string typeName
                required property string noteText
                objectName: "monthEntry-" + key
                width: parent ? parent.width : 0
                spacing: 6
                Text {
                    text: entryRow.whenText
                    font.pixelSize: Theme.subheadline
                    color: Theme.label
                }
                Text {
                    text: entryRow.typeName
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline
                    color: Theme.secondaryLabel
                }
                Text {
                    Layout.fillWidth: true
                    visible: entryRow.noteText.length > 0
                    text: entryRow.noteText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: Theme.subheadline
                    color: Theme.secondaryLabel
                }
                Item { Layout.fillWidth: !entryRow.noteText.length }
            }
        }
    }

    component StatCards: ColumnLayout {
        spacing: 16
        ContextInfoCard {
            objectName: "mostPerDayCard"
            Layout.fillWidth: true
            title: vm.labels.mostPerDayTitle
            value: vm.mostPerDayText
            detail: vm.labels.mostPerDayDetail
        }
        ContextInfoCard {
            objectName: "dailyStreakCard"
            Layout.fillWidth: true
            title: vm.labels.dailyStreakTitle
            value: vm.dailyStreakText
            detail: vm.labels.dailyStreakDetail
        }
        ContextInfoCard {
            objectName: "weeklyStreakCard"
            Layout.fillWidth: true
            title: vm.labels.weeklyStreakTitle
            value: vm.weeklyStreakText
            detail: vm.labels.weeklyStreakDetail
        }
    }

    Component {
        id: homeContent
        // Above the month's entries: the tab's list shows them (see `rows`).
        Item {
            implicitHeight: homeColumn.implicitHeight + Theme.padding + (vm.showsMonthList ? 12 : Theme.padding)
            ColumnLayout {
                id: homeColumn
                x: Theme.padding
                y: Theme.padding
                width: parent.width - 2 * Theme.padding
                spacing: 16

                ContextInfoCard {
                    objectName: "monthCard"
                    Layout.fillWidth: true
                    title: vm.labels.monthCardTitle
                    value: vm.monthCountText
                    detail: vm.labels.monthCardDetail
                }
                ActionButton {
                    objectName: "addIntimateEntry"
                    Layout.fillWidth: true
                    kind: ActionButton.Bordered
                    tint: vm.contextColor
                    symbol: "plus.circle.fill"
                    text: vm.labels.addEntry
                    onClicked: vm.addToday()
                }
                StatCards { Layout.fillWidth: true }
                Text {
                    objectName: "monthList"
                    visible: vm.showsMonthList
                    text: vm.labels.monthListTitle
                    font.pixelSize: Theme.headline
                    font.weight: Font.DemiBold
                    color: Theme.label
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
                    objectName: "intimateCalendar"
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

                StatCards { Layout.fillWidth: true }
                Text {
                    text: vm.labels.weeksTitle
                    font.pixelSize: Theme.headline
                    font.weight: Font.DemiBold
                    color: Theme.label
                }
                MiniBarChart {
                    objectName: "intimateWeeks"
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

    SheetHost {
        viewModel: vm.daySheet
        sheet: Component { IntimateDaySheet {} }
    }
}
