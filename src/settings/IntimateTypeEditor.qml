import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Settings

// "Тип": renames an intimate type.
Item {
    id: root

    required property IntimateTypeEditorModel viewModel

    anchors.fill: parent

    Sheet {
        objectName: "intimateTypeSheet"
        title: root.viewModel.labels.title
        confirmText: root.viewModel.labels.save
        confirmEnabled: root.viewModel.canSave
        hasChanges: root.viewModel.hasChanges
        onConfirmed: root.viewModel.save()
        onCancelled: root.viewModel.cancel()
        Component.onCompleted: open()

        SheetForm {
            FormSection {
                Layout.fillWidth: true
                FormTextField {
                    objectName: "intimateTypeName"
                    Layout.fillWidth: true
                    placeholderText: root.viewModel.labels.namePrompt
                    text: root.viewModel.name
                    shownInPart: root.viewModel.nameShownInPart
                    onTextEdited: root.viewModel.name = text
                }
            }
        }
    }
}
