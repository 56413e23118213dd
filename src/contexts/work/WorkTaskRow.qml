import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Contexts.Work

// One work task: the check, the title (struck through once done), the trash, and the switches
// and pickers of its day and deadline. Every change goes straight to the view-model.
Rectangle {
    id: root

    required property string key
    required property string title
    required property bool done
    required property bool hasAssigned
    required property string assignedIso
    required property bool hasDeadline
    required property string deadlineIso
    property workLabels labels
    /// The context's colour: the switches when on, the days.
    property color tint: Theme.accent

    signal toggleDone()
    signal deleteRequested()
    signal assignedToggled(bool on)
    signal dayPicked(string iso)
    signal deadlineToggled(bool on)
    signal deadlinePicked(string iso)

    objectName: "task-" + title
    implicitHeight: lines.implicitHeight + 2 * Theme.padding
    radius: 12
    color: Theme.cardBackground

    ColumnLayout {
        id: lines
        x: Theme.padding
        y: Theme.padding
        width: parent.width - 2 * Theme.padding
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            SymbolIcon {
                objectName: "taskCheck"
                name: root.done ? "checkmark.circle.fill" : "circle"
                color: root.done ? Theme.appGreen : Theme.secondaryLabel
                size: 22
                Accessible.role: Accessible.CheckBox
                Accessible.checked: root.done
                Accessible.name: root.title
                TapHandler { onTapped: root.toggleDone() }
            }
            Text {
                objectName: "taskTitle"
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: Theme.body
                font.strikeout: root.done
                color: Theme.label
            }
            SymbolIcon {
                objectName: "taskDelete"
                name: "trash"
                color: Theme.appRed
                size: 20
                Accessible.role: Accessible.Button
                Accessible.name: root.labels.remove
                TapHandler { onTapped: root.deleteRequested() }
            }
        }
        FormSwitch {
            objectName: "taskAssign"
            Layout.fillWidth: true
            tint: root.tint
            text: root.labels.assignDay
            checked: root.hasAssigned
            onToggled: root.assignedToggled(checked)
        }
        DateField {
            objectName: "taskDay"
            Layout.fillWidth: true
            tint: Theme.ink(root.tint, Theme.dark)
            visible: root.hasAssigned
            title: root.labels.dayPicker
            isoDate: root.assignedIso
            onPicked: (iso) => root.dayPicked(iso)
        }
        FormSwitch {
            objectName: "taskDeadline"
            Layout.fillWidth: true
            tint: root.tint
            text: root.labels.deadline
            checked: root.hasDeadline
            onToggled: root.deadlineToggled(checked)
        }
        DateField {
            objectName: "taskDeadlineDay"
            Layout.fillWidth: true
            tint: Theme.ink(root.tint, Theme.dark)
            visible: root.hasDeadline
            title: root.labels.deadlinePicker
            isoDate: root.deadlineIso
            onPicked: (iso) => root.deadlinePicked(iso)
        }
    }
}
