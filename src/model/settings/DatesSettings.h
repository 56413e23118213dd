#pragma once

#include "model/settings/Setting.h"
#include "model/settings/SettingForms.h"
#include "model/settings/SettingsQml.h"

namespace tarvelo {

/// The notes and important-dates contexts and the holidays.
class DatesSettings final : public SettingsArea {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through AppSettingsStore.dates")

    TARVELO_SETTING_SHOWN_AS(std::optional<QString>, QVariant, selectedMilestoneKey, setSelectedMilestoneKey, settingform::OptionalText, "selectedMilestoneKey")
    TARVELO_SETTING(QStringList, disabledHolidayIds, setDisabledHolidayIds, settingform::TextList, "disabledHolidayIds")
    TARVELO_SETTING(bool, holidaysMasterEnabled, setHolidaysMasterEnabled, settingform::Flag, "holidaysMasterEnabled", true)
    /// The two sample important dates were offered once on this installation.
    TARVELO_SETTING(bool, milestoneSamplesSeeded, setMilestoneSamplesSeeded, settingform::Flag, "milestoneSamplesSeeded", false)
    /// Minutes before an important date, largest first. A stored empty list is the user's choice.
    TARVELO_SETTING(QList<int>, milestoneReminderOffsets, setMilestoneReminderOffsets, settingform::IntegerList, "milestoneReminderOffsets", { 1440, 0 })

public:
    using SettingsArea::SettingsArea;

    void setHolidayDisabled(const QString &id, bool disabled);
    void setAllHolidaysDisabled(bool disabled);
    /// Adds or removes one offset; the list stays sorted largest first.
    void setMilestoneReminderOffset(int minutes, bool enabled);
};

} // namespace tarvelo
