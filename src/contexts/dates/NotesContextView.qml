import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Contexts.Common
import Tarvelo.Contexts.Dates

// The notes context inside the context frame: today's notes, the month marked with notes,
// important dates and holidays, and the upcoming notes. The frame hands it `modelContext`,
// `tab` and `frame`; the view-model answers the frame's plus button. Every text, figure and
// action comes from NotesViewModel; the day sheet (and the editor over it) live here.
Rectangle {
    id: root

    property QtObject modelContext
    property string tab
    property ContextFrame frame
    /// The screen's view-model, for the shell and for tests.
    readonly property NotesViewModel viewModel: vm

    color: Theme.screenBackground

    NotesViewModel {
        id: vm
        tab: root.tab
        frame: root.frame
        modelContext: root.modelContext
    }

    ContextTabScroll {
        anchors.fill: parent
        context: "notes"
        tab: root.tab
        content: vm.content === "home" ? homeContent
               : vm.content === "calendar" ? calendarContent
               : vm.content === "overview" ? overviewContent
               : otherContent
        // Today's notes are made as they scroll in: yearly notes gather on a day over the years.
        rows: vm.content === "home" ? vm.today : null
        rowSpacing: 16
        row: Component {
            NoteCard {
                id: todayCard
                RowTapHandler {
                    onActivated: vm.openEditor(todayCard.key)
                    onHeld: (at) => todayMenu.popupAt(todayCard, at)
                }
                ContextMenu {
                    id: todayMenu
                    ContextMenuItem { text: vm.labels.edit; onTriggered: vm.openEditor(todayCard.key) }
                    ContextMenuItem { text: vm.labels.remove; destructive: true; onTriggered: vm.deleteNote(todayCard.key) }
                }
            }
        }
    }

    component NoteCard: NoteEventRow {
        required property string key
        required emoji
        required title
        required occurrenceText
        required isYearly
        required note
        required isReminder
        required linkedToMilestones
        objectName: "note-" + title
        // In the home tab's list and in the overview's column alike.
        width: parent ? parent.width : 0
        Layout.fillWidth: true
        yearlyText: vm.labels.yearly
        reminderColor: vm.reminderColor(Theme.dark)
        linkedColor: vm.linkedColor(Theme.dark)
    }

    Component {
        id: homeContent
        // Above today's notes: the tab's list shows them (see `rows`).
        Item {
            implicitHeight: vm.showsEmpty ? homeColumn.implicitHeight + 2 * Theme.padding : Theme.padding
            ColumnLayout {
                id: homeColumn
                x: Theme.padding
                y: Theme.padding
                width: parent.width - 2 * Theme.padding
                visible: vm.showsEmpty
                spacing: 16

                EmptyState {
                    objectName: "noNotes"
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    symbol: "sun.max"
                    title: vm.labels.emptyTitle
                    description: vm.labels.emptyDescription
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
                    objectName: "notesCalendar"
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
                    objectName: "upcomingCard"
                    Layout.fillWidth: true
                    title: vm.labels.upcomingTitle
                    value: vm.upcomingCountText
                    detail: vm.upcomingDetail
                }
                Repeater {
                    model: vm.upcoming
                    delegate: NoteCard {
                        id: upcomingCard
                        RowTapHandler { onActivated: vm.openEditor(upcomingCard.key) }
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

    /// The open day sheet, created with its view-model and destroyed before it.
    readonly property Item daySheetView: daySheetHost.view

    SheetHost {
        id: daySheetHost
        viewModel: vm.daySheet
        sheet: Component { NotesDaySheet {} }
    }
}
