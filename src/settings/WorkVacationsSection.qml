import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Settings

// "Отпуска": the stored vacations; a swipe deletes one.
FormSection {
    id: section

    required property WorkJobsSectionModel model

    // Rows made anew stay above what follows them in the section.
    ListStart {
        model: section.model.vacations
        title: section.header
        delegate: SwipeDeleteRow {
            id: vacationRow
            required property string key
            required property string title
            required property string detail
            objectName: "vacation-" + key
            width: parent ? parent.width : 0
            deleteText: section.model.labels.remove
            onDeleteRequested: section.model.removeVacation(vacationRow.key)
            RowLayout {
                width: parent.width
                height: 44
                spacing: 8
                Text {
                    Layout.fillWidth: true
                    text: vacationRow.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.body
                    color: Theme.label
                }
                Text {
                    text: vacationRow.detail
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.caption
                    color: Theme.secondaryLabel
                }
            }
        }
    }
}
