#include "CycleFixture.h"

#include "contexts/cycle/CycleCalendarMarks.h"

using namespace tarvelo;

namespace tarvelo::test {
namespace {

using CycleCalendarMarksTest = CycleFixture;

TEST_P(CycleCalendarMarksTest, MarksOverlayThePrediction)
{
    const std::optional<QDateTime> anchor = at(3, 3, 15);
    insertEntry(at(3, 4), "cycle_symptom", "Спазмы");          // predicted period: keeps 0.55
    insertEntry(at(3, 12, 23, 45), "cycle_symptom", "Жар");    // unpredicted: its own day, 0.35
    insertEntry(at(3, 20, 9), "cycle_note", "note", "x");
    insertEntry(at(3, 20, 10), "period_day", "yes");            // note then bleeding: bleeding
    insertEntry(at(3, 21, 10), "period_day", "yes");
    insertEntry(at(3, 21, 11), "cycle_discharge", "Липкие");   // bleeding then discharge: bleeding
    insertEntry(at(3, 22), "period", "yes");                    // a "period" of another value bleeds
    insertEntry(at(3, 23), "period", "start");                  // a start mark alone draws nothing
    insertEntry(at(3, 16), "ovulation", "yes");                 // predicted fertile: now ovulation
    insertEntry(at(3, 17), "period_day", "yes");                // predicted ovulation: now bleeding
    insertEntry(at(3, 24), "period_day", "yes", {}, "work");    // other contexts change nothing
    insertEntry(at(3, 25), "cycle_contraceptive", "pill");

    const QHash<QDate, CycleDayTone> marks = cycleCalendarMarks(anchor, 28, 5, at(3, 10), entries(), cal);
    const auto tone = [&](int month, int day) { return marks.value(QDate(2026, month, day), CycleDayTone(-1)); };
    struct Case {
        int day;
        CycleDayTone expected;
    };
    const Case cases[] = {
        { 3, CycleDayTone::expectedPeriod }, { 4, CycleDayTone::expectedPeriod }, { 12, CycleDayTone::noted },
        { 15, CycleDayTone::fertile },       { 16, CycleDayTone::ovulation },      { 17, CycleDayTone::bleeding },
        { 20, CycleDayTone::bleeding },      { 21, CycleDayTone::bleeding },       { 22, CycleDayTone::bleeding },
        { 31, CycleDayTone::expectedPeriod },
    };
    for (const Case &c : cases)
        EXPECT_EQ(tone(3, c.day), c.expected) << "March " << c.day;
    for (int day : { 1, 2, 13, 23, 24, 25 })
        EXPECT_FALSE(marks.contains(QDate(2026, 3, day))) << "March " << day;
}

TEST_P(CycleCalendarMarksTest, TenMonthsAroundTheShownMonth)
{
    const std::optional<QDateTime> anchor = at(1, 5);
    const auto months = [&](const QHash<QDate, CycleDayTone> &marks) {
        QSet<int> out;
        for (auto it = marks.cbegin(); it != marks.cend(); ++it)
            out.insert(it.key().year() * 100 + it.key().month());
        return out;
    };
    // Shown May: predictions from February (the anchor is in January, three before is
    // February) to November.
    const QSet<int> may = months(cycleCalendarMarks(anchor, 28, 5, at(5, 31, 23), {}, cal));
    EXPECT_EQ(may, (QSet<int> { 202602, 202603, 202604, 202605, 202606, 202607, 202608, 202609, 202610, 202611 }));
    const QSet<int> june = months(cycleCalendarMarks(anchor, 28, 5, at(6, 1), {}, cal));
    EXPECT_TRUE(june.contains(202612));
    EXPECT_FALSE(june.contains(202602));

    // Before the anchor only marks; without one, no prediction at all.
    insertEntry(at(1, 2), "period_day", "yes");
    const QHash<QDate, CycleDayTone> january = cycleCalendarMarks(anchor, 28, 5, at(1, 1), entries(), cal);
    EXPECT_EQ(january.value(QDate(2026, 1, 2)), CycleDayTone::bleeding);
    EXPECT_FALSE(january.contains(QDate(2026, 1, 4)));
    EXPECT_EQ(january.value(QDate(2026, 1, 5)), CycleDayTone::expectedPeriod);
    const QHash<QDate, CycleDayTone> none = cycleCalendarMarks(std::nullopt, 28, 5, at(1, 1), entries(), cal);
    EXPECT_EQ(none.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Zones, CycleCalendarMarksTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
