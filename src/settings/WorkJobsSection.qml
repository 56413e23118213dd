import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Settings

// "Работы": the jobs, each opening its editor, and "Добавить работу".
FormSection {
    id: section

    required property WorkJobsSectionModel model

    footer: model.labels.jobsFooter

    // Rows made anew stay above what follows them in the section.
    ListStart {
        model: section.model.jobs
        title: section.header
        delegate: SwipeDeleteRow {
            id: jobRow
            required property string key
            required property string title
            required property string detail
            required property color color
            objectName: "job-" + key
            width: parent ? parent.width : 0
            deleteText: section.model.labels.remove
            onDeleteRequested: section.model.removeJob(jobRow.key)
            onClicked: section.model.editJob(jobRow.key)
            RowLayout {
                width: parent.width
                height: Math.max(52, texts.implicitHeight + 12)
                spacing: 10
                Rectangle {
                    implicitWidth: 12
                    implicitHeight: 12
                    radius: 6
                    color: jobRow.color
                }
                ColumnLayout {
                    id: texts
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        Layout.fillWidth: true
                        text: jobRow.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Theme.body
                        color: Theme.label
                    }
                    Text {
                        Layout.fillWidth: true
                        text: jobRow.detail
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: Theme.caption
                        color: Theme.secondaryLabel
                    }
                }
                SymbolIcon {
                    name: "chevron.right"
                    size: Theme.caption
                    color: Theme.tertiaryLabel
                }
            }
        }
    }
    ActionButton {
        objectName: "addJob"
        text: section.model.labels.addJob
        symbol: "plus"
        onClicked: section.model.addJob()
    }
}
