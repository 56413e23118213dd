import QtQuick
import QtQuick.Controls.Basic
import Tarvelo.Kit

// A segmented picker: segments in a rounded track, the current one raised.
//   SegmentedControl { model: vm.kindLabels; currentIndex: vm.kindIndex
//                      onActivated: (index) => vm.kindIndex = index }
Rectangle {
    id: root

    /// Segment labels, left to right.
    property var model: []
    /// Index of the selected segment; -1 for none.
    property int currentIndex: -1
    /// The narrowest a segment is cut to: a finger's width, and a few letters of a label.
    property real minimumSegmentWidth: 44
    /// More segments than the width holds: one would be cut below both its label's width and
    /// `minimumSegmentWidth`. No segment is made then; the owner offers a menu in its place.
    readonly property bool crowded: _crowded
    /// The user chose a segment.
    signal activated(int index)

    property bool _crowded: false

    // Equal segments while every label fits in one; else each short label keeps its own width
    // and the long ones share the rest, so that a long name is cut only when the whole track
    // has no room for it. Every label at one size, measured in the selected label's weight, so
    // that choosing a segment neither shrinks nor moves its label; a label that is still too
    // long shrinks all a little, then goes on to a second line between words, and the track
    // grows to hold it.
    property var segmentWidths: []
    property int labelSize: Theme.subheadline
    // What every label needs whole: the control is sized from its labels, never from the
    // segments it lays out in its own width (those start at 0).
    property real naturalWidth: 0
    function fitLabels() {
        const n = root.model.length
        const total = row.width
        const padding = 8
        const natural = []
        for (let i = 0; i < n; ++i) {
            labelMetrics.text = root.model[i]
            natural.push(Math.ceil(labelMetrics.advanceWidth) + padding)
        }
        naturalWidth = natural.reduce((sum, w) => sum + w, 0)
        const widths = new Array(n).fill(total / Math.max(1, n))
        if (n > 0 && Math.max(...natural) > total / n) {
            const order = natural.map((w, i) => i).sort((a, b) => natural[a] - natural[b])
            let remaining = total
            for (let k = 0; k < n; ++k) {
                const i = order[k]
                widths[i] = Math.min(natural[i], remaining / (n - k))
                remaining -= widths[i]
            }
            for (let i = 0; i < n; ++i)
                widths[i] += remaining / n
        }
        let ratio = 1
        for (let i = 0; i < n; ++i)
            ratio = Math.min(ratio, (widths[i] - padding) / (natural[i] - padding))
        // Before the first layout the track has no width: nothing is known to be crowded yet.
        _crowded = total > 0 && widths.some((w, i) => w < Math.min(natural[i], minimumSegmentWidth))
        segmentWidths = widths
        labelSize = ratio >= 1 || !(ratio > 0) ? Theme.subheadline
                  : Math.max(Math.round(Theme.subheadline * 0.8), Math.floor(Theme.subheadline * ratio))
    }
    onModelChanged: fitLabels()
    Component.onCompleted: fitLabels()

    TextMetrics {
        id: labelMetrics
        font.pixelSize: Theme.subheadline
        font.weight: Font.DemiBold
    }

    implicitHeight: Math.max(32, tallestLabel + 4)
    /// The tallest label as laid out in its segment.
    readonly property real tallestLabel: {
        let tallest = 0
        for (let i = 0; i < segments.count; ++i) {
            const segment = segments.itemAt(i)
            if (segment)
                tallest = Math.max(tallest, segment.contentItem.implicitHeight)
        }
        return tallest
    }
    implicitWidth: naturalWidth + 4
    radius: 8
    color: Theme.tertiarySystemFill

    Row {
        id: row
        anchors.fill: parent
        anchors.margins: 2
        onWidthChanged: root.fitLabels()

        Repeater {
            id: segments
            model: root.crowded ? [] : root.model
            delegate: AbstractButton {
                id: segment
                required property int index
                required property var modelData
                readonly property bool selected: index === root.currentIndex

                width: root.segmentWidths[index] ?? row.width / Math.max(1, root.model.length)
                height: row.height
                onClicked: {
                    root.currentIndex = index
                    root.activated(index)
                }
                background: Rectangle {
                    radius: 7
                    color: segment.selected ? Theme.raisedFill : "transparent"
                }
                contentItem: Text {
                    text: segment.modelData
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    leftPadding: 4
                    rightPadding: 4
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: root.labelSize
                    font.weight: segment.selected ? Font.DemiBold : Font.Normal
                    color: Theme.label
                }
            }
        }
    }
}
