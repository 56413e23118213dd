import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// A section of switch rows from a settings list model.
//   SettingsSwitchSection { header: "Деньги"; model: vm.moneySwitches; onSwitched: (key, on) => vm.setSwitch(key, on) }
FormSection {
    id: section

    property alias model: repeater.model
    signal switched(string key, bool on)

    Repeater {
        id: repeater
        delegate: SettingsSwitchRow {
            onSwitched: (key, on) => section.switched(key, on)
        }
    }
}
