import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Settings

// "Интерфейс": the order screens, display and behaviour switches, and the resets.
SettingsPage {
    id: page

    title: vm.labels.title

    InterfaceSettingsViewModel {
        id: vm
    }

    FormSection {
        Layout.fillWidth: true
        SettingsLinkRow {
            objectName: "link-contextOrder"
            title: vm.labels.contextOrder
            onClicked: page.open("ContextOrderSettingsView.qml")
        }
        SettingsLinkRow {
            objectName: "link-tabOrder"
            title: vm.labels.tabOrder
            onClicked: page.open("TabOrderSettingsView.qml")
        }
        SettingsLinkRow {
            objectName: "link-planOrder"
            title: vm.labels.planOrder
            onClicked: page.open("PlanOrderSettingsView.qml")
        }
    }
    SettingsSwitchSection {
        Layout.fillWidth: true
        model: vm.displaySwitches
        onSwitched: (key, on) => vm.setSwitch(key, on)
    }
    SettingsSwitchSection {
        Layout.fillWidth: true
        header: vm.labels.behaviourHeader
        model: vm.behaviourSwitches
        onSwitched: (key, on) => vm.setSwitch(key, on)
    }
    FormSection {
        Layout.fillWidth: true
        header: vm.labels.resetHeader
        SettingsActionRow {
            objectName: "resetContextOrder"
            text: vm.labels.resetContextOrder
            onClicked: vm.resetContextOrder()
        }
        SettingsActionRow {
            objectName: "resetTabOrder"
            text: vm.labels.resetTabOrder
            onClicked: vm.resetTabOrder()
        }
        SettingsActionRow {
            objectName: "resetAllTabOrders"
            text: vm.labels.resetAllTabOrders
            onClicked: vm.resetAllTabOrders()
        }
        SettingsActionRow {
            objectName: "resetPlanOrder"
            text: vm.labels.resetPlanOrder
            onClicked: vm.resetPlanOrder()
        }
    }
}
