/*
 * Checks the read side of the ledger: which records fall on a day, what they add up to, and which
 * budget a record is charged to. Most tests place records or budgets just inside and just outside
 * a day's edges and compare sums or lists, in several time zones. Two of them hold a fast path
 * against a slower one, day queries against placing records one by one, and a lookup among running
 * budgets against the lookup in the store. The last test leaves the fixture and builds its own
 * store and calendar for a day that does not start at midnight.
 */
#include "model/ledger/LedgerFixture.h"

#include "platform/DayGrid.h"
#include "model/RecordViews.h"

namespace tarvelo::test {
namespace {

using namespace SpendingLedger;
using namespace SpendingTags;

using SpendingQueries = LedgerTest;

// The reserve of 5000 is listed among the day's records but enters neither sum, while the
// installment counts like ordinary spending. Planned is 100 + 700 = 800, and the unplanned 30
// makes it 830. The records at 23:59 the day before and 00:00 the day after fix both edges of the
// day.
TEST_P(SpendingQueries, DaySumsKeepTodayAndLeaveReservesOut)
{
    spending("вчера", "1000", at(2025, 3, 11, 23, 59), "");
    SpendingRecord *midnight = spending("полночь", "100", at(2025, 3, 12), "");
    SpendingRecord *unplanned = spending("кофе", "30", at(2025, 3, 12, 9), "unplanned", false);
    SpendingRecord *reserve = spending("страховка", "5000", at(2025, 3, 12), "", true, reserveCategory);
    SpendingRecord *installment = spending("телефон", "700", at(2025, 3, 12, 23, 59), "", true, installmentCategory);
    spending("завтра", "1000", at(2025, 3, 13), "");

    EXPECT_EQ(recordsOnDay(records(), cal, now),
              (std::vector<SpendingRecord *> { midnight, unplanned, reserve, installment }));
    EXPECT_EQ(plannedSpentOnDay(records(), cal, now), dec("800"));
    EXPECT_EQ(spentOnDay(records(), cal, now), dec("830"));
    EXPECT_EQ(spentOnDay({}, cal, now), Decimal());
}

// The amounts are powers of ten, so the sum shows which records were counted: 1010 is 10 + 1000.
TEST_P(SpendingQueries, UnplannedWindowIncludesBothEndDays)
{
    spending("до", "1", at(2025, 3, 9, 23, 59), "", false);
    spending("первый день", "10", at(2025, 3, 10), "", false);
    spending("запланировано", "100", at(2025, 3, 12), "", true);
    spending("последний день", "1000", at(2025, 3, 16, 18), "", false);
    spending("после", "10000", at(2025, 3, 17), "", false);
    // The times of day in the bounds are ignored. The record at 00:00 on the 10th counts although
    // the window is given from 15:00, and the one at 18:00 on the 16th counts although it is given
    // until 01:00.
    EXPECT_EQ(unplannedSpentBetween(records(), at(2025, 3, 10, 15), at(2025, 3, 16, 1), cal), dec("1010"));
    // A window whose end comes before its start is empty, not swapped round.
    EXPECT_EQ(unplannedSpentBetween(records(), at(2025, 3, 17), at(2025, 3, 10), cal), Decimal());
}

// Both budgets share a title and their dates, so the lookup by title has to settle on the one
// stored first. The last day counts up to its end, and the minutes just outside the range find
// nothing.
TEST_P(SpendingQueries, BudgetLookupsUseWholeDaysAndStoreOrder)
{
    FlexibleBudget *first = budget("B", "Еда", { 2025, 3, 10 }, { 2025, 3, 16 });
    FlexibleBudget *second = budget("B", "Дом", { 2025, 3, 10 }, { 2025, 3, 16 });
    EXPECT_EQ(budgetByTitle("B", at(2025, 3, 16, 23, 30), scope()), first);
    EXPECT_EQ(budgetByTitle("B", at(2025, 3, 10), scope()), first);
    EXPECT_EQ(budgetByTitle("B", at(2025, 3, 17, 0, 10), scope()), nullptr);
    EXPECT_EQ(budgetByTitle("B", at(2025, 3, 9, 23, 59), scope()), nullptr);
    EXPECT_EQ(budgetByCategory("Дом", at(2025, 3, 12), scope()), second);
    EXPECT_EQ(budgetByCategory("дом", at(2025, 3, 12), scope()), nullptr) << "exact text only";
    // The title finds nothing, so the category is tried next.
    EXPECT_EQ(budgetByTitleOrCategory(QStringLiteral("нет"), QStringLiteral("Дом"), at(2025, 3, 12), scope()), second);
    EXPECT_EQ(budgetByTitleOrCategory(std::nullopt, std::nullopt, at(2025, 3, 12), scope()), nullptr);
}

// Two routes to the same answer: `chargedBudget` searches a list of running budgets prepared
// beforehand, while `budgetByTitleOrCategory` searches the store for a given moment. The test runs
// both on each case, so a change to the matching rules has to be made in both.
TEST_P(SpendingQueries, ChargedBudgetAmongTheRunningOnesIsTheOneTheStoreLookupFinds)
{
    FlexibleBudget *food = marchBudget("Еда", "Продукты");
    FlexibleBudget *sameTitle = marchBudget("Еда", "Дом");
    budget("Отпуск", "Отдых", { 2025, 3, 1 }, { 2025, 3, 11 }); // ended yesterday
    FlexibleBudget *cinema = marchBudget("Кино", "Отдых");
    struct Case {
        const char *note;
        const char *budgetCategory; // null: none
        const FlexibleBudget *charged;
    };
    // The tag wins over the category (`budget:Еда` with `Дом` gives `food`). A tag naming an ended
    // budget, or an empty name, falls back to the category. In the case with two budget tags the
    // name read is `Кино;budget:Еда`, which is no budget's title, and there is no category to fall
    // back to.
    const Case cases[] = {
        { "budget:Еда", nullptr, food },
        { "budget:Еда", "Дом", food },
        { "", "Дом", sameTitle },
        { "budget:Отпуск", "Отдых", cinema },
        { "budget:Отпуск", nullptr, nullptr },
        { "shopping-ShoppingItem/1;budget:Кино", "Продукты", cinema },
        { "budget:", "Продукты", food },
        { "abc;budget:Кино;budget:Еда", nullptr, nullptr },
        { "installment-InstallmentPlan/1-2025-3", nullptr, nullptr },
    };
    const std::vector<FlexibleBudget *> running = budgetsRunningOn(store->fetch<FlexibleBudget>(), now, cal);
    ASSERT_EQ(running.size(), 3u);
    for (const Case &c : cases) {
        const std::optional<QString> category
            = c.budgetCategory ? std::optional<QString>(QString::fromUtf8(c.budgetCategory)) : std::nullopt;
        // `now` does not move between making the budgets and the records, so no record is older
        // than its budget; an older one would not be charged to it.
        const SpendingRecord *record = spending("x", "1", now, QString::fromUtf8(c.note), true, "Еда", category);
        EXPECT_EQ(chargedBudget(*record, constView(running)), c.charged) << c.note;
        EXPECT_EQ(budgetByTitleOrCategory(budgetNameOf(record->note()), category, now, scope()), c.charged) << c.note;
    }
}

// Every day query must agree with placing each record on its day through the time zone, one
// by one, for instants all around the day of `now`.
TEST_P(SpendingQueries, DayQueriesAgreeWithTheZoneRecordByRecord)
{
    std::vector<QDateTime> instants;
    // Runs from 30 hours before the start of 12 March to nearly 55 hours after it, so the days on
    // either side are covered as well. The minutes 0, 1 and 59 put records right next to each full
    // hour, where a day may begin in some zone.
    for (int hour = -30; hour <= 54; ++hour)
        for (int minute : { 0, 1, 59 })
            instants.push_back(at(2025, 3, 12).addSecs(hour * 3600 + minute * 60));
    // The last millisecond of a day, which the whole minutes above never reach.
    instants.push_back(at(2025, 3, 12).addMSecs(-1));
    instants.push_back(at(2025, 3, 13).addMSecs(-1));
    // Every record is worth 1, so a day's sum equals its number of records, and every second one
    // is planned.
    for (std::size_t i = 0; i < instants.size(); ++i)
        spending(QString::number(i), "1", instants[i], "", i % 2 == 0);

    // Asks for the days before and after as well, once at their very first minute and once at
    // their last, since the time of day in the argument must not matter.
    for (const QDateTime &day : { now, at(2025, 3, 11, 0, 0), at(2025, 3, 13, 23, 59) }) {
        std::vector<SpendingRecord *> expected;
        Decimal planned;
        for (SpendingRecord *record : records()) {
            if (!cal.isSameDay(record->date(), day))
                continue;
            expected.push_back(record);
            if (record->isPlanned())
                planned += record->amount();
        }
        EXPECT_EQ(recordsOnDay(records(), cal, day), expected) << day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(plannedSpentOnDay(records(), cal, day), planned);
        EXPECT_EQ(spentOnDay(records(), cal, day), Decimal(int(expected.size())));
    }
}

// A screen hands the day queries only the records from a day's start on: they must find what
// they find over the whole history.
TEST_P(SpendingQueries, RecordsFromADayStartKeepTheDayAndLaterInStoreOrder)
{
    spending("вчера", "1", at(2025, 3, 11, 23, 59), "");
    SpendingRecord *later = spending("завтра", "2", at(2025, 3, 13, 9), "");
    SpendingRecord *midnight = spending("полночь", "3", at(2025, 3, 12), "");
    spending("до полуночи", "4", at(2025, 3, 12).addMSecs(-1), "");
    SpendingRecord *undated = spending("без даты", "5", at(2025, 3, 12, 10), "");
    // The date is taken away after creation, giving a record that belongs to no day; it must not
    // turn up among the recent ones.
    undated->setDate(QDateTime());

    // Starts with an element in it on purpose: `recordsFrom` has to replace what the vector holds,
    // not add to it.
    std::vector<const SpendingRecord *> recent { undated };
    recordsFrom(*store, at(2025, 3, 12).toMSecsSinceEpoch(), recent);
    // Tomorrow's record comes before midnight's because it was stored first; the result is not
    // sorted by date.
    EXPECT_EQ(recent, (std::vector<const SpendingRecord *> { later, midnight }));
    EXPECT_EQ(spendingOnDay(recent, cal, now).spent, spendingOnDay(constView(records()), cal, now).spent);
    EXPECT_EQ(spendingOnDay(recent, cal, now).records, std::vector<const SpendingRecord *> { midnight });
}

INSTANTIATE_TEST_SUITE_P(Zones, SpendingQueries, ::testing::ValuesIn(testZones()), ZoneName());

// In Havana the clocks go from 00:00 to 01:00 on 9 March 2025: that day starts at 01:00 and
// lasts 23 hours. Records from its first instant to its last belong to it, and nothing else.
TEST(SpendingQueriesAcrossClockChange, ADayThatStartsAtOneAfterAMidnightClockChange)
{
    auto store = memoryStore();
    const Calendar cal = calendarIn("America/Havana");
    const QDateTime dayStart = cal.startOfDay(QDate(2025, 3, 9));
    ASSERT_EQ(cal.local(dayStart).time(), QTime(1, 0)) << "the zone data no longer has this clock change";
    const QDateTime now = cal.date(2025, 3, 9, 14, 0);
    // Every record is worth 10, so the sums below tell how many were counted.
    const auto add = [&](const char *title, const QDateTime &date, bool planned) {
        return store->insert(SpendingRecord::create(
            { .title = title, .amount = dec("10"), .date = date, .category = "Еда", .isPlanned = planned }, now));
    };
    add("накануне", dayStart.addMSecs(-1), true);
    SpendingRecord *first = add("в 01:00", dayStart, true);
    SpendingRecord *late = add("в 23:59", cal.date(2025, 3, 9, 23, 59), false);
    add("назавтра", cal.startOfDay(QDate(2025, 3, 10)), false);
    const std::vector<SpendingRecord *> all = store->fetch<SpendingRecord>();

    EXPECT_EQ(recordsOnDay(all, cal, now), (std::vector<SpendingRecord *> { first, late }));
    EXPECT_EQ(recordsOnDay(all, cal, dayStart), (std::vector<SpendingRecord *> { first, late }));
    std::vector<const SpendingRecord *> recent;
    // The start comes from the day grid and not from a time of 00:00, which does not exist on this
    // day.
    recordsFrom(*store, DayGrid::between(cal, now, now).startMs(), recent);
    ASSERT_EQ(recent.size(), 3u) << "from 01:00 on, the day before left out";
    EXPECT_EQ(spendingOnDay(recent, cal, now).records, (std::vector<const SpendingRecord *> { first, late }));
    EXPECT_EQ(plannedSpentOnDay(all, cal, now), dec("10"));
    EXPECT_EQ(spentOnDay(all, cal, now), dec("20"));
    EXPECT_EQ(unplannedSpentBetween(all, now, now, cal), dec("10"));
    // This window starts a millisecond earlier and so takes in all of 8 March, but the record
    // there is planned and the sum stays at 10.
    EXPECT_EQ(unplannedSpentBetween(all, dayStart.addMSecs(-1), now, cal), dec("10"));

    FlexibleBudget *running = store->insert(FlexibleBudget::create(
        { .title = "Б", .totalAmount = dec("100"), .startDate = dayStart, .endDate = dayStart, .category = "Еда" },
        now));
    // Has the same title and category as the other budget and lies one millisecond earlier, so
    // nothing but the day boundary tells the two apart.
    FlexibleBudget *dayBefore = store->insert(FlexibleBudget::create({ .title = "Б", .totalAmount = dec("100"), .startDate = dayStart.addMSecs(-1),
                                           .endDate = dayStart.addMSecs(-1), .category = "Еда" },
                                         now));
    CountingPush push;
    const LedgerScope scope { .context = *store, .calendar = cal, .now = now, .push = push };
    EXPECT_EQ(budgetByTitle("Б", cal.date(2025, 3, 9, 23, 59), scope), running);
    EXPECT_EQ(budgetByTitle("Б", dayStart.addMSecs(-1), scope), dayBefore);
    EXPECT_EQ(budgetsRunningOn(store->fetch<FlexibleBudget>(), now, cal), std::vector<FlexibleBudget *> { running });
}

} // namespace
} // namespace tarvelo::test
