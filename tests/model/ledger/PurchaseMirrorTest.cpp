/*
 * Checks how shopping items, one-time expenses and quick spendings turn into spending records, and
 * how the spent amounts of budgets follow them. The tests build budgets and sources with fixture
 * helpers, call a ledger function with scope(), then compare the records, the budgets and the
 * count of push requests. The fixture members store, now and push are shared state: a test moves
 * now to reach another day, replaces store to start a table case afresh, and zeroes push.requests
 * to count from a chosen point. Three aliases of one fixture give three suites, run over the zones
 * at the end.
 */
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

    // A fatal assertion, because front() on an empty list would be undefined behaviour; the later
    // checks can then fail one by one without stopping the test.
    ASSERT_EQ(records().size(), 1u);
    const SpendingRecord *r = records().front();
    EXPECT_EQ(r->title(), "Сыр");
    EXPECT_EQ(r->amount(), dec("350"));
    // The date is the start of the day, while createdAt below keeps the exact moment held in now.
    EXPECT_EQ(r->date(), at(2025, 3, 12));
    EXPECT_EQ(r->category(), "Еда");
    EXPECT_EQ(r->budgetCategory(), std::optional<QString>("Еда"));
    EXPECT_TRUE(r->isPlanned());
    // The note joins two parts with a semicolon: the tag that links the record to its item, then
    // the title of the budget that took the charge.
    EXPECT_EQ(r->note(), shoppingTag(*cheese) + ";budget:B");
    EXPECT_EQ(r->createdAt(), now);
    // The budget starts with 100 already spent, so the sum shows that the charge is added to it:
    // 100 + 350 = 450.
    EXPECT_EQ(b->spentAmount(), dec("450"));
    EXPECT_EQ(push.requests, 1);

    // Once per purchase: a second call the same day adds nothing.
    recordShoppingPurchase(*cheese, scope());
    EXPECT_EQ(records().size(), 1u);
    EXPECT_EQ(b->spentAmount(), dec("450"));
    EXPECT_EQ(push.requests, 1);
}

// Three ways to record nothing: no total at all, a total of zero, and an item with a price that
// was not ticked. None of them asks for a push either.
TEST_P(ShoppingPurchases, NothingIsRecordedWithoutAPositiveTotalOrATick)
{
    ShoppingItem *noPrice = item("Соль", std::nullopt);
    ShoppingItem *free = item("Пакет", dec("0"));
    tick(*noPrice);
    tick(*free);
    ShoppingItem *unticked = item("Сок", dec("90"));
    // Called directly, since going through tick would set the very state whose absence is tested
    // here.
    recordShoppingPurchase(*unticked, scope());
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(push.requests, 0);
}

TEST_P(ShoppingPurchases, APurchaseWithoutARunningBudgetIsPlannedAndUntagged)
{
    // The budget has the right category but ended on 28 February, so it must not take a purchase
    // made in March.
    budget("Февраль", "Еда", { 2025, 2, 1 }, { 2025, 2, 28 });
    ShoppingItem *tea = item("Чай", dec("200"));
    // The tick is set by hand instead of through tick, so that its time can differ from now.
    tea->setIsPurchased(true);
    tea->setPurchasedAt(at(2025, 3, 11, 22, 45)); // ticked late yesterday, recorded now
    recordShoppingPurchase(*tea, scope());
    ASSERT_EQ(records().size(), 1u);
    EXPECT_TRUE(records().front()->isPlanned());
    EXPECT_EQ(records().front()->note(), shoppingTag(*tea));
    EXPECT_EQ(records().front()->budgetCategory(), std::nullopt) << "no budget took it";
    // The day comes from purchasedAt and not from now: 22:45 on the 11th gives the 11th, although
    // the recording happens on the 12th.
    EXPECT_EQ(records().front()->date(), at(2025, 3, 11));
}

TEST_P(ShoppingPurchases, UntickingRelievesTheBudgetAndDeletesTheRecord)
{
    FlexibleBudget *b = marchBudget("B", "Еда");
    ShoppingItem *cheese = item("Сыр", dec("350"));
    tick(*cheese);
    // The charge was 350, so giving it back in full would leave 100 - 350 = -250; the expected
    // result is zero.
    b->setSpentAmount(dec("100")); // spent was lowered elsewhere: the give-back stops at 0
    // Drops the request made by the tick, so the count below belongs to the untick alone.
    push.requests = 0;
    untick(*cheese);
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(b->spentAmount(), Decimal());
    EXPECT_FALSE(cheese->purchasedAt());
    EXPECT_EQ(push.requests, 1);

    untick(*cheese); // no record: nothing at all
    EXPECT_EQ(push.requests, 1);
}

// The same item can own several records, one for each day it was bought. Only the record of the
// current purchase is tied to the tick; unticking must not reach back to earlier days.
TEST_P(ShoppingPurchases, ReTickingOnALaterDayRecordsANewPurchaseAndKeepsTheOld)
{
    FlexibleBudget *b = marchBudget("B", "Еда");
    ShoppingItem *cheese = item("Сыр", dec("350"));
    tick(*cheese);
    now = at(2025, 3, 13, 10);
    // On the new day this clears yesterday's tick but leaves its record and charge in place, which
    // is what lets the next tick count as a new purchase.
    reconcileShoppingPurchases(store->fetch<ShoppingItem>(), scope());
    ASSERT_FALSE(cheese->isPurchased());

    tick(*cheese);
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(records().back()->date(), at(2025, 3, 13));
    // Both days are charged: 350 + 350 = 700. Unticking below gives back one of them and leaves
    // 350.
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
    // The removal has to come first. While the day's record exists, recordShoppingPurchase adds
    // nothing, so the old amount of 350 would stay. The removal leaves the item ticked, otherwise
    // the call after it would record nothing.
    removeShoppingSpending(*cheese, scope());
    cheese->setTotalPrice(dec("420"));
    recordShoppingPurchase(*cheese, scope());
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front()->amount(), dec("420"));
    // Still the start of the 12th, although now has moved on to 20:00.
    EXPECT_EQ(records().front()->date(), at(2025, 3, 12));
}

using OneTimeMirrors = LedgerTest;

// A budget named in the expense's note is binding. When it cannot be found, the mirror is written
// outside the plan, even though a budget of the expense's own category is running. A quick
// spending behaves differently and does fall back to the category.
TEST_P(OneTimeMirrors, AMissingNamedBudgetLeavesTheMirrorUnplannedWithoutCategoryFallback)
{
    // The tempting wrong match: its title and category both equal the expense's category, and it
    // must stay at zero.
    FlexibleBudget *food = marchBudget("Еда", "Еда");
    OneTimeTransaction *t = oneTime("Ужин", "1200", at(2025, 3, 12, 19), "Еда", "budget:B");
    syncOneTimeTransaction(*t, scope());
    ASSERT_EQ(records().size(), 1u);
    const SpendingRecord *r = records().front();
    EXPECT_FALSE(r->isPlanned());
    // The missing budget is not copied into the mirror's note, which holds the link to the expense
    // and nothing more.
    EXPECT_EQ(r->note(), oneTimeTag(*t));
    EXPECT_FALSE(r->budgetCategory());
    EXPECT_EQ(r->date(), at(2025, 3, 12));
    EXPECT_EQ(food->spentAmount(), Decimal());
    EXPECT_EQ(push.requests, 1);
}

// An expense in the category "Покупки" with no budget in its note is charged to the budget of the
// category "Еда". The record keeps both: its own category as entered, and the charged one in
// budgetCategory.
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
    // The second sync must take back the old charge before adding the new one: 500 - 500 + 650 =
    // 650. Without the give-back the budget would show 1150.
    syncOneTimeTransaction(*t, scope());
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records().front()->amount(), dec("650"));
    EXPECT_EQ(b->spentAmount(), dec("650"));
    EXPECT_EQ(push.requests, 2);
}

TEST_P(OneTimeMirrors, UnplannedExpensesChargeNothing)
{
    FlexibleBudget *b = marchBudget("B", "Дом");
    // The note mixes free text with the unplanned mark. The mark keeps the expense off the running
    // budget of its category, and neither part is carried into the mirror's note.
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

    // One day after now, so the expense is no longer due: its mirror goes and the 500 is given
    // back.
    t->setDate(at(2025, 3, 13));
    syncOneTimeTransaction(*t, scope());
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(b->spentAmount(), Decimal());

    // Back to a due date, which creates the mirror again. The income step below needs a mirror to
    // remove, or it would prove nothing.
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
    // Removing the mirror leaves the one-time expense itself in the store.
    EXPECT_FALSE(t->isDeleted());
    // There is no mirror left to remove, yet a push is still requested. The three requests are one
    // from the sync and one from each removal. Unticking a shopping item that has no record
    // requests none.
    removeOneTimeSpending(*t, scope());
    EXPECT_EQ(push.requests, 3);
}

TEST_P(OneTimeMirrors, DueExpensesSavedAheadOfTimeGetTheirMirror)
{
    FlexibleBudget *b = marchBudget("B", "Дом");
    // Dated two days ahead, so this first sync creates no mirror. The expense has to be picked up
    // later by syncDueOneTimeMirrors.
    OneTimeTransaction *ahead = oneTime("Лампа", "500", at(2025, 3, 14, 9), "Дом", "budget:B");
    syncOneTimeTransaction(*ahead, scope());
    OneTimeTransaction *mirrored = oneTime("Стул", "1500", at(2025, 3, 12), "Дом", "budget:B");
    syncOneTimeTransaction(*mirrored, scope());
    // Two entries the sweep must pass over: an income whose date is already past, and an expense
    // still in the future at both moments tested.
    oneTime("Премия", "9000", at(2025, 3, 1), "Доход", "", true);
    oneTime("Стол", "7000", at(2025, 3, 20), "Дом", "");
    ASSERT_EQ(records().size(), 1u);
    push.requests = 0;

    syncDueOneTimeMirrors(scope());
    EXPECT_EQ(records().size(), 1u) << "nothing is due yet";
    EXPECT_EQ(push.requests, 0);

    // Five minutes into the 14th, while the expense is set for 9:00 that day. Being due is decided
    // by the day and not by the hour.
    now = at(2025, 3, 14, 0, 5);
    syncDueOneTimeMirrors(scope());
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(records().back()->note(), oneTimeTag(*ahead) + ";budget:B");
    EXPECT_EQ(records().back()->date(), at(2025, 3, 14));
    // The mirror written earlier is not charged again: 1500 + 500 = 2000.
    EXPECT_EQ(b->spentAmount(), dec("2000"));
    EXPECT_EQ(push.requests, 1);

    // Running the sweep again must change nothing, because expenses that already have a mirror are
    // skipped.
    syncDueOneTimeMirrors(scope());
    EXPECT_EQ(records().size(), 2u);
    EXPECT_EQ(b->spentAmount(), dec("2000"));
    EXPECT_EQ(push.requests, 1);
}

using QuickSpending = LedgerTest;

// The old amount is given back to the old budget and the new amount is charged to the new one.
// With 200 becoming 300, A goes from 500 to 300 and B from 50 to 350. The helper that creates the
// record does not charge A, so its 500 is set up as already including the 200.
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
        // A new store for each case, so that budgets and records of the previous case cannot take
        // part in the sums.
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
    // The 200 returns to A, 500 - 200 = 300, even though the call still passes A as the budget:
    // the planned flag set to false outweighs it.
    EXPECT_EQ(a->spentAmount(), dec("300"));
    EXPECT_EQ(r->note(), "обед;unplanned");
    EXPECT_FALSE(r->isPlanned());
    EXPECT_EQ(push.requests, 1);

    // Planned but with an empty note, so the 100 is given back to A by category: 300 - 100 = 200.
    SpendingRecord *bare = spending("такси", "100", at(2025, 3, 12), "", true, "Еда", QStringLiteral("Еда"));
    saveSpendToday(*bare, "такси", dec("100"), "Транспорт", std::nullopt, std::nullopt, false, scope());
    EXPECT_EQ(bare->note(), "unplanned");
    EXPECT_EQ(a->spentAmount(), dec("200"));

    // Back to planned: the mark goes, the budget is charged again.
    saveSpendToday(*r, "обед", dec("250"), "Еда", QStringLiteral("Еда"), QStringLiteral("A"), true, scope());
    EXPECT_EQ(r->note(), "обед;budget:A");
    // The new amount is charged in full, since the old one was given back when the record left the
    // plan: 200 + 250 = 450.
    EXPECT_EQ(a->spentAmount(), dec("450"));

    SpendingRecord *tagged = spending("кофе", "50", at(2025, 3, 12), "budget:A", true, "Еда", QStringLiteral("Еда"));
    saveSpendToday(*tagged, "кофе", dec("50"), "Еда", std::nullopt, std::nullopt, false, scope());
    EXPECT_EQ(tagged->note(), "unplanned") << "the budget it left is no longer named";
    // The tagged record gives its 50 back: 450 - 50 = 400.
    EXPECT_EQ(a->spentAmount(), dec("400"));
    // Edited again while outside the plan, the note stays as written (a new one is empty).
    SpendingRecord *spontaneous = spending("мороженое", "90", at(2025, 3, 12), "", false);
    saveSpendToday(*spontaneous, "пломбир", dec("90"), "Еда", std::nullopt, std::nullopt, false, scope());
    EXPECT_EQ(spontaneous->note(), "");
    EXPECT_EQ(spontaneous->title(), "пломбир");
}

// When an existing record is edited, a budget title that matches nothing is still written to the
// note, replacing the unplanned mark, while the money goes to the running budget of the category.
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
    // Both budgets run in March and share the category, so the charge can reach B only through its
    // title. A must stay at 500.
    FlexibleBudget *a = marchBudget("A", "Еда", "500");
    FlexibleBudget *b = marchBudget("B", "Еда");
    SpendingRecord *r = recordSpendToday("обед", dec("200"), "Кафе", QStringLiteral("Еда"), QStringLiteral("B"), true,
                                         at(2025, 3, 12, 23, 30), scope());
    // Fatal, because the result is dereferenced in the checks that follow.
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
    // Nor named: a budget of that title or category made later over the day would count it.
    // Spending no budget takes is outside the plan, so the free money counts it.
    EXPECT_EQ(early->note(), "");
    EXPECT_EQ(early->budgetCategory(), std::nullopt);
    EXPECT_FALSE(early->isPlanned());
    // Unplanned: no tag, no charge.
    SpendingRecord *taxi = recordSpendToday("такси", dec("100"), "Транспорт", std::nullopt, std::nullopt, false, now,
                                            scope());
    EXPECT_FALSE(taxi->isPlanned());
    EXPECT_EQ(taxi->note(), "");
    // Still the 50 from the first spending; neither of the later two may touch this budget.
    EXPECT_EQ(food->spentAmount(), dec("50"));
    // One request for each of the three spendings, including the two that charged no budget.
    EXPECT_EQ(push.requests, 3);
}

// The quick editor's edit of a one-time expense's mirror is made on the expense, and the mirror
// is written from it again in place: the record keeps its identity, the two never disagree.
// The plan part of the expense's note changes only when the choice differs from the mirror's.
TEST_P(QuickSpending, AMirrorIsEditedThroughItsOneTimeExpense)
{
    struct Case {
        const char *name;
        QString note; ///< the expense's, before
        bool planned; ///< the editor's choice
        std::optional<QString> budget;
        QString noteAfter;
        // The whole spent amount after the edit, as text for dec(). Both budgets start at zero, so
        // this is 800 or 0 and would show any part of the old 700 left behind.
        const char *spentB;
        const char *spentC;
    };
    const std::vector<Case> cases = {
        { "the amount alone, its budget found by category", "к чаю", true, QStringLiteral("B"), "к чаю", "800", "0" },
        { "to another budget", "к чаю", true, QStringLiteral("C"), "к чаю;budget:C", "0", "800" },
        { "outside the plan", "к чаю;budget:B", false, std::nullopt, "к чаю;unplanned", "0", "0" },
        { "back into the plan", "unplanned", true, QStringLiteral("B"), "budget:B", "800", "0" },
        { "a note that is only its budget", "budget:B", true, QStringLiteral("C"), "budget:C", "0", "800" },
        // Planned without naming a budget: the one of its category, as the one-time editor saves it.
        { "planned, no budget named", "к чаю;unplanned", true, std::nullopt, "к чаю", "800", "0" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store = memoryStore();
        FlexibleBudget *b = marchBudget("B", "Еда");
        FlexibleBudget *cafe = marchBudget("C", "Кафе");
        OneTimeTransaction *cake = oneTime("Торт", "700", at(2025, 3, 12, 10), "Покупки", c.note);
        // Creates the mirror to be edited. In the cases that start inside the plan it charges 700
        // to B; in the two that start unplanned it charges nothing.
        syncOneTimeTransaction(*cake, scope());
        ASSERT_EQ(records().size(), 1u);
        SpendingRecord *mirror = records().front();
        // Taken before the edit, so that a mirror deleted and created anew would be noticed even
        // if its contents matched.
        const QString identity = mirror->identity();

        saveSpendToday(*mirror, "Торт к чаю", dec("800"), "Покупки", QStringLiteral("Еда"), c.budget, c.planned,
                       scope());
        EXPECT_EQ(cake->title(), "Торт к чаю");
        EXPECT_EQ(cake->amount(), dec("800"));
        EXPECT_EQ(cake->note(), c.noteAfter);
        ASSERT_EQ(records().size(), 1u);
        EXPECT_EQ(records().front()->identity(), identity);
        EXPECT_EQ(mirror->title(), "Торт к чаю");
        EXPECT_EQ(mirror->amount(), dec("800"));
        // The link to the expense must survive the rewriting, as later edits find the expense
        // through it.
        EXPECT_TRUE(linksTo(mirror->note(), oneTimeTag(*cake)));
        EXPECT_EQ(b->spentAmount(), dec(c.spentB));
        EXPECT_EQ(cafe->spentAmount(), dec(c.spentC));
        // A mirror is planned exactly when a budget took its amount, so the flag is compared with
        // the charges instead of with the case's input.
        EXPECT_EQ(mirror->isPlanned(), b->spentAmount().signum() > 0 || cafe->spentAmount().signum() > 0);
        if (!mirror->isPlanned()) {
            EXPECT_EQ(mirror->budgetCategory(), std::nullopt);
        }
    }
}

// The edit of an item's current purchase is made on the item: its name and price (the price of
// one piece following the total, as the item's editor does), the purchase then written from it
// in place. A purchase has a price: an edit to nothing leaves it as it was.
TEST_P(QuickSpending, APurchaseIsEditedThroughItsItem)
{
    struct Case {
        const char *name;
        int quantity;
        std::optional<Decimal> unit;
        // What the editor is given as the amount; total below is what the item and the purchase
        // must hold afterwards.
        const char *typed;
        const char *total;
        std::optional<Decimal> unitAfter;
    };
    const std::vector<Case> cases = {
        { "one piece", 1, dec("90"), "190", "190", dec("190") },
        { "three pieces", 3, dec("30"), "100", "100", dec("33.33") },
        { "without a price of one piece", 2, std::nullopt, "190", "190", std::nullopt },
        { "nothing", 2, dec("45"), "0", "90", dec("45") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store = memoryStore();
        FlexibleBudget *b = marchBudget("B", "Еда", "100");
        ShoppingItem *milk = store->insert(ShoppingItem::create(
            { .name = "Молоко", .quantity = c.quantity, .unitPrice = c.unit, .totalPrice = dec("90"), .budgetCategory = "Еда" },
            now));
        tick(*milk);
        ASSERT_EQ(records().size(), 1u);
        SpendingRecord *purchase = records().front();
        const QString identity = purchase->identity();

        saveSpendToday(*purchase, "Молоко 3,2%", dec(c.typed), "Еда", QStringLiteral("Еда"), QStringLiteral("B"), true,
                       scope());
        EXPECT_EQ(milk->name(), "Молоко 3,2%");
        EXPECT_EQ(milk->totalPrice(), dec(c.total));
        EXPECT_EQ(milk->unitPrice(), c.unitAfter);
        EXPECT_TRUE(milk->isPurchased());
        ASSERT_EQ(records().size(), 1u);
        EXPECT_EQ(records().front()->identity(), identity);
        EXPECT_EQ(purchase->title(), "Молоко 3,2%");
        EXPECT_EQ(purchase->amount(), dec(c.total));
        EXPECT_EQ(purchase->note(), shoppingTag(*milk) + ";budget:B");
        EXPECT_EQ(purchase->date(), at(2025, 3, 12));
        // The tick raised the budget to 190; the edit swaps the old 90 for the new total. With 190
        // typed, 190 - 90 + 190 = 290, which is the starting 100 plus the total.
        EXPECT_EQ(b->spentAmount(), dec("100") + dec(c.total));
    }
}

// An earlier purchase of an item bought again today is history: its edit leaves the item and
// today's purchase alone.
TEST_P(QuickSpending, AnEarlierPurchaseIsEditedAsItsOwnRecord)
{
    FlexibleBudget *b = marchBudget("B", "Еда");
    ShoppingItem *cheese = item("Сыр", dec("350"));
    tick(*cheese);
    // Kept from before the day changes. The pointer stays usable because reconciling clears the
    // tick without deleting the record.
    SpendingRecord *earlier = records().front();
    now = at(2025, 3, 13, 10);
    reconcileShoppingPurchases(store->fetch<ShoppingItem>(), scope());
    // Gives the item a current purchase, so the older record is no longer the one tied to it.
    tick(*cheese);
    ASSERT_EQ(records().size(), 2u);

    saveSpendToday(*earlier, "Сыр на развес", dec("400"), "Еда", QStringLiteral("Еда"), QStringLiteral("B"), true,
                   scope());
    EXPECT_EQ(earlier->amount(), dec("400"));
    EXPECT_EQ(cheese->name(), "Сыр");
    EXPECT_EQ(cheese->totalPrice(), dec("350"));
    EXPECT_EQ(records().back()->amount(), dec("350"));
    // Two purchases make 700, and the edit replaces 350 with 400 in the older one: 700 - 350 + 400
    // = 750.
    EXPECT_EQ(b->spentAmount(), dec("750"));
}

// Google Test registers suites by the name written in the macro, so each alias needs its own line
// here although all three are the same class. A TEST_P suite without one does not run its tests.
// Each test runs once for each value of testZones(), because the start of a day and the question
// of what is due depend on the zone.
INSTANTIATE_TEST_SUITE_P(Zones, ShoppingPurchases, ::testing::ValuesIn(testZones()), ZoneName());
INSTANTIATE_TEST_SUITE_P(Zones, OneTimeMirrors, ::testing::ValuesIn(testZones()), ZoneName());
INSTANTIATE_TEST_SUITE_P(Zones, QuickSpending, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
