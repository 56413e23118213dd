/*
 * Checks how a job's pay for a month is mirrored as an income in the finance records. Shifts are
 * marked in the store, the month's salary is figured from them, and the sync then finds the income
 * by its title and creates it, updates it or leaves it alone. The tests share the job, the clock,
 * the store and a counter of push requests, which marks and syncs both raise. One test covers the
 * shift marks themselves, and one a job read from damaged JSON.
 */
#include "WorkFixture.h"

#include "contexts/work/WorkPayday.h"
#include "contexts/work/WorkPaySync.h"
#include "contexts/work/WorkStatistics.h"
#include "model/Income.h"
#include "model/ModelSchema.h"

#include <QJsonDocument>

using namespace tarvelo;

namespace tarvelo::test {
namespace {

// Each test changes the job or the clock and syncs again, so the results depend on the order of
// steps within a test.
class WorkPaySyncTest : public WorkFixture {
protected:
    // Every shift pays 300, so amounts are easy to trace: ten shifts make 3000. The empty title
    // makes the sync build one from the job's name.
    WorkPaySyncTest()
    {
        job.syncPayToFinance = true;
        job.rate = Decimal(300);
        job.financeIncomeTitle.clear();
    }

    // Marks the first days of March, one shift a day. Marking a day again replaces its mark, so
    // calling this with 2 and then 3 leaves three shifts, not five.
    void markShifts(int count)
    {
        for (int d = 1; d <= count; ++d)
            mark(at(3, d, 9), WorkShiftKind::day);
    }
    // The salary is figured anew from the stored marks on each call. Without a job there is
    // nothing to figure, so zero is passed along with the null.
    PaySyncResult sync(const WorkJob *which, const QDateTime &month)
    {
        const Decimal salary = which ? monthStats(*which, month, entries(), cal).salary : Decimal();
        return syncPayIncome(which, salary, scope());
    }
    PaySyncResult sync() { return sync(&job, now); }
    // The yearly recurrence, the category, day 3 and the January anchor all differ from what a
    // sync gives a new income, so a test can tell which fields a sync has touched.
    Income *addIncome(const QString &title, int amount, bool active = true)
    {
        return store->insert(Income::create({ .title = title, .amount = Decimal(amount), .dayOfMonth = 3,
                                              .category = QStringLiteral("Работа"), .recurrence = Recurrence::yearly,
                                              .anchorDate = at(1, 3), .isActive = active },
                                            at(1, 3)));
    }
    [[nodiscard]] std::vector<Income *> incomes() const { return store->fetch<Income>(); }
};

// Follows one income from its creation to the reopened store, counting the pushes on the way.
TEST_P(WorkPaySyncTest, CreatesThenUpdatesTheIncomeAndPushesOnlyOnChange)
{
    markShifts(10);
    // The ten marks have asked for pushes of their own; from here only later requests count.
    push.requests = 0;
    EXPECT_EQ(sync(), PaySyncResult::created);
    ASSERT_EQ(incomes().size(), 1u);
    // The update below changes this same record, so the reference shows the new amount without
    // another fetch.
    const Income &income = *incomes().front();
    EXPECT_EQ(income.title(), QStringLiteral("Зарплата · Склад"));
    EXPECT_EQ(income.amount(), Decimal(3000));
    EXPECT_EQ(income.dayOfMonth(), 10);
    EXPECT_EQ(income.category(), QStringLiteral("Зарплата"));
    EXPECT_EQ(income.recurrenceRaw(), QStringLiteral("monthly"));
    EXPECT_EQ(income.anchorDate(), now);
    EXPECT_EQ(income.createdAt(), now);
    EXPECT_TRUE(income.isActive());
    EXPECT_EQ(push.requests, 1);

    // Every appearance of the screen syncs: an unchanged income is left alone.
    endTurn();
    EXPECT_EQ(sync(), PaySyncResult::unchanged);
    EXPECT_FALSE(store->hasChanges());
    EXPECT_EQ(push.requests, 1);

    mark(at(3, 11), WorkShiftKind::night);
    EXPECT_EQ(push.requests, 2); // the mark itself
    EXPECT_EQ(sync(), PaySyncResult::updated);
    EXPECT_EQ(push.requests, 3);
    // The night shift is paid like the others: 11 * 300 = 3300.
    EXPECT_EQ(income.amount(), Decimal(3300));
    EXPECT_EQ(income.category(), QStringLiteral("Зарплата"));
    EXPECT_EQ(income.createdAt(), now);
    endTurn();

    // The store is closed before its file is opened again, so the amount is read from disk and not
    // from records still in memory.
    const QString path = dir.filePath(QStringLiteral("work.store"));
    store.reset();
    auto reopened = ModelContext::open(path, modelSchema());
    ASSERT_EQ(reopened->fetch<Income>().size(), 1u);
    EXPECT_EQ(reopened->fetch<Income>().front()->amount(), Decimal(3300));
}

// A title that differs in case or by a trailing space belongs to another income, which the sync
// must not overwrite.
TEST_P(WorkPaySyncTest, MatchesTheExactTitleAndOnlyTheFirst)
{
    markShifts(2);
    job.financeIncomeTitle = QStringLiteral("ЗАРПЛАТА");
    Income *otherCase = addIncome(QStringLiteral("Зарплата"), 1);
    Income *spaced = addIncome(QStringLiteral("ЗАРПЛАТА "), 2);
    EXPECT_EQ(sync(), PaySyncResult::created);
    EXPECT_EQ(incomes().size(), 3u);
    EXPECT_EQ(otherCase->amount(), Decimal(1));
    EXPECT_EQ(spaced->amount(), Decimal(2));

    // The third in fetch order is the one the sync has just created, after the two added by hand.
    Income *first = incomes()[2];
    Income *second = addIncome(QStringLiteral("ЗАРПЛАТА"), 5);
    // Days 1 and 2 are marked again and day 3 is new, so the pay is 3 * 300 = 900. It goes to the
    // first income of the title; the second keeps its 5.
    markShifts(3);
    EXPECT_EQ(sync(), PaySyncResult::updated);
    EXPECT_EQ(first->amount(), Decimal(900));
    EXPECT_EQ(second->amount(), Decimal(5));
}

// An income added by hand is adopted when its title matches. Amount, day and active state follow
// the job: four shifts give 1200.
TEST_P(WorkPaySyncTest, TakesOverAnIncomeOfTheDefaultTitleAndSwitchesItOn)
{
    markShifts(4);
    job.financeIncomeTitle = QStringLiteral("Зарплата");
    Income *own = addIncome(QStringLiteral("Зарплата"), 50000, false);
    EXPECT_EQ(sync(), PaySyncResult::updated);
    EXPECT_EQ(incomes().size(), 1u);
    EXPECT_EQ(own->amount(), Decimal(1200));
    EXPECT_EQ(own->dayOfMonth(), 10);
    EXPECT_TRUE(own->isActive());
    // What the user chose for the income stays.
    EXPECT_EQ(own->category(), QStringLiteral("Работа"));
    EXPECT_EQ(own->recurrenceRaw(), QStringLiteral("yearly"));
    EXPECT_EQ(own->anchorDate(), at(1, 3));
}

// Only the monthly rule names a day, held within 1 to 31: 0 becomes 1 and 45 becomes 31. The other
// rules take today's day, which is the 10th.
TEST_P(WorkPaySyncTest, DayOfTheMonthFollowsThePaydayRule)
{
    markShifts(1);
    const struct {
        WorkPaydayRule rule;
        int value;
        int day;
    } cases[] = {
        { WorkPaydayRule::monthlyDay, 0, 1 },      { WorkPaydayRule::monthlyDay, 45, 31 },
        { WorkPaydayRule::monthlyDay, 25, 25 },    { WorkPaydayRule::everyNDays, 14, 10 },
        { WorkPaydayRule::everyNShifts, 5, 10 },
    };
    for (const auto &c : cases) {
        job.paydayRule = c.rule;
        job.paydayValue = c.value;
        // The first round creates the income and the later ones update it, so the front income is
        // the same one throughout.
        sync();
        EXPECT_EQ(incomes().front()->dayOfMonth(), c.day) << c.value;
    }
    // The job still has the shift-count rule from the last case, so the day moves with the clock
    // to the 11th.
    now = now.addDays(1);
    sync();
    EXPECT_EQ(incomes().front()->dayOfMonth(), 11);
}

// A sync is skipped without a job, with mirroring switched off or with zero pay, and a skip
// neither creates nor changes an income.
TEST_P(WorkPaySyncTest, LeavesEverythingAloneWithoutPositivePay)
{
    markShifts(3);
    // The marks have raised the counter already, so the last check compares with this number: the
    // one creation adds a single request and the skips add none.
    const int marksPushed = push.requests;
    EXPECT_EQ(sync(nullptr, now), PaySyncResult::skipped);
    job.syncPayToFinance = false;
    EXPECT_EQ(sync(), PaySyncResult::skipped);
    job.syncPayToFinance = true;
    job.rate = Decimal(0);
    EXPECT_EQ(sync(), PaySyncResult::skipped);
    EXPECT_TRUE(incomes().empty());

    job.rate = Decimal(300);
    EXPECT_EQ(sync(), PaySyncResult::created);
    // A month without shifts keeps the last amount; the income is not switched off.
    EXPECT_EQ(sync(&job, at(5, 1)), PaySyncResult::skipped);
    // Still the three March shifts at 300 each, although the pay figured for May was zero.
    EXPECT_EQ(incomes().front()->amount(), Decimal(900));
    EXPECT_TRUE(incomes().front()->isActive());
    EXPECT_EQ(push.requests, marksPushed + 1);
}

// Marking the same job and day again rewrites the entry in place, while another job gets an entry
// of its own.
TEST_P(WorkPaySyncTest, MarksAreOnePerJobAndDayAndAskForThePush)
{
    mark(at(3, 4, 22), WorkShiftKind::night, { 1200, 480, QStringLiteral("за Олю"), QStringLiteral("Оля") });
    EXPECT_EQ(push.requests, 1);
    ASSERT_EQ(entries().size(), 1u);
    // Kept across the next marks on purpose: that it later reads "off" shows that the entry was
    // changed and not replaced by a new one.
    const ContextEntry &entry = *entries().front();
    EXPECT_EQ(entry.contextRaw(), QStringLiteral("work"));
    EXPECT_EQ(entry.kind(), QStringLiteral("shift"));
    EXPECT_EQ(entry.value(), QStringLiteral("night"));
    EXPECT_EQ(entry.date(), cal.startOfDay(at(3, 4)));
    // The first line ties the mark to its job and the second holds the details, with the space in
    // the note escaped.
    EXPECT_EQ(entry.note(), QStringLiteral("job:J\nstart=1200;end=480;note=за%20Олю;cover=Оля"));
    EXPECT_EQ(WorkShiftMarks::metaOf(entry).coverFor, QStringLiteral("Оля"));

    mark(at(3, 4, 8), WorkShiftKind::off);
    mark(at(3, 4, 8), WorkShiftKind::day, {}, "K");
    ASSERT_EQ(entries().size(), 2u);
    EXPECT_EQ(entry.value(), QStringLiteral("off"));
    // The new mark had no details, so the old times, note and cover are gone and only the job's
    // line is left.
    EXPECT_EQ(entry.note(), QStringLiteral("job:J"));
    EXPECT_EQ(push.requests, 3);

    // Returns how many marks were removed, for any time of that day. The second call finds none
    // and asks for no push, so the counter goes from 3 to 4 and the other job's mark stays.
    EXPECT_EQ(WorkShiftMarks::removeShiftMark("J", at(3, 4, 12), scope()), 1);
    EXPECT_EQ(WorkShiftMarks::removeShiftMark("J", at(3, 4, 12), scope()), 0);
    EXPECT_EQ(push.requests, 4);
    EXPECT_EQ(entries().size(), 1u);
}

// Reading must bring extreme values into range, or the shift length, the pay and the payday could
// overflow.
TEST_P(WorkPaySyncTest, AJobFromADamagedFileMirrorsAnAmountWithinReach)
{
    // Shift times at the ends of an int and a rate of 1e20, as a hand-edited file may hold.
    const auto read = WorkJob::fromJson(
        QJsonDocument::fromJson(R"({"id":"J","name":"Склад","colorHex":"3B82F6","pattern":[true],
            "patternStartMillis":1772312400,"defaultStartMinutes":-2147483648,"defaultEndMinutes":2147483647,
            "payMode":"hourly","rate":1e20,"syncPayToFinance":true,"financeIncomeTitle":"","paydayRule":"everyNDays",
            "paydayValue":2147483647})")
            .object(),
        cal);
    ASSERT_TRUE(read.has_value());
    // Fills all of March, so the bound below is 31 days of 24 hours at the highest rate.
    for (int d = 1; d <= 31; ++d)
        mark(at(3, d, 9), WorkShiftKind::day);
    ASSERT_EQ(sync(&*read, now), PaySyncResult::created);
    // Every shift lasts at most a day, at the highest rate the field takes.
    const Decimal amount = incomes().front()->amount();
    EXPECT_GT(amount, Decimal(0));
    EXPECT_LE(amount, *Decimal::parse(std::string_view("999999999999.99")) * Decimal(31 * 24));
    // Every 31 days at most, from the schedule's start: the next payday lies ahead, within a month.
    const std::optional<QDateTime> payday = nextPayday(*read, now, entries(), cal);
    ASSERT_TRUE(payday.has_value());
    EXPECT_GE(*payday, cal.startOfDay(now));
    // The interval of 2147483647 days is held to 31, so the next payday is never further off than
    // that.
    EXPECT_LE(cal.daysBetween(now, *payday), 31);
}

INSTANTIATE_TEST_SUITE_P(Zones, WorkPaySyncTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
