import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarvelo.Kit

// A time-of-day form row: the label, then the chosen time as a button that opens hour and
// minute wheels. The owner keeps the time:
//   TimeField { label: "Напоминание"; hour: vm.hour; minute: vm.minute
//               onPicked: (hour, minute) => vm.setTime(hour, minute) }
RowLayout {
    id: root

    property string label
    property int hour
    property int minute
    /// The step of the minute wheel (1, 5, 15 ...).
    property int minuteStep: 1
    /// The user chose a time.
    signal picked(int hour, int minute)

    function twoDigits(n) { return (n < 10 ? "0" : "") + n }

    Layout.fillWidth: true
    Layout.minimumHeight: 44
    spacing: 8

    Text {
        Layout.fillWidth: true
        text: root.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: Theme.body
        color: Theme.label
    }
    AbstractButton {
        id: opener
        objectName: "timeButton"
        implicitWidth: shown.implicitWidth + 20
        implicitHeight: shown.implicitHeight + 12
        Accessible.name: root.label
        onClicked: {
            hours.currentIndex = root.hour
            minutes.currentIndex = Math.round(root.minute / root.minuteStep) % minutes.count
            popup.open()
        }
        background: Rectangle {
            radius: 8
            color: Theme.tertiarySystemFill
        }
        contentItem: Text {
            id: shown
            text: root.twoDigits(root.hour) + ":" + root.twoDigits(root.minute)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Theme.body
            color: Theme.label
        }
    }

    Popup {
        id: popup
        // Input on the popup reaches only the popup, nothing under it.
        readonly property PopupInputShield inputShield: PopupInputShield { target: popup }
        objectName: "timePopup"
        parent: T.Overlay.overlay
        modal: true
        // Escape closes the wheels, not the sheet they were opened in.
        focus: true
        width: 260
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? (parent.height - height) / 2 : 0
        padding: 12
        background: Rectangle {
            radius: 14
            color: Theme.elevatedBackground
            // In dark the dimmed screen around it is nearly as dark: an edge sets it off.
            border.width: Theme.dark ? 1 : 0
            border.color: Theme.raisedFill
        }
        contentItem: ColumnLayout {
            spacing: 8
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 4
                Tumbler {
                    id: hours
                    model: 24
                    visibleItemCount: 5
                    delegate: wheelEntry
                    WheelSteps { tumbler: hours }
                }
                Text {
                    text: ":"
                    font.pixelSize: Theme.title3
                    color: Theme.label
                }
                Tumbler {
                    id: minutes
                    model: Math.ceil(60 / root.minuteStep)
                    visibleItemCount: 5
                    delegate: wheelEntry
                    WheelSteps { tumbler: minutes }
                }
            }
            ActionButton {
                Layout.fillWidth: true
                kind: ActionButton.Prominent
                text: UiTexts.done
                onClicked: {
                    popup.close()
                    root.picked(hours.currentIndex, Math.min(59, minutes.currentIndex * root.minuteStep))
                }
            }
        }
    }

    // A mouse wheel turns a wheel one entry a notch, down to the next; a Tumbler itself turns
    // only by dragging. It takes no press, so the drag stays the Tumbler's.
    component WheelSteps: MouseArea {
        required property Tumbler tumbler
        property int unspent: 0
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: (wheel) => {
            unspent += wheel.angleDelta.y
            const steps = Math.trunc(unspent / 120)
            unspent -= steps * 120
            const next = tumbler.currentIndex - steps
            tumbler.currentIndex = tumbler.wrap ? (next % tumbler.count + tumbler.count) % tumbler.count
                                                : Math.max(0, Math.min(tumbler.count - 1, next))
        }
    }

    Component {
        id: wheelEntry
        Text {
            required property int index
            readonly property bool isMinute: Tumbler.tumbler === minutes
            text: root.twoDigits(isMinute ? index * root.minuteStep : index)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Theme.title3
            color: Theme.label
            opacity: 1.0 - Math.abs(Tumbler.displacement) / (Tumbler.tumbler.visibleItemCount / 2)
        }
    }
}
