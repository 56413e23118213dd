import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Settings

// "Порядок вкладок": rows dragged into a new order while editing.
SettingsPage {
    id: page

    property bool editing: false

    title: vm.title
    trailingText: editing ? vm.labels.done : vm.labels.edit
    onTrailingClicked: editing = !editing

    OrderSettingsViewModel {
        id: vm
        kind: OrderSettingsViewModel.Tabs
    }

    FormSection {
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            text: vm.caption
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.subheadline
            color: Theme.secondaryLabel
        }
    }
    SettingsOrderList {
        model: vm.rows
        editing: page.editing
        onMoved: (from, to) => vm.move(from, to)
    }
}
