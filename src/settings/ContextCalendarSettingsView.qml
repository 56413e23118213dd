import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Settings

// The settings of one calendar: the sections the model lists for its context, in their fixed
// order, each shown by its id.
SettingsPage {
    id: page

    /// Raw value of the context.
    property string context
    /// The screen's model, for tests.
    readonly property ContextCalendarSettingsViewModel viewModel: vm
    /// The model has taken the context: nothing is drawn for the one it starts with.
    readonly property bool ready: vm.context === page.context
    /// Whether the section `id` is one of this calendar's (colour, notifications and tabs are
    /// every calendar's; a section made visible later lays its rows out anew).
    function shows(id) {
        return page.ready && vm.sections.indexOf(id) >= 0
    }

    title: vm.title
    tint: vm.tint

    ContextCalendarSettingsViewModel {
        id: vm
        context: page.context
        modelContext: page.modelContext
    }
    // The models of the sections only some calendars have; each reads only the settings (the
    // cycle anchor also moves the cycle's start mark in the store, a job's new schedule its
    // planned shifts).
    CycleSectionsModel {
        id: cycle
        modelContext: page.modelContext
    }
    DatesSectionsModel {
        id: dates
    }
    WorkJobsSectionModel {
        id: jobs
        modelContext: page.modelContext
    }
    IntimateTypesSectionModel {
        id: intimate
    }
    overlays: [
        SheetHost {
            viewModel: jobs.editor
            sheet: Component { WorkJobEditorSheet {} }
        },
        SheetHost {
            viewModel: intimate.editor
            sheet: Component { IntimateTypeEditor {} }
        }
    ]

    FormSection {
        objectName: "section-color"
        Layout.fillWidth: true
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
    FormSection {
        objectName: "section-notifications"
        Layout.fillWidth: true
        header: vm.headerOf("notifications")
        SettingsSwitchRows {
            model: page.ready ? vm.notifySwitches : null
            onSwitched: (key, on) => vm.setSwitch(key, on)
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
    SettingsSwitchSection {
        objectName: "section-money"
        Layout.fillWidth: true
        visible: page.shows("money")
        header: vm.headerOf("money")
        model: vm.moneySwitches
        onSwitched: (key, on) => vm.setSwitch(key, on)
    }
    SettingsSwitchSection {
        objectName: "section-shopping"
        Layout.fillWidth: true
        visible: page.shows("shopping")
        header: vm.headerOf("shopping")
        model: vm.shoppingSwitches
        onSwitched: (key, on) => vm.setSwitch(key, on)
    }
    SettingsSwitchSection {
        objectName: "section-financeNotifications"
        Layout.fillWidth: true
        visible: page.shows("financeNotifications")
        header: vm.headerOf("financeNotifications")
        model: vm.financeNotifySwitches
        onSwitched: (key, on) => vm.setSwitch(key, on)
    }
    CycleSection {
        objectName: "section-cycle"
        Layout.fillWidth: true
        visible: page.shows("cycle")
        header: vm.headerOf("cycle")
        model: cycle
    }
    ContraceptionSection {
        objectName: "section-contraception"
        Layout.fillWidth: true
        visible: page.shows("contraception")
        header: vm.headerOf("contraception")
        model: cycle
    }
    WorkJobsSection {
        objectName: "section-jobs"
        Layout.fillWidth: true
        visible: page.shows("jobs")
        header: vm.headerOf("jobs")
        model: jobs
    }
    WorkVacationsSection {
        objectName: "section-vacations"
        Layout.fillWidth: true
        visible: page.shows("vacations")
        header: vm.headerOf("vacations")
        model: jobs
    }
    ZodiacSection {
        objectName: "section-zodiac"
        Layout.fillWidth: true
        visible: page.shows("zodiac")
        header: vm.headerOf("zodiac")
        model: dates
    }
    HolidaysSection {
        objectName: "section-holidays"
        Layout.fillWidth: true
        visible: page.shows("holidays")
        header: vm.headerOf("holidays")
        model: dates
    }
    ReminderDefaultsSection {
        objectName: "section-milestoneReminders"
        Layout.fillWidth: true
        visible: page.shows("milestoneReminders")
        header: vm.headerOf("milestoneReminders")
        model: dates
    }
    IntimateTypesSection {
        objectName: "section-intimateTypes"
        Layout.fillWidth: true
        visible: page.shows("intimateTypes")
        header: vm.headerOf("intimateTypes")
        model: intimate
    }
    FormSection {
        objectName: "section-tabs"
        Layout.fillWidth: true
        SettingsLinkRow {
            objectName: "link-tabs"
            title: vm.labels.tabsLink
            symbolColor: vm.tint
            onClicked: page.open("ContextTabVisibilitySettingsView.qml", { context: vm.context })
        }
    }
}
