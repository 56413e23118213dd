import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Contexts.Work

// "Отпуск": the first and last day and the emoji of a new vacation. Every text and action
// comes from the sheet's view-model; the screen stores what it saves.
Item {
    id: root

    required property WorkVacationSheetModel viewModel
    readonly property workVacationSheetLabels labels: viewModel.labels

    anchors.fill: parent

    Sheet {
        id: sheet
        objectName: "workVacationSheet"
        title: root.labels.title
        hasChanges: root.viewModel.hasChanges
        confirmText: root.labels.save
        onConfirmed: root.viewModel.save()
        onCancelled: root.viewModel.cancel()
        Component.onCompleted: open()

        SheetForm {
            FormSection {
                Layout.fillWidth: true
                header: root.labels.periodHeader
                footer: root.labels.periodFooter
                DateField {
                    objectName: "vacationStart"
                    Layout.fillWidth: true
                    title: root.labels.from
                    isoDate: root.viewModel.startIso
                    onPicked: (iso) => root.viewModel.setStart(iso)
                }
                DateField {
                    objectName: "vacationEnd"
                    Layout.fillWidth: true
                    title: root.labels.to
                    isoDate: root.viewModel.endIso
                    onPicked: (iso) => root.viewModel.setEnd(iso)
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: root.labels.emojiHeader
                GridLayout {
                    id: presets
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.bottomMargin: 4
                    columns: Math.max(1, Math.floor((width + columnSpacing) / (44 + columnSpacing)))
                    columnSpacing: 8
                    rowSpacing: 8
                    Repeater {
                        model: root.viewModel.presets
                        delegate: Rectangle {
                            id: cell
                            required property int index
                            required property string modelData
                            objectName: "vacationPreset-" + index
                            Layout.fillWidth: true
                            Layout.minimumWidth: 44
                            readonly property bool chosen: index === root.viewModel.presetIndex
                            readonly property color highlight: root.viewModel.presetHighlight(Theme.dark)
                            implicitHeight: emoji.implicitHeight + 16
                            radius: 10
                            // Every tile on the same faint fill; the chosen one tinted and ringed.
                            color: chosen ? highlight : Theme.tertiarySystemFill
                            border.width: chosen ? 2 : 0
                            border.color: Qt.rgba(highlight.r, highlight.g, highlight.b, 1)
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData
                            Text {
                                id: emoji
                                anchors.centerIn: parent
                                text: cell.modelData
                                textFormat: Text.PlainText
                                font.family: Theme.emojiFamily
                                font.pixelSize: Theme.title
                            }
                            TapHandler { onTapped: root.viewModel.pickPreset(cell.index) }
                        }
                    }
                }
                FormTextField {
                    objectName: "vacationEmoji"
                    Layout.fillWidth: true
                    label: root.labels.customEmoji
                    text: root.viewModel.emoji
                    font.family: Theme.familyFor(text)
                    onTextEdited: root.viewModel.setEmoji(text)
                }
            }
        }
    }
}
