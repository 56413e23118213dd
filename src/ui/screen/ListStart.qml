import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Tarvelo.Kit

// The start of a list that grows with the data, for a section among others: its first rows,
// and below them, when the list holds more, "Показать все (N)", which opens the whole list in
// a sheet whose rows are made as they scroll in. The same row serves both places, so it sets
// its width from its parent (this column here, the sheet's list there).
//   ListStart { model: vm.members; title: vm.householdTitle
//               delegate: MemberRow { width: parent ? parent.width : 0 } }
ColumnLayout {
    id: root

    /// The whole list.
    property alias model: start.source
    /// Rows shown here at most.
    property alias limit: start.limit
    /// One row, made from the list's roles.
    property Component delegate
    /// The sheet's title: the section's name (not a hint on what its rows do, which a
    /// section's heading may add).
    property string title
    /// Room between two rows, here and in the sheet.
    property real rowSpacing: 0
    /// The first rows (their count and the whole list's).
    readonly property alias rows: start
    /// The rows shown are this column's own (a form section lends each its reach).
    readonly property bool holdsRows: true
    /// The sheet of the whole list while open, for tests.
    readonly property QtObject allRowsSheet: _sheet

    property QtObject _sheet: null

    /// Opens the whole list.
    function showAll() {
        if (!_sheet)
            _sheet = allRows.createObject(root)
    }

    Layout.fillWidth: true
    // An empty list takes no room, nor the spacing around it.
    visible: start.total > 0
    spacing: rowSpacing
    // A layout does not place what it holds while hidden: shown, it places its rows anew.
    onVisibleChanged: {
        if (!visible)
            return
        spacing = rowSpacing + 1
        spacing = Qt.binding(() => root.rowSpacing)
    }

    ListStartModel {
        id: start
    }

    Repeater {
        model: start
        delegate: root.delegate
        onItemAdded: (index, item) => item.Layout.fillWidth = true
    }

    ActionButton {
        objectName: "showAllRows"
        Layout.fillWidth: true
        visible: start.hiddenCount > 0
        text: start.showAllText
        onClicked: root.showAll()
    }

    Component {
        id: allRows
        Sheet {
            id: sheet
            objectName: "allRowsSheet"
            // Over the whole window, wherever the section sits.
            parent: T.Overlay.overlay
            title: root.title
            cancelText: UiTexts.close
            Component.onCompleted: open()
            onClosed: Qt.callLater(() => {
                root._sheet = null
                sheet.destroy()
            })

            RowList {
                objectName: "allRowsList"
                anchors.fill: parent
                leftMargin: Theme.padding
                rightMargin: Theme.padding
                topMargin: Theme.padding
                bottomMargin: Theme.padding
                spacing: Math.max(root.rowSpacing, 8)
                model: root.model
                delegate: root.delegate
                ScrollIndicator.vertical: ScrollIndicator {}
            }
        }
    }
}
