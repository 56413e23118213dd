import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Contexts.Common
import Tarvelo.Contexts.Work

// The work context inside the context frame: today's shift with quick marks, salary and
// vacations (home), the month of shifts (calendar), hours and pay (overview) and the work
// tasks (plan). The frame hands it `modelContext`, `tab` and `frame`; every text, figure and
// action comes from WorkViewModel. The shift day sheet and the vacation sheet live here.
Rectangle {
    id: root

    property QtObject modelContext
    property string tab
    property ContextFrame frame
    /// The screen's view-model, for the shell and for tests.
    readonly property WorkViewModel viewModel: vm

    color: Theme.screenBackground

    WorkViewModel {
        id: vm
        tab: root.tab
        frame: root.frame
        modelContext: root.modelContext
    }

    ContextTabScroll {
        anchors.fill: parent
        context: "work"
        tab: root.tab
        content: vm.page === "home" ? homeContent
               : vm.page === "calendar" ? calendarContent
               : vm.page === "overview" ? overviewContent
               : vm.page === "plan" ? planContent
               : soonContent
        // The tasks are made as they scroll in: a task a week is hundreds in ten years.
        rows: vm.page === "plan" ? vm.tasks : null
        rowSpacing: 10
        row: Component {
            WorkTaskRow {
                width: parent ? parent.width : 0
                labels: vm.labels
                tint: vm.calendar.contextColor
                onToggleDone: vm.toggleTask(key)
                onDeleteRequested: vm.deleteTask(key)
                onAssignedToggled: (on) => vm.setTaskAssigned(key, on)
                onDayPicked: (iso) => vm.setTaskDay(key, iso)
                onDeadlineToggled: (on) => vm.setTaskHasDeadline(key, on)
                onDeadlinePicked: (iso) => vm.setTaskDeadline(key, iso)
            }
        }
    }

    // A segment per job while they all fit; past that, the jobs in a menu.
    component JobPicker: Item {
        objectName: "workJobPicker"
        Layout.fillWidth: true
        visible: vm.showsJobPicker
        implicitHeight: jobSegments.crowded ? jobMenu.implicitHeight : jobSegments.implicitHeight
        SegmentedControl {
            id: jobSegments
            objectName: "workJobSegments"
            width: parent.width
            visible: !crowded
            Accessible.name: vm.labels.jobPicker
            model: vm.jobNames
            currentIndex: vm.jobIndex
            onActivated: (index) => vm.selectJob(index)
        }
        FormSection {
            id: jobMenu
            width: parent.width
            visible: jobSegments.crowded
            MenuPicker {
                objectName: "workJobMenu"
                Layout.fillWidth: true
                label: vm.labels.jobPicker
                model: vm.jobNames
                currentIndex: vm.jobIndex
                onActivated: (index) => vm.selectJob(index)
            }
        }
    }

    component Caption: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: Theme.caption
        color: Theme.secondaryLabel
    }

    component TabColumn: ColumnLayout {
        x: Theme.padding
        y: Theme.padding
        width: parent.width - 2 * Theme.padding
        spacing: 16
    }

    Component {
        id: homeContent
        Item {
            implicitHeight: homeColumn.implicitHeight + 2 * Theme.padding
            TabColumn {
                id: homeColumn

                JobPicker {}

                Rectangle {
                    objectName: "todayCard"
                    Layout.fillWidth: true
                    implicitHeight: todayLines.implicitHeight + 2 * Theme.padding
                    radius: 18
                    color: Theme.cardBackground
                    ColumnLayout {
                        id: todayLines
                        x: Theme.padding
                        y: Theme.padding
                        width: parent.width - 2 * Theme.padding
                        spacing: 6
                        Text {
                            objectName: "todayTitle"
                            Layout.fillWidth: true
                            text: vm.todayTitle
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            font.pixelSize: Theme.title
                            font.bold: true
                            color: Theme.label
                        }
                        Text {
                            Layout.fillWidth: true
                            text: vm.todayDate
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.subheadline
                            color: Theme.secondaryLabel
                        }
                        Caption {
                            visible: vm.todayJobLine.length > 0
                            text: vm.todayJobLine
                            // A long job name takes two lines at most.
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                    }
                }

                ContextInfoCard {
                    objectName: "salaryCard"
                    Layout.fillWidth: true
                    visible: vm.showsSalary
                    title: vm.labels.salaryTitle
                    value: vm.salaryText
                    detail: vm.salaryDetail
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: vm.quickMarks
                        delegate: Rectangle {
                            id: markButton
                            required property string key
                            required property string title
                            required property bool highlighted
                            required property color background
                            required property bool whiteText
                            objectName: "quick-" + key
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            implicitHeight: markTitle.implicitHeight + 20
                            radius: 10
                            color: highlighted ? background : Theme.cardBackground
                            Accessible.role: Accessible.Button
                            Accessible.name: title
                            Text {
                                id: markTitle
                                anchors.centerIn: parent
                                text: markButton.title
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.caption
                                font.weight: Font.DemiBold
                                color: markButton.whiteText ? "white" : Theme.label
                            }
                            TapHandler { onTapped: vm.quickMark(markButton.key) }
                        }
                    }
                }

                ActionButton {
                    objectName: "addVacation"
                    Layout.fillWidth: true
                    kind: ActionButton.Bordered
                    symbol: "sun.max.fill"
                    text: vm.labels.addVacation
                    onClicked: vm.openVacationSheet()
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    visible: vm.showsVacations
                    spacing: 8
                    Text {
                        text: vm.labels.vacationsTitle
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.subheadline
                        font.weight: Font.DemiBold
                        color: Theme.label
                    }
                    ListStart {
                        objectName: "vacations"
                        model: vm.vacations
                        title: vm.labels.vacationsTitle
                        rowSpacing: 8
                        delegate: RowLayout {
                            id: vacationRow
                            required property string key
                            required property string text
                            objectName: "vacation-" + key
                            width: parent ? parent.width : 0
                            spacing: 8
                            Text {
                                Layout.fillWidth: true
                                text: vacationRow.text
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: Theme.caption
                                color: Theme.label
                            }
                            SymbolIcon {
                                objectName: "deleteVacation"
                                name: "trash"
                                color: Theme.appRed
                                size: 20
                                Accessible.role: Accessible.Button
                                Accessible.name: vm.labels.remove
                                TapHandler { onTapped: vm.deleteVacation(vacationRow.key) }
                            }
                        }
                    }
                }

                Text {
                    Layout.fillWidth: true
                    text: vm.labels.homeHint
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.pixelSize: Theme.caption2
                    color: Theme.secondaryLabel
                }
            }
        }
    }

    Component {
        id: calendarContent
        Item {
            id: calendarTab
            implicitHeight: calendarColumn.implicitHeight + 2 * Theme.padding
            TabColumn {
                id: calendarColumn
                // The strip of months fills the tab's height under the job picker.
                height: vm.calendar.stripMode ? calendarTab.height - 2 * Theme.padding : implicitHeight
                JobPicker {}
                ContextMonthCalendar {
                    objectName: "workCalendar"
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
            TabColumn {
                id: overviewColumn
                JobPicker {}
                ContextInfoCard {
                    objectName: "hoursCard"
                    Layout.fillWidth: true
                    visible: vm.showsOverview
                    title: vm.labels.hoursTitle
                    value: vm.hoursText
                    detail: vm.jobName
                    detailLines: 2
                }
                ContextInfoCard {
                    objectName: "estimateCard"
                    Layout.fillWidth: true
                    visible: vm.showsOverview
                    title: vm.labels.estimateTitle
                    value: vm.salaryText
                    detail: vm.payModeText
                }
                ContextInfoCard {
                    objectName: "paydayCard"
                    Layout.fillWidth: true
                    visible: vm.showsOverview && vm.showsPayday
                    title: vm.labels.paydayTitle
                    value: vm.paydayText
                    detail: vm.paydayRuleText
                }
                Text {
                    visible: vm.showsOverview
                    text: vm.labels.weeklyTitle
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.headline
                    font.weight: Font.DemiBold
                    color: Theme.label
                }
                MiniBarChart {
                    objectName: "weeklyHours"
                    Layout.fillWidth: true
                    visible: vm.showsOverview
                    chart: vm.weeks
                }
            }
        }
    }

    Component {
        id: planContent
        // Above the tasks: the tab's list shows them (see `rows`).
        Item {
            implicitHeight: planColumn.implicitHeight + Theme.padding + planColumn.spacing
            TabColumn {
                id: planColumn
                spacing: 10

                JobPicker {}

                Text {
                    text: vm.labels.tasksTitle
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.headline
                    font.weight: Font.DemiBold
                    color: Theme.label
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Rectangle {
                        Layout.fillWidth: true
                        // Grows with the lines the field puts above its text.
                        implicitHeight: Math.max(40, taskField.implicitHeight)
                        radius: 8
                        color: Theme.cardBackground
                        border.color: Theme.separator
                        FormTextField {
                            id: taskField
                            objectName: "newTaskField"
                            anchors.fill: parent
                            anchors.leftMargin: 10
                            anchors.rightMargin: 10
                            placeholderText: vm.labels.newTask
                            text: vm.newTaskTitle
                            onTextEdited: vm.newTaskTitle = text
                        }
                    }
                    ActionButton {
                        objectName: "addTask"
                        kind: ActionButton.Bordered
                        enabled: vm.canAddTask
                        text: vm.labels.addTask
                        onClicked: vm.addTask()
                    }
                }
                Text {
                    objectName: "noTasks"
                    visible: vm.showsNoTasks
                    text: vm.labels.noTasks
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.subheadline
                    color: Theme.secondaryLabel
                }
            }
        }
    }

    Component {
        id: soonContent
        Item {
            implicitHeight: soonColumn.implicitHeight + 2 * Theme.padding
            TabColumn {
                id: soonColumn
                JobPicker {}
                ContextComingSoon {
                    Layout.fillWidth: true
                    text: vm.labels.comingSoon
                }
            }
        }
    }

    SheetHost {
        viewModel: vm.daySheet
        sheet: Component { WorkShiftDaySheet {} }
    }
    SheetHost {
        viewModel: vm.vacationSheet
        sheet: Component { WorkVacationSheet {} }
    }
}
