import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// A group of form rows on one card, with an optional header above it and footer below it.
//   FormSection { header: "Трата"
//                 FormTextField { Layout.fillWidth: true; label: "На что" }
//                 MoneyTextField { Layout.fillWidth: true; title: "Сумма" } }
ColumnLayout {
    id: root

    /// Caption above the card, as written; none when empty.
    property string header
    /// Small print below the card; none when empty.
    property string footer
    /// The rows, top to bottom.
    default property alias rows: rowColumn.data

    spacing: 6

    // Layouts do not arrange rows while hidden: a section shown once its figures are known
    // would keep the places its rows had before (values over each other, outside the card).
    onVisibleChanged: if (visible) relayout()
    function relayout() {
        for (let i = 0; i < rowColumn.children.length; ++i) {
            const row = rowColumn.children[i]
            if (row.spacing !== undefined) {
                const spacing = row.spacing
                row.spacing = spacing + 1
                row.spacing = spacing
            }
        }
        rowColumn.spacing = 1
        rowColumn.spacing = 0
    }

    // A row takes a tap in the card's padding beside it too, and the first and last rows in
    // the padding above and below them: a finger on the card's edge means the row there. A
    // block of stacked rows (a repeater's column) lends it to each row.
    function reachRows(items, nested) {
        for (let i = 0; i < items.length; ++i) {
            const row = items[i]
            // The rows a list start shows are the section's rows.
            if (row.holdsRows !== undefined) {
                reachRows(row.children, true)
                continue
            }
            if (row.containmentMask === undefined || row.containmentMask !== null || row.width <= 0)
                continue
            if (!nested && row.availableWidth === undefined && isStack(row))
                reachRows(row.children, true)
            else
                row.containmentMask = reach.createObject(row, { row: row, reach: Theme.padding, verticalReach: rowColumn.y,
                                                               edges: rowColumn })
        }
    }
    function isStack(item) {
        let rows = 0
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.width === 0 && child.height === 0)
                continue // a repeater, or a row not shown
            if (child.x !== 0 || child.width !== item.width)
                return false
            ++rows
        }
        return rows > 0
    }
    Component {
        id: reach
        RowReach {}
    }

    FormSectionHeader {
        visible: root.header.length > 0
        text: root.header
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: rowColumn.implicitHeight + 8
        radius: 12
        color: Theme.cardBackground
        ColumnLayout {
            id: rowColumn
            x: Theme.padding
            y: 4
            width: parent.width - 2 * Theme.padding
            spacing: 0
            // Rows laid out first: a stack is known by where its rows stand.
            onImplicitHeightChanged: root.reachRows(children, false)
        }
    }
    Text {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        visible: root.footer.length > 0
        text: root.footer
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.caption
        color: Theme.secondaryLabel
    }
}
