#pragma once

#include "model/settings/Setting.h"
#include "model/settings/SettingForms.h"

namespace tarvelo {

/// The mood and lunar contexts.
class MoodSettings final : public SettingsArea {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through AppSettingsStore.mood")

    TARVELO_SETTING(int, moodReminderHour, setMoodReminderHour, settingform::Integer, "moodReminderHour", 21)
    /// The user's sign as a raw value; never validated.
    TARVELO_SETTING(QString, zodiacSignRaw, setZodiacSignRaw, settingform::Text, "zodiacSignRaw", QStringLiteral("leo"))

public:
    using SettingsArea::SettingsArea;
};

} // namespace tarvelo
