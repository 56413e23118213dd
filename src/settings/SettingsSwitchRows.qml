import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// The switch rows of a settings list model, as one block of a section: rows made anew when the
// model changes stay in place, above whatever follows them in the section.
//   SettingsSwitchRows { model: vm.switches; onSwitched: (key, on) => vm.setSwitch(key, on) }
ColumnLayout {
    id: rows

    property alias model: repeater.model
    signal switched(string key, bool on)

    Layout.fillWidth: true
    spacing: 0

    Repeater {
        id: repeater
        delegate: SettingsSwitchRow {
            onSwitched: (key, on) => rows.switched(key, on)
        }
    }
}
