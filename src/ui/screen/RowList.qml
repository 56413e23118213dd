import QtQuick

// A list whose rows are made as they scroll in, and which keeps its place when its rows are
// made anew (a recompute that added or removed one resets the model): the row at its top stays
// there, instead of the list going back to its start. It is clipped and stops at its ends.
//   RowList { model: vm.items; delegate: ItemRow { width: parent ? parent.width : 0 } }
ListView {
    id: list

    clip: true
    boundsBehavior: Flickable.StopAtBounds

    property int _topIndex: -1
    property real _topOffset: 0

    function _rememberTop() {
        _topIndex = -1
        for (const dy of [1, 12, 24, 48]) {
            const index = indexAt(width / 2 - leftMargin, contentY + dy)
            const item = index >= 0 ? itemAtIndex(index) : null
            if (item) {
                _topIndex = index
                _topOffset = contentY - item.y
                return
            }
        }
    }
    function _restoreTop() {
        if (_topIndex < 0 || count === 0)
            return
        positionViewAtIndex(Math.min(_topIndex, count - 1), ListView.Beginning)
        contentY += _topOffset
        _topIndex = -1
    }

    Connections {
        target: list.model instanceof QtObject ? list.model : null
        ignoreUnknownSignals: true
        function onModelAboutToBeReset() { list._rememberTop() }
        function onModelReset() { Qt.callLater(list._restoreTop) }
    }
}
