import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Settings

// "Дизайн": the colour scheme and the accent colour.
SettingsPage {
    id: page

    title: vm.labels.title

    DesignSettingsViewModel {
        id: vm
    }

    FormSection {
        Layout.fillWidth: true
        header: vm.labels.lookHeader

        AccentSegmentedPicker {
            objectName: "schemePicker"
            Layout.fillWidth: true
            Layout.topMargin: 8
            title: vm.labels.theme
            options: vm.schemeOptions
            selectedId: vm.schemeId
            onSelected: (id) => vm.chooseScheme(id)
        }
        AccentColorPicker {
            objectName: "accentPicker"
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            selectedId: vm.accentId
            onSelected: (id) => vm.chooseAccent(id)
        }
    }
    FormSection {
        Layout.fillWidth: true
        SettingsActionRow {
            objectName: "resetLook"
            text: vm.labels.resetLook
            destructive: true
            onClicked: vm.resetLook()
        }
    }
}
