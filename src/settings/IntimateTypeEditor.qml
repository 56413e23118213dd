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
        onConfirmed: root.viewModel.save()
        onCancelled: root.viewModel.cancel()
        Component.onCompleted: open()

        ColumnLayout {
            x: 16
            y: 16
            width: parent.width - 32
            FormSection {
                Layout.fillWidth: true
                FormTextField {
                    objectName: "intimateTypeName"
                    Layout.fillWidth: true
                    placeholderText: root.viewModel.labels.namePrompt
                    text: root.viewModel.name
                    onTextEdited: root.viewModel.name = text
                }
            }
        }
    }
}
