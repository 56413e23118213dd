import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarvelo.Kit

// The category rows of a money editor: the picker "Категория" and, while "Другое" or an own
// category is selected, the block that keeps the user's own categories of the kind.
//   CategoryPickerSection { kind: "expense"; presets: vm.categoryPresets
//                           selection: vm.category
//                           onSelectionEdited: (text) => vm.category = text }
ColumnLayout {
    id: root

    property alias kind: picker.kind
    property alias presets: picker.presets
    property alias selection: picker.selection
    /// The block's state, for tests.
    readonly property alias model: picker
    /// The block changed the category (choice, add, rename, delete).
    signal selectionEdited(string selection)

    spacing: 8

    CategoryPickerModel {
        id: picker
        onSelectionEdited: (selection) => root.selectionEdited(selection)
    }

    MenuPicker {
        objectName: "categoryPicker"
        Layout.fillWidth: true
        label: picker.pickerLabel
        // Shows the start of each name; the choice is the whole name.
        model: picker.optionTexts
        currentIndex: picker.selectedIndex
        onActivated: (index) => picker.choose(picker.options[index])
    }

    ColumnLayout {
        Layout.fillWidth: true
        visible: picker.showsCustomCategories
        spacing: 6

        Text {
            text: picker.blockCaption
            font.pixelSize: Theme.caption
            color: Theme.secondaryLabel
        }
        Repeater {
            model: picker.customCategories
            delegate: RowLayout {
                id: row
                required property string modelData
                required property int index
                readonly property bool chosen: row.modelData === picker.selection
                Layout.fillWidth: true
                spacing: 8

                AbstractButton {
                    Layout.fillWidth: true
                    implicitHeight: Math.max(rowLabel.implicitHeight, 28)
                    onClicked: picker.choose(row.modelData)
                    contentItem: RowLayout {
                        spacing: 8
                        SymbolIcon {
                            name: row.chosen ? "checkmark.circle.fill" : "circle"
                            color: row.chosen ? Theme.accent : Theme.secondaryLabel
                            size: 20
                        }
                        Text {
                            id: rowLabel
                            Layout.fillWidth: true
                            text: picker.customCategoryTexts[row.index] ?? ""
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Theme.body
                            color: Theme.label
                        }
                    }
                }
                ToolButton {
                    objectName: "renameCategory"
                    onClicked: picker.startRename(row.modelData)
                    background: Item {}
                    contentItem: SymbolIcon { name: "pencil"; color: Theme.secondaryLabel }
                }
                ToolButton {
                    onClicked: picker.remove(row.modelData)
                    background: Item {}
                    contentItem: SymbolIcon { name: "trash"; color: Theme.appRed }
                }
            }
        }
        // The button goes under the field where beside it the field could not show its whole
        // prompt. Placed by hand, as FormRow.
        Item {
            id: addRow
            readonly property bool oneLine: Math.ceil(prompt.advanceWidth) + 8 + addButton.implicitWidth <= width
            Layout.fillWidth: true
            implicitHeight: oneLine ? Math.max(draftField.implicitHeight, addButton.implicitHeight)
                                    : draftField.implicitHeight + 4 + addButton.implicitHeight
            FormTextField {
                id: draftField
                objectName: "categoryDraft"
                width: addRow.oneLine ? addRow.width - 8 - addButton.width : addRow.width
                y: addRow.oneLine ? (addRow.height - height) / 2 : 0
                placeholderText: picker.draftPlaceholder
                text: picker.draft
                onTextEdited: picker.draft = text
            }
            ActionButton {
                id: addButton
                objectName: "addCategory"
                x: addRow.width - width
                y: addRow.oneLine ? (addRow.height - height) / 2 : draftField.height + 4
                kind: ActionButton.Bordered
                text: picker.addLabel
                enabled: picker.canAdd
                onClicked: picker.add()
            }
            TextMetrics {
                id: prompt
                font: draftField.font
                text: draftField.placeholderText
            }
        }
        Text {
            Layout.fillWidth: true
            text: picker.blockNote
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.caption2
            color: Theme.secondaryLabel
        }
    }

    Popup {
        id: renameAlert
        // Input on the popup reaches only the popup, nothing under it.
        readonly property PopupInputShield inputShield: PopupInputShield { target: renameAlert }
        parent: T.Overlay.overlay
        modal: true
        visible: picker.renaming
        width: 280
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? (parent.height - height) / 3 : 0
        onClosed: picker.cancelRename()
        background: Rectangle {
            radius: 14
            color: Theme.elevatedBackground
        }
        contentItem: ColumnLayout {
            spacing: 12
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: picker.renameTitle
                font.pixelSize: Theme.headline
                font.weight: Font.DemiBold
                color: Theme.label
            }
            FormTextField {
                objectName: "categoryNewName"
                Layout.fillWidth: true
                placeholderText: picker.renamePlaceholder
                text: picker.renameText
                shownInPart: picker.renameShownInPart
                onTextEdited: picker.renameText = text
            }
            RowLayout {
                Layout.fillWidth: true
                ActionButton {
                    Layout.fillWidth: true
                    kind: ActionButton.Bordered
                    text: UiTexts.cancel
                    onClicked: picker.cancelRename()
                }
                ActionButton {
                    objectName: "saveCategoryName"
                    Layout.fillWidth: true
                    kind: ActionButton.Prominent
                    text: picker.saveLabel
                    onClicked: picker.saveRename()
                }
            }
        }
    }
}
