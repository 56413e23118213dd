/*
 * Backs the cycle and contraception sections of the settings. recompute reads the stored values
 * into one snapshot, m_shown, from which the getters answer; the setters check their input and
 * write to the settings store, whose change signals bring recompute round again. Changes to the
 * lengths and the anchor also reschedule the reminders after the write.
 */
#include "settings/CycleSectionsModel.h"

#include "model/contexts/cycle/CycleContraceptiveKind.h"
#include "model/contexts/cycle/CycleMarks.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/CycleSettings.h"
#include "platform/store/ModelContext.h"
#include "settings/ReminderRescheduler.h"

#include <algorithm>

namespace tarvelo {

namespace {

// These limits apply to input in the setters. recompute does not clamp, so a stored length outside
// them is shown as it is.
constexpr int minCycleDays = 21;
constexpr int maxCycleDays = 45;
constexpr int minPeriodDays = 2;
constexpr int maxPeriodDays = 10;
constexpr int minutesPerDay = 24 * 60;

} // namespace

CycleSectionsModel::CycleSectionsModel(QObject *parent) : CycleSectionsModel(ScreenEnvironment {}, parent) {}

CycleSectionsModel::CycleSectionsModel(const ScreenEnvironment &env, QObject *parent)
    : CycleSectionsModel(env, nullptr, nullptr, parent)
{
}

CycleSectionsModel::CycleSectionsModel(const ScreenEnvironment &env, NotificationService *service,
                                       NotificationCenter *center, QObject *parent)
    : StoreViewModel(env, {}, parent), m_rescheduler(new ReminderRescheduler(service, center, this))
{
    m_env.settingsStore().connectChanges(
        this, &CycleSectionsModel::recompute, &CycleSettings::cycleLengthDaysChanged,
        &CycleSettings::cyclePeriodLengthDaysChanged, &CycleSettings::cyclePeriodStartChanged,
        &CycleSettings::cycleContraceptiveKindRawChanged, &CycleSettings::cycleContraceptiveHourChanged,
        &CycleSettings::cycleContraceptiveMinuteChanged, &CycleSettings::cyclePatchWeekdayChanged);
    attach();
}

QStringList CycleSectionsModel::methodOptions()
{
    // The options follow the order of allCycleContraceptiveKinds, so an option's position is also
    // the index that recompute computes and chooseMethod accepts.
    QStringList options;
    for (CycleContraceptiveKind kind : allCycleContraceptiveKinds)
        options << cycleContraceptiveTitle(kind);
    return options;
}

bool CycleSectionsModel::showsPatchDay() const
{
    // Reads the snapshot rather than the settings, which keeps the answer consistent with
    // methodIndex between two changed() signals.
    return allCycleContraceptiveKinds[std::size_t(m_shown.methodIndex)] == CycleContraceptiveKind::patch;
}

QStringList CycleSectionsModel::weekdayOptions()
{
    // Sunday comes first because the stored weekday counts from 1 for Sunday: entry 0 is weekday
    // 1, entry 6 is weekday 7.
    return { QStringLiteral("Воскресенье"), QStringLiteral("Понедельник"), QStringLiteral("Вторник"),
             QStringLiteral("Среда"),       QStringLiteral("Четверг"),     QStringLiteral("Пятница"),
             QStringLiteral("Суббота") };
}

// Rebuilds the whole snapshot before the signal. The time is first folded into one minute of the
// day: 25:30 gives 1530, then 90, shown as 1:30. The second addition and remainder handle negative
// values, since % keeps the sign in C++: -30 becomes 1410, shown as 23:30.
void CycleSectionsModel::recompute()
{
    const CycleSettings &cycle = m_env.settingsStore().cycle();
    const CycleContraceptiveKind kind = cycle.cycleContraceptiveKind();
    // Out-of-range numbers (a synced or hand-edited file) roll over as a calendar's time of day does.
    const int minuteOfDay =
        ((cycle.cycleContraceptiveHour() * 60 + cycle.cycleContraceptiveMinute()) % minutesPerDay + minutesPerDay) %
        minutesPerDay;
    const int weekday = cycle.cyclePatchWeekday();
    // Designated initialisers must keep the order in which Shown declares its fields. For the
    // patch day, weekday 1 gives index 0 and 7 gives 6, while 0 or 8 gives -1, meaning no
    // selection.
    m_shown = {
        .cycleLength = cycle.cycleLengthDays(),
        .periodLength = cycle.cyclePeriodLengthDays(),
        .anchorIso = m_env.calendar.dateOf(cycle.cyclePeriodStart().value_or(m_env.now())).toString(Qt::ISODate),
        .methodIndex = int(std::ranges::find(allCycleContraceptiveKinds, kind) - allCycleContraceptiveKinds.begin()),
        .reminderHour = minuteOfDay / 60,
        .reminderMinute = minuteOfDay % 60,
        .patchDayIndex = weekday >= 1 && weekday <= 7 ? weekday - 1 : -1,
        .advice = cycleContraceptiveAdvice(kind),
    };
    emit changed();
}

void CycleSectionsModel::setCycleLength(int days)
{
    // Both limits are allowed values: 21 and 45 are stored, 20 and 46 leave the settings and
    // reminders untouched.
    if (days < minCycleDays || days > maxCycleDays)
        return;
    m_env.settingsStore().cycle().setCycleLengthDays(days);
    m_rescheduler->reschedule(m_env.store);
}

void CycleSectionsModel::setPeriodLength(int days)
{
    if (days < minPeriodDays || days > maxPeriodDays)
        return;
    m_env.settingsStore().cycle().setCyclePeriodLengthDays(days);
    m_rescheduler->reschedule(m_env.store);
}

void CycleSectionsModel::setAnchor(const QString &isoDate)
{
    // Text that is not a real ISO date, such as a 30th of February, yields an invalid QDate. That
    // case and an absent store both return before anything is marked.
    const QDate day = QDate::fromString(isoDate, Qt::ISODate);
    if (!day.isValid() || !m_env.store)
        return;
    // The settings move only the start mark: bleeding days are the user's own marks.
    CycleMarks::markCycleStart(m_env.calendar.startOfDay(day), CycleMarks::StartBleeding::leave,
                               m_env.settingsStore().cycle(), m_env.ledgerScope());
    m_rescheduler->reschedule(m_env.store);
}

void CycleSectionsModel::chooseMethod(int index)
{
    if (index >= 0 && index < int(allCycleContraceptiveKinds.size()))
        m_env.settingsStore().cycle().setCycleContraceptiveKind(allCycleContraceptiveKinds[std::size_t(index)]);
}

void CycleSectionsModel::setReminderTime(int hour, int minute)
{
    // Both parts are checked before either is stored, so a bad minute cannot leave a changed hour
    // behind.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return;
    CycleSettings &cycle = m_env.settingsStore().cycle();
    cycle.setCycleContraceptiveHour(hour);
    cycle.setCycleContraceptiveMinute(minute);
}

void CycleSectionsModel::choosePatchDay(int index)
{
    // Turns the list position back into the stored weekday, the reverse of recompute: index 1,
    // Monday, is stored as 2.
    if (index >= 0 && index < 7)
        m_env.settingsStore().cycle().setCyclePatchWeekday(index + 1);
}

} // namespace tarvelo
