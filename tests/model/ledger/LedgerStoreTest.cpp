/*
 * Checks two things around the ledger's scope: that changes get into a store file when the turn
 * ends, and where push requests go. The first test books and deletes purchases, closes the store
 * and opens the same path again to see what was kept. The second leaves the scope's push unset and
 * switches the shared scheduler on and off around the calls.
 */
#include "model/ledger/LedgerFixture.h"

#include <QTemporaryDir>

namespace tarvelo::test {
namespace {

using namespace SpendingLedger;
using namespace SpendingMirrors;

TEST(LedgerStore, WritesReachTheStoreFileAtTheEndOfTheTurn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ledger.store"));
    const Calendar cal = calendarIn("Europe/Moscow");
    const QDateTime now = cal.date(2025, 3, 12, 14);
    // Kept outside the block because the item pointers do not outlive the store; the identity is
    // enough to find the item again.
    QString itemId;
    {
        auto store = ModelContext::open(path, modelSchema());
        CountingPush push;
        const LedgerScope scope { .context = *store, .calendar = cal, .now = now, .push = push };
        FlexibleBudget *b = store->insert(FlexibleBudget::create(
            { .title = "B", .totalAmount = dec("1000"), .startDate = cal.date(2025, 3, 1),
              .endDate = cal.date(2025, 3, 31), .category = "Еда" },
            now));
        ShoppingItem *cheese = store->insert(
            ShoppingItem::create({ .name = "Сыр", .totalPrice = dec("350"), .budgetCategory = "Еда" }, now));
        ShoppingItem *milk = store->insert(
            ShoppingItem::create({ .name = "Молоко", .totalPrice = dec("90"), .budgetCategory = "Еда" }, now));
        for (ShoppingItem *item : { cheese, milk }) {
            item->setIsPurchased(true);
            item->setPurchasedAt(now);
            recordShoppingPurchase(*item, scope);
        }
        endTurn();
        // The first record is the cheese. Deleting it takes 350 from the 440 spent, which leaves
        // the milk's 90, and also unticks the cheese, as the reopened store shows.
        deleteSpending(*store->fetch<SpendingRecord>().front(), scope);
        EXPECT_EQ(b->spentAmount(), dec("90"));
        itemId = cheese->identity();
        endTurn();
        // No save is called in this test, so a store without pending changes means that the end of
        // the turn wrote them.
        EXPECT_FALSE(store->hasChanges());
    }
    auto reopened = ModelContext::open(path, modelSchema());
    ASSERT_EQ(reopened->fetch<SpendingRecord>().size(), 1u);
    EXPECT_EQ(reopened->fetch<SpendingRecord>().front()->title(), "Молоко");
    EXPECT_EQ(reopened->fetch<FlexibleBudget>().front()->spentAmount(), dec("90"));
    EXPECT_FALSE(reopened->find<ShoppingItem>(itemId)->isPurchased());
}

TEST(LedgerStore, ScopesSendPushesToTheSharedSchedulerUnlessGivenOne)
{
    auto store = memoryStore();
    const Calendar cal = calendarIn("Europe/Moscow");
    const QDateTime now = cal.date(2025, 3, 12, 14);
    OneTimeTransaction *t = store->insert(OneTimeTransaction::create({ .title = "Кино", .amount = dec("500"), .date = now }, now));

    removeOneTimeSpending(*t, { .context = *store, .calendar = cal, .now = now }); // nothing installed: no-op

    CountingPush shared;
    PushScheduler::setShared(&shared);
    removeOneTimeSpending(*t, { .context = *store, .calendar = cal, .now = now });
    // Uninstalled before the last call, and before the local counter goes out of scope. Of the
    // three removals only the middle one may be counted.
    PushScheduler::setShared(nullptr);
    removeOneTimeSpending(*t, { .context = *store, .calendar = cal, .now = now });
    EXPECT_EQ(shared.requests, 1);
    // The request also has to name the store it came from.
    EXPECT_EQ(shared.last, store.get());
}

} // namespace
} // namespace tarvelo::test
