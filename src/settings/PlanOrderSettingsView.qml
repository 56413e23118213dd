import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Settings

// "Порядок в Плане": rows dragged into a new order while editing.
SettingsPage {
    id: page

    property bool editing: false

    title: vm.title
    trailingText: editing ? vm.labels.done : vm.labels.edit
    onTrailingClicked: editing = !editing

    OrderSettingsViewModel {
        id: vm
        kind: OrderSettingsViewModel.PlanSections
    }
    SettingsOrderList {
        model: vm.rows
        editing: page.editing
        onMoved: (from, to) => vm.move(from, to)
    }
}
