import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Core
import Tarvelo.Kit
import Tarvelo.Finance.Plan

// The installment plan editor sheet. Every text, condition and action comes from its
// view-model; the sheet opens when created and its owner destroys it when the view-model asks
// to close.
Item {
    id: root

    required property AddInstallmentViewModel viewModel
    readonly property addInstallmentLabels labels: viewModel.labels

    anchors.fill: parent

    Sheet {
        id: sheet
        // Over the whole window, not only the plan section it was opened from.
        parent: root.Window.contentItem
        objectName: "installmentSheet"
        title: root.viewModel.navigationTitle
        confirmText: root.labels.save
        confirmEnabled: root.viewModel.canSave
        hasChanges: root.viewModel.hasChanges
        onConfirmed: root.viewModel.save()
        onCancelled: root.viewModel.cancel()
        Component.onCompleted: open()

        SheetForm {
            id: form
            objectName: "installmentForm"

            RecordGoneNotice {
                Layout.fillWidth: true
                text: root.viewModel.goneText
                keepText: root.viewModel.keepAsNewText
                onKeep: root.viewModel.saveAsNew()
            }
            FormSection {
                Layout.fillWidth: true
                header: root.labels.planSection
                FormTextField {
                    objectName: "installmentTitleField"
                    Layout.fillWidth: true
                    label: root.labels.name
                    placeholderText: root.labels.namePrompt
                    text: root.viewModel.title
                    shownInPart: root.viewModel.titleShownInPart
                    onTextEdited: root.viewModel.title = text
                }
                MoneyTextField {
                    objectName: "monthlyField"
                    Layout.fillWidth: true
                    title: root.labels.monthly
                    prompt: root.labels.monthlyPrompt
                    text: root.viewModel.monthlyText
                    onEdited: (text) => root.viewModel.monthlyText = text
                }
                MoneyTextField {
                    objectName: "totalField"
                    Layout.fillWidth: true
                    title: root.labels.total
                    prompt: root.labels.totalPrompt
                    text: root.viewModel.totalText
                    onEdited: (text) => root.viewModel.totalText = text
                }
                MoneyTextField {
                    objectName: "paidField"
                    Layout.fillWidth: true
                    title: root.labels.paid
                    prompt: root.labels.paidPrompt
                    text: root.viewModel.paidText
                    onEdited: (text) => root.viewModel.paidText = text
                }
                DateField {
                    objectName: "startField"
                    Layout.fillWidth: true
                    Layout.minimumHeight: 44
                    title: root.labels.start
                    isoDate: root.viewModel.startDateIso
                    onPicked: (iso) => root.viewModel.startDateIso = iso
                }
                DateField {
                    objectName: "endField"
                    Layout.fillWidth: true
                    Layout.minimumHeight: 44
                    title: root.labels.end
                    isoDate: root.viewModel.endDateIso
                    minimumIsoDate: root.viewModel.minimumEndDateIso
                    onPicked: (iso) => root.viewModel.endDateIso = iso
                }
            }

            FormSection {
                objectName: "previewSection"
                Layout.fillWidth: true
                visible: root.viewModel.showsPreview
                header: root.labels.previewSection
                FormRow {
                    objectName: "remainingRow"
                    label: root.labels.remaining
                    value: root.viewModel.remainingText
                }
            }

            FormSection {
                objectName: "historySection"
                Layout.fillWidth: true
                visible: root.viewModel.showsHistory
                header: root.labels.historySection
                ListStart {
                    objectName: "payments"
                    model: root.viewModel.payments
                    title: root.labels.historyTitle
                    delegate: SwipeDeleteRow {
                        id: paymentRow
                        required property string key
                        required property string dateText
                        required property string amountText
                        width: parent ? parent.width : 0
                        deleteText: root.labels.undo
                        onDeleteRequested: root.viewModel.undoPayment(paymentRow.key)
                        Rectangle {
                            width: paymentRow.width
                            implicitHeight: Math.max(44, paymentLine.implicitHeight + 12)
                            color: Theme.cardBackground
                            AmountRow {
                                id: paymentLine
                                width: parent.width
                                anchors.verticalCenter: parent.verticalCenter
                                amount: paymentRow.amountText
                                amountColor: Theme.appRed
                                amountFont.pixelSize: Theme.body
                                Text {
                                    Layout.fillWidth: true
                                    text: paymentRow.dateText
                                    wrapMode: Text.WordWrap
                                    font.pixelSize: Theme.body
                                    color: Theme.label
                                }
                            }
                        }
                    }
                }
            }

            CardModifier {
                Layout.fillWidth: true
                visible: root.viewModel.isEditing
                AbstractButton {
                    objectName: "deletePlanButton"
                    width: parent.width
                    implicitHeight: deleteText.implicitHeight + 8
                    onClicked: confirmDelete.open()
                    contentItem: Text {
                        id: deleteText
                        text: root.labels.deleteButton
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: Theme.body
                        color: Theme.appRed
                    }
                    background: Item {}
                }
            }
        }
    }

    ConfirmDialog {
        id: confirmDelete
        objectName: "confirmDeletePlan"
        title: root.labels.deleteQuestion
        destructiveText: root.labels.deleteConfirm
        onConfirmed: root.viewModel.deletePlan()
    }
}
