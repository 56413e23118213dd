/*
 * Checks milestone dates from their stored text up to the day counts derived from them. Recurrence
 * names and reminder offsets are read from raw strings, where unusable text falls back or is
 * dropped instead of failing. Ending and resuming a record is checked in a store, along with the
 * change signals it sends. The zoned tests then follow one path: the rule and the reference moment
 * give the next occurrence, an end moment overrides that as the target, and days are counted from
 * local calendar dates.
 */
#include "ZonedTest.h"

#include "model/ImportantDate.h"
#include "model/MilestoneRecurrence.h"

#include <QSignalSpy>

#include <limits>

using namespace tarvelo;
using tarvelo::test::ZonedTest;

namespace {

// A local wall time without a zone; the fixture turns it into an instant. The time parts default
// to zero, so { 2026, 3, 6 } means midnight of that day.
struct Moment {
    int year, month, day, hour = 0, minute = 0, second = 0;
};

// Builds a record that belongs to no store yet; the caller owns it. The recurrence is passed as
// raw text so that tests can also give names that no rule has.
std::unique_ptr<ImportantDate> milestone(const QDateTime &date, const QString &recurrence = QStringLiteral("yearly"),
                                         int intervalYears = 1)
{
    return ImportantDate::create({ .title = QStringLiteral("Годовщина"), .date = date, .emoji = QStringLiteral("🎉"),
                                   .recurrenceRaw = recurrence, .intervalYears = intervalYears, .linkedHolidayId = {} },
                                 date);
}

TEST(MilestoneRecurrenceTest, RawValuesTitlesAndStrictReading)
{
    ASSERT_EQ(allMilestoneRecurrences.size(), 3u);
    const struct {
        MilestoneRecurrence rule;
        const char *raw;
        const char *title;
    } cases[] = {
        { MilestoneRecurrence::once, "once", "Один раз" },
        { MilestoneRecurrence::yearly, "yearly", "Каждый год" },
        { MilestoneRecurrence::intervalYears, "intervalYears", "Каждые N лет" },
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The position in the list is checked too, so reordering the rules fails here even when
        // their names stay the same.
        EXPECT_EQ(allMilestoneRecurrences[i], cases[i].rule);
        EXPECT_EQ(rawValue(cases[i].rule), QString::fromUtf8(cases[i].raw));
        EXPECT_EQ(title(cases[i].rule), QString::fromUtf8(cases[i].title));
        EXPECT_EQ(milestoneRecurrenceFromRaw(QString::fromUtf8(cases[i].raw)), cases[i].rule);
    }
    // Two readers treat the same bad text differently: the strict one reports nullopt, the lenient
    // one answers yearly. Case and surrounding spaces count, so "Once" and "once " are not the
    // rule "once".
    for (const char *other : { "Once", "once ", "", "monthly", "intervalyears" }) {
        EXPECT_EQ(milestoneRecurrenceFromRaw(QString::fromUtf8(other)), std::nullopt) << other;
        EXPECT_EQ(readMilestoneRecurrence(QString::fromUtf8(other)), MilestoneRecurrence::yearly) << other;
    }
}

TEST(ImportantDateTest, ReadsReminderOffsetsLeniently)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    const struct {
        const char *raw;
        std::vector<qint64> offsets;
    } cases[] = {
        { "1440,0", { 1440, 0 } },
        { "0,,1440", { 0, 1440 } },
        { "", {} },
        { ",,,", {} },
        { "abc", {} },
        { " 1440,0", { 0 } },
        { "1440 ,0", { 0 } },
        { "+5,-10", { 5, -10 } },
        { "10,10,0", { 10, 10, 0 } },
        { "0,1440,10080", { 0, 1440, 10080 } },
        { "+,-,1.5,1e3,0x10,60", { 60 } },
        { "9223372036854775807,9223372036854775808", { max } },
        { "-9223372036854775808,-9223372036854775809", { min } },
        { "٣,١٢٠", {} }, // non-ASCII digits
    };
    const auto record = milestone(QDateTime(QDate(2026, 3, 5), QTime(9, 0), QTimeZone::utc()));
    EXPECT_EQ(record->reminderOffsets(), (std::vector<qint64> { 1440, 0 })); // the stored default
    // One record is reused for all rows, so each write also has to replace what the previous row
    // left behind.
    for (const auto &c : cases) {
        record->setReminderOffsetsRaw(QString::fromUtf8(c.raw));
        EXPECT_EQ(record->reminderOffsets(), c.offsets) << c.raw;
    }
}

TEST(ImportantDateTest, WritesReminderOffsetsAsOneChangeOfTheirText)
{
    const auto record = milestone(QDateTime(QDate(2026, 3, 5), QTime(9, 0), QTimeZone::utc()));
    QSignalSpy changed(record.get(), &Record::fieldChanged);
    record->setReminderOffsets({ 10080, 0 });
    EXPECT_EQ(record->reminderOffsetsRaw(), QStringLiteral("10080,0"));
    // The whole list is stored as one text field, so two offsets give one signal and not one per
    // entry. The number sent with it must stay 4.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 4);

    // Negative and repeated offsets are written as given and read back the same; an empty list
    // becomes empty text.
    record->setReminderOffsets({ -5, 43200, 43200 });
    EXPECT_EQ(record->reminderOffsetsRaw(), QStringLiteral("-5,43200,43200"));
    EXPECT_EQ(record->reminderOffsets(), (std::vector<qint64> { -5, 43200, 43200 }));
    record->setReminderOffsets({});
    EXPECT_EQ(record->reminderOffsetsRaw(), QString());
}

TEST(ImportantDateTest, EndsResumesAndStoresBoth)
{
    auto store = test::memoryStore();
    const QDateTime created(QDate(2026, 3, 5), QTime(10, 0), QTimeZone::utc());
    auto *record = store->insert(milestone(created));
    const QString key = record->recordKey();
    // Once the record is in the store, its key equals its identity and carries the type name as a
    // prefix.
    EXPECT_EQ(key, record->identity());
    EXPECT_TRUE(key.startsWith(QStringLiteral("ImportantDate/"))) << key.toStdString();

    QSignalSpy changed(record, &Record::fieldChanged);
    // Six hours and twenty minutes after the start, so the end is 16:20 on the same day and cannot
    // be confused with the start.
    const QDateTime ended = created.addSecs(6 * 3600 + 20 * 60);
    record->markEnded(ended);
    EXPECT_TRUE(record->isEnded());
    EXPECT_EQ(record->endedAt(), ended);
    // Ending sends two change signals. Resuming below sends two more, which brings the same spy to
    // 4.
    EXPECT_EQ(changed.size(), 2);
    store->save();
    // Saving keeps the object alive under its key: the lookup returns the very pointer that insert
    // gave.
    EXPECT_EQ(store->find<ImportantDate>(key), record);

    record->resume();
    EXPECT_FALSE(record->isEnded());
    EXPECT_EQ(record->endedAt(), std::nullopt);
    // Resuming clears the end but leaves the start and the rule as they were, so the record
    // carries on from its original date.
    EXPECT_EQ(record->date(), created);
    EXPECT_EQ(record->recurrenceRaw(), QStringLiteral("yearly"));
    EXPECT_EQ(changed.size(), 4);
}

TEST(ImportantDateTest, RecordKeyIsEmptyBeforeInsertion)
{
    EXPECT_TRUE(milestone(QDateTime(QDate(2026, 3, 5), QTime(9, 0), QTimeZone::utc()))->recordKey().isEmpty());
}

class ImportantDateZoned : public ZonedTest {
protected:
    // Declaring this overload hides the base class's at, so the using line below is needed for
    // calls with separate numbers to compile.
    [[nodiscard]] QDateTime at(const Moment &m) const
    {
        return ZonedTest::at(m.year, m.month, m.day, m.hour, m.minute, m.second);
    }
    using ZonedTest::at;
};

TEST_P(ImportantDateZoned, NextOccurrence)
{
    const struct {
        const char *what;
        const char *rule;
        int interval;
        Moment date, reference, expected;
    } cases[] = {
        { "today's anniversary stands after its hour", "yearly", 1, { 1990, 3, 5, 9 }, { 2026, 3, 5, 18 }, { 2026, 3, 5, 9 } },
        { "today's anniversary before its hour", "yearly", 1, { 1990, 3, 5, 9 }, { 2026, 3, 5, 1 }, { 2026, 3, 5, 9 } },
        { "day after the anniversary", "yearly", 1, { 1990, 3, 5, 9 }, { 2026, 3, 6 }, { 2027, 3, 5, 9 } },
        { "seconds kept", "yearly", 1, { 1990, 3, 5, 9, 15, 42 }, { 2026, 1, 1 }, { 2026, 3, 5, 9, 15, 42 } },
        { "29 Feb in a common year", "yearly", 1, { 2000, 2, 29 }, { 2026, 1, 10 }, { 2026, 3, 1 } },
        { "29 Feb on its 1 March stand-in", "yearly", 1, { 2000, 2, 29 }, { 2027, 3, 1, 12 }, { 2027, 3, 1 } },
        { "29 Feb after the stand-in", "yearly", 1, { 2000, 2, 29 }, { 2027, 3, 2 }, { 2028, 2, 29 } },
        { "across the year end", "yearly", 1, { 2020, 1, 2, 8 }, { 2025, 12, 30 }, { 2026, 1, 2, 8 } },
        { "31 December on the day", "yearly", 1, { 2020, 12, 31, 23, 59, 59 }, { 2025, 12, 31, 23, 59, 59 }, { 2025, 12, 31, 23, 59, 59 } },
        { "yearly ignores a future year", "yearly", 1, { 2030, 7, 1 }, { 2026, 3, 5 }, { 2026, 7, 1 } },
        { "unknown rule reads as yearly", "Once", 1, { 1990, 3, 5, 9 }, { 2026, 3, 6 }, { 2027, 3, 5, 9 } },
        { "trailing space reads as yearly", "once ", 1, { 1990, 3, 5, 9 }, { 2026, 3, 6 }, { 2027, 3, 5, 9 } },
        { "once in the past", "once", 1, { 2026, 2, 26, 14 }, { 2026, 3, 5 }, { 2026, 2, 26, 14 } },
        { "once in the future", "once", 1, { 2031, 2, 26, 14 }, { 2026, 3, 5 }, { 2031, 2, 26, 14 } },
        { "every 3 years, past this year's day", "intervalYears", 3, { 2020, 6, 10 }, { 2026, 6, 11 }, { 2029, 6, 10 } },
        { "every 3 years, on the day", "intervalYears", 3, { 2020, 6, 10 }, { 2026, 6, 10, 23, 30 }, { 2026, 6, 10 } },
        { "every 3 years, off year", "intervalYears", 3, { 2020, 6, 10 }, { 2027, 1, 1 }, { 2029, 6, 10 } },
        { "every 3 years, before the first", "intervalYears", 3, { 2030, 6, 10, 7 }, { 2026, 6, 11 }, { 2030, 6, 10, 7 } },
        { "every 3 years, the first year passed", "intervalYears", 3, { 2026, 6, 10 }, { 2026, 6, 11 }, { 2029, 6, 10 } },
        { "every 4 years from 29 Feb", "intervalYears", 4, { 2000, 2, 29 }, { 2026, 1, 1 }, { 2028, 2, 29 } },
        { "every 3 years from 29 Feb", "intervalYears", 3, { 2000, 2, 29 }, { 2026, 1, 1 }, { 2027, 3, 1 } },
        { "interval 0 steps by one", "intervalYears", 0, { 2020, 6, 10 }, { 2026, 6, 11 }, { 2027, 6, 10 } },
        { "interval -2 steps by one", "intervalYears", -2, { 2020, 6, 10 }, { 2026, 6, 9 }, { 2026, 6, 10 } },
        { "interval 1 keeps a later year", "intervalYears", 1, { 2030, 6, 10 }, { 2026, 6, 11 }, { 2030, 6, 10 } },
    };
    for (const auto &c : cases) {
        const auto record = milestone(at(c.date), QString::fromUtf8(c.rule), c.interval);
        EXPECT_EQ(record->nextOccurrence(at(c.reference), cal), at(c.expected)) << c.what;
    }
}

TEST_P(ImportantDateZoned, HugeIntervalFallsBackToTheDate)
{
    // The first date has passed, so the next step would be 2020 plus 2147483647, more than an int
    // can hold. The record then answers with its own date.
    const auto record = milestone(at(2020, 6, 10), QStringLiteral("intervalYears"), std::numeric_limits<int>::max());
    EXPECT_EQ(record->nextOccurrence(at(2026, 6, 11), cal), at(2020, 6, 10));
}

TEST_P(ImportantDateZoned, TargetDateAndDaysUntil)
{
    const QDateTime now = at(2026, 3, 5, 18);
    const auto yearly = milestone(at(1990, 3, 5, 9));
    EXPECT_EQ(yearly->targetDate(now, cal), at(2026, 3, 5, 9));
    EXPECT_EQ(yearly->daysUntil(now, cal), 0);

    const auto lastWeek = milestone(at(2026, 2, 26, 20), QStringLiteral("once"));
    // Days past are negative: from 26 February to 5 March is 7 days, as February 2026 has 28. The
    // hour of 20:00 plays no part.
    EXPECT_EQ(lastWeek->daysUntil(now, cal), -7);

    // A timer counts to its end, whatever its rule; without an end moment, to its next occurrence.
    const auto timer = milestone(at(2026, 1, 10, 9), QStringLiteral("intervalYears"), 5);
    timer->markEnded(at(2026, 2, 1, 23, 59));
    EXPECT_EQ(timer->targetDate(now, cal), at(2026, 2, 1, 23, 59));
    EXPECT_EQ(timer->daysUntil(now, cal), -32);
    timer->setEndedAt(std::nullopt);
    // With the end moment cleared, the interval counts again: 2026 plus 5 gives 10 January 2031.
    EXPECT_EQ(timer->targetDate(now, cal), at(2031, 1, 10, 9));

    const struct {
        const char *what;
        Moment date, now;
        int days;
    } spans[] = {
        { "across the year end", { 2000, 1, 2, 0, 30 }, { 2025, 12, 30, 23, 50 }, 3 },
        { "across the spring clock change", { 2000, 3, 9, 0, 30 }, { 2026, 3, 7, 23, 30 }, 2 },
        { "across the autumn clock change", { 2000, 11, 2, 0, 0 }, { 2026, 10, 31, 23, 59, 59 }, 2 },
        { "tomorrow at midnight", { 2000, 3, 6 }, { 2026, 3, 5, 23, 59, 59 }, 1 },
        { "a year minus a day", { 2000, 3, 4 }, { 2026, 3, 5 }, 364 },
    };
    for (const auto &s : spans)
        EXPECT_EQ(milestone(at(s.date))->daysUntil(at(s.now), cal), s.days) << s.what;
}

INSTANTIATE_TEST_SUITE_P(Zones, ImportantDateZoned, ::testing::ValuesIn(test::testZones()), test::ZoneName());

} // namespace
