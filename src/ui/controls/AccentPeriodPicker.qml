import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit

// The analytics period switch: two equal tiles, "Месяц" then "Год".
//   AccentPeriodPicker { period: vm.period; onSelected: (period) => vm.period = period }
RowLayout {
    id: root

    /// "month" or "year".
    property string period: "month"
    /// The user chose a period ("month" or "year").
    signal selected(string period)

    spacing: 8

    Repeater {
        model: [{ id: "month", label: UiTexts.month }, { id: "year", label: UiTexts.year }]
        delegate: AccentTile {
            required property var modelData
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: modelData.label
            selected: modelData.id === root.period
            singleLine: false
            horizontalPadding: 0
            verticalPadding: 8
            onClicked: root.selected(modelData.id)
        }
    }
}
