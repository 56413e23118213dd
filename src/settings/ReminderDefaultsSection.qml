import QtQuick
import QtQuick.Layouts
import Tarvelo.Kit
import Tarvelo.Settings

// "Уведомления по умолчанию" of the milestones calendar: the lead times new dates start with.
FormSection {
    id: section

    required property DatesSectionsModel model

    SettingsSwitchRows {
        model: section.model.reminderOffsets
        onSwitched: (key, on) => section.model.setReminderOffset(key, on)
    }
}
