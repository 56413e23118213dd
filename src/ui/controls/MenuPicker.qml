import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarvelo.Kit

// A menu picker row: the label on the left, the chosen entry and a chevron on the right; a tap
// opens the entries. Model and index come from the view-model (the index bound, not set
// once); -1 shows no choice.
//   MenuPicker { label: "Бюджет"; model: vm.budgetOptions; textRole: "label"
//                currentIndex: vm.chosenBudgetIndex
//                onActivated: (index) => vm.chooseBudget(index) }
ComboBox {
    id: control

    property string label
    /// Text shown whole after the chosen entry, or under it when the two do not fit on one line
    /// (on its one line, smaller where the row is narrower than it):
    /// the owner sets `displayText` to the entry's name and this to what follows it (an amount).
    property string detail

    implicitWidth: 240
    implicitHeight: Math.max(44, contentItem.implicitHeight + topPadding + bottomPadding)
    leftPadding: 0
    rightPadding: 0
    font.pixelSize: Theme.body
    displayText: currentIndex >= 0 ? currentText : ""
    Accessible.name: label

    indicator: Item {}
    background: Item {}

    // New entries make the box choose its first one, over the index the owner binds; the
    // owner's binding is put back at once, so the entry it names stays chosen whichever of
    // the two arrived first.
    onModelChanged: {
        ownIndex.when = true
        ownIndex.when = false
    }
    Binding {
        id: ownIndex
        target: control
        property: "currentIndex"
        value: control.currentIndex
        when: false
        restoreMode: Binding.RestoreBinding
    }

    contentItem: RowLayout {
        id: row
        spacing: 8
        FormLabel {
            id: labelText
            // A short label is never broken inside its word; a long one keeps a quarter of the row,
            // or its widest word as far as the choice keeps room for its own widest word.
            readonly property real floor: visible
                ? Math.min(Math.ceil(implicitWidth),
                           Math.max(control.availableWidth / 4,
                                    Math.min(widestWord, control.availableWidth - chevron.size - 2 * row.spacing
                                                             - choice.widestWord)))
                : 0
            Layout.minimumWidth: floor
            visible: control.label.length > 0
            text: control.label
            font.pixelSize: control.font.pixelSize
        }
        Item {
            id: choice
            // The room beside the label's floor and the chevron.
            readonly property real room: Math.max(0, control.availableWidth - labelText.floor - chevron.size
                                                      - 2 * row.spacing)
            readonly property bool hasDetail: control.detail.length > 0 && control.displayText.length > 0
            readonly property real gap: 4
            // The width of the entry's widest word, which the label leaves it.
            readonly property real widestWord: {
                let widest = 0
                for (const word of control.displayText.split(/\s+/))
                    widest = Math.max(widest, entryWords.advanceWidth(word))
                return Math.ceil(widest)
            }
            // The detail stays on the entry's line while both fit, and goes under it otherwise:
            // the entry's name matters more than what follows it.
            // Whole pixels: a text given a fraction less than it needs goes on to a second line.
            readonly property real entryWidth: Math.ceil(entryLine.advanceWidth)
            // Measured apart: a text's own implicit width moves with the width it is given.
            readonly property real detailWidth: Math.ceil(detailLine.advanceWidth)
            readonly property bool oneLine: !hasDetail || entryWidth + gap + detailWidth <= room
            implicitWidth: oneLine ? entryWidth + (hasDetail ? gap + detailWidth : 0)
                                   : Math.min(room, Math.max(entryWidth, detailWidth))
            implicitHeight: oneLine ? Math.max(entryText.height, detailText.height)
                                    : entryText.height + detailText.height
            // The chosen entry keeps its whole width beside the label's floor; the label wraps,
            // and only a label that needs more than three lines is cut.
            Layout.fillWidth: control.label.length === 0
            Layout.minimumWidth: Math.min(implicitWidth, room)
            Layout.maximumWidth: room
            FontMetrics {
                id: entryWords
                font: entryText.font
            }
            TextMetrics {
                id: entryLine
                font: entryText.font
                text: control.displayText
            }
            TextMetrics {
                id: detailLine
                font.pixelSize: control.font.pixelSize
                font.family: Theme.familyFor(control.detail)
                text: control.detail
            }
            Text {
                id: entryText
                // A longer entry goes on to further lines, and is cut only after the third: a
                // name of two lines at 320 px still ends with what tells it from its likes
                // («… квартиры 12», «… квартиры 14»).
                width: choice.oneLine && choice.hasDetail ? choice.width - choice.gap - detailText.width
                                                          : choice.width
                y: choice.oneLine ? (choice.height - height) / 2 : 0
                text: control.displayText
                textFormat: Text.PlainText
                horizontalAlignment: control.label.length > 0 ? Text.AlignRight : Text.AlignLeft
                wrapMode: Text.WordWrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.pixelSize: control.font.pixelSize
                font.family: Theme.familyFor(text)
                color: control.enabled ? Theme.accent : Theme.tertiaryLabel
            }
            // Kept whole on its one line, smaller where the room is narrower than it.
            AmountText {
                id: detailText
                visible: choice.hasDetail
                room: choice.width
                x: choice.width - width
                y: choice.oneLine ? (choice.height - height) / 2 : entryText.height
                text: control.detail
                horizontalAlignment: Text.AlignRight
                font.pixelSize: control.font.pixelSize
                font.family: Theme.familyFor(text)
                color: control.enabled ? Theme.accent : Theme.tertiaryLabel
            }
        }
        SymbolIcon {
            id: chevron
            // Its image is drawn at twice the size; the row keeps only the drawn size.
            Layout.preferredWidth: size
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
                // Its image is drawn at twice the size; the row keeps only the drawn size.
                Layout.preferredWidth: size
                name: "checkmark"
                color: Theme.accent
                size: 16
                opacity: entry.index === control.currentIndex ? 1 : 0
            }
            Text {
                // An entry wider than the menu (a budget's name and what is left of it) goes on
                // to further lines, broken between words.
                Layout.fillWidth: true
                text: entry.entryText
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.pixelSize: Theme.body
                font.family: Theme.familyFor(text)
                color: Theme.label
            }
        }
        background: Rectangle {
            color: entry.highlighted || entry.pressed ? Theme.tertiarySystemFill : "transparent"
        }
    }

    // The widest entry as the menu draws it: check mark, spacing, text and the paddings.
    TextMetrics {
        id: entryMetrics
        font.pixelSize: Theme.body
    }
    function widestEntry() {
        let widest = 0
        for (let i = 0; i < control.count; ++i) {
            entryMetrics.text = control.textAt(i)
            widest = Math.max(widest, entryMetrics.advanceWidth)
        }
        return Math.ceil(widest) + 16 + 8 + 16 + 16 + 12
    }

    popup: T.Popup {
        id: entries
        // Input on the popup reaches only the popup, nothing under it.
        readonly property PopupInputShield inputShield: PopupInputShield { target: entries }
        y: control.height
        x: control.width - width
        // As wide as its longest entry needs, within the window's margins.
        margins: 16
        width: Math.min(Math.max(control.width * 0.8, 220), control.Window.width - 32)
        onAboutToShow: width = Math.min(Math.max(control.width * 0.8, 220, control.widestEntry()),
                                        control.Window.width - 32)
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
