import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit

// A modal sheet from the bottom with its own bar: "Отмена" on the left, the inline title,
// the confirm button on the right. "Отмена" cancels it; so do a drag down, Escape and a press
// beside it, unless the form holds changes: those then ask "Отменить изменения?" first.
// The field that takes the focus is scrolled into view.
//   Sheet { id: editor; title: "Новый расход"; confirmText: "Сохранить"
//           confirmEnabled: vm.canSave; hasChanges: vm.hasChanges
//           onConfirmed: if (vm.save()) editor.dismiss()
//           onCancelled: vm.cancel()
//           SheetForm { FormSection { ... } } }
Drawer {
    id: root
    // Input on the popup reaches only the popup, nothing under it.
    readonly property PopupInputShield inputShield: PopupInputShield { target: root }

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
    /// The form differs from what it was opened with (the editor's `hasChanges`).
    property bool hasChanges: false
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

    /// Cancels the sheet as a press beside it does: at once without changes, otherwise once
    /// "Отменить изменения" is chosen.
    function requestClose() {
        if (hasChanges)
            discardAsk.open()
        else
            close()
    }

    /// Scrolls every view the item sits in within the sheet until the item shows whole.
    function reveal(item) {
        const margin = 16
        const views = []
        let inside = false
        for (let up = item ? item.parent : null; up && !inside; up = up.parent) {
            inside = up === root.contentItem
            if (up instanceof Flickable)
                views.push(up)
        }
        if (!inside)
            return
        for (const view of views) {
            if (view.contentHeight <= view.height)
                continue
            const top = item.mapToItem(view.contentItem, 0, 0).y
            const bottom = top + item.height
            let y = view.contentY
            if (bottom + margin > y + view.height)
                y = bottom + margin - view.height
            if (top - margin < y)
                y = top - margin
            view.contentY = Math.max(0, Math.min(y, view.contentHeight - view.height))
        }
    }

    edge: Qt.BottomEdge
    modal: true
    width: parent ? parent.width : 390
    height: parent ? parent.height - 12 : 800
    padding: 0
    background: Rectangle {
        color: Theme.screenBackground
        radius: 12
        // A black sheet over a black screen: in dark its edge shows where it begins.
        border.width: Theme.dark ? 1 : 0
        border.color: Theme.raisedFill
        // Square off the bottom corners.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
        // A press above an edited sheet asks before what was typed is dropped.
        MouseArea {
            objectName: "sheetOutside"
            anchors.bottom: parent.top
            width: parent.width
            height: Window.height
            enabled: root.hasChanges && root.opened
            acceptedButtons: Qt.AllButtons
            onPressed: root.requestClose()
        }
    }

    // With changes nothing but the sheet's own buttons closes it unasked.
    closePolicy: hasChanges ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    interactive: !hasChanges

    onAboutToShow: _dismissed = false
    onClosed: {
        if (!_dismissed)
            cancelled()
    }

    contentItem: ColumnLayout {
        spacing: 0

        Shortcut {
            sequence: "Esc"
            enabled: root.hasChanges && root.opened && !discardAsk.opened
            onActivated: root.requestClose()
        }
        Connections {
            target: root.opened ? root.contentItem.Window.window : null
            function onActiveFocusItemChanged() { root.reveal(root.contentItem.Window.activeFocusItem) }
        }
        ConfirmDialog {
            id: discardAsk
            objectName: "discardChanges"
            title: UiTexts.discardQuestion
            destructiveText: UiTexts.discardChanges
            cancelText: UiTexts.keepEditing
            onConfirmed: root.close()
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: sheetTitle.stacked ? sheetTitle.y + sheetTitle.height + 8 : buttonLine.height

            // The buttons' line.
            Item {
                id: buttonLine
                width: parent.width
                height: 52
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
            // Every sheet's title in one size, small enough for the longest editor titles:
            // centred on the bar while it fits there on one line, moved into the room between
            // the buttons while it fits in that; else on a line of its own under the buttons,
            // where it goes on to a second line between words, and is cut only beyond that.
            TwoLineText {
                id: sheetTitle
                objectName: "sheetTitle"
                // The room runs from the buttons' texts: their paddings draw nothing.
                readonly property real roomLeft: cancelButton.x + cancelButton.width - cancelButton.rightPadding + 8
                readonly property real roomRight: confirmButton.visible ? confirmButton.x + confirmButton.leftPadding - 8
                                                                      : parent.width - roomLeft
                readonly property bool stacked: oneLineWidth > roomRight - roomLeft
                room: stacked ? parent.width - 2 * Theme.padding : roomRight - roomLeft
                x: stacked ? (parent.width - width) / 2
                           : Math.max(roomLeft, Math.min(roomRight - width, (parent.width - width) / 2))
                y: stacked ? buttonLine.height - 4 : (buttonLine.height - height) / 2
                horizontalAlignment: Text.AlignHCenter
                text: root.title
                font.pixelSize: Theme.callout
                font.weight: Font.DemiBold
                color: Theme.label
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
