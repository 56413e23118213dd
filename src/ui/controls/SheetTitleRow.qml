import QtQuick
import QtQuick.Controls.Basic
import Tarvelo.Kit

// The bar of a sheet: "Отмена" on the left, the title in the middle, the confirm button on the
// right. The title keeps the one size of every sheet's title: centred while it fits, else
// moved into the room between the buttons while it fits there on one line; else on a line of its
// own under the buttons, where it goes on to a second line between words, and is cut only beyond
// that.
//   SheetTitleRow { title: "Изменить трату"; confirmText: "Сохранить"
//                   onCancelClicked: sheet.close(); onConfirmClicked: vm.save() }
Item {
    id: root

    property string title
    /// Text of the confirm button; no confirm button when empty.
    property string confirmText
    property bool confirmEnabled: true
    property string cancelText: UiTexts.cancel

    signal cancelClicked()
    signal confirmClicked()

    implicitHeight: title.stacked ? title.y + title.height + 8 : 52

    ToolButton {
        id: cancelButton
        objectName: "sheetCancel"
        anchors.left: parent.left
        anchors.leftMargin: 8
        y: (52 - height) / 2
        onClicked: root.cancelClicked()
        background: Item {}
        contentItem: Text {
            text: root.cancelText
            font.pixelSize: Theme.body
            color: Theme.accent
        }
    }
    TwoLineText {
        id: title
        objectName: "sheetTitle"
        // The room runs from the buttons' texts: their paddings draw nothing.
        readonly property real roomLeft: cancelButton.x + cancelButton.width - cancelButton.rightPadding + 8
        readonly property real roomRight: confirmButton.visible ? confirmButton.x + confirmButton.leftPadding - 8
                                                              : parent.width - roomLeft
        readonly property bool stacked: oneLineWidth > roomRight - roomLeft
        room: stacked ? parent.width - 2 * Theme.padding : roomRight - roomLeft
        x: stacked ? (parent.width - width) / 2 : Math.max(roomLeft, Math.min(roomRight - width, (parent.width - width) / 2))
        y: stacked ? 48 : (52 - height) / 2
        horizontalAlignment: Text.AlignHCenter
        text: root.title
        font.pixelSize: Theme.callout
        font.weight: Font.DemiBold
        color: Theme.label
    }
    ToolButton {
        id: confirmButton
        objectName: "sheetConfirm"
        anchors.right: parent.right
        anchors.rightMargin: 8
        y: (52 - height) / 2
        visible: root.confirmText.length > 0
        enabled: root.confirmEnabled
        onClicked: root.confirmClicked()
        background: Item {}
        contentItem: Text {
            text: root.confirmText
            font.pixelSize: Theme.body
            font.weight: Font.DemiBold
            color: confirmButton.enabled ? Theme.accent : Theme.tertiaryLabel
        }
    }
}
