import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Settings

// "Вкладки · <context>": a switch per tab of the context. The last shown tab stays on.
SettingsPage {
    id: page

    /// Raw value of the context.
    property string context

    title: vm.title
    tint: vm.tint

    TabVisibilityViewModel {
        id: vm
        context: page.context
    }

    SettingsSwitchSection {
        Layout.fillWidth: true
        model: vm.rows
        onSwitched: (key, on) => vm.setVisible(key, on)
    }
}
