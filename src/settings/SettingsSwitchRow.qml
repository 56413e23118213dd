import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// A switch row of a settings list model (key, title, symbol, color, isOn). The switch always
// shows the stored value: a change the settings refuse springs back.
//   Repeater { model: vm.switches; delegate: SettingsSwitchRow { onSwitched: (key, on) => vm.setSwitch(key, on) } }
RowLayout {
    id: row

    required property string key
    required property string title
    required property string symbol
    required property color color
    required property bool isOn
    signal switched(string key, bool on)

    Layout.fillWidth: true
    spacing: 10

    Item {
        visible: row.symbol.length > 0
        implicitWidth: 24
        implicitHeight: 24
        SymbolIcon {
            anchors.centerIn: parent
            name: row.symbol
            size: 20
            color: row.color
        }
    }
    FormSwitch {
        objectName: "switch-" + row.key
        Layout.fillWidth: true
        text: row.title
        tint: row.color.a > 0 ? row.color : Theme.accent
        checked: row.isOn
        onToggled: {
            row.switched(row.key, checked)
            checked = Qt.binding(() => row.isOn)
        }
    }
}
