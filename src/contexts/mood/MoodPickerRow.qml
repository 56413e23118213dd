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

    // The row takes its column's width; on a narrow one the buttons give up their side room
    // (down to 2 points each side of the emoji) before any runs past the edge.
    Layout.fillWidth: true
    spacing: 10

    Repeater {
        model: root.scale
        delegate: AbstractButton {
            id: button
            required property int index
            required property string modelData
            objectName: root.objectName + "-" + index
            Accessible.name: modelData
            Layout.fillWidth: true
            Layout.preferredWidth: contentItem.implicitWidth + 16
            Layout.maximumWidth: Layout.preferredWidth
            Layout.minimumWidth: contentItem.implicitWidth + 4
            topPadding: 8
            bottomPadding: 8
            leftPadding: 0
            rightPadding: 0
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
