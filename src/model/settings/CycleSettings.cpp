/*
 * Adds the operations on cycle and intimate settings that go beyond plain reading and writing of
 * one value. List changes copy the current list, edit the copy and pass it to the setter. The
 * symptom and discharge lists are put together at each call from fixed built-in texts and the
 * user's own, so only the latter are stored.
 */
#include "model/settings/CycleSettings.h"

#include "model/settings/ListMove.h"

namespace tarvelo {

CycleSettings::CycleSettings(Defaults &defaults, const Calendar &calendar, QObject *parent)
    : SettingsArea(defaults, calendar, parent)
{
    // The time text is computed from two settings, so a change of either must announce it;
    // otherwise a QML binding to it would keep the old time.
    connect(this, &CycleSettings::cycleContraceptiveHourChanged, this, &CycleSettings::contraceptiveTimeTextChanged);
    connect(this, &CycleSettings::cycleContraceptiveMinuteChanged, this, &CycleSettings::contraceptiveTimeTextChanged);
}

CycleContraceptiveKind CycleSettings::cycleContraceptiveKind() const
{
    // An unknown stored text is read as none but not overwritten, so it stays stored until a kind
    // is set.
    return cycleContraceptiveKindFromRaw(cycleContraceptiveKindRaw()).value_or(CycleContraceptiveKind::none);
}

void CycleSettings::setCycleContraceptiveKind(CycleContraceptiveKind kind)
{
    setCycleContraceptiveKindRaw(rawValue(kind));
}

QString CycleSettings::contraceptiveTimeText() const
{
    // Pads both parts to two digits: hour 9 and minute 5 give "09:05".
    return QString::asprintf("%02d:%02d", cycleContraceptiveHour(), cycleContraceptiveMinute());
}

void CycleSettings::upsertIntimateType(const IntimateTypeItem &item)
{
    QList<IntimateTypeItem> types = intimateTypes();
    upsertById(types, item);
    setIntimateTypes(types);
}

void CycleSettings::removeIntimateType(const QString &id)
{
    QList<IntimateTypeItem> types = intimateTypes();
    // Removes every type with this id; an unknown id passes the list on unchanged.
    types.removeIf([&](const IntimateTypeItem &e) { return e.id == id; });
    setIntimateTypes(types);
}

const QStringList &CycleSettings::builtInCycleSymptoms()
{
    static const QStringList symptoms {
        QStringLiteral("Спазмы"), QStringLiteral("Головная боль"), QStringLiteral("Усталость"),
        QStringLiteral("Вздутие"), QStringLiteral("Боль в спине"), QStringLiteral("Перепады настроения"),
        QStringLiteral("Тошнота"), QStringLiteral("Бессонница"), QStringLiteral("Тяга к еде"),
        QStringLiteral("Чувствительность груди"), QStringLiteral("Тянет живот"), QStringLiteral("Прыщи"),
        QStringLiteral("Сонливость"), QStringLiteral("Жар"), QStringLiteral("Отёчность"),
        QStringLiteral("Запор"), QStringLiteral("Диарея"), QStringLiteral("Озноб"),
    };
    return symptoms;
}

const QStringList &CycleSettings::builtInCycleDischarges()
{
    static const QStringList kinds {
        QStringLiteral("С кровью"), QStringLiteral("Слизистые"), QStringLiteral("Мажущие"),
        QStringLiteral("Водянистые"), QStringLiteral("Кремообразные"), QStringLiteral("Творожистые"),
        QStringLiteral("Липкие"),
    };
    return kinds;
}

namespace {

// Works on its own copy of the built-in list and checks each entry against the growing result, so
// repeats among the user's entries also appear once. Case counts in the comparison.
QStringList withCustomEntries(QStringList result, const QStringList &custom)
{
    for (const QString &entry : custom)
        if (!result.contains(entry))
            result.append(entry);
    return result;
}

} // namespace

QStringList CycleSettings::allCycleSymptoms() const
{
    return withCustomEntries(builtInCycleSymptoms(), cycleCustomSymptoms());
}

QStringList CycleSettings::allCycleDischarges() const
{
    return withCustomEntries(builtInCycleDischarges(), cycleCustomDischarge());
}

} // namespace tarvelo
