import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit

// A form row that picks a whole number from a range: the title on the left, "<value> <unit>"
// and a chevron on the right; a tap opens the list. A value outside the range shows unchanged.
//   FormListMenu { title: "День"; from: 1; to: 31; unit: ""; value: vm.day
//                  onActivated: (value) => vm.day = value }
// The title wraps beside the value; placed by hand, as FormRow.
Item {
    id: root

    property string title
    property int value
    property alias from: numbers.from
    property alias to: numbers.to
    /// Unit word after the number; may be empty.
    property alias unit: numbers.unit
    /// The user chose a number.
    signal activated(int value)

    implicitWidth: label.implicitWidth + 8 + opener.implicitWidth
    implicitHeight: Math.max(label.height, opener.height)

    FormListMenuModel {
        id: numbers
    }

    FormLabel {
        id: label
        width: Math.max(0, root.width - 8 - opener.width)
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
    }
    AbstractButton {
        id: opener
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: valueRow.implicitWidth
        implicitHeight: Math.max(valueRow.implicitHeight, 32)
        onClicked: menu.open()
        contentItem: RowLayout {
            id: valueRow
            spacing: 4
            Text {
                text: numbers.labelFor(root.value)
                textFormat: Text.PlainText
                font.pixelSize: Theme.body
                color: Theme.secondaryLabel
            }
            SymbolIcon {
                name: "chevron.up.chevron.down"
                size: Theme.caption2
                color: Theme.tertiaryLabel
            }
        }
    }

    Popup {
        id: menu
        // Input on the popup reaches only the popup, nothing under it.
        readonly property PopupInputShield inputShield: PopupInputShield { target: menu }
        parent: opener
        y: opener.height
        x: opener.width - width
        width: 180
        height: Math.min(list.contentHeight, 320)
        padding: 0
        modal: true
        // Escape closes the list, not the sheet it was opened in.
        focus: true
        onAboutToShow: list.positionViewAtIndex(Math.max(0, numbers.rowOf(root.value)), ListView.Center)
        background: Rectangle {
            radius: 12
            color: Theme.elevatedBackground
            border.color: Theme.separator
        }
        contentItem: ListView {
            id: list
            clip: true
            model: numbers
            delegate: ItemDelegate {
                id: option
                required property int value
                required property string label
                width: ListView.view.width
                onClicked: {
                    menu.close()
                    root.activated(option.value)
                }
                contentItem: RowLayout {
                    spacing: 6
                    SymbolIcon {
                        name: "checkmark"
                        size: Theme.subheadline
                        color: Theme.accent
                        opacity: option.value === root.value ? 1 : 0
                    }
                    Text {
                        Layout.fillWidth: true
                        text: option.label
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.body
                        color: Theme.label
                    }
                }
            }
        }
    }
}
