import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Contexts.Cycle

// "Фазы цикла": the current phase's title and text, then all four phases. It only reads;
// "Готово" closes it.
Item {
    id: root

    required property CycleViewModel viewModel

    anchors.fill: parent

    Sheet {
        id: sheet
        objectName: "cyclePhaseSheet"
        title: root.viewModel.labels.phaseSheetTitle
        cancelText: ""
        cancelEnabled: false
        confirmText: root.viewModel.labels.done
        onConfirmed: {
            sheet.dismiss()
            root.viewModel.closePhaseInfo()
        }
        onCancelled: root.viewModel.closePhaseInfo()
        Component.onCompleted: open()

        Flickable {
            id: text
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.implicitHeight + 2 * Theme.padding
            clip: true
            ScrollIndicator.vertical: ScrollIndicator {}

            ColumnLayout {
                id: column
                x: Theme.padding
                y: Theme.padding
                width: text.width - 2 * Theme.padding
                spacing: 16

                Text {
                    objectName: "phaseInfoTitle"
                    Layout.fillWidth: true
                    text: root.viewModel.phaseInfoTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.title2
                    font.bold: true
                    color: Theme.label
                }
                Text {
                    Layout.fillWidth: true
                    text: root.viewModel.phaseInfoText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.body
                    color: Theme.secondaryLabel
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Theme.separator
                }
                Repeater {
                    model: root.viewModel.phaseNames
                    delegate: ColumnLayout {
                        id: block
                        required property string modelData
                        required property int index
                        objectName: "phaseBlock-" + modelData
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            Layout.fillWidth: true
                            text: block.modelData
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.headline
                            font.weight: Font.DemiBold
                            color: Theme.label
                        }
                        Text {
                            Layout.fillWidth: true
                            text: root.viewModel.phaseDescriptions[block.index]
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.subheadline
                            color: Theme.secondaryLabel
                        }
                    }
                }
            }
        }
    }
}
