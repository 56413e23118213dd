/*
 * Turns lists of mood entries into chart points, streaks, most frequent values and calendar
 * colours. Nothing but constant tables is kept between calls: the caller passes the entries, the
 * present moment and the calendar whose local days set the boundaries. moodSeries picks the
 * entries a range needs and hands them to that range's builder; the week and month builders read
 * their days through firstScores. Entries are dereferenced untested, so the lists must hold no
 * null.
 */
#include "contexts/mood/MoodStatistics.h"

#include "model/ContextEntry.h"
#include "model/contexts/RecordSorts.h"
#include "model/contexts/mood/MoodEntries.h"
#include "model/settings/AppContextID.h"
#include "ui/theme/SystemPalette.h"

#include <QLocale>

#include <algorithm>
#include <limits>
#include <utility>

namespace tarvelo {

// The switch has no default, so a compiler can warn when an enumerator is added without a text;
// the empty string is left for a value outside the enum.
QString rawValue(MoodChartRange range)
{
    switch (range) {
    case MoodChartRange::day: return QStringLiteral("day");
    case MoodChartRange::week: return QStringLiteral("week");
    case MoodChartRange::month: return QStringLiteral("month");
    case MoodChartRange::year: return QStringLiteral("year");
    }
    return {};
}

std::optional<MoodChartRange> moodChartRangeFromRaw(const QString &raw)
{
    // Searching through rawValue keeps both directions in step. The comparison is exact, so "Week"
    // finds nothing.
    for (MoodChartRange range : allMoodChartRanges)
        if (rawValue(range) == raw)
            return range;
    return std::nullopt;
}

QString title(MoodChartRange range)
{
    switch (range) {
    case MoodChartRange::day: return QStringLiteral("День");
    case MoodChartRange::week: return QStringLiteral("Неделя");
    case MoodChartRange::month: return QStringLiteral("Месяц");
    case MoodChartRange::year: return QStringLiteral("Год");
    }
    return {};
}

namespace MoodStatistics {

namespace {

const QLocale &russian()
{
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

/// The UTC milliseconds [start, end) of the local days `first` up to `end` (exclusive).
std::optional<std::pair<qint64, qint64>> span(QDate first, QDate end, const Calendar &calendar)
{
    // Both ends are asked of the calendar instead of adding 24 hours per day, since a local day
    // can last 23 or 25 hours when the clocks change.
    const QDateTime from = calendar.startOfDay(first);
    const QDateTime to = calendar.startOfDay(end);
    if (!from.isValid() || !to.isValid())
        return std::nullopt;
    return std::pair { from.toMSecsSinceEpoch(), to.toMSecsSinceEpoch() };
}

/// The score of the first entry of each day from `first` up to `end` (exclusive).
QHash<QDate, int> firstScores(const std::vector<ContextEntry *> &daily, QDate first, QDate end,
                              const Calendar &calendar)
{
    QHash<QDate, int> out;
    const auto bounds = span(first, end, calendar);
    if (!bounds)
        return out;
    DayKeyer days(calendar);
    for (const ContextEntry *entry : daily) {
        const QDateTime &date = entry->date();
        if (!date.isValid())
            continue;
        // The plain number comparison comes first, so only entries inside the window need their
        // local day worked out.
        const qint64 ms = date.toMSecsSinceEpoch();
        if (ms < bounds->first || ms >= bounds->second)
            continue;
        const QDate day = days.dayOf(date);
        // The first entry met for a day wins, so the order of `daily` decides which of two results
        // on one day is scored.
        if (!out.contains(day))
            out.insert(day, MoodScale::moodScore(entry->value()));
    }
    return out;
}

} // namespace

std::vector<std::pair<QString, std::vector<ContextEntry *>>>
groupEntriesByValue(const std::vector<ContextEntry *> &entries)
{
    std::vector<std::pair<QString, std::vector<ContextEntry *>>> groups;
    // Maps a value to its position in `groups`, not to a pointer, because growing the vector can
    // move its elements. Values A, B, A give group A with the first and third entries, then group
    // B with the second.
    QHash<QString, std::size_t> index;
    for (ContextEntry *entry : entries) {
        const auto found = index.constFind(entry->value());
        if (found != index.constEnd()) {
            groups[*found].second.push_back(entry);
            continue;
        }
        // The size before the push is the position the new group will take, so this line must come
        // before it.
        index.insert(entry->value(), groups.size());
        groups.push_back({ entry->value(), { entry } });
    }
    return groups;
}

namespace {

/// Counts of values in order of first appearance: a handful of values among years of entries.
class ValueCounts {
public:
    // Keeps the address of `value`, so the string passed must outlive this object; a temporary
    // would leave a dangling pointer.
    void add(const QString &value)
    {
        // As views they are tested for equality alone; QString's == orders them first.
        const auto found = std::find_if(m_counts.begin(), m_counts.end(), [&value](const Count &c) {
            // Qt strings share their data when copied, so the same address and length prove
            // equality without reading a character.
            return (c.value->constData() == value.constData() && c.value->size() == value.size())
                || QStringView(*c.value) == QStringView(value);
        });
        if (found != m_counts.end())
            ++found->count;
        else
            m_counts.push_back({ &value, 1 });
    }
    /// The value counted most often; of values counted as often, the one seen first.
    [[nodiscard]] std::optional<QString> mostFrequent() const
    {
        // With counts 2, 3, 3 the second value is kept: it beats the first, and the third only
        // equals it. With nothing counted the result is empty.
        const Count *kept = nullptr;
        for (const Count &c : m_counts)
            if (!kept || c.count > kept->count) // only a strictly greater count replaces the kept one
                kept = &c;
        return kept ? std::optional<QString>(*kept->value) : std::nullopt;
    }

private:
    struct Count {
        const QString *value; ///< the first entry's, valid while the entries are
        std::size_t count;
    };
    std::vector<Count> m_counts;
};

/// Which of the last days up to today have a record. A streak ends today or yesterday and is
/// no longer than the records are many, so it lies among the `records` + 1 days up to today:
/// only those are kept, and years of days are never sorted.
class RecentDays {
public:
    // One slot more than the records leaves room for a streak that ends yesterday: three records
    // can fill slots 1 to 3 while slot 0, today, stays empty. With no records there is still one
    // slot, which streak() needs for front().
    RecentDays(QDate today, std::size_t records) : m_today(today), m_recorded(records + 1) {}
    void add(QDate day)
    {
        if (!m_today.isValid() || !day.isValid())
            return;
        // A day after today gives a negative distance and is dropped. That test must precede the
        // unsigned cast, which would turn the negative number into a huge one.
        const qint64 back = day.daysTo(m_today);
        if (back >= 0 && quint64(back) < m_recorded.size())
            m_recorded[std::size_t(back)] = true;
    }
    /// Days in a row counted back from today, or from yesterday when today has no record.
    [[nodiscard]] int streak() const
    {
        // With today empty and the two days before it recorded, counting starts at slot 1 and
        // gives 2. With both today and yesterday empty the loop stops at once and gives 0.
        std::size_t back = m_recorded.front() ? 0 : 1;
        int count = 0;
        for (; back < m_recorded.size() && m_recorded[back]; ++back)
            ++count;
        return count;
    }

private:
    QDate m_today;
    std::vector<bool> m_recorded; ///< by the days before today, today first
};

} // namespace

std::optional<QString> mostFrequentMood(const std::vector<ContextEntry *> &entries)
{
    ValueCounts counts;
    for (const ContextEntry *entry : entries)
        if (MoodEntries::isDaily(*entry) || MoodEntries::isMoment(*entry))
            counts.add(entry->value());
    return counts.mostFrequent();
}

int moodStreakDays(const std::vector<ContextEntry *> &entries, const QDateTime &now, const Calendar &calendar)
{
    // This walks the whole list for one number; a caller that also needs the most frequent value
    // should take both from dailyFigures.
    return dailyFigures(entries, now, calendar).streakDays;
}

DailyFigures dailyFigures(const std::vector<ContextEntry *> &entries, const QDateTime &now, const Calendar &calendar)
{
    // Years of entries: each is read once, its day and its value together.
    RecentDays days(calendar.dateOf(now), entries.size());
    ValueCounts counts;
    DayKeyer keyer(calendar);
    for (const ContextEntry *entry : entries) {
        if (!MoodEntries::isDaily(*entry))
            continue;
        // Several results on one day set the same slot, so the streak counts days and not entries.
        // A day that comes out invalid is skipped here, yet its value is still counted below.
        days.add(keyer.dayOf(entry->date()));
        counts.add(entry->value());
    }
    return { .streakDays = days.streak(), .mostFrequent = counts.mostFrequent() };
}

QString momentTimeText(const QDateTime &moment, const Calendar &calendar)
{
    return russian().toString(calendar.local(moment).time(), QLocale::ShortFormat);
}

std::vector<ChartPoint> moodDaySeries(const std::vector<ContextEntry *> &moments, const QDateTime &now,
                                      const Calendar &calendar)
{
    // The list is the function's own, so sorting it leaves the caller's order untouched; the sort
    // makes the points run from morning to evening.
    std::vector<ContextEntry *> today = MoodEntries::momentsOfDay(moments, now, calendar);
    RecordSorts::sortContextEntries(today, RecordSorts::EntryDateField::date, RecordSorts::DateOrder::earlierFirst);
    std::vector<ChartPoint> points;
    points.reserve(today.size());
    for (const ContextEntry *entry : today)
        points.push_back({ momentTimeText(entry->date(), calendar), double(MoodScale::moodScore(entry->value())) });
    return points;
}

std::optional<ChartPoint> moodWeekdayPoint(int n, const Calendar &calendar, const std::vector<ContextEntry *> &daily,
                                           const QDateTime &now)
{
    const QDate day = calendar.dateOf(now).addDays(-n);
    if (!day.isValid())
        return std::nullopt;
    const QHash<QDate, int> scores = firstScores(daily, day, day.addDays(1), calendar);
    // A day without a result gets 0, which lies below the lowest score of 1, so a gap cannot pass
    // for a bad day.
    return ChartPoint { russian().dayName(day.dayOfWeek(), QLocale::NarrowFormat), double(scores.value(day, 0)) };
}

std::vector<ChartPoint> moodWeekSeries(const std::vector<ContextEntry *> &daily, const QDateTime &now,
                                       const Calendar &calendar)
{
    // One pass over the list for the seven days, rather than one per day.
    const QDate today = calendar.dateOf(now);
    std::vector<ChartPoint> points;
    if (!today.isValid())
        return points;
    // The end is exclusive, hence tomorrow: on 15 July the window runs from 9 July up to 16 July,
    // which makes seven days with today last.
    const QHash<QDate, int> scores = firstScores(daily, today.addDays(-6), today.addDays(1), calendar);
    for (int n = 6; n >= 0; --n) {
        const QDate day = today.addDays(-n);
        points.push_back({ russian().dayName(day.dayOfWeek(), QLocale::NarrowFormat), double(scores.value(day, 0)) });
    }
    return points;
}

std::vector<ChartPoint> moodMonthSeries(const std::vector<ContextEntry *> &daily, const QDateTime &now,
                                        const Calendar &calendar)
{
    std::vector<ChartPoint> points;
    const QDate today = calendar.dateOf(now);
    if (!today.isValid())
        return points;
    const QDate first(today.year(), today.month(), 1);
    // Counting from the 1st keeps addMonths from clipping the day, and December rolls over to 1
    // January. The series covers the whole month, so days after today have points too.
    const QDate end = first.addMonths(1);
    const QHash<QDate, int> scores = firstScores(daily, first, end, calendar);
    for (QDate day = first; day < end; day = day.addDays(1)) {
        const int number = day.day();
        // Only the 1st and multiples of five are numbered: a month of 31 days shows 1, 5, 10, 15,
        // 20, 25 and 30, with dots between them.
        const QString label = number == 1 || number % 5 == 0 ? QString::number(number) : QStringLiteral("·");
        points.push_back({ label, double(scores.value(day, 0)) });
    }
    return points;
}

std::vector<ChartPoint> moodYearSeries(const std::vector<ContextEntry *> &daily, const QDateTime &now,
                                       const Calendar &calendar)
{
    static const std::array<QString, 12> labels { QStringLiteral("Я"), QStringLiteral("Ф"), QStringLiteral("М"),
                                                  QStringLiteral("А"), QStringLiteral("М"), QStringLiteral("И"),
                                                  QStringLiteral("И"), QStringLiteral("А"), QStringLiteral("С"),
                                                  QStringLiteral("О"), QStringLiteral("Н"), QStringLiteral("Д") };
    std::array<int, 12> sums {};
    std::array<int, 12> counts {};
    const int year = calendar.dateOf(now).year();
    if (const auto bounds = span(QDate(year, 1, 1), QDate(year + 1, 1, 1), calendar)) {
        DayKeyer days(calendar);
        for (const ContextEntry *entry : daily) {
            const QDateTime &date = entry->date();
            if (!date.isValid() || date.toMSecsSinceEpoch() < bounds->first
                || date.toMSecsSinceEpoch() >= bounds->second)
                continue;
            // The window above admits this year alone; without it, entries of the same month in
            // other years would fall into the same slot.
            const int month = days.dayOf(date).month() - 1;
            // Unlike the week and month series, every entry counts here, so two results on one day
            // both enter the month's average.
            sums[month] += MoodScale::moodScore(entry->value());
            ++counts[month];
        }
    }
    std::vector<ChartPoint> points;
    // There are twelve points whatever the data. Scores 5 and 4 give 4.5, because the sum becomes
    // a double before the division; a month without entries gets 0 and is never divided.
    for (std::size_t m = 0; m < 12; ++m)
        points.push_back({ labels[m], counts[m] ? double(sums[m]) / counts[m] : 0.0 });
    return points;
}

std::optional<std::pair<QDate, QDate>> seriesDays(MoodChartRange range, const QDateTime &now,
                                                   const Calendar &calendar)
{
    const QDate today = calendar.dateOf(now);
    if (!today.isValid())
        return std::nullopt;
    switch (range) {
    case MoodChartRange::day: return std::pair { today, today };
    case MoodChartRange::week: return std::pair { today.addDays(-6), today };
    case MoodChartRange::month: {
        const QDate first(today.year(), today.month(), 1);
        // The last day is included here, unlike the exclusive ends used by span. For February 2026
        // the first of the next month is 1 March, and one day back gives the 28th.
        return std::pair { first, first.addMonths(1).addDays(-1) };
    }
    case MoodChartRange::year: return std::pair { QDate(today.year(), 1, 1), QDate(today.year(), 12, 31) };
    }
    return std::nullopt;
}

std::vector<ChartPoint> moodSeries(MoodChartRange range, const std::vector<ContextEntry *> &entries,
                                   const QDateTime &now, const Calendar &calendar)
{
    // The day chart plots single moments, while the longer ranges plot the results of days, so the
    // two kinds are never mixed in one series.
    if (range == MoodChartRange::day)
        return moodDaySeries(MoodEntries::momentList(entries), now, calendar);
    const std::vector<ContextEntry *> daily = MoodEntries::dailyList(entries);
    switch (range) {
    case MoodChartRange::week: return moodWeekSeries(daily, now, calendar);
    case MoodChartRange::month: return moodMonthSeries(daily, now, calendar);
    // Day has already returned above, so within the enum only year arrives here; the default also
    // gives every path a return.
    default: return moodYearSeries(daily, now, calendar);
    }
}

QHash<QDate, QColor> moodMarkedDays(const std::vector<ContextEntry *> &entries, const QDateTime &now,
                                    const Calendar &calendar, const MoodScale::Palette &palette, QDate first,
                                    QDate end)
{
    // Unless both `first` and `end` are valid, these limits stay and act as no window at all.
    std::pair<qint64, qint64> bounds { std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max() };
    if (first.isValid() && end.isValid()) {
        const auto window = span(first, end, calendar);
        // When the window was asked for but its bounds cannot be computed, nothing is marked,
        // rather than falling back to the unlimited range.
        if (!window)
            return {};
        bounds = *window;
    }
    static const QString mood = rawValue(AppContextID::mood);
    QColor expected = systemColor(SystemColor::purple, palette.dark);
    expected.setAlphaF(0.5f);
    const QDate today = calendar.dateOf(now);
    QHash<QDate, QColor> marks;
    DayKeyer days(calendar);
    for (const ContextEntry *entry : entries) {
        if (entry->contextRaw() != mood)
            continue;
        const bool isExpected = entry->kind() == MoodEntries::expectedKind;
        if (!isExpected && !MoodEntries::isDaily(*entry) && !MoodEntries::isMoment(*entry))
            continue;
        const QDateTime &date = entry->date();
        if (!date.isValid() || date.toMSecsSinceEpoch() < bounds.first || date.toMSecsSinceEpoch() >= bounds.second)
            continue;
        const QDate day = days.dayOf(date);
        if (isExpected) {
            // An expectation marks only days still ahead; once its day is today or past, it leaves
            // no colour.
            if (day > today)
                marks.insert(day, expected);
            continue;
        }
        // QHash::insert replaces an earlier mark, so the last matching entry in the list colours
        // the day: 😔 followed by 😄 on one date leaves green. This is the opposite of firstScores,
        // where the first entry wins, so the order of `entries` matters.
        marks.insert(day, MoodScale::moodColor(entry->value(), palette));
    }
    return marks;
}

} // namespace MoodStatistics

} // namespace tarvelo
