/*
 * Edits a working copy of one job and writes it to the work settings on save(). Most fields change
 * the copy directly, while the pattern letters, the start date and the shift times are held beside
 * it: applyPattern() moves the first two into the job, save() the times. A snapshot of the form
 * taken at construction serves to tell whether anything was edited. Closing without save() leaves
 * the stored job as it was.
 */
#include "settings/WorkJobEditorModel.h"

#include "contexts/work/WorkCalendarRules.h"
#include "contexts/work/WorkScreenRules.h"
#include "model/contexts/work/WorkJson.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/WorkSettings.h"
#include "platform/store/ModelContext.h"
#include "settings/WorkPatternText.h"
#include "ui/forms/EditorTitle.h"
#include "ui/money/MoneyFormatting.h"
#include "ui/money/TypedAmount.h"

#include <QJsonObject>
#include <QLocale>
#include <QVariantMap>

#include <algorithm>

namespace tarvelo {

namespace {

const QLocale russian(QLocale::Russian, QLocale::Russia);

// The time of day the minutes after midnight fall on (a value past the day wraps over).
int clampedMinutes(int minutes)
{
    constexpr int day = 24 * 60;
    // The remainder of a negative number is negative in C++, so a day is added before the second
    // remainder: -30 becomes 1410 (23:30), and 1500 becomes 60 (01:00).
    return (minutes % day + day) % day;
}

} // namespace

// The initial apply date is the start of the job's current pattern, or the start of today when
// that gives no instant.
WorkJobEditorModel::WorkJobEditorModel(const ScreenEnvironment &env, WorkJob job, bool isNew, QObject *parent)
    : QObject(parent), m_env(env), m_job(std::move(job)), m_nameInField(m_job.name),
      m_incomeTitleInField(m_job.financeIncomeTitle), m_isNew(isNew),
      m_patternText(workpattern::letters(m_job.pattern)),
      m_applyFrom(workjson::instantFromSeconds(m_job.patternStartMillis).value_or(env.calendar.startOfDay(env.now()))),
      m_startMinutes(clampedMinutes(m_job.defaultStartMinutes)), m_endMinutes(clampedMinutes(m_job.defaultEndMinutes)),
      m_rateText(formatMoneyForEditing(m_job.rate))
{
    // Taken last, once all the members that form() reads have their initial values.
    m_baseline.take(form());
}

QVariantList WorkJobEditorModel::form() const
{
    // The values held outside the job are listed next to its JSON, so an edit not yet applied to
    // the job still differs from the snapshot. A new field kept outside m_job has to be added
    // here.
    return { m_job.toJson().value_or(QJsonObject()), m_patternText, m_applyFrom, m_startMinutes, m_endMinutes, m_rateText };
}

void WorkJobEditorModel::setName(const QString &typed)
{
    const QString name = m_nameInField.edited(typed);
    if (name == m_job.name)
        return;
    m_job.name = name;
    emit changed();
}

bool WorkJobEditorModel::canSave() const
{
    // A name of nothing but spaces counts as empty.
    return !trimmedTitle(m_job.name).isEmpty();
}

void WorkJobEditorModel::setColorHex(const QString &hex)
{
    if (hex == m_job.colorHex)
        return;
    m_job.colorHex = hex;
    emit changed();
}

QVariantList WorkJobEditorModel::swatches()
{
    const auto swatch = [](const char *name, const char *hex) {
        return QVariantMap { { QStringLiteral("name"), QString::fromUtf8(name) },
                             { QStringLiteral("hex"), QString::fromLatin1(hex) } };
    };
    return { swatch("Синий", "3B82F6"), swatch("Фиолет", "8B5CF6"), swatch("Бирюза", "14B8A6"),
             swatch("Оранж", "F97316"), swatch("Роза", "F43F5E"),   swatch("Лайм", "84CC16"),
             swatch("Индиго", "6366F1"), swatch("Серый", "64748B") };
}

QStringList WorkJobEditorModel::payModeOptions()
{
    // The order is fixed by payModeIndex() and choosePayMode(): 0 is hourly, 1 is per shift.
    return { QStringLiteral("За час"), QStringLiteral("За смену") };
}

int WorkJobEditorModel::payModeIndex() const
{
    return m_job.payMode == WorkPayMode::hourly ? 0 : 1;
}

QString WorkJobEditorModel::rateUnit() const
{
    return m_job.payMode == WorkPayMode::perShift ? QStringLiteral("₽ / смена") : QStringLiteral("₽ / час");
}

QStringList WorkJobEditorModel::paydayOptions()
{
    // The texts must stand in the order of allWorkPaydayRules, since paydayIndex() and
    // choosePayday() use positions in that array.
    return { QStringLiteral("Раз в месяц (число)"), QStringLiteral("Через N смен"), QStringLiteral("Каждые N дней") };
}

int WorkJobEditorModel::paydayIndex() const
{
    return int(std::find(allWorkPaydayRules.begin(), allWorkPaydayRules.end(), m_job.paydayRule)
               - allWorkPaydayRules.begin());
}

QString WorkJobEditorModel::paydayText() const
{
    const QString value = QString::number(m_job.paydayValue);
    switch (m_job.paydayRule) {
    case WorkPaydayRule::monthlyDay: return QStringLiteral("Число месяца: ") + value;
    case WorkPaydayRule::everyNShifts: return QStringLiteral("Через ") + value + QStringLiteral(" смен");
    case WorkPaydayRule::everyNDays: return QStringLiteral("Каждые ") + value + QStringLiteral(" дн.");
    }
    return value;
}

void WorkJobEditorModel::setSyncPayToFinance(bool on)
{
    if (on == m_job.syncPayToFinance)
        return;
    m_job.syncPayToFinance = on;
    emit changed();
}

void WorkJobEditorModel::setFinanceIncomeTitle(const QString &typed)
{
    const QString title = m_incomeTitleInField.edited(typed);
    if (title == m_job.financeIncomeTitle)
        return;
    m_job.financeIncomeTitle = title;
    emit changed();
}

QString WorkJobEditorModel::applyFromIso() const
{
    return m_env.calendar.dateOf(m_applyFrom).toString(Qt::ISODate);
}

void WorkJobEditorModel::setPatternText(const QString &typed)
{
    // The letters read as capitals whatever case they are typed in; the field shows them so.
    const QString text = typed.toUpper();
    if (text == m_patternText)
        return;
    m_patternText = text;
    emit changed();
}

QString WorkJobEditorModel::currentText() const
{
    // Describes the pattern applied to the job, not the letters being typed, so it changes after
    // applyPattern().
    return QStringLiteral("Сейчас: ") + m_job.patternSummary();
}

QStringList WorkJobEditorModel::presets()
{
    return { QStringLiteral("РВ"), QStringLiteral("РРВВ"), QStringLiteral("РРРВВВ"), QStringLiteral("РВВ") };
}

QStringList WorkJobEditorModel::versions() const
{
    const QList<WorkScheduleSegment> segments = m_job.effectiveSegments(m_env.calendar);
    // A single segment means the schedule has no earlier version to list.
    if (segments.size() < 2)
        return {};
    QStringList lines;
    for (const WorkScheduleSegment &s : segments) {
        const auto start = workjson::instantFromSeconds(s.startMillis);
        const QDate day = start ? m_env.calendar.dateOf(*start) : QDate();
        lines << russian.toString(day, QStringLiteral("d MMM yyyy")) + QStringLiteral(" · ")
                + workpattern::letters(s.pattern);
    }
    return lines;
}

void WorkJobEditorModel::setStart(int hour, int minute)
{
    // Hours and minutes become minutes after midnight, for example 9:30 becomes 570. The job
    // itself gets the value in save().
    m_startMinutes = clampedMinutes(hour * 60 + minute);
    emit changed();
}

void WorkJobEditorModel::setEnd(int hour, int minute)
{
    m_endMinutes = clampedMinutes(hour * 60 + minute);
    emit changed();
}

void WorkJobEditorModel::choosePayMode(int index)
{
    if (index < 0 || index > 1)
        return;
    m_job.payMode = index == 0 ? WorkPayMode::hourly : WorkPayMode::perShift;
    emit changed();
}

void WorkJobEditorModel::editRate(const QString &text)
{
    // The text is kept exactly as typed so the field does not change under the cursor. When it
    // does not parse, the job keeps its last valid rate.
    m_rateText = text;
    if (const std::optional<Decimal> rate = parseTypedAmount(text))
        m_job.rate = *rate;
    emit changed();
}

void WorkJobEditorModel::choosePayday(int index)
{
    if (index < 0 || index >= int(allWorkPaydayRules.size()))
        return;
    m_job.paydayRule = allWorkPaydayRules[std::size_t(index)];
    emit changed();
}

void WorkJobEditorModel::setPaydayValue(int value)
{
    // One range serves all the payday rules: 0 becomes 1 and 45 becomes 31.
    m_job.paydayValue = std::clamp(value, 1, 31);
    emit changed();
}

void WorkJobEditorModel::chooseApplyFrom(const QString &isoDate)
{
    const QDate day = QDate::fromString(isoDate, Qt::ISODate);
    if (!day.isValid())
        return;
    // The date is stored as the instant its day starts in the environment's calendar;
    // applyFromIso() turns it back into a date with the same calendar.
    m_applyFrom = m_env.calendar.startOfDay(day);
    emit changed();
}

void WorkJobEditorModel::applyPattern()
{
    const QList<bool> days = workpattern::parse(m_patternText);
    // Letters that yield no days leave the job's pattern as it is.
    if (days.isEmpty())
        return;
    m_job.setPattern(days, m_applyFrom, m_env.calendar);
    emit changed();
}

void WorkJobEditorModel::applyPreset(const QString &preset)
{
    // The text is set first because applyPattern() reads it from the field. Choosing the preset
    // already shown still applies it, with the current start date.
    setPatternText(preset);
    applyPattern();
}

void WorkJobEditorModel::save()
{
    if (!canSave())
        return;
    // A new job skips this shortcut, as it has to be stored even when its initial values were left
    // alone.
    if (!m_isNew && !hasChanges()) {
        // Applying the shown pattern again would give its version a new id, and writing the
        // list would put every job in this build's form.
        emit closeRequested();
        return;
    }
    // Letters typed but not yet applied are taken over here, before the job is compared with the
    // stored one and written.
    applyPattern();
    m_job.defaultStartMinutes = m_startMinutes;
    m_job.defaultEndMinutes = m_endMinutes;
    WorkSettings &work = m_env.settingsStore().work();
    const QList<WorkJob> &jobs = work.workJobs();
    // Looked up before the write below, because replanMarks() needs the old schedule next to the
    // new one and the upsert changes the list that this iterator points into.
    const auto stored = std::find_if(jobs.begin(), jobs.end(), [&](const WorkJob &j) { return j.id == m_job.id; });
    // The marks the fill planned under the old schedule follow the new one.
    if (stored != jobs.end() && m_env.store)
        WorkCalendar::replanMarks(*stored, m_job, WorkScreen::liveEntries(*m_env.store), m_env.ledgerScope());
    // An existing job that has meanwhile left the list is not added again; the editor just closes.
    // A new job also becomes the active one.
    if (m_isNew || stored != jobs.end()) {
        work.upsertWorkJob(m_job);
        if (m_isNew)
            work.setActiveWorkJobId(m_job.id);
    }
    emit closeRequested();
}

} // namespace tarvelo
