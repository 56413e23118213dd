/*
 * Describes a milestone to the store, builds new ones, and turns its date and repeat rule into a
 * target moment, a count of days and captions. The path runs from nextOccurrence through
 * targetDate, which lets an ended milestone keep its ending moment, to timing, whose result the
 * captions read. Callers that already hold a timing can pass it to the caption overloads and avoid
 * computing it again. Reminder offsets live in one comma-separated string, parsed on each read.
 */
#include "model/ImportantDate.h"

#include "model/MilestoneRecurrence.h"
#include "model/MilestoneTexts.h"
#include "platform/Calendar.h"
#include "platform/store/EntitySpec.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace tarvelo {

const EntitySpec &ImportantDate::spec()
{
    // The ended flag and its moment are separate fields, and a snapshot may lack the moment.
    // Readers therefore have to cope with an ended milestone that has none.
    static const EntitySpec s = EntitySpecBuilder::entity<ImportantDate>(
        "ImportantDate", staticKind,
        {
            EntitySpecBuilder::field(&ImportantDate::m_title, "title").inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&ImportantDate::m_date, "date").inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&ImportantDate::m_emoji, "emoji").inSnapshot(SnapshotDefault::Value, QStringLiteral("\u2B50\uFE0F")),
            EntitySpecBuilder::field(&ImportantDate::m_createdAt, "createdAt").inSnapshot(SnapshotDefault::SameAsDate),
            EntitySpecBuilder::field(&ImportantDate::m_reminderOffsetsRaw, "reminderOffsetsRaw", QStringLiteral("1440,0")).inSnapshot(SnapshotDefault::Value, QStringLiteral("1440,0")),
            EntitySpecBuilder::field(&ImportantDate::m_recurrenceRaw, "recurrenceRaw", QStringLiteral("yearly")).inSnapshot(SnapshotDefault::Value, QStringLiteral("yearly")),
            EntitySpecBuilder::field(&ImportantDate::m_intervalYears, "intervalYears", qint64(1)).inSnapshot(SnapshotDefault::Value, qint64(1)),
            EntitySpecBuilder::field(&ImportantDate::m_isEnded, "isEnded", false).inSnapshot(SnapshotDefault::Value, false),
            EntitySpecBuilder::field(&ImportantDate::m_endedAt, "endedAt").inSnapshot(SnapshotDefault::Absent),
            EntitySpecBuilder::field(&ImportantDate::m_linkedHolidayId, "linkedHolidayId", QString()).inSnapshot(SnapshotDefault::Value, QString()),
        }).inSnapshot("importantDates", 9, true);
    return s;
}

std::unique_ptr<ImportantDate> ImportantDate::create(const Init &init, const QDateTime &now)
{
    std::unique_ptr<ImportantDate> r(new ImportantDate());
    r->m_title = init.title;
    r->m_date = init.date;
    r->m_emoji = init.emoji;
    r->m_createdAt = now;
    r->m_reminderOffsetsRaw = init.reminderOffsetsRaw;
    r->m_recurrenceRaw = init.recurrenceRaw;
    r->m_intervalYears = init.intervalYears;
    r->m_linkedHolidayId = init.linkedHolidayId;
    return r;
}

namespace {

// A whole decimal number: an optional sign, then ASCII digits only, within 64 bits.
std::optional<qint64> parseOffset(QStringView piece)
{
    qsizetype i = 0;
    bool negative = false;
    if (!piece.isEmpty() && (piece[0] == u'+' || piece[0] == u'-')) {
        negative = piece[0] == u'-';
        ++i;
    }
    // An empty piece or a lone sign has no digits and is no number.
    if (i == piece.size())
        return std::nullopt;
    // Accumulate towards the negative side, which holds one more value than the positive.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; i < piece.size(); ++i) {
        const char16_t c = piece[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Tests that value * 10 - digit stays within range before computing it. Division rounds
        // towards zero, so the bound is exact: at -922337203685477580 a next digit of 8 still fits
        // and 9 is refused.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // Without a minus sign, 9223372036854775808 ends up exactly at the lowest value, which has
        // no positive counterpart; negating it would overflow.
        if (value == lowest)
            return std::nullopt;
        value = -value;
    }
    return value;
}

} // namespace

std::vector<qint64> ImportantDate::reminderOffsets() const
{
    std::vector<qint64> out;
    // Pieces that do not parse are dropped and the rest kept in order, duplicates included:
    // "1440,x,0" gives 1440 and 0. A space beside a number makes that piece unreadable too.
    for (QStringView piece : QStringView(m_reminderOffsetsRaw).split(u',', Qt::SkipEmptyParts))
        if (const auto value = parseOffset(piece))
            out.push_back(*value);
    return out;
}

void ImportantDate::setReminderOffsets(const std::vector<qint64> &offsets)
{
    // No offsets give an empty string, which reads back as an empty list.
    QStringList pieces;
    for (qint64 offset : offsets)
        pieces << QString::number(offset);
    setReminderOffsetsRaw(pieces.join(u','));
}

QDateTime ImportantDate::nextOccurrence(const QDateTime &reference, const Calendar &calendar) const
{
    const MilestoneRecurrence rule = readMilestoneRecurrence(m_recurrenceRaw);
    // A one-time milestone keeps its date even when it has passed, which is how the day count can
    // become negative.
    if (rule == MilestoneRecurrence::once)
        return m_date;

    using C = Calendar::Component;
    // Month, day and time are taken in the calendar's local terms, because the same calendar forms
    // the date in another year from them.
    const QDateTime local = calendar.local(m_date);
    const QDate day = local.date();
    const QTime time = local.time();
    // The milestone's month, day and time of day in another year, formed leniently
    // (29 February of a common year becomes 1 March); nothing when the year is out of reach.
    auto inYear = [&](qint64 year) -> std::optional<QDateTime> {
        if (year < 1 || year > 9999)
            return std::nullopt;
        QDateTime formed = calendar.date(int(year), day.month(), day.day(), time.hour(), time.minute(),
                                         time.second());
        if (!formed.isValid())
            return std::nullopt;
        return formed;
    };
    const QDateTime referenceDay = calendar.startOfDay(reference);
    // Comparing day starts keeps a milestone current for its whole day: one at 09:00 is still
    // today's occurrence at 18:00.
    auto beforeReferenceDay = [&](const QDateTime &d) { return calendar.startOfDay(d) < referenceDay; };
    const qint64 referenceYear = calendar.component(C::Year, reference);

    if (rule == MilestoneRecurrence::yearly) {
        // The milestone's own year plays no part here: the reference year is tried first, then the
        // next one. If the next cannot be formed, the passed date is returned.
        const auto candidate = inYear(referenceYear);
        if (!candidate)
            return m_date;
        if (beforeReferenceDay(*candidate))
            return inYear(referenceYear + 1).value_or(*candidate);
        return *candidate;
    }

    // An interval of 0 or less counts as 1, which also keeps the division below defined.
    const qint64 step = m_intervalYears > 1 ? m_intervalYears : 1;
    const qint64 baseYear = day.year();
    qint64 year = baseYear;
    // Rounds up to the first year of the cycle not before the reference year. From 2020 with step
    // 3 and reference 2024: (4 + 2) / 3 * 3 = 6, so 2026. A base year at or after the reference
    // year is kept.
    if (baseYear < referenceYear)
        year = baseYear + (referenceYear - baseYear + step - 1) / step * step;
    // Only a hit on the reference year itself can already be over. In 2026 with step 3, a day that
    // has passed moves on to 2029.
    if (year == referenceYear) {
        const auto thisYear = inYear(referenceYear);
        if (thisYear && beforeReferenceDay(*thisYear))
            year = referenceYear + step;
    }
    return inYear(year).value_or(m_date);
}

QDateTime ImportantDate::targetDate(const QDateTime &now, const Calendar &calendar) const
{
    // Both fields are needed: an ended milestone without a moment still gets its next occurrence
    // as target.
    if (m_isEnded && m_endedAt)
        return *m_endedAt;
    return nextOccurrence(now, calendar);
}

int ImportantDate::daysUntil(const QDateTime &now, const Calendar &calendar) const
{
    return timing(now, calendar.startOfDay(now), calendar).daysUntil;
}

MilestoneTiming ImportantDate::timing(const QDateTime &now, const QDateTime &todayStart, const Calendar &calendar) const
{
    MilestoneTiming t;
    t.target = targetDate(now, calendar);
    t.targetDay = calendar.dateOf(t.target);
    // Both ends are day starts, so 23:00 today to 00:30 tomorrow counts as 1 day, not 0. The
    // caller's todayStart must belong to the same day as now.
    t.daysUntil = calendar.difference(Calendar::Component::Day, todayStart, calendar.startOfDay(t.targetDay));
    return t;
}

// Flag and moment change together here and in resume, since targetDate relies on both.
void ImportantDate::markEnded(const QDateTime &moment)
{
    setIsEnded(true);
    setEndedAt(moment);
}

void ImportantDate::resume()
{
    setIsEnded(false);
    setEndedAt(std::nullopt);
}

QString ImportantDate::countdownCaption(const QDateTime &now, const Calendar &calendar) const
{
    // The overload returns for an ended milestone before it reads the timing, so an empty one will
    // do.
    if (m_isEnded)
        return countdownCaption(now, MilestoneTiming {}, calendar);
    return countdownCaption(now, timing(now, calendar.startOfDay(now), calendar), calendar);
}

QString ImportantDate::countdownCaption(const QDateTime &now, const MilestoneTiming &timing,
                                        const Calendar &calendar) const
{
    const QString passed = QStringLiteral("Прошло ");
    if (m_isEnded)
        return passed + durationText(m_createdAt, m_endedAt.value_or(now), 2, calendar);
    const int days = timing.daysUntil;
    // Checked by day, so the caption stays "Сегодня!" even after the milestone's time of day has
    // passed.
    if (days == 0)
        return QStringLiteral("Сегодня!");
    if (days == 1)
        return QStringLiteral("Завтра");
    // The elapsed time runs from the stored date, not from the target.
    if (days < 0)
        return passed + durationText(m_date, now, 2, calendar);
    return QStringLiteral("Через ") + durationText(now, timing.target, 2, calendar);
}

QString ImportantDate::recurrenceCaption(const QDateTime &now, const Calendar &calendar) const
{
    if (m_isEnded)
        return recurrenceCaption(MilestoneTiming {}, calendar);
    // Only the target is filled in, as the overload reads nothing else; the day count is spared.
    return recurrenceCaption(MilestoneTiming { .target = targetDate(now, calendar) }, calendar);
}

QString ImportantDate::recurrenceCaption(const MilestoneTiming &timing, const Calendar &calendar) const
{
    if (m_isEnded)
        return QStringLiteral("Завершён · добавлен ") + formatMilestoneDate(m_createdAt, calendar);
    // The qualified name calls the free function that words the rule, not this milestone's own
    // title.
    return tarvelo::title(readMilestoneRecurrence(m_recurrenceRaw)) + QStringLiteral(" · ")
        + formatMilestoneDate(timing.target, calendar);
}

} // namespace tarvelo
