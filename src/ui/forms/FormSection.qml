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
