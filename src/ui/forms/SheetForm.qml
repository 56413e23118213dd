import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The body of a sheet: its sections in one column on the screen's margins, scrolled by wheel
// and drag when taller than the sheet (the sheet keeps the focused field in view).
//   Sheet { ...  SheetForm { FormSection { ... } FormSection { ... } } }
Flickable {
    id: root

    /// The sections, top to bottom; each sets `Layout.fillWidth`.
    default property alias sections: column.data
    /// Room between the sections.
    property alias spacing: column.spacing

    anchors.fill: parent
    contentWidth: width
    contentHeight: column.implicitHeight + 32
    clip: true
    ScrollIndicator.vertical: ScrollIndicator {}

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 20
    }
}
