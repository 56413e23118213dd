import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Tarvelo.Kit

// A confirmation in the form of an action sheet: title, optional message, one action button
// (destructive unless told otherwise) and "Отмена".
//   ConfirmDialog { id: ask; title: "Удалить запись?"; destructiveText: "Удалить"
//                   onConfirmed: vm.deleteRecord(id) }   ...   ask.open()
Popup {
    id: root
    // Input on the popup reaches only the popup, nothing under it.
    readonly property PopupInputShield inputShield: PopupInputShield { target: root }

    property string title
    /// Optional second line; hidden when empty.
    property string message
    /// Text of the action button.
    property string destructiveText
    /// The action destroys something: red; otherwise (a confirmation such as "Куплено") the accent colour.
    property bool destructive: true
    /// Text of the button that keeps things as they are.
    property string cancelText: UiTexts.cancel
    /// The user chose the destructive button.
    signal confirmed()

    parent: T.Overlay.overlay
    modal: true
    width: parent ? Math.min(parent.width - 16, 420) : 300
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 8 : 0
    padding: 0
    background: Item {}

    contentItem: ColumnLayout {
        spacing: 8

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: actions.implicitHeight
            radius: 14
            color: Theme.cardBackground

            ColumnLayout {
                id: actions
                width: parent.width
                spacing: 0

                Text {
                    Layout.fillWidth: true
                    Layout.topMargin: 14
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    text: root.title
                    font.pixelSize: Theme.footnote
                    font.weight: Font.DemiBold
                    color: Theme.secondaryLabel
                }
                Text {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    visible: root.message.length > 0
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    text: root.message
                    font.pixelSize: Theme.footnote
                    color: Theme.secondaryLabel
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.topMargin: 14
                    implicitHeight: 1
                    color: Theme.separator
                }
                ToolButton {
                    Layout.fillWidth: true
                    implicitHeight: 56
                    onClicked: {
                        root.close()
                        root.confirmed()
                    }
                    background: Item {}
                    contentItem: Text {
                        text: root.destructiveText
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        // A narrow window shrinks a long action before it cuts it.
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: Theme.footnote
                        elide: Text.ElideRight
                        font.pixelSize: Theme.body + 3
                        color: root.destructive ? Theme.appRed : Theme.accent
                    }
                }
            }
        }
        ToolButton {
            Layout.fillWidth: true
            implicitHeight: 56
            onClicked: root.close()
            background: Rectangle {
                radius: 14
                color: Theme.cardBackground
            }
            contentItem: Text {
                text: root.cancelText
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Theme.footnote
                elide: Text.ElideRight
                font.pixelSize: Theme.body + 3
                font.weight: Font.DemiBold
                color: Theme.accent
            }
        }
    }
}
