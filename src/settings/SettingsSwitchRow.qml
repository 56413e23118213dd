import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// A switch row of a settings list model (key, title, symbol, color, isOn): the symbol in a
// 24-point column when there is one, the title and the switch. The switch always shows the
// stored value: a change the settings refuse springs back.
//   SettingsSwitchRows { model: vm.switches; onSwitched: (key, on) => vm.setSwitch(key, on) }
FormSwitch {
    id: row

    required property string key
    required property string title
    required property string symbol
    required property color color
    required property bool isOn
    signal switched(string key, bool on)

    objectName: "switch-" + key
    Layout.fillWidth: true
    // The label's own width, so that its height never follows a width the layout has not set yet.
    Layout.minimumHeight: 44
    leftPadding: symbol.length > 0 ? 34 : 0
    text: title
    font.family: Theme.familyFor(text)
    tint: color.a > 0 ? color : Theme.accent
    checked: isOn
    onToggled: {
        row.switched(row.key, checked)
        checked = Qt.binding(() => row.isOn)
    }

    SymbolIcon {
        visible: row.symbol.length > 0
        x: (24 - width) / 2
        anchors.verticalCenter: parent.verticalCenter
        name: row.symbol
        size: 20
        color: row.color
    }
}
