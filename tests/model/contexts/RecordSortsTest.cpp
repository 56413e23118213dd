/*
 * Checks the order in which entries, milestones and note events are listed, and the grouping of
 * entries by local day. Small builders make records that carry a short label, and a sorted list is
 * joined into one string, so an expected order reads as "d b a c". Many lists hold records with
 * equal keys, which must keep their input order. The comparison functions are also called directly
 * and must agree with the sorts. The last test compares DayKeyer with the zone's own conversion
 * over decades of moments.
 */
#include "model/contexts/RecordSorts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tarvelo;
using namespace tarvelo::RecordSorts;

namespace {

// Fixed in UTC, so offsets from it mean the same on a machine in any zone.
const QDateTime base(QDate(2026, 3, 10), QTime(9, 0), QTimeZone::utc());

// The value serves as the label by which values() shows the entry; the two moments are the sort
// keys under test.
std::unique_ptr<ContextEntry> entry(const char *value, const QDateTime &date, const QDateTime &created)
{
    return ContextEntry::create({ .contextRaw = "mood", .date = date, .kind = "mood", .value = value }, created);
}

/// The values of entries in their order, "a b c".
template <class Pointer> std::string values(const std::vector<Pointer> &list)
{
    std::string out;
    for (const Pointer &e : list)
        out += (out.empty() ? "" : " ") + e->value().toStdString();
    return out;
}

// Does for records with a title, milestones and note events, what values() does for entries.
template <class Pointer> std::string titles(const std::vector<Pointer> &list)
{
    std::string out;
    for (const Pointer &e : list)
        out += (out.empty() ? "" : " ") + e->title().toStdString();
    return out;
}

TEST(ContextEntryOrderTest, OlderCreationFirst)
{
    auto a = entry("3", base, base);
    auto b = entry("4", base, base.addSecs(1));
    EXPECT_TRUE(contextEntryCreatedBefore(*a, *b));
    EXPECT_FALSE(contextEntryCreatedBefore(*b, *a));
    // An element must not come before itself. The standard sorts need such a strict order, and
    // "not later" in place of "earlier" would break it.
    EXPECT_FALSE(contextEntryCreatedBefore(*a, *a));
}

// Entries a and c share a creation moment, and a stands first in the input, so it stays ahead of
// c. The oldest, d, moves to the front: "d b a c".
TEST(ContextEntrySortTest, ByCreationKeepsEqualKeysInOrder)
{
    auto a = entry("a", base, base.addSecs(60));
    auto b = entry("b", base, base);
    auto c = entry("c", base, base.addSecs(60));
    auto d = entry("d", base, base.addSecs(-5));
    std::vector<ContextEntry *> list { a.get(), b.get(), c.get(), d.get() };
    sortContextEntriesByCreatedAt(list);
    EXPECT_EQ(values(list), "d b a c");
}

// Entries b and d are equal in both fields, and b comes first under either order. So later-first
// is not earlier-first turned round: reversing "a b d c" would give "c d b a", while "c b d a" is
// expected.
TEST(ContextEntrySortTest, ByFieldAndOrder)
{
    auto a = entry("a", base.addDays(-1), base.addSecs(3));
    auto b = entry("b", base, base.addSecs(1));
    auto c = entry("c", base.addDays(2), base.addSecs(2));
    auto d = entry("d", base, base.addSecs(1));
    const std::vector<const ContextEntry *> input { a.get(), b.get(), c.get(), d.get() };
    const struct {
        EntryDateField field;
        DateOrder order;
        const char *expected;
    } cases[] = {
        { EntryDateField::date, DateOrder::laterFirst, "c b d a" },
        { EntryDateField::date, DateOrder::earlierFirst, "a b d c" },
        { EntryDateField::createdAt, DateOrder::laterFirst, "a c b d" },
        { EntryDateField::createdAt, DateOrder::earlierFirst, "b d c a" },
    };
    for (const auto &c : cases) {
        // Each case starts from a fresh copy. Otherwise the result of the case before would decide
        // the order of equal entries.
        std::vector<const ContextEntry *> list = input;
        sortContextEntries(list, c.field, c.order);
        EXPECT_EQ(values(list), c.expected) << int(c.field) << int(c.order);
        // The comparison agrees with the sort.
        for (std::size_t i = 0; i + 1 < list.size(); ++i)
            EXPECT_FALSE(compareEntriesByDate(*list[i + 1], *list[i], c.field, c.order));
    }
}

TEST(ContextEntrySortTest, EmptyAndSingleListsStayAsTheyAre)
{
    std::vector<ContextEntry *> none;
    sortContextEntriesByCreatedAt(none);
    sortContextEntries(none, EntryDateField::date, DateOrder::laterFirst);
    EXPECT_TRUE(none.empty());
    auto a = entry("a", base, base);
    std::vector<ContextEntry *> one { a.get() };
    sortContextEntries(one, EntryDateField::createdAt, DateOrder::earlierFirst);
    EXPECT_EQ(values(one), "a");

    // The same functions must accept empty lists of the other record types.
    std::vector<ImportantDate *> milestones;
    sortFinishedMilestones(milestones);
    sortUpcomingMilestones(milestones, base, Calendar(QTimeZone::utc()));
    std::vector<NoteEvent *> notes;
    sortNoteEventsByDate(notes);
    sortNoteEventsByNextOccurrence(notes, base, Calendar(QTimeZone::utc()));
    EXPECT_TRUE(milestones.empty());
    EXPECT_TRUE(notes.empty());
}

// The title is the label that titles() shows, and the date doubles as the creation moment.
std::unique_ptr<ImportantDate> milestone(const char *title, const QDateTime &date, const char *recurrence = "once")
{
    return ImportantDate::create({ .title = title, .date = date, .emoji = "⏱", .recurrenceRaw = recurrence }, date);
}

// The key is the end moment, or the milestone's own date if none is recorded. Here a and d ended
// one day before base, b falls back to its date three days before, and c ended five days before.
// That gives "a d b c", with a ahead of d as in the input.
TEST(MilestoneSortTest, EndedMilestonesLaterFirstAndWithoutEndByTheirDate)
{
    auto a = milestone("a", base.addDays(-10));
    a->markEnded(base.addDays(-1));
    auto b = milestone("b", base.addDays(-3)); // ended, but no end moment recorded
    b->markEnded(base);
    // Clears the end moment but leaves the milestone ended. With the end at base it would come
    // first; by its own date it comes third.
    b->setEndedAt(std::nullopt);
    auto c = milestone("c", base.addDays(-20));
    c->markEnded(base.addDays(-5));
    auto d = milestone("d", base.addDays(-30));
    d->markEnded(base.addDays(-1));
    std::vector<ImportantDate *> list { c.get(), a.get(), b.get(), d.get() };
    sortFinishedMilestones(list);
    EXPECT_EQ(titles(list), "a d b c");
    EXPECT_TRUE(finishedTimersOrder(*a, *b));
    // Equal end moments: neither comes before the other, whichever way they are asked.
    EXPECT_FALSE(finishedTimersOrder(*a, *d));
    EXPECT_FALSE(finishedTimersOrder(*d, *a));
}

// The key is the next occurrence and not the stored date, so the yearly milestones of 1990 and
// 2020 stand among those of 2026. Seen from noon on 10 March the targets are the 10th at 18:00,
// the 11th, the 12th and 1 June. The moment is passed in, so every target is worked out from the
// same now.
TEST(MilestoneSortTest, UpcomingByTargetReadAtOneMoment)
{
    const Calendar cal(QTimeZone("Europe/Moscow"));
    const QDateTime now = cal.date(2026, 3, 10, 12);
    auto yearly = milestone("yearly", cal.date(2020, 3, 12, 9), "yearly"); // next: 12 March 2026
    auto once = milestone("once", cal.date(2026, 3, 11, 9));
    auto later = milestone("later", cal.date(2026, 6, 1));
    auto soonYearly = milestone("birthday", cal.date(1990, 3, 10, 18), "yearly"); // today 18:00
    std::vector<const ImportantDate *> list { later.get(), yearly.get(), once.get(), soonYearly.get() };
    sortUpcomingMilestones(list, now, cal);
    EXPECT_EQ(titles(list), "birthday once yearly later");
}

// This sort goes by the stored date alone. The yearly milestone comes first because its date lies
// 400 days back, whenever it recurs next.
TEST(MilestoneSortTest, QueryOrderByDateKeepsEqualDatesInOrder)
{
    auto late = milestone("late", base.addDays(3));
    auto first = milestone("first", base);
    auto second = milestone("second", base);
    auto early = milestone("early", base.addDays(-400), "yearly");
    std::vector<ImportantDate *> list { late.get(), first.get(), second.get(), early.get() };
    sortImportantDatesByDate(list);
    EXPECT_EQ(titles(list), "early first second late");
}

std::unique_ptr<NoteEvent> note(const char *title, const QDateTime &date, bool yearly = false)
{
    return NoteEvent::create({ .title = title, .date = date, .isYearly = yearly }, date);
}

// The same four notes in two orders. By stored date the yearly ones of 2001 and 2005 lead. By next
// occurrence b falls on 15 March 2026 and stays first, while d has passed for this year and goes
// last, in January 2027. Notes a and c share a moment and keep their input order both times.
TEST(NoteEventSortTest, ByDateAndByNextOccurrence)
{
    const Calendar cal(QTimeZone("America/New_York"));
    const QDateTime now = cal.date(2026, 3, 10, 12);
    auto a = note("a", cal.date(2026, 3, 20, 8));
    auto b = note("b", cal.date(2001, 3, 15, 8), true); // next: 15 March 2026
    auto c = note("c", cal.date(2026, 3, 20, 8));
    auto d = note("d", cal.date(2005, 1, 5), true); // next: 5 January 2027
    std::vector<NoteEvent *> byDate { a.get(), b.get(), c.get(), d.get() };
    sortNoteEventsByDate(byDate);
    EXPECT_EQ(titles(byDate), "b d a c");
    EXPECT_TRUE(compareNoteEventDates(*b, *a));
    EXPECT_FALSE(compareNoteEventDates(*a, *c));

    std::vector<NoteEvent *> upcoming { a.get(), b.get(), c.get(), d.get() };
    sortNoteEventsByNextOccurrence(upcoming, now, cal);
    EXPECT_EQ(titles(upcoming), "b a c d");
    EXPECT_TRUE(compareNoteEventNextOccurrence(*b, *a, now, cal));
    EXPECT_FALSE(compareNoteEventNextOccurrence(*d, *c, now, cal));
}

class GroupByDayTest : public ::testing::TestWithParam<QByteArray> {
protected:
    Calendar cal = test::calendarIn(GetParam());
};

// The first two entries lie one second apart, on either side of the midnight that begins 29 March
// 2026, the day the clocks go forward in the European Union. Grouping must follow the local date
// of each entry.
TEST_P(GroupByDayTest, OneListPerLocalDayInInputOrder)
{
    const QDateTime midnight = cal.date(2026, 3, 29);
    auto late = entry("late", midnight.addSecs(-1), base);
    auto early = entry("early", midnight, base);
    auto evening = entry("evening", cal.date(2026, 3, 29, 21), base);
    auto morning = entry("morning", cal.date(2026, 3, 29, 6), base);
    auto before = entry("before", cal.date(2026, 3, 28, 9), base);
    const std::vector<ContextEntry *> list { late.get(), early.get(), evening.get(), before.get(), morning.get() };

    // A QHash has no order of its own, so the days are looked up by date. Within a day the entries
    // keep the order of the input, not that of their times.
    const QHash<QDate, std::vector<ContextEntry *>> days = groupEntriesByDay(list, cal);
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(values(days.value(QDate(2026, 3, 28))), "late before");
    EXPECT_EQ(values(days.value(QDate(2026, 3, 29))), "early evening morning");
    EXPECT_TRUE(groupEntriesByDay(std::vector<ContextEntry *> {}, cal).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Zones, GroupByDayTest, ::testing::ValuesIn(tarvelo::test::testZones()),
                         tarvelo::test::ZoneName());

// A keyer keeps the zone's offset while it holds: walked forwards, backwards and to and fro over
// years of moments, a millisecond either side of each transition and of each local midnight next
// to one, it places each on the day the zone's own conversion gives.
TEST(DayKeyerTest, SameDayAsTheZoneInAnyOrder)
{
    // Lord Howe shifts its clocks by half an hour, and Apia skipped 30 December 2011 altogether.
    // UTC has no transitions, so it is checked on the evenly spaced moments alone.
    for (const char *zone : { "Europe/Moscow", "America/New_York", "Australia/Lord_Howe", "Pacific/Apia", "UTC" }) {
        SCOPED_TRACE(zone);
        const Calendar cal = test::calendarIn(zone);
        std::vector<qint64> moments;
        const QDateTime from(QDate(1965, 1, 1), QTime(0, 0), Qt::UTC);
        const QDateTime to(QDate(2045, 1, 1), QTime(0, 0), Qt::UTC);
        for (const QTimeZone::OffsetData &change : cal.timeZone().transitions(from, to)) {
            const QDate local = change.atUtc.toTimeZone(cal.timeZone()).date();
            // Three instants for each transition: the change itself and the starts of its local
            // day and of the day after. Each is taken with the milliseconds before and after it,
            // where a stale offset would give the wrong day.
            for (qint64 at : { change.atUtc.toMSecsSinceEpoch(), cal.startOfDay(local).toMSecsSinceEpoch(),
                               cal.startOfDay(local.addDays(1)).toMSecsSinceEpoch() })
                moments.insert(moments.end(), { at - 1, at, at + 1 });
        }
        // A step of 29 hours and 7 milliseconds does not divide a day, so the samples wander
        // through all hours.
        for (qint64 ms = from.toMSecsSinceEpoch(); ms < to.toMSecsSinceEpoch(); ms += 29 * 3600 * 1000 + 7)
            moments.push_back(ms);
        // The transitions and the even steps were collected one after the other. The forward and
        // backward walks need them in order of time.
        std::sort(moments.begin(), moments.end());
        std::vector<qint64> toAndFro;
        // Odd positions take the moment at that index, even ones count from the end. Five moments
        // come in the order 4, 1, 2, 3, 0; on a long list this jumps far back and forth, so an
        // offset kept from the last moment often no longer holds.
        for (std::size_t i = 0; i < moments.size(); ++i)
            toAndFro.push_back(moments[i % 2 ? i : moments.size() - 1 - i]);
        for (const std::vector<qint64> &order : { moments, std::vector<qint64>(moments.rbegin(), moments.rend()), toAndFro }) {
            // A new keyer for each walk, so that no offset is carried over from the walk before.
            DayKeyer days(cal);
            // Mismatches are counted rather than checked one by one, so that a failure gives one
            // line and not thousands.
            int wrong = 0;
            for (qint64 ms : order) {
                const QDateTime instant = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
                wrong += days.dayOf(instant) != instant.toTimeZone(cal.timeZone()).date();
            }
            EXPECT_EQ(wrong, 0);
        }
        DayKeyer days(cal);
        // An invalid moment gives a null date, here from a keyer that has not yet handled any
        // other moment.
        EXPECT_EQ(days.dayOf(QDateTime()), QDate());
    }
}

} // namespace
