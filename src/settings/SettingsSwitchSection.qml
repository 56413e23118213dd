import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// A section of switch rows from a settings list model.
//   SettingsSwitchSection { header: "Деньги"; model: vm.moneySwitches; onSwitched: (key, on) => vm.setSwitch(key, on) }
FormSection {
    id: section

    property alias model: rows.model
    signal switched(string key, bool on)

    SettingsSwitchRows {
        id: rows
        onSwitched: (key, on) => section.switched(key, on)
    }
}
