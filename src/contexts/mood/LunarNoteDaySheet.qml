import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Contexts.Mood

// The lunar note of one day: the phase and lunar day, the day's horoscope and the note,
// saved with "Сохранить" or removed with "Удалить заметку". Every text and action comes from
// its view-model; the sheet opens when created and its owner destroys it when it closes.
Item {
    id: root

    required property LunarNoteDaySheetModel viewModel

    anchors.fill: parent

    FontMetrics {
        id: noteLines
        font: noteField.font
    }

    Sheet {
        id: sheet
        objectName: "lunarNoteSheet"
        title: root.viewModel.title
        confirmText: root.viewModel.labels.save
        cancelText: root.viewModel.labels.cancel
        hasChanges: root.viewModel.hasChanges
        onConfirmed: root.viewModel.save()
        onCancelled: root.viewModel.cancel()
        Component.onCompleted: open()

        SheetForm {
            FormSection {
                Layout.fillWidth: true
                header: root.viewModel.labels.phaseSection
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                    spacing: 12
                    SymbolIcon {
                        name: root.viewModel.labels.phaseSymbol
                        size: Theme.largeTitle
                        color: root.viewModel.symbolColor(Theme.dark)
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            objectName: "lunarSheetPhase"
                            Layout.fillWidth: true
                            text: root.viewModel.phaseTitle
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            font.pixelSize: Theme.headline
                            font.bold: true
                            color: Theme.label
                        }
                        Text {
                            objectName: "lunarSheetDay"
                            Layout.fillWidth: true
                            text: root.viewModel.lunarDayText
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.caption
                            color: Theme.secondaryLabel
                        }
                    }
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: root.viewModel.labels.horoscopeSection
                Text {
                    objectName: "lunarSheetHoroscope"
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    Layout.bottomMargin: 10
                    text: root.viewModel.horoscopeText
                    font.family: Theme.familyFor(text)
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.pixelSize: Theme.subheadline
                    color: root.viewModel.hasHoroscope ? Theme.label : Theme.secondaryLabel
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: root.viewModel.labels.noteSection
                ScrollView {
                    id: noteScroll
                    Layout.fillWidth: true
                    // Three lines at least; past six the text scrolls.
                    Layout.preferredHeight: Math.min(Math.max(noteField.implicitHeight, noteScroll.linesHigh(3)),
                                                     noteScroll.linesHigh(6))
                    function linesHigh(lines) {
                        return lines * noteLines.lineSpacing + noteField.topPadding + noteField.bottomPadding
                    }
                    FormTextArea {
                        id: noteField
                        objectName: "lunarNoteField"
                        placeholderText: root.viewModel.labels.notePlaceholder
                        text: root.viewModel.note
                        shownInPart: root.viewModel.noteShownInPart
                        onEdited: if (text !== root.viewModel.note) root.viewModel.note = text
                    }
                }
                ActionButton {
                    objectName: "lunarNoteDelete"
                    Layout.fillWidth: true
                    visible: root.viewModel.showsDelete
                    kind: ActionButton.Plain
                    destructive: true
                    text: root.viewModel.labels.deleteNote
                    onClicked: root.viewModel.deleteNote()
                }
            }
        }
    }
}
