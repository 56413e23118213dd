import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarvelo.Kit

// A menu picker row: the label on the left, the chosen entry and a chevron on the right; a tap
// opens the entries. Model and index come from the view-model; -1 shows no choice.
//   MenuPicker { label: "Бюджет"; model: vm.budgetOptions; textRole: "label"
//                currentIndex: vm.chosenBudgetIndex
//                onActivated: (index) => vm.chooseBudget(index) }
ComboBox {
    id: control

    property string label

    implicitWidth: 240
    implicitHeight: Math.max(44, contentItem.implicitHeight + topPadding + bottomPadding)
    leftPadding: 0
    rightPadding: 0
    font.pixelSize: Theme.body
    displayText: currentIndex >= 0 ? currentText : ""
    Accessible.name: label

    indicator: Item {}
    background: Item {}

    contentItem: RowLayout {
        spacing: 8
        Text {
            // The label keeps its width (up to half the row); the chosen entry is cut first.
            Layout.minimumWidth: Math.min(implicitWidth, control.availableWidth / 2)
            visible: control.label.length > 0
            text: control.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: control.font
            color: Theme.label
        }
        Text {
            Layout.fillWidth: true
            text: control.displayText
            textFormat: Text.PlainText
            horizontalAlignment: control.label.length > 0 ? Text.AlignRight : Text.AlignLeft
            elide: Text.ElideRight
            font: control.font
            color: control.enabled ? Theme.accent : Theme.tertiaryLabel
        }
        SymbolIcon {
            name: "chevron.up.chevron.down"
            color: control.enabled ? Theme.accent : Theme.tertiaryLabel
            size: 14
        }
    }

    delegate: ItemDelegate {
        id: entry
        required property var model
        required property int index
        readonly property string entryText: control.textRole.length > 0 ? model[control.textRole] : model.modelData
        width: ListView.view ? ListView.view.width : implicitWidth
        highlighted: control.highlightedIndex === index
        leftPadding: 16
        rightPadding: 16
        contentItem: RowLayout {
            spacing: 8
            SymbolIcon {
                name: "checkmark"
                color: Theme.accent
                size: 16
                opacity: entry.index === control.currentIndex ? 1 : 0
            }
            Text {
                Layout.fillWidth: true
                text: entry.entryText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.body
                color: Theme.label
            }
        }
        background: Rectangle {
            color: entry.highlighted || entry.pressed ? Theme.tertiarySystemFill : "transparent"
        }
    }

    popup: T.Popup {
        y: control.height
        x: control.width - width
        width: Math.min(Math.max(control.width * 0.8, 220), control.Window.width - 32)
        implicitHeight: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, 360)
        topPadding: 6
        bottomPadding: 6
        modal: true
        dim: false
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
        }
        background: Rectangle {
            radius: 12
            color: Theme.elevatedBackground
            border.width: 0.5
            border.color: Theme.separator
        }
    }
}
