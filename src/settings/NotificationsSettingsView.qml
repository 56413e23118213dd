import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Settings

// "Уведомления": the master switch, the reminder categories, their hour and the schedule.
SettingsPage {
    id: page

    title: vm.labels.title

    NotificationsSettingsViewModel {
        id: vm
        modelContext: page.modelContext
    }
    /// The screen's model, for tests.
    readonly property NotificationsSettingsViewModel viewModel: vm

    Component.onCompleted: vm.appeared()

    FormSection {
        Layout.fillWidth: true
        footer: vm.footer

        FormSwitch {
            objectName: "switch-notificationsEnabled"
            Layout.fillWidth: true
            text: vm.labels.master
            tint: Theme.accent
            checked: vm.notificationsEnabled
            onToggled: {
                vm.notificationsEnabled = checked
                checked = Qt.binding(() => vm.notificationsEnabled)
            }
        }
        SettingsSwitchRows {
            visible: vm.notificationsEnabled
            model: vm.switches
            onSwitched: (key, on) => vm.setSwitch(key, on)
        }
        MenuPicker {
            objectName: "reminderHourPicker"
            Layout.fillWidth: true
            visible: vm.notificationsEnabled
            label: vm.labels.reminderTime
            model: vm.hourOptions
            currentIndex: vm.hourIndex
            onActivated: (index) => vm.chooseHour(index)
        }
        FormRow {
            visible: vm.notificationsEnabled
            label: vm.labels.scheduled
            Text {
                objectName: "pendingCount"
                text: vm.pendingText
                textFormat: Text.PlainText
                font.pixelSize: Theme.body
                color: Theme.secondaryLabel
            }
        }
        SettingsActionRow {
            objectName: "refreshSchedule"
            visible: vm.notificationsEnabled
            text: vm.labels.refreshSchedule
            onClicked: vm.refreshSchedule()
        }
        SettingsActionRow {
            objectName: "permissionLink"
            visible: vm.notificationsEnabled
            quiet: true
            text: vm.labels.permission
            onClicked: vm.openPermission()
        }
    }
}
