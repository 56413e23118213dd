#include "model/ledger/LedgerFixture.h"

namespace tarvelo::test {
namespace {

using namespace SpendingLedger;
using namespace SpendingMirrors;
using namespace SpendingTags;

using ShoppingPurchases = LedgerTest;

TEST_P(ShoppingPurchases, TickingRecordsOnePlannedPurchaseChargedToTheCategoryBudget)
{
    FlexibleBudget *b = marchBudget("B", "Еда", "100");
    ShoppingItem *cheese = item("Сыр", dec("350"));
    tick(*cheese);

    ASSERT_EQ(records().size(), 1u);
    const SpendingRecord *r = records().front();
    EXPECT_EQ(r->title(), "Сыр");
    EXPECT_EQ(r->amount(), dec("350"));
    EXPECT_EQ(r->date(), at(2025, 3, 12));
    EXPECT_EQ(r->category(), "Еда");
    EXPECT_EQ(r->budgetCategory(), std::optional<QString>("Еда"));
    EXPECT_TRUE(r->isPlanned());
    EXPECT_EQ(r->note(), shoppingTag(*cheese) + ";budget:B");
    EXPECT_EQ(r->createdAt(), now);
    EXPECT_EQ(b->spentAmount(), dec("450"));
    EXPECT_EQ(push.requests, 1);

    // Once per purchase: a second call the same day adds nothing.
    recordShoppingPurchase(*cheese, scope());
    EXPECT_EQ(records().size(), 1u);
    EXPECT_EQ(b->spentAmount(), dec("450"));
    EXPECT_EQ(push.requests, 1);
}

TEST_P(ShoppingPurchases, NothingIsRecordedWithoutAPositiveTotalOrATick)
{
    ShoppingItem *noPrice = item("Соль", std::nullopt);
    ShoppingItem *free = item("Пакет", dec("0"));
    tick(*noPrice);
    tick(*free);
    ShoppingItem *unticked = item("Сок", dec("90"));
    recordShoppingPurchase(*unticked, scope());
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(push.requests, 0);
}

TEST_P(ShoppingPurchases, APurchaseWithoutARunningBudgetIsPlannedAndUntagged)
{
    budget("Февраль", "Еда", { 2025, 2, 1 }, { 2025, 2, 28 });
    ShoppingItem *tea = item("Чай", dec("200"));
    tea->setIsPurchased(true);
    tea->setPurchasedAt(at(2025, 3, 11, 22, 45)); // ticked late yesterday, recorded now
    recordShoppingPurchase(*tea, scope());
    ASSERT_EQ(records().size(), 1u);
    EXPECT_TRUE(records().front()->isPlanned());
    EXPECT_EQ(records().front()->note(), shoppingTag(*tea));
    EXPECT_EQ(records().front()->date(), at(2025, 3, 11));
}

TEST_P(ShoppingPurchases, UntickingRelievesTheBudgetAndDeletesTheRecord)
{
    FlexibleBudget *b = marchBudget("B", "Еда");
    ShoppingItem *cheese = item("Сыр", dec("350"));
    tick(*cheese);
    b->setSpentAmount(dec("100")); // spent was lowered elsewhere: the give-back stops at 0
    push.requests = 0;
    untick(*cheese);
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(b->spentAmount(), Decimal());
    EXPECT_FALSE(cheese->purchasedAt());
    EXPECT_EQ(push.requests, 1);

    untick(*cheese); // no record: nothing at all
    EXPECT_EQ(push.requests, 1);
}

TEST_P(ShoppingPurchases, ReTickingOnALaterDayRecordsANewPurchaseAndKeepsTheOld)
{
    FlexibleBudget *b = marchBudget("B", "Еда");
    ShoppingItem *cheese = item("Сыр", dec("350"));
    tick(*cheese);
    now = at(2025, 3, 13, 10);
    reconcileShoppingPurchases(store->fetch<ShoppingItem>(), scope());
    ASSERT_FALSE(cheese->isPurchased());

    tick(*cheese);
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(records().back()->date(), at(2025, 3, 13));
    EXPECT_EQ(b->spentAmount(), dec("700"));

    untick(*cheese);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front()->date(), at(2025, 3, 12)) << "the earlier purchase stays as history";
    EXPECT_EQ(b->spentAmount(), dec("350"));
}

TEST_P(ShoppingPurchases, EditingATickedItemReRecordsItWithTheNewPriceToday)
{
    ShoppingItem *cheese = item("Сыр", dec("350"));
    tick(*cheese);
    now = at(2025, 3, 12, 20);
    removeShoppingSpending(*cheese, scope());
    cheese->setTotalPrice(dec("420"));
    recordShoppingPurchase(*cheese, scope());
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front()->amount(), dec("420"));
    EXPECT_EQ(records().front()->date(), at(2025, 3, 12));
}

using OneTimeMirrors = LedgerTest;

TEST_P(OneTimeMirrors, AMissingNamedBudgetLeavesTheMirrorUnplannedWithoutCategoryFallback)
{
    FlexibleBudget *food = marchBudget("Еда", "Еда");
    OneTimeTransaction *t = oneTime("Ужин", "1200", at(2025, 3, 12, 19), "Еда", "budget:B");
    syncOneTimeTransaction(*t, scope());
    ASSERT_EQ(records().size(), 1u);
    const SpendingRecord *r = records().front();
    EXPECT_FALSE(r->isPlanned());
    EXPECT_EQ(r->note(), oneTimeTag(*t));
    EXPECT_FALSE(r->budgetCategory());
    EXPECT_EQ(r->date(), at(2025, 3, 12));
    EXPECT_EQ(food->spentAmount(), Decimal());
    EXPECT_EQ(push.requests, 1);
}

TEST_P(OneTimeMirrors, PurchasesAreChargedToTheFoodBudget)
{
    FlexibleBudget *food = marchBudget("Продукты", "Еда");
    OneTimeTransaction *t = oneTime("Рынок", "800", at(2025, 3, 10, 11), "Покупки", "");
    syncOneTimeTransaction(*t, scope());
    ASSERT_EQ(records().size(), 1u);
    const SpendingRecord *r = records().front();
    EXPECT_EQ(r->category(), "Покупки");
    EXPECT_EQ(r->budgetCategory(), std::optional<QString>("Еда"));
    EXPECT_TRUE(r->isPlanned());
    EXPECT_EQ(r->note(), oneTimeTag(*t) + ";budget:Продукты");
    EXPECT_EQ(food->spentAmount(), dec("800"));
}

TEST_P(OneTimeMirrors, SavingTwiceReplacesTheMirrorAndTheCharge)
{
    FlexibleBudget *b = marchBudget("B", "Дом");
    OneTimeTransaction *t = oneTime("Лампа", "500", at(2025, 3, 12), "Дом", "budget:B");
    syncOneTimeTransaction(*t, scope());
    t->setAmount(dec("650"));
    syncOneTimeTransaction(*t, scope());
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front()->amount(), dec("650"));
    EXPECT_EQ(b->spentAmount(), dec("650"));
    EXPECT_EQ(push.requests, 2);
}

TEST_P(OneTimeMirrors, UnplannedExpensesChargeNothing)
{
    FlexibleBudget *b = marchBudget("B", "Дом");
    OneTimeTransaction *t = oneTime("Такси", "700", at(2025, 3, 12), "Дом", "поздно;unplanned");
    syncOneTimeTransaction(*t, scope());
    ASSERT_EQ(records().size(), 1u);
    EXPECT_FALSE(records().front()->isPlanned());
    EXPECT_EQ(records().front()->note(), oneTimeTag(*t));
    EXPECT_EQ(b->spentAmount(), Decimal());
}

TEST_P(OneTimeMirrors, IncomesAndFutureExpensesLoseTheirMirrorWithoutAPush)
{
    FlexibleBudget *b = marchBudget("B", "Дом");
    OneTimeTransaction *t = oneTime("Лампа", "500", at(2025, 3, 12), "Дом", "budget:B");
    syncOneTimeTransaction(*t, scope());
    push.requests = 0;

    t->setDate(at(2025, 3, 13));
    syncOneTimeTransaction(*t, scope());
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(b->spentAmount(), Decimal());

    t->setDate(at(2025, 3, 12));
    syncOneTimeTransaction(*t, scope());
    t->setIsIncome(true);
    syncOneTimeTransaction(*t, scope());
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(b->spentAmount(), Decimal());
    EXPECT_EQ(push.requests, 1) << "only the re-created mirror pushed";
}

TEST_P(OneTimeMirrors, RemovingTheMirrorAlwaysPushes)
{
    FlexibleBudget *b = marchBudget("B", "Дом");
    OneTimeTransaction *t = oneTime("Лампа", "500", at(2025, 3, 12), "Дом", "budget:B");
    syncOneTimeTransaction(*t, scope());
    removeOneTimeSpending(*t, scope());
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(b->spentAmount(), Decimal());
    EXPECT_FALSE(t->isDeleted());
    removeOneTimeSpending(*t, scope());
    EXPECT_EQ(push.requests, 3);
}

TEST_P(OneTimeMirrors, DueExpensesSavedAheadOfTimeGetTheirMirror)
{
    FlexibleBudget *b = marchBudget("B", "Дом");
    OneTimeTransaction *ahead = oneTime("Лампа", "500", at(2025, 3, 14, 9), "Дом", "budget:B");
    syncOneTimeTransaction(*ahead, scope());
    OneTimeTransaction *mirrored = oneTime("Стул", "1500", at(2025, 3, 12), "Дом", "budget:B");
    syncOneTimeTransaction(*mirrored, scope());
    oneTime("Премия", "9000", at(2025, 3, 1), "Доход", "", true);
    oneTime("Стол", "7000", at(2025, 3, 20), "Дом", "");
    ASSERT_EQ(records().size(), 1u);
    push.requests = 0;

    syncDueOneTimeMirrors(scope());
    EXPECT_EQ(records().size(), 1u) << "nothing is due yet";
    EXPECT_EQ(push.requests, 0);

    now = at(2025, 3, 14, 0, 5);
    syncDueOneTimeMirrors(scope());
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(records().back()->note(), oneTimeTag(*ahead) + ";budget:B");
    EXPECT_EQ(records().back()->date(), at(2025, 3, 14));
    EXPECT_EQ(b->spentAmount(), dec("2000"));
    EXPECT_EQ(push.requests, 1);

    syncDueOneTimeMirrors(scope());
    EXPECT_EQ(records().size(), 2u);
    EXPECT_EQ(b->spentAmount(), dec("2000"));
    EXPECT_EQ(push.requests, 1);
}

using QuickSpending = LedgerTest;

TEST_P(QuickSpending, MovingAnEntryBetweenBudgetsRelievesOneAndChargesTheOther)
{
    struct Case {
        const char *name;
        QString oldNote;
        QString newNote;
    };
    const std::vector<Case> cases = {
        { "with text", "обед;budget:A", "обед;budget:B" },
        { "category only", "", "budget:B" },
        // A note that is only the tag, as a new quick spending writes it: the tag is replaced.
        { "budget only", "budget:A", "budget:B" },
        { "linked", "onetime-X;budget:A", "onetime-X;budget:B" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store = memoryStore();
        FlexibleBudget *a = marchBudget("A", "Еда", "500");
        FlexibleBudget *b = marchBudget("B", "Дом", "50");
        SpendingRecord *r = spending("обед", "200", at(2025, 3, 12, 13), c.oldNote, true, "Еда", QStringLiteral("Еда"));
        saveSpendToday(*r, "ужин", dec("300"), "Дом", QStringLiteral("Дом"), QStringLiteral("B"), true, scope());
        EXPECT_EQ(a->spentAmount(), dec("300"));
        EXPECT_EQ(b->spentAmount(), dec("350"));
        EXPECT_EQ(r->note(), c.newNote);
        EXPECT_EQ(budgetNameOf(r->note()), std::optional<QString>("B"));
        EXPECT_EQ(r->title(), "ужин");
        EXPECT_EQ(r->amount(), dec("300"));
        EXPECT_EQ(r->category(), "Дом");
        EXPECT_EQ(r->budgetCategory(), std::optional<QString>("Дом"));
        EXPECT_EQ(r->date(), at(2025, 3, 12, 13)) << "the date is kept";
    }
}

TEST_P(QuickSpending, BecomingUnplannedRelievesTheOldBudgetAndChargesNothing)
{
    FlexibleBudget *a = marchBudget("A", "Еда", "500");
    SpendingRecord *r = spending("обед", "200", at(2025, 3, 12), "обед;budget:A", true, "Еда", QStringLiteral("Еда"));
    saveSpendToday(*r, "обед", dec("200"), "Еда", QStringLiteral("Еда"), QStringLiteral("A"), false, scope());
    EXPECT_EQ(a->spentAmount(), dec("300"));
    EXPECT_EQ(r->note(), "обед;unplanned");
    EXPECT_FALSE(r->isPlanned());
    EXPECT_EQ(push.requests, 1);

    SpendingRecord *bare = spending("такси", "100", at(2025, 3, 12), "", true, "Еда", QStringLiteral("Еда"));
    saveSpendToday(*bare, "такси", dec("100"), "Транспорт", std::nullopt, std::nullopt, false, scope());
    EXPECT_EQ(bare->note(), "unplanned");
    EXPECT_EQ(a->spentAmount(), dec("200"));

    // Back to planned: the mark goes, the budget is charged again.
    saveSpendToday(*r, "обед", dec("250"), "Еда", QStringLiteral("Еда"), QStringLiteral("A"), true, scope());
    EXPECT_EQ(r->note(), "обед;budget:A");
    EXPECT_EQ(a->spentAmount(), dec("450"));

    SpendingRecord *tagged = spending("кофе", "50", at(2025, 3, 12), "budget:A", true, "Еда", QStringLiteral("Еда"));
    saveSpendToday(*tagged, "кофе", dec("50"), "Еда", std::nullopt, std::nullopt, false, scope());
    EXPECT_EQ(tagged->note(), "unplanned") << "the budget it left is no longer named";
    EXPECT_EQ(a->spentAmount(), dec("400"));
    // Edited again while outside the plan, the note stays as written (a new one is empty).
    SpendingRecord *spontaneous = spending("мороженое", "90", at(2025, 3, 12), "", false);
    saveSpendToday(*spontaneous, "пломбир", dec("90"), "Еда", std::nullopt, std::nullopt, false, scope());
    EXPECT_EQ(spontaneous->note(), "");
    EXPECT_EQ(spontaneous->title(), "пломбир");
}

TEST_P(QuickSpending, ATitleWithoutARunningBudgetIsWrittenAndTheCategoryCharged)
{
    FlexibleBudget *food = marchBudget("Продукты", "Еда");
    SpendingRecord *r = spending("обед", "200", at(2025, 3, 12), "unplanned", false);
    saveSpendToday(*r, "обед", dec("200"), "Еда", QStringLiteral("Еда"), QStringLiteral("Старый"), true, scope());
    EXPECT_EQ(r->note(), "budget:Старый");
    EXPECT_EQ(food->spentAmount(), dec("200"));
}

TEST_P(QuickSpending, ANewSpendingIsDatedOnItsDayAndChargesTheNamedBudget)
{
    FlexibleBudget *a = marchBudget("A", "Еда", "500");
    FlexibleBudget *b = marchBudget("B", "Еда");
    SpendingRecord *r = recordSpendToday("обед", dec("200"), "Кафе", QStringLiteral("Еда"), QStringLiteral("B"), true,
                                         at(2025, 3, 12, 23, 30), scope());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(records().size(), 1u);
    EXPECT_EQ(r->date(), at(2025, 3, 12)) << "the start of the spending's day";
    EXPECT_EQ(r->title(), "обед");
    EXPECT_EQ(r->amount(), dec("200"));
    EXPECT_EQ(r->category(), "Кафе");
    EXPECT_EQ(r->budgetCategory(), std::optional<QString>("Еда"));
    EXPECT_TRUE(r->isPlanned());
    EXPECT_EQ(r->note(), "budget:B");
    EXPECT_EQ(a->spentAmount(), dec("500"));
    EXPECT_EQ(b->spentAmount(), dec("200"));
    EXPECT_EQ(push.requests, 1);
}

TEST_P(QuickSpending, ANewSpendingFallsBackToTheCategoryOrChargesNothing)
{
    FlexibleBudget *food = marchBudget("Продукты", "Еда");
    FlexibleBudget *april = budget("Апрель", "Дом", { 2025, 4, 1 }, { 2025, 4, 30 });
    // A title no budget of that day has: the budget of the category is charged.
    recordSpendToday("хлеб", dec("50"), "Еда", QStringLiteral("Еда"), QStringLiteral("Старый"), true, now, scope());
    EXPECT_EQ(food->spentAmount(), dec("50"));
    // A budget that does not run on the spending's day is never charged.
    SpendingRecord *early = recordSpendToday("лампа", dec("300"), "Дом", QStringLiteral("Дом"),
                                             QStringLiteral("Апрель"), true, now, scope());
    EXPECT_EQ(april->spentAmount(), dec("0"));
    EXPECT_EQ(early->note(), "budget:Апрель");
    // Unplanned: no tag, no charge.
    SpendingRecord *taxi = recordSpendToday("такси", dec("100"), "Транспорт", std::nullopt, std::nullopt, false, now,
                                            scope());
    EXPECT_FALSE(taxi->isPlanned());
    EXPECT_EQ(taxi->note(), "");
    EXPECT_EQ(food->spentAmount(), dec("50"));
    EXPECT_EQ(push.requests, 3);
}

INSTANTIATE_TEST_SUITE_P(Zones, ShoppingPurchases, ::testing::ValuesIn(testZones()), ZoneName());
INSTANTIATE_TEST_SUITE_P(Zones, OneTimeMirrors, ::testing::ValuesIn(testZones()), ZoneName());
INSTANTIATE_TEST_SUITE_P(Zones, QuickSpending, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
