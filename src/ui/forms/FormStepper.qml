import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit

// A whole-number row with "−" and "+" buttons; the owner keeps the value:
//   FormStepper { label: "Длительность"; value: vm.days; from: 1; to: 60
//                 valueText: vm.daysText; onValueModified: (value) => vm.days = value }
RowLayout {
    id: root

    property string label
    property int value
    property int from: 0
    property int to: 99
    property int stepSize: 1
    /// How the value reads; the plain number when empty.
    property string valueText
    /// False when the label already reads the value ("Число месяца: 10").
    property bool showsValue: true
    /// The user stepped to `value` (already within from...to).
    signal valueModified(int value)

    function step(by) {
        const next = Math.max(root.from, Math.min(root.to, root.value + by))
        if (next !== root.value)
            root.valueModified(next)
    }

    Layout.fillWidth: true
    Layout.minimumHeight: 44
    spacing: 12
    Accessible.name: label

    // A label that reads the value ("Число месяца: 10") wraps rather than losing the number.
    FormLabel {
        text: root.label
    }
    Text {
        visible: root.showsValue
        text: root.valueText.length > 0 ? root.valueText : String(root.value)
        textFormat: Text.PlainText
        font.pixelSize: Theme.body
        color: Theme.secondaryLabel
    }
    Rectangle {
        implicitWidth: 94
        implicitHeight: 32
        radius: 8
        color: Theme.tertiarySystemFill
        Row {
            anchors.fill: parent
            Repeater {
                model: [{ glyph: "−", by: -1 }, { glyph: "+", by: 1 }]
                delegate: AbstractButton {
                    id: stepButton
                    required property var modelData
                    readonly property bool possible: modelData.by < 0 ? root.value > root.from : root.value < root.to
                    objectName: modelData.by < 0 ? "stepDown" : "stepUp"
                    width: parent.width / 2
                    height: parent.height
                    enabled: possible
                    autoRepeat: true
                    onClicked: root.step(modelData.by * root.stepSize)
                    contentItem: Text {
                        text: stepButton.modelData.glyph
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: Theme.title3
                        color: stepButton.enabled ? Theme.label : Theme.tertiaryLabel
                    }
                    background: Rectangle {
                        radius: 8
                        color: stepButton.pressed ? Theme.tertiarySystemFill : "transparent"
                    }
                }
            }
        }
        Rectangle {
            anchors.centerIn: parent
            width: 1
            height: 18
            color: Theme.separator
        }
    }
}
