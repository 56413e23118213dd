import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Contexts.Common
import Tarvelo.Contexts.Dates

// The milestones context inside the context frame: the dial of the selected upcoming date
// ("Скоро"), the marked month with the nearest dates ("События"), and the running and finished
// timers ("Таймеры"). The frame hands it `modelContext`, `tab` and `frame`; the view-model
// answers the frame's plus button. Every text, figure and action comes from
// MilestonesViewModel; the editor, the day sheet and the delete question live here.
Rectangle {
    id: root

    property QtObject modelContext
    property string tab
    property ContextFrame frame
    /// The screen's view-model, for the shell and for tests.
    readonly property MilestonesViewModel viewModel: vm

    color: Theme.screenBackground

    MilestonesViewModel {
        id: vm
        tab: root.tab
        frame: root.frame
        modelContext: root.modelContext
    }

    ContextTabScroll {
        anchors.fill: parent
        context: "milestones"
        tab: root.tab
        content: vm.content === "home" ? homeContent
               : vm.content === "calendar" ? calendarContent
               : vm.content === "overview" ? timersContent
               : otherContent
        // The finished timers are made as they scroll in: they gather over the years.
        rows: vm.content === "overview" ? vm.finishedTimers : null
        rowSpacing: 12
        row: Component {
            MilestoneRow {
                id: finishedRow
                required property string key
                required emoji
                required title
                required recurrenceText
                required countdownText
                required countdownAccent
                objectName: "finished-" + title
                width: parent ? parent.width : 0
                RowTapHandler {
                    onActivated: vm.edit(finishedRow.key)
                    onHeld: (at) => finishedMenu.popupAt(finishedRow, at)
                }
                ContextMenu {
                    id: finishedMenu
                    ContextMenuItem { text: vm.labels.restartTimer; onTriggered: vm.restartTimer(finishedRow.key) }
                    ContextMenuItem { text: vm.labels.edit; onTriggered: vm.edit(finishedRow.key) }
                    ContextMenuItem { text: vm.labels.remove; destructive: true; onTriggered: vm.requestDelete(finishedRow.key) }
                }
            }
        }
    }

    // A date's menu: "Изменить" and "Удалить", opened by a long press.
    component DateMenu: ContextMenu {
        property string key
        ContextMenuItem { text: vm.labels.edit; onTriggered: vm.edit(key) }
        ContextMenuItem { text: vm.labels.remove; destructive: true; onTriggered: vm.requestDelete(key) }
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

                EmptyState {
                    objectName: "noDates"
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                    visible: !vm.hasSelection
                    symbol: "timer"
                    title: vm.labels.emptyTitle
                    description: vm.labels.emptyDescription
                }
                Loader {
                    Layout.fillWidth: true
                    active: vm.hasSelection && vm.dial !== null
                    sourceComponent: CircularCountdownDial {
                        objectName: "countdownDial"
                        dial: vm.dial
                        title: vm.selectedTitle
                        emoji: vm.selectedEmoji
                        dateText: vm.selectedDateText
                        positionLabel: vm.positionLabel
                        showsNavigation: vm.showsNavigation
                        onPrevious: vm.previous()
                        onNext: vm.next()
                        onActivated: vm.edit(vm.selectedKey)
                        onHeld: (at) => dialMenu.popupAt(this, at)
                        DateMenu { id: dialMenu; key: vm.selectedKey }
                    }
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
                    objectName: "milestonesCalendar"
                    calendar: vm.calendar
                    // The tab's margins, as every context's calendar and the finance one.
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    Layout.fillHeight: vm.calendar.stripMode
                }

                ColumnLayout {
                    objectName: "nearest"
                    Layout.fillWidth: true
                    visible: vm.showsUpcoming
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            text: vm.labels.upcomingHeading
                            font.pixelSize: Theme.subheadline
                            font.weight: Font.DemiBold
                            color: Theme.label
                        }
                        Item { Layout.fillWidth: true }
                        ActionButton {
                            objectName: "moreButton"
                            visible: vm.showsMoreButton
                            font.pixelSize: Theme.caption
                            text: vm.moreButtonText
                            onClicked: vm.toggleShowAllUpcoming()
                        }
                    }
                    ListView {
                        objectName: "nearestChips"
                        Layout.fillWidth: true
                        Layout.preferredHeight: contentItem.childrenRect.height
                        visible: vm.upcomingAsChips
                        orientation: ListView.Horizontal
                        spacing: 8
                        clip: true
                        model: vm.upcomingAsChips ? vm.upcoming : null
                        delegate: MilestoneCompactChip {
                            id: chip
                            required property string key
                            required emoji
                            required title
                            required countdownText
                            objectName: "chip-" + title
                            TapHandler { onTapped: vm.edit(chip.key) }
                        }
                    }
                    Repeater {
                        model: vm.upcomingAsChips ? null : vm.upcoming
                        delegate: MilestoneRow {
                            id: nearestRow
                            required property string key
                            required emoji
                            required title
                            required recurrenceText
                            required countdownText
                            required countdownAccent
                            objectName: "nearest-" + title
                            Layout.fillWidth: true
                            RowTapHandler {
                                onActivated: vm.edit(nearestRow.key)
                                onHeld: (at) => nearestMenu.popupAt(nearestRow, at)
                            }
                            DateMenu { id: nearestMenu; key: nearestRow.key }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: timersContent
        // Above the finished timers: the tab's list shows them (see `rows`).
        Item {
            implicitHeight: timersColumn.implicitHeight + Theme.padding + timersColumn.spacing
            ColumnLayout {
                id: timersColumn
                x: Theme.padding
                y: Theme.padding
                width: parent.width - 2 * Theme.padding
                spacing: 12

                EmptyState {
                    objectName: "noTimers"
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                    visible: vm.showsTimersEmpty
                    symbol: "hourglass"
                    title: vm.labels.timersEmpty
                }
                Text {
                    visible: vm.activeTimers.count > 0
                    text: vm.labels.activeHeading
                    font.pixelSize: Theme.headline
                    font.weight: Font.DemiBold
                    color: Theme.label
                }
                ListStart {
                    objectName: "activeTimers"
                    model: vm.activeTimers
                    title: vm.labels.activeHeading
                    rowSpacing: 12
                    delegate: MilestoneRow {
                        id: activeRow
                        required property string key
                        required emoji
                        required title
                        required recurrenceText
                        required countdownText
                        required countdownAccent
                        objectName: "active-" + title
                        width: parent ? parent.width : 0
                        // A tap opens the date on the dial; holding it 0.45 s opens the editor
                        // (the menu is the secondary click's).
                        RowTapHandler {
                            longPressThreshold: 0.45
                            onActivated: vm.openOnHome(activeRow.key)
                            onHeld: vm.edit(activeRow.key)
                        }
                        TapHandler {
                            acceptedButtons: Qt.RightButton
                            onTapped: (point) => activeMenu.popupAt(activeRow, point.scenePosition)
                        }
                        ContextMenu {
                            id: activeMenu
                            ContextMenuItem { text: vm.labels.openOnHome; onTriggered: vm.openOnHome(activeRow.key) }
                            ContextMenuItem { text: vm.labels.edit; onTriggered: vm.edit(activeRow.key) }
                            ContextMenuItem { text: vm.labels.stopTimer; onTriggered: vm.stopTimer(activeRow.key) }
                            ContextMenuItem { text: vm.labels.remove; destructive: true; onTriggered: vm.requestDelete(activeRow.key) }
                        }
                    }
                }
                Text {
                    Layout.topMargin: 8
                    visible: vm.finishedTimers.count > 0
                    text: vm.labels.finishedHeading
                    font.pixelSize: Theme.headline
                    font.weight: Font.DemiBold
                    color: Theme.label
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

    ConfirmDialog {
        id: confirmDelete
        objectName: "confirmDeleteDate"
        title: vm.labels.deleteQuestion
        destructiveText: vm.labels.remove
        onConfirmed: vm.confirmDelete()
        // Closing comes before the confirmation, so the dismissal is told a turn later.
        onClosed: Qt.callLater(() => { if (vm.asksDelete) vm.cancelDelete() })
    }

    /// The open editor and day sheet, created with their view-models and destroyed before them.
    readonly property Item editorView: editorHost.view
    readonly property Item daySheetView: daySheetHost.view

    SheetHost {
        id: editorHost
        viewModel: vm.editor
        sheet: Component { AddImportantDateSheet {} }
    }
    SheetHost {
        id: daySheetHost
        viewModel: vm.daySheet
        sheet: Component { MilestoneDaySheet {} }
    }

    Connections {
        target: vm
        function onChanged() {
            if (vm.asksDelete && !confirmDelete.opened)
                confirmDelete.open()
        }
    }
}
