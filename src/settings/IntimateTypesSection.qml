import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Settings

// "Типы интима": the types with "Изменить", a field to add one, and the reset.
FormSection {
    id: section

    required property IntimateTypesSectionModel model

    // Rows made anew stay above what follows them in the section.
    ListStart {
        model: section.model.types
        title: section.header
        delegate: SwipeDeleteRow {
            id: typeRow
            required property string key
            required property string title
            objectName: "intimateType-" + key
            width: parent ? parent.width : 0
            deleteText: section.model.labels.remove
            onDeleteRequested: section.model.remove(typeRow.key)
            RowLayout {
                width: parent.width
                height: 44
                spacing: 8
                Text {
                    Layout.fillWidth: true
                    text: typeRow.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.body
                    color: Theme.label
                }
                ActionButton {
                    objectName: "editType"
                    text: section.model.labels.edit
                    font.pixelSize: Theme.caption
                    onClicked: section.model.edit(typeRow.key)
                }
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        FormTextField {
            objectName: "newIntimateName"
            Layout.fillWidth: true
            placeholderText: section.model.labels.newTypePrompt
            text: section.model.newName
            onTextEdited: section.model.newName = text
        }
        ActionButton {
            objectName: "addIntimateType"
            text: section.model.labels.add
            onClicked: section.model.add()
        }
    }
    SettingsActionRow {
        objectName: "resetIntimateTypes"
        text: section.model.labels.reset
        destructive: true
        onClicked: section.model.reset()
    }
}
