import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit

// The five mood emoji in a row, worst first; the selected one sits on a faint accent fill.
// It keeps no state: the highlight moves when the owner passes a new `selected`.
//   MoodPickerRow { objectName: "dailyPicker"; scale: vm.scale; selected: vm.dailySelected
//                   highlightColor: vm.highlightColor; onChosen: (emoji) => vm.saveDaily(emoji) }
RowLayout {
    id: root

    /// The emoji, left to right.
    property var scale: []
    /// The emoji to highlight; "" for none.
    property string selected
    property color highlightColor
    /// The user tapped an emoji.
    signal chosen(string emoji)

    spacing: 10

    Repeater {
        model: root.scale
        delegate: AbstractButton {
            id: button
            required property int index
            required property string modelData
            objectName: root.objectName + "-" + index
            Accessible.name: modelData
            padding: 8
            onClicked: root.chosen(modelData)
            background: Rectangle {
                radius: 10
                color: button.modelData === root.selected ? root.highlightColor : "transparent"
            }
            contentItem: Text {
                text: button.modelData
                font.family: Theme.emojiFamily
                textFormat: Text.PlainText
                font.pixelSize: Theme.largeTitle
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: Theme.label
            }
        }
    }
}
