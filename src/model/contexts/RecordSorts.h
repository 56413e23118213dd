#pragma once

#include "model/ContextEntry.h"
#include "model/ImportantDate.h"
#include "model/NoteEvent.h"
#include "platform/Calendar.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <functional>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

namespace tarvelo {

/// The fixed orders of the life contexts' lists and the grouping of entries by day.
///
/// Every sort is stable (equal keys keep their order) and computes each record's key once,
/// before sorting, so a key that depends on "now" is read at one moment for the whole list.
namespace RecordSorts {

/// Which moment of an entry a sort reads.
enum class EntryDateField { date, createdAt };
/// Earlier moments first, or later moments first.
enum class DateOrder { earlierFirst, laterFirst };

/// Whether `a` was created strictly before `b`.
[[nodiscard]] bool contextEntryCreatedBefore(const ContextEntry &a, const ContextEntry &b);
/// Whether `a` comes strictly before `b` by the field in the order.
[[nodiscard]] bool compareEntriesByDate(const ContextEntry &a, const ContextEntry &b, EntryDateField field,
                                        DateOrder order);
/// Ended milestones, later first: whether the moment of `a` (`endedAt`, else `date`) is
/// strictly later than that of `b`.
[[nodiscard]] bool finishedTimersOrder(const ImportantDate &a, const ImportantDate &b);
/// Whether the `date` of `a` is strictly earlier than that of `b`.
[[nodiscard]] bool compareNoteEventDates(const NoteEvent &a, const NoteEvent &b);
/// Whether the next occurrence of `a` after `now` is strictly earlier than that of `b`.
[[nodiscard]] bool compareNoteEventNextOccurrence(const NoteEvent &a, const NoteEvent &b, const QDateTime &now,
                                                  const Calendar &calendar);

/// The moment an ended milestone is ordered by: `endedAt`, else `date`.
[[nodiscard]] QDateTime finishedMoment(const ImportantDate &milestone);

/// Stable sort of `items` by the key `key(item)` computed once per item, `before` deciding
/// whether one key comes strictly before another.
template <class Item, class KeyOf, class Before>
void stableSortByKey(std::vector<Item> &items, KeyOf key, Before before)
{
    if (items.size() < 2)
        return;
    using Key = std::decay_t<decltype(key(items.front()))>;
    std::vector<std::pair<Key, Item>> keyed;
    keyed.reserve(items.size());
    for (Item &item : items)
        keyed.emplace_back(key(item), std::move(item));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&before](const auto &a, const auto &b) { return before(a.first, b.first); });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        items[i] = std::move(keyed[i].second);
}

/// Milliseconds since 1970 of a moment; an invalid one sorts first.
[[nodiscard]] inline qint64 sortMs(const QDateTime &moment)
{
    return moment.isValid() ? moment.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

/// Entries by `createdAt`, earlier first.
template <class Pointer> void sortContextEntriesByCreatedAt(std::vector<Pointer> &entries)
{
    stableSortByKey(entries, [](const Pointer &e) { return sortMs(e->createdAt()); }, std::less<qint64>());
}

/// Entries by the chosen field in the chosen order.
template <class Pointer> void sortContextEntries(std::vector<Pointer> &entries, EntryDateField field, DateOrder order)
{
    const auto key = [field](const Pointer &e) {
        return sortMs(field == EntryDateField::date ? e->date() : e->createdAt());
    };
    if (order == DateOrder::earlierFirst)
        stableSortByKey(entries, key, std::less<qint64>());
    else
        stableSortByKey(entries, key, std::greater<qint64>());
}

/// Milestones that are not ended, the sooner target (`targetDate` at `now`) first.
template <class Pointer>
void sortUpcomingMilestones(std::vector<Pointer> &milestones, const QDateTime &now, const Calendar &calendar)
{
    stableSortByKey(
        milestones, [&](const Pointer &m) { return sortMs(m->targetDate(now, calendar)); }, std::less<qint64>());
}

/// Ended milestones by `finishedTimersOrder`: the later end (or date) first.
template <class Pointer> void sortFinishedMilestones(std::vector<Pointer> &milestones)
{
    stableSortByKey(milestones, [](const Pointer &m) { return sortMs(finishedMoment(*m)); }, std::greater<qint64>());
}

/// Important dates by `date`, the earlier first: the order the milestones and notes screens
/// query them in.
template <class Pointer> void sortImportantDatesByDate(std::vector<Pointer> &dates)
{
    stableSortByKey(dates, [](const Pointer &d) { return sortMs(d->date()); }, std::less<qint64>());
}

/// Notes by `compareNoteEventDates`: the earlier `date` first.
template <class Pointer> void sortNoteEventsByDate(std::vector<Pointer> &notes)
{
    stableSortByKey(notes, [](const Pointer &n) { return sortMs(n->date()); }, std::less<qint64>());
}

/// Notes by `compareNoteEventNextOccurrence`: the sooner next occurrence after `now` first.
template <class Pointer>
void sortNoteEventsByNextOccurrence(std::vector<Pointer> &notes, const QDateTime &now, const Calendar &calendar)
{
    stableSortByKey(
        notes, [&](const Pointer &n) { return sortMs(n->nextOccurrence(now, calendar)); }, std::less<qint64>());
}

/// The entries of each local day, keyed by the day; each day's list in input order.
template <class Pointer>
[[nodiscard]] QHash<QDate, std::vector<Pointer>> groupEntriesByDay(const std::vector<Pointer> &entries,
                                                                    const Calendar &calendar);

} // namespace RecordSorts

/// Places instants on their local days, keeping the zone's offset while it holds (up to the
/// zone's next transition), so a list costs about one lookup for each offset it meets.
class DayKeyer {
public:
    explicit DayKeyer(const Calendar &calendar) : m_calendar(calendar) {}
    /// The local day of an instant; invalid for an invalid instant.
    [[nodiscard]] QDate dayOf(const QDateTime &instant)
    {
        return instant.isValid() ? dayOfMs(instant.toMSecsSinceEpoch()) : QDate();
    }
    /// The local day of an instant given in UTC milliseconds.
    [[nodiscard]] QDate dayOfMs(qint64 ms)
    {
        if (!m_span.contains(ms))
            m_span = m_calendar.offsetSpan(ms);
        return m_span.placeable ? m_span.dateOf(ms)
                                : m_calendar.dateOf(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
    }

private:
    const Calendar &m_calendar;
    Calendar::OffsetSpan m_span;
};

template <class Pointer>
QHash<QDate, std::vector<Pointer>> RecordSorts::groupEntriesByDay(const std::vector<Pointer> &entries,
                                                                  const Calendar &calendar)
{
    QHash<QDate, std::vector<Pointer>> out;
    DayKeyer days(calendar);
    for (const Pointer &entry : entries) {
        const QDate day = days.dayOf(entry->date());
        if (day.isValid())
            out[day].push_back(entry);
    }
    return out;
}

} // namespace tarvelo
