#pragma once

#include "model/contexts/cycle/CycleContraceptiveKind.h"
#include "model/contexts/cycle/IntimateTypeItem.h"
#include "model/settings/Setting.h"
#include "model/settings/SettingForms.h"
#include "model/settings/SettingsQml.h"

#include <limits>

namespace tarvelo {

/// How the cycle lengths are read. The menu offers a cycle of 21 to 45 days, but a longer one
/// stored by another device or build is kept as it is, since every forecast steps by it; a
/// shorter one counts as 21. The period length is held to its menu's 2 to 10 days.
using CycleLengthForm = settingform::IntegerWithin<21, std::numeric_limits<int>::max()>;
using PeriodLengthForm = settingform::IntegerWithin<2, 10>;

/// The cycle and intimate contexts.
class CycleSettings final : public SettingsArea {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through AppSettingsStore.cycle")

    /// Read as CycleLengthForm and PeriodLengthForm say.
    TARVELO_SETTING(int, cycleLengthDays, setCycleLengthDays, CycleLengthForm, "cycleLengthDays", 28)
    TARVELO_SETTING_SHOWN_AS(std::optional<QDateTime>, QVariant, cyclePeriodStart, setCyclePeriodStart, settingform::OptionalDate, "cyclePeriodStart")
    TARVELO_SETTING(int, cyclePeriodLengthDays, setCyclePeriodLengthDays, PeriodLengthForm, "cyclePeriodLengthDays", 5)
    /// The intimate types as maps with "id", "name" and "isBuiltIn".
    TARVELO_SETTING_SHOWN_AS(QList<IntimateTypeItem>, QVariantList, intimateTypes, setIntimateTypes, settingform::NonEmpty<settingform::HandMadeRecords<IntimateTypeItem>>, "intimateTypes", IntimateTypeItem::builtIns())
    TARVELO_SETTING(QStringList, cycleCustomSymptoms, setCycleCustomSymptoms, settingform::HandMadeTexts, "cycleCustomSymptoms")
    TARVELO_SETTING(QStringList, cycleCustomDischarge, setCycleCustomDischarge, settingform::HandMadeTexts, "cycleCustomDischarge")
    TARVELO_SETTING(QString, cycleContraceptiveKindRaw, setCycleContraceptiveKindRaw, settingform::Text, "cycleContraceptiveKindRaw", QStringLiteral("none"))
    /// An hour or minute past its clock rolls over at reading.
    TARVELO_SETTING(int, cycleContraceptiveHour, setCycleContraceptiveHour, settingform::IntegerModulo<24>, "cycleContraceptiveHour", 21)
    TARVELO_SETTING(int, cycleContraceptiveMinute, setCycleContraceptiveMinute, settingform::IntegerModulo<60>, "cycleContraceptiveMinute", 0)
    /// 1 = Sunday ... 7 = Saturday.
    TARVELO_SETTING(int, cyclePatchWeekday, setCyclePatchWeekday, settingform::Integer, "cyclePatchWeekday", 2)

    /// "HH:mm" of the contraceptive reminder.
    Q_PROPERTY(QString contraceptiveTimeText READ contraceptiveTimeText NOTIFY contraceptiveTimeTextChanged)

public:
    CycleSettings(Defaults &defaults, const Calendar &calendar, QObject *parent = nullptr);

    /// The kind named by cycleContraceptiveKindRaw; none for a text that names no kind.
    [[nodiscard]] CycleContraceptiveKind cycleContraceptiveKind() const;
    /// Stores the kind's raw value in cycleContraceptiveKindRaw.
    void setCycleContraceptiveKind(CycleContraceptiveKind kind);
    /// Contraceptive reminder time, "%02d:%02d" ("21:00").
    [[nodiscard]] QString contraceptiveTimeText() const;

    void upsertIntimateType(const IntimateTypeItem &item);
    void removeIntimateType(const QString &id);
    /// Built-in symptoms, then the user's own ones not already listed.
    [[nodiscard]] QStringList allCycleSymptoms() const;
    /// Built-in discharge kinds, then the user's own ones not already listed.
    [[nodiscard]] QStringList allCycleDischarges() const;

    static const QStringList &builtInCycleSymptoms();
    static const QStringList &builtInCycleDischarges();

signals:
    void contraceptiveTimeTextChanged();
};

} // namespace tarvelo
