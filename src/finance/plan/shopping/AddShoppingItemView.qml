import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Finance.Plan

// The shopping item editor sheet. Every text, choice and action comes from its view-model; the
// price fields report only the user's own edits, and the view-model fills in the other one.
Item {
    id: root

    required property AddShoppingItemViewModel viewModel
    readonly property addShoppingItemLabels labels: viewModel.labels

    anchors.fill: parent

    Sheet {
        id: sheet
        objectName: "shoppingItemSheet"
        title: root.viewModel.navigationTitle
        confirmText: root.labels.save
        confirmEnabled: root.viewModel.canSave
        hasChanges: root.viewModel.hasChanges
        onConfirmed: root.viewModel.save()
        onCancelled: root.viewModel.cancel()
        Component.onCompleted: open()

        SheetForm {
            id: form

            RecordGoneNotice {
                Layout.fillWidth: true
                text: root.viewModel.goneText
                keepText: root.viewModel.keepAsNewText
                onKeep: root.viewModel.saveAsNew()
            }
            FormSection {
                Layout.fillWidth: true
                header: root.labels.itemSection
                FormTextField {
                    objectName: "itemNameField"
                    Layout.fillWidth: true
                    label: root.labels.name
                    placeholderText: root.labels.namePrompt
                    text: root.viewModel.name
                    shownInPart: root.viewModel.nameShownInPart
                    onTextEdited: root.viewModel.name = text
                }
                FormListMenu {
                    objectName: "quantityMenu"
                    Layout.fillWidth: true
                    title: root.labels.quantity
                    unit: root.labels.quantityUnit
                    from: root.viewModel.minimumQuantity
                    to: root.viewModel.maximumQuantity
                    value: root.viewModel.quantity
                    onActivated: (value) => root.viewModel.editQuantity(value)
                }
                CategoryPickerSection {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 4
                    kind: root.viewModel.categoryKind
                    presets: root.viewModel.presets
                    selection: root.viewModel.category
                    onSelectionEdited: (text) => root.viewModel.category = text
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: root.labels.priceSection
                MoneyTextField {
                    objectName: "unitPriceField"
                    Layout.fillWidth: true
                    title: root.labels.unitPrice
                    prompt: root.labels.unitPricePrompt
                    text: root.viewModel.unitPriceText
                    onEdited: (text) => root.viewModel.editUnitPrice(text)
                }
                MoneyTextField {
                    objectName: "totalPriceField"
                    Layout.fillWidth: true
                    title: root.viewModel.totalPriceTitle
                    prompt: root.viewModel.totalPricePrompt
                    text: root.viewModel.totalPriceText
                    onEdited: (text) => root.viewModel.editTotalPrice(text)
                }
            }

            FormSection {
                Layout.fillWidth: true
                visible: root.viewModel.isEditing
                ActionButton {
                    objectName: "deleteItemButton"
                    Layout.fillWidth: true
                    text: root.labels.deleteButton
                    destructive: true
                    onClicked: confirmDelete.open()
                }
            }
        }
    }

    ConfirmDialog {
        id: confirmDelete
        title: root.labels.deleteQuestion
        destructiveText: root.labels.deleteConfirm
        onConfirmed: root.viewModel.deleteItem()
    }
}
