import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit

// A modal sheet from the bottom with its own bar: "Отмена" on the left, the inline title,
// the confirm button on the right. Dragging it down, Escape or "Отмена" cancel it.
//   Sheet { id: editor; title: "Новый расход"; confirmText: "Сохранить"
//           confirmEnabled: vm.canSave
//           onConfirmed: if (vm.save()) editor.dismiss()
//           onCancelled: vm.cancel()
//           ColumnLayout { ... } }
Drawer {
    id: root

    /// Inline title of the bar.
    property string title
    /// Text of the confirm button; no confirm button when empty.
    property string confirmText
    /// A symbol shown on the confirm button instead of a text (a sheet's "plus").
    property string confirmSymbol
    /// Text of the button that closes the sheet: "Отмена", or "Закрыть" for a sheet that edits nothing.
    property string cancelText: UiTexts.cancel
    /// The left button can be pressed (a sheet busy with its own work turns it off).
    property bool cancelEnabled: true
    /// The left button closes the sheet; a sheet whose left button steps back first sets this
    /// false and answers cancelClicked().
    property bool cancelCloses: true
    property bool confirmEnabled: true
    /// Content of the sheet, below the bar.
    default property alias content: body.data

    /// "Отмена", a drag down or Escape closed the sheet.
    signal cancelled()
    /// The left button was pressed (before it closes the sheet, when it does).
    signal cancelClicked()
    /// The confirm button was pressed; call dismiss() to close the sheet after a success.
    signal confirmed()

    property bool _dismissed: false

    /// Closes the sheet without reporting a cancel.
    function dismiss() {
        _dismissed = true
        close()
    }

    edge: Qt.BottomEdge
    modal: true
    width: parent ? parent.width : 390
    height: parent ? parent.height - 12 : 800
    padding: 0
    background: Rectangle {
        color: Theme.screenBackground
        radius: 12
        // Square off the bottom corners.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    onAboutToShow: _dismissed = false
    onClosed: {
        if (!_dismissed)
            cancelled()
    }

    contentItem: ColumnLayout {
        spacing: 0

        Item {
            Layout.fillWidth: true
            implicitHeight: 52

            ToolButton {
                id: cancelButton
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                objectName: "sheetCancel"
                enabled: root.cancelEnabled
                onClicked: {
                    root.cancelClicked()
                    if (root.cancelCloses)
                        root.close()
                }
                Accessible.name: root.cancelText
                background: Item {}
                contentItem: Text {
                    text: root.cancelText
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.body
                    color: cancelButton.enabled ? Theme.accent : Theme.tertiaryLabel
                }
            }
            Text {
                anchors.centerIn: parent
                width: parent.width - 2 * Math.max(cancelButton.width, confirmButton.width) - 32
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                // A long title first shrinks, and only then is cut.
                maximumLineCount: 1
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Math.round(Theme.headline * 0.7)
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: root.title
                font.pixelSize: Theme.headline
                font.weight: Font.DemiBold
                color: Theme.label
            }
            ToolButton {
                id: confirmButton
                objectName: "sheetConfirm"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                visible: root.confirmText.length > 0 || root.confirmSymbol.length > 0
                enabled: root.confirmEnabled
                onClicked: root.confirmed()
                Accessible.name: root.confirmText.length > 0 ? root.confirmText : root.confirmSymbol
                background: Item {}
                contentItem: Item {
                    implicitWidth: root.confirmSymbol.length > 0 ? confirmIcon.width : confirmLabel.implicitWidth
                    implicitHeight: Math.max(confirmIcon.height, confirmLabel.implicitHeight)
                    Text {
                        id: confirmLabel
                        anchors.centerIn: parent
                        visible: root.confirmSymbol.length === 0
                        text: root.confirmText
                        font.pixelSize: Theme.body
                        font.weight: Font.DemiBold
                        color: confirmButton.enabled ? Theme.accent : Theme.tertiaryLabel
                    }
                    SymbolIcon {
                        id: confirmIcon
                        anchors.centerIn: parent
                        visible: root.confirmSymbol.length > 0
                        name: root.confirmSymbol.length > 0 ? root.confirmSymbol : "plus"
                        size: 22
                        color: confirmButton.enabled ? Theme.accent : Theme.tertiaryLabel
                    }
                }
            }
        }
        Item {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
        }
    }
}
