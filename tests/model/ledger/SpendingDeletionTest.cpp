/*
 * Checks how spending is undone: giving an amount back to a budget, deleting a record, and
 * reconciling ticked shopping items with the records behind them. Deletion works outward from the
 * record, to the budget that took it, the shopping item it was bought as, or the one-time expense
 * it mirrors. The tests share the fixture's store, a settable `now` and a push counter, and
 * `scope()` hands this state to the ledger calls. Because `now` decides which day is today and
 * stamps new purchases, a test moves it before the call that depends on it.
 */
#include "model/ledger/LedgerFixture.h"

namespace tarvelo::test {
namespace {

using namespace SpendingLedger;
using namespace SpendingTags;

using SpendingDeletion = LedgerTest;

// A negative amount is a give-back. The tagged budget holds 300 and is given back 500, so it stops
// at 0, and the 200 left over is not passed on to the category's budget, which keeps its 1000. The
// category is a fallback for a tag that finds no running budget, not a place for the remainder.
TEST_P(SpendingDeletion, GivingBackNeverGoesBelowZeroAndFallsBackToTheCategory)
{
    FlexibleBudget *tagged = marchBudget("B", "Дом", "300");
    FlexibleBudget *food = marchBudget("Продукты", "Еда", "1000");
    SpendingRecord *record = spending("x", "500", at(2025, 3, 12), "budget:B", true, "Еда", QStringLiteral("Еда"));
    adjustTaggedBudget(-record->amount(), *record, scope());
    EXPECT_EQ(tagged->spentAmount(), Decimal());
    EXPECT_EQ(food->spentAmount(), dec("1000"));

    // The tagged budget is not running in April: the category's budget takes the give-back.
    FlexibleBudget *aprilFood = budget("Апрель", "Еда", { 2025, 4, 1 }, { 2025, 4, 30 }, "800");
    SpendingRecord *april = spending("y", "200", at(2025, 4, 2), "budget:B", true, "Еда", QStringLiteral("Еда"));
    adjustTaggedBudget(-april->amount(), *april, scope());
    // The April budget drops from 800 to 600: the date of the record, not `now`, picks the budget.
    EXPECT_EQ(aprilFood->spentAmount(), dec("600"));

    // No tag and no category: the amount goes back nowhere.
    SpendingRecord *bare = spending("z", "200", at(2025, 3, 12), "");
    adjustTaggedBudget(-bare->amount(), *bare, scope());
    EXPECT_EQ(food->spentAmount(), dec("1000"));
    // Adjusting a budget asks for no push by itself; compare `deleteSpending`, which asks for one.
    EXPECT_EQ(push.requests, 0);
}

// A budget gives back only what it took: nothing of a record saved planned while no budget ran
// (it names its category all the same, as every such record saved before names it) when a
// budget of that category is made afterwards over its day. Once the record is moved into that
// budget, the budget has taken it, and gives it back when it goes.
TEST_P(SpendingDeletion, ABudgetMadeAfterARecordGivesBackOnlyWhatItTook)
{
    // One way an old record can relate to a budget made after it. The outcome must be the same in
    // all the cases, so the struct holds no expected value.
    struct Case {
        const char *name;
        const char *note;
        const char *budgetCategory; ///< null: none
        bool planned;
    };
    const Case cases[] = {
        { "naming the budget", "budget:Еда", "Еда", true },
        { "naming its category", "", "Еда", true },
        { "outside the plan", "unplanned", nullptr, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The clock steps 9:00, 10:00, 11:00 give the order the test is about: record, then
        // budget, then the edit that moves the record into the budget. Each pass has to wind it
        // back to 9:00, or the next record would be younger than its budget.
        now = at(2025, 3, 12, 9);
        SpendingRecord *old = spending("Рынок", "500", at(2025, 3, 12), QString::fromUtf8(c.note), c.planned, "Еда",
                                       c.budgetCategory ? std::optional<QString>(c.budgetCategory) : std::nullopt);
        now = at(2025, 3, 12, 10);
        FlexibleBudget *food = marchBudget("Еда", "Еда", "300");
        const FlexibleBudget *running[] = { food };
        // The first case names the budget by title and the second by category, yet both lookups
        // find nothing, because the record is older than the budget. A matching name is not
        // enough.
        EXPECT_EQ(chargedBudget(*old, running), nullptr);
        EXPECT_EQ(takingBudget(*old, scope()), nullptr);
        EXPECT_FALSE(countsInPlan(*old, nullptr));

        now = at(2025, 3, 12, 11);
        // The new amount goes onto the budget in full: 300 + 600 = 900. Had the old 500 been given
        // back first, as for a record the budget had already taken, the result would be 400.
        SpendingMirrors::saveSpendToday(*old, "Рынок", dec("600"), "Еда", QStringLiteral("Еда"), QStringLiteral("Еда"),
                                        true, scope());
        EXPECT_EQ(food->spentAmount(), dec("900")) << "taken whole, nothing given back first";
        EXPECT_EQ(takingBudget(*old, scope()), food);
        EXPECT_EQ(old->createdAt(), now) << "made no earlier than the budget that took it";
        // The deletion now gives back the 600 the budget took, 900 - 600 = 300, which is where it
        // stood before the record was moved in.
        deleteSpending(*old, scope());
        EXPECT_EQ(food->spentAmount(), dec("300"));
        // The next pass makes another budget with the same title and category, and lookups take
        // the first match in store order, so this one must not stay behind.
        store->remove(food);
    }
}

TEST_P(SpendingDeletion, DeletingAPurchaseUnticksTheItemAndRelievesTheBudget)
{
    FlexibleBudget *b = marchBudget("B", "Еда");
    ShoppingItem *milk = item("Молоко", dec("350"));
    tick(*milk);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(b->spentAmount(), dec("350"));
    // Ticking may have asked for pushes too; from here on the counter shows those of the deletion
    // alone.
    push.requests = 0;

    deleteSpending(*records().front(), scope());
    EXPECT_TRUE(records().empty());
    EXPECT_FALSE(milk->isPurchased());
    EXPECT_FALSE(milk->purchasedAt());
    EXPECT_EQ(b->spentAmount(), Decimal());
    EXPECT_EQ(store->fetch<ShoppingItem>().size(), 1u) << "the item stays on the list";
    EXPECT_EQ(push.requests, 1);
    EXPECT_EQ(push.last, store.get());
}

// The same item is bought on two days, so two records point at it. Deleting the older one must not
// clear a tick that belongs to the newer one.
TEST_P(SpendingDeletion, DeletingAnEarlierPurchaseLeavesTodaysTickAlone)
{
    ShoppingItem *bread = item("Хлеб", dec("60"));
    tick(*bread);
    now = at(2025, 3, 13, 9);
    // The new day clears yesterday's tick but keeps its record, so the next tick adds a second
    // record for the same item.
    reconcileShoppingPurchases(store->fetch<ShoppingItem>(), scope());
    ASSERT_FALSE(bread->isPurchased());
    tick(*bread);
    ASSERT_EQ(records().size(), 2u);
    SpendingRecord *yesterdays = records().front();

    deleteSpending(*yesterdays, scope());
    EXPECT_TRUE(bread->isPurchased());
    EXPECT_EQ(bread->purchasedAt(), now);
    ASSERT_EQ(records().size(), 1u);
    // The record is dated at the start of its day, while the item's `purchasedAt` keeps the exact
    // moment of the tick.
    EXPECT_EQ(records().front()->date(), at(2025, 3, 13));
}

// Two expenses alike in title, amount and moment: the identity in the tag has to decide. The one
// to keep is inserted first, so a search by looks would delete the wrong one. The budget part
// after the link must not get in the way.
TEST_P(SpendingDeletion, DeletingAMirrorDeletesItsOneTimeExpense)
{
    OneTimeTransaction *kept = oneTime("Кино", "900", at(2025, 3, 12, 19), "Развлечения", "");
    OneTimeTransaction *linked = oneTime("Кино", "900", at(2025, 3, 12, 19), "Развлечения", "");
    SpendingRecord *mirror = spending("Кино", "900", at(2025, 3, 12), oneTimeTag(*linked) + ";budget:B");
    deleteSpending(*mirror, scope());
    EXPECT_TRUE(linked->isDeleted());
    EXPECT_FALSE(kept->isDeleted());
    EXPECT_EQ(push.requests, 1);
}

// When the link leads to no expense, the record's own title, amount and day are used instead.
// Three near misses differ in one respect each and are stored before the match. The match is
// 900.00 at 23:59 against a record of 900 at 00:00, so amounts compare by value and times by day.
TEST_P(SpendingDeletion, AStaleOneTimeLinkFindsTheExpenseByTitleAmountAndDay)
{
    OneTimeTransaction *income = oneTime("Кино", "900", at(2025, 3, 12, 10), "Развлечения", "", true);
    OneTimeTransaction *otherDay = oneTime("Кино", "900", at(2025, 3, 11, 10), "Развлечения", "");
    OneTimeTransaction *otherAmount = oneTime("Кино", "900.01", at(2025, 3, 12, 10), "Развлечения", "");
    OneTimeTransaction *match = oneTime("Кино", "900.00", at(2025, 3, 12, 23, 59), "Развлечения", "");
    SpendingRecord *mirror = spending("Кино", "900", at(2025, 3, 12),
                                      QStringLiteral("onetime-OneTimeTransaction/00000000000000000000000000000000"));
    deleteSpending(*mirror, scope());
    EXPECT_TRUE(match->isDeleted());
    for (OneTimeTransaction *t : { income, otherDay, otherAmount })
        EXPECT_FALSE(t->isDeleted()) << t->amount().toStdString();
}

// The link counts only at the head of the note. The expense also differs from the record in title
// and amount, so matching by looks cannot reach it either; the record itself is still deleted.
TEST_P(SpendingDeletion, AOneTimeLinkAfterOtherTextIsNotFollowed)
{
    OneTimeTransaction *t = oneTime("Кино", "900", at(2025, 3, 12), "Развлечения", "");
    SpendingRecord *record = spending("Другое", "5", at(2025, 3, 12), "budget:B;" + oneTimeTag(*t));
    deleteSpending(*record, scope());
    EXPECT_FALSE(t->isDeleted());
    EXPECT_TRUE(records().empty());
}

TEST_P(SpendingDeletion, ReconcileUnticksStaleAndOrphanedItemsWithoutTouchingRecords)
{
    ShoppingItem *yesterday = item("Сыр", dec("500"));
    tick(*yesterday);
    now = at(2025, 3, 13, 0, 30);
    ShoppingItem *today = item("Чай", dec("200"));
    tick(*today);
    ShoppingItem *orphan = item("Мёд", dec("400"));
    tick(*orphan);
    ShoppingItem *priceless = item("Соль", std::nullopt);
    tick(*priceless);
    // Four ticks give three records, since the item without a price gets none.
    ASSERT_EQ(records().size(), 3u);
    store->remove(records().back()); // the honey's record, deleted behind the ledger's back
    push.requests = 0;

    reconcileShoppingPurchases(store->fetch<ShoppingItem>(), scope());
    EXPECT_FALSE(yesterday->isPurchased());
    EXPECT_FALSE(yesterday->purchasedAt());
    EXPECT_TRUE(today->isPurchased());
    EXPECT_FALSE(orphan->isPurchased());
    EXPECT_TRUE(priceless->isPurchased()) << "an item without a total never has a record";
    // Cheese and tea remain of the three records; the honey's was removed by the test, not by the
    // reconcile.
    EXPECT_EQ(records().size(), 2u) << "an earlier day's purchase keeps its record";
    EXPECT_EQ(push.requests, 0);
}

TEST_P(SpendingDeletion, ReconcileKeepsAnItemWithoutATotalTickedForItsDayOnly)
{
    struct Case {
        const char *name;
        std::optional<Decimal> total;
    };
    // Zero and negative totals behave like a missing one: the tick makes no record. The reconcile
    // therefore cannot take the missing record as a sign that the purchase was deleted, and has to
    // go by the purchase moment.
    const Case cases[] = { { "no total", std::nullopt }, { "zero total", Decimal() }, { "negative total", -Decimal(5) } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        now = at(2025, 3, 12, 14);
        ShoppingItem *salt = item("Соль", c.total);
        tick(*salt);
        ASSERT_EQ(records().size(), 0u);
        reconcileShoppingPurchases({ salt }, scope());
        EXPECT_TRUE(salt->isPurchased());
        EXPECT_EQ(salt->purchasedAt(), now);

        now = at(2025, 3, 13, 0, 5);
        reconcileShoppingPurchases({ salt }, scope());
        EXPECT_FALSE(salt->isPurchased()) << "after midnight it is back on the list";
        EXPECT_FALSE(salt->purchasedAt());

        // Ticked without a purchase moment (say, by a peer): its day is unknown, so it goes back.
        salt->setIsPurchased(true);
        reconcileShoppingPurchases({ salt }, scope());
        EXPECT_FALSE(salt->isPurchased());
    }
    EXPECT_EQ(push.requests, 0);
}

// Without a purchase moment, a record of today is enough to keep the tick. The next morning the
// same record is a day old and no longer vouches for it, so the item goes back on the list.
TEST_P(SpendingDeletion, ReconcileDatesATickWithoutPurchaseMomentByTodaysRecord)
{
    ShoppingItem *tea = item("Чай", dec("200"));
    tick(*tea);
    tea->setPurchasedAt(std::nullopt);
    reconcileShoppingPurchases({ tea }, scope());
    EXPECT_TRUE(tea->isPurchased());
    now = at(2025, 3, 13, 8);
    reconcileShoppingPurchases({ tea }, scope());
    EXPECT_FALSE(tea->isPurchased());
}

// Runs the tests above once per test zone, since the day boundaries they rely on depend on the
// time zone.
INSTANTIATE_TEST_SUITE_P(Zones, SpendingDeletion, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
