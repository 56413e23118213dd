import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Finance.Home

// The one-time transaction editor sheet. Every text, choice and action comes from its
// view-model; the sheet opens when created and its owner destroys it when the view-model
// asks to close.
Item {
    id: root

    required property AddOneTimeTransactionViewModel viewModel

    anchors.fill: parent

    Sheet {
        id: sheet
        objectName: "oneTimeSheet"
        title: root.viewModel.navigationTitle
        confirmText: root.viewModel.confirmText
        confirmEnabled: root.viewModel.canSave
        onConfirmed: root.viewModel.save()
        onCancelled: root.viewModel.cancel()
        Component.onCompleted: open()

        Flickable {
            id: form
            anchors.fill: parent
            contentWidth: width
            contentHeight: formColumn.implicitHeight + 32
            clip: true

            ColumnLayout {
                id: formColumn
                x: 16
                y: 16
                width: form.width - 32
                spacing: 8

                FormSectionHeader { text: root.viewModel.typeSection }
                CardModifier {
                    Layout.fillWidth: true
                    SegmentedControl {
                        objectName: "typeChoice"
                        width: parent.width
                        model: root.viewModel.typeChoices
                        currentIndex: root.viewModel.isIncome ? 1 : 0
                        onActivated: (index) => root.viewModel.isIncome = index === 1
                    }
                }

                FormSectionHeader { text: root.viewModel.detailsSection }
                CardModifier {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 8
                        TextField {
                            objectName: "titleField"
                            Layout.fillWidth: true
                            Accessible.name: root.viewModel.titleLabel
                            placeholderText: root.viewModel.titlePrompt
                            text: root.viewModel.title
                            onTextEdited: root.viewModel.title = text
                            font.pixelSize: Theme.body
                            color: Theme.label
                            placeholderTextColor: Theme.tertiaryLabel
                        }
                        MoneyTextField {
                            objectName: "amountField"
                            Layout.fillWidth: true
                            title: root.viewModel.amountLabel
                            prompt: root.viewModel.amountPrompt
                            text: root.viewModel.amountText
                            onEdited: (text) => root.viewModel.amountText = text
                        }
                        DateField {
                            objectName: "dateField"
                            Layout.fillWidth: true
                            title: root.viewModel.dateLabel
                            isoDate: root.viewModel.isoDate
                            onPicked: (iso) => root.viewModel.isoDate = iso
                        }
                        TextField {
                            objectName: "noteField"
                            Layout.fillWidth: true
                            Accessible.name: root.viewModel.noteLabel
                            placeholderText: root.viewModel.noteLabel
                            text: root.viewModel.note
                            onTextEdited: root.viewModel.note = text
                            font.pixelSize: Theme.body
                            color: Theme.label
                            placeholderTextColor: Theme.tertiaryLabel
                        }
                    }
                }

                CardModifier {
                    Layout.fillWidth: true
                    CategoryPickerSection {
                        width: parent.width
                        kind: root.viewModel.categoryKind
                        presets: root.viewModel.presets
                        selection: root.viewModel.category
                        onSelectionEdited: (text) => root.viewModel.category = text
                    }
                }

                FormSectionHeader {
                    visible: root.viewModel.showsPlanSection
                    text: root.viewModel.planSection
                }
                CardModifier {
                    Layout.fillWidth: true
                    visible: root.viewModel.showsPlanSection
                    ColumnLayout {
                        width: parent.width
                        spacing: 8
                        SegmentedControl {
                            objectName: "planChoice"
                            Layout.fillWidth: true
                            Accessible.name: root.viewModel.planLabel
                            model: root.viewModel.planChoices
                            currentIndex: root.viewModel.isPlanned ? 0 : 1
                            onActivated: (index) => root.viewModel.isPlanned = index === 0
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            visible: root.viewModel.showsBudgetPicker
                            Text {
                                text: root.viewModel.budgetLabel
                                font.pixelSize: Theme.body
                                color: Theme.label
                            }
                            ComboBox {
                                id: budgetPicker
                                objectName: "budgetPicker"
                                Layout.fillWidth: true
                                model: root.viewModel.budgetOptions
                                textRole: "label"
                                valueRole: "key"
                                displayText: root.viewModel.chosenBudgetLabel
                                currentIndex: root.viewModel.chosenBudgetKey.length > 0
                                              ? root.viewModel.budgetOptions.indexOfKey(root.viewModel.chosenBudgetKey) : -1
                                onActivated: (index) => root.viewModel.chooseBudget(budgetPicker.valueAt(index))
                            }
                        }
                        Text {
                            Layout.fillWidth: true
                            visible: root.viewModel.hintText.length > 0
                            text: root.viewModel.hintText
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.caption
                            color: Theme.secondaryLabel
                        }
                    }
                }

                FormSectionHeader {
                    visible: root.viewModel.showsPreview
                    text: root.viewModel.previewSection
                }
                CardModifier {
                    Layout.fillWidth: true
                    visible: root.viewModel.showsPreview
                    RowLayout {
                        width: parent.width
                        Text {
                            Layout.fillWidth: true
                            text: root.viewModel.previewLabel
                            font.pixelSize: Theme.body
                            color: Theme.label
                        }
                        Text {
                            objectName: "previewRemaining"
                            text: root.viewModel.previewRemainingText
                            font.pixelSize: Theme.body
                            color: root.viewModel.previewOverdrawn ? Theme.appRed : Theme.label
                        }
                    }
                }

                CardModifier {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    visible: root.viewModel.isEditing
                    AbstractButton {
                        objectName: "deleteButton"
                        width: parent.width
                        implicitHeight: deleteText.implicitHeight + 8
                        onClicked: confirmDelete.open()
                        contentItem: Text {
                            id: deleteText
                            text: root.viewModel.deleteButtonText
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: Theme.body
                            color: Theme.appRed
                        }
                        background: Item {}
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: confirmDelete
        objectName: "confirmDelete"
        title: root.viewModel.deleteQuestion
        destructiveText: UiTexts.remove
        onConfirmed: root.viewModel.deleteTransaction()
    }
}
