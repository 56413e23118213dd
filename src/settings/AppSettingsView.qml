import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Settings

// "Настройки": the links to the settings screens.
SettingsPage {
    id: page

    title: vm.title

    AppSettingsViewModel {
        id: vm
    }

    FormSection {
        Layout.fillWidth: true
        Repeater {
            model: vm.links
            delegate: SettingsLinkRow {
                required property var modelData
                objectName: "link-" + modelData.page
                title: modelData.title
                symbol: modelData.symbol
                onClicked: page.open(modelData.page)
            }
        }
    }
}
