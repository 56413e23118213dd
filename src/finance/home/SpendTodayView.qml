import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Finance.Home

// The quick spending editor sheet. Every text, choice and action comes from its view-model;
// the sheet opens when created and its owner destroys it when the view-model asks to close.
Item {
    id: root

    required property SpendTodayViewModel viewModel
    readonly property var texts: viewModel.texts

    anchors.fill: parent

    Sheet {
        id: sheet
        objectName: "spendSheet"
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

                FormSectionHeader { text: root.texts.spendSection }
                CardModifier {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 8
                        TextField {
                            objectName: "titleField"
                            Layout.fillWidth: true
                            Accessible.name: root.texts.titleLabel
                            placeholderText: root.texts.titlePrompt
                            text: root.viewModel.title
                            onTextEdited: root.viewModel.title = text
                            font.pixelSize: Theme.body
                            color: Theme.label
                            placeholderTextColor: Theme.tertiaryLabel
                        }
                        MoneyTextField {
                            objectName: "amountField"
                            Layout.fillWidth: true
                            title: root.texts.amountLabel
                            prompt: root.texts.amountPrompt
                            text: root.viewModel.amountText
                            onEdited: (text) => root.viewModel.amountText = text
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

                FormSectionHeader { text: root.texts.planSection }
                CardModifier {
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 8
                        SegmentedControl {
                            objectName: "planChoice"
                            Layout.fillWidth: true
                            Accessible.name: root.texts.planLabel
                            model: root.viewModel.planChoices
                            currentIndex: root.viewModel.isPlanned ? 0 : 1
                            onActivated: (index) => root.viewModel.isPlanned = index === 0
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            visible: root.viewModel.showsBudgetPicker
                            Text {
                                text: root.texts.budgetLabel
                                font.pixelSize: Theme.body
                                color: Theme.label
                            }
                            ComboBox {
                                objectName: "budgetPicker"
                                Layout.fillWidth: true
                                model: root.viewModel.budgetOptions
                                textRole: "label"
                                valueRole: "key"
                                currentIndex: root.viewModel.chosenBudgetIndex
                                onActivated: (index) => root.viewModel.chooseBudget(index)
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
                    text: root.texts.previewSection
                }
                CardModifier {
                    Layout.fillWidth: true
                    visible: root.viewModel.showsPreview
                    GridLayout {
                        width: parent.width
                        columns: 2
                        rowSpacing: 8
                        Text {
                            Layout.fillWidth: true
                            text: root.texts.previewRemaining
                            font.pixelSize: Theme.body
                            color: Theme.label
                        }
                        Text {
                            text: root.viewModel.previewRemainingText
                            font.pixelSize: Theme.body
                            color: root.viewModel.previewOverdrawn ? Theme.appRed : Theme.label
                        }
                        Text {
                            Layout.fillWidth: true
                            text: root.texts.previewDays
                            font.pixelSize: Theme.body
                            color: Theme.label
                        }
                        Text {
                            text: root.viewModel.previewDaysText
                            font.pixelSize: Theme.body
                            color: Theme.label
                        }
                        Text {
                            Layout.fillWidth: true
                            text: root.texts.previewDaily
                            font.pixelSize: Theme.body
                            color: Theme.label
                        }
                        Text {
                            text: root.viewModel.previewDailyText
                            font.pixelSize: Theme.body
                            color: Theme.accent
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
                            text: root.texts.deleteButton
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
        title: root.texts.deleteQuestion
        destructiveText: root.texts.deleteConfirm
        onConfirmed: root.viewModel.deleteRecord()
    }
}
