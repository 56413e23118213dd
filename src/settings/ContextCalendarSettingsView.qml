import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Settings

// The settings of one calendar: its sections in the order the model gives, each drawn by the
// component of its id (a context's own sections join `sectionViews`).
SettingsPage {
    id: page

    /// Raw value of the context.
    property string context
    /// The screen's model, for tests.
    readonly property ContextCalendarSettingsViewModel viewModel: vm
    /// Section id -> its component; ids without one are not drawn.
    readonly property var sectionViews: ({
        "color": colorSection,
        "notifications": notificationsSection,
        "money": moneySection,
        "shopping": shoppingSection,
        "financeNotifications": financeNotificationsSection,
        "tabs": tabsSection
    })

    title: vm.title
    tint: vm.tint

    ContextCalendarSettingsViewModel {
        id: vm
        context: page.context
        modelContext: page.modelContext
    }

    Repeater {
        model: vm.sections
        delegate: Loader {
            required property string modelData
            objectName: "section-" + modelData
            Layout.fillWidth: true
            sourceComponent: page.sectionViews[modelData] ?? null
        }
    }

    Component {
        id: colorSection
        FormSection {
            header: vm.headerOf("color")
            CalendarColorPicker {
                objectName: "calendarColorPicker"
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                context: vm.context
                hex: vm.colorHex
                onHexEdited: (hex) => vm.setColorHex(hex)
            }
        }
    }
    Component {
        id: notificationsSection
        FormSection {
            header: vm.headerOf("notifications")
            Repeater {
                model: vm.notifySwitches
                delegate: SettingsSwitchRow {
                    onSwitched: (key, on) => vm.setSwitch(key, on)
                }
            }
            FormListMenu {
                objectName: "moodHourMenu"
                Layout.fillWidth: true
                Layout.minimumHeight: 44
                visible: vm.showsMoodHour
                title: vm.labels.moodHour
                from: 0
                to: 23
                unit: vm.labels.moodHourUnit
                value: vm.moodHour
                onActivated: (value) => vm.setMoodHour(value)
            }
        }
    }
    Component {
        id: moneySection
        SettingsSwitchSection {
            header: vm.headerOf("money")
            model: vm.moneySwitches
            onSwitched: (key, on) => vm.setSwitch(key, on)
        }
    }
    Component {
        id: shoppingSection
        SettingsSwitchSection {
            header: vm.headerOf("shopping")
            model: vm.shoppingSwitches
            onSwitched: (key, on) => vm.setSwitch(key, on)
        }
    }
    Component {
        id: financeNotificationsSection
        SettingsSwitchSection {
            header: vm.headerOf("financeNotifications")
            model: vm.financeNotifySwitches
            onSwitched: (key, on) => vm.setSwitch(key, on)
        }
    }
    Component {
        id: tabsSection
        FormSection {
            SettingsLinkRow {
                objectName: "link-tabs"
                title: vm.labels.tabsLink
                symbolColor: vm.tint
                onClicked: page.open("ContextTabVisibilitySettingsView.qml", { context: vm.context })
            }
        }
    }
}
