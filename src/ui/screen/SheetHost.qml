import QtQuick

// Where a screen shows one sheet at a time: made from `sheet` when its view-model's sheet
// slot opens, handed that view-model as `viewModel`, and destroyed as soon as the slot lets
// go of it (before the view-model itself is deleted).
//   SheetHost { viewModel: vm.editor; sheet: Component { SpendTodayView {} } }
// A sheet that makes its own view-model follows a flag instead:
//   SheetHost { active: row.showingAccount; sheet: Component { AccountSheetView {} } }
// A sheet given by address instead compiles the first time it opens, not with its screen:
//   SheetHost { viewModel: vm.editor; source: Qt.resolvedUrl("SpendTodayView.qml") }
Item {
    id: host

    /// The open sheet's view-model (the slot's property); null: no sheet.
    property QtObject viewModel: null
    /// Shows a sheet without a view-model of the slot (one that makes its own).
    property bool active: false
    /// The sheet to make; its root item fills its parent, the host (`anchors.fill: parent`).
    property Component sheet: null
    /// The sheet's file, when `sheet` is not given.
    property url source
    /// Further initial properties of each sheet made (the store, ...).
    property var properties: ({})
    /// The sheet shown now, or null.
    readonly property Item view: _view

    property Item _view: null
    property QtObject _madeFor: null
    property Component _compiled: null

    anchors.fill: parent

    function _follow() {
        const wanted = (host.sheet !== null || host.source.toString() !== "") && (host.viewModel !== null || host.active)
        if (_view && (!wanted || _madeFor !== host.viewModel)) {
            _view.destroy()
            _view = null
            _madeFor = null
        }
        if (!wanted || _view)
            return
        const initial = Object.assign({}, host.properties)
        if (host.viewModel)
            initial.viewModel = host.viewModel
        _madeFor = host.viewModel
        if (host.sheet === null && _compiled === null)
            _compiled = Qt.createComponent(host.source)
        _view = (host.sheet !== null ? host.sheet : _compiled).createObject(host, initial)
    }

    onViewModelChanged: _follow()
    onActiveChanged: _follow()
    onSheetChanged: _follow()
    onSourceChanged: {
        _compiled = null
        _follow()
    }
    Component.onCompleted: _follow()
}
