import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Settings

// "Праздники" of the notes calendar: whether built-in holidays show, and which.
FormSection {
    id: section

    required property DatesSectionsModel model

    SettingsSwitchRows {
        model: section.model.holidaysMaster
        onSwitched: (key, on) => section.model.setHolidaysShown(on)
    }
    SettingsActionRow {
        objectName: "disableAllHolidays"
        visible: section.model.showsHolidays
        text: section.model.labels.disableAll
        onClicked: section.model.setAllHolidays(false)
    }
    SettingsActionRow {
        objectName: "enableAllHolidays"
        visible: section.model.showsHolidays
        text: section.model.labels.enableAll
        onClicked: section.model.setAllHolidays(true)
    }
    SettingsSwitchRows {
        visible: section.model.showsHolidays
        model: section.model.holidays
        onSwitched: (key, on) => section.model.setHoliday(key, on)
    }
}
