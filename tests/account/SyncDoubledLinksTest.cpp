#include "account/SyncWorld.h"

#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/InstallmentPlan.h"
#include "model/OneTimeTransaction.h"
#include "model/SpendingMirrors.h"
#include "model/SpendingMonths.h"
#include "model/SpendingRecord.h"
#include "model/SpendingTags.h"
#include "support/StoreFixture.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>

// A spending record that stands for something (a one-time expense's mirror, an item's purchase,
// a month's contribution or payment) made on two devices apart, each under an identity of its
// own: once their data are merged, the household keeps one of them and its running total counts
// it once, on both devices.

namespace tarvelo {
namespace {

using test::Device;
using test::outcomeText;

enum class Link { OneTimeMirror, Purchase, ReserveMonth, InstallmentMonth };
/// When the second device makes its own: before it pulls the first one's (its push then meets
/// a conflict, and the merge takes the server's data), or while its pull writes the new store.
enum class Made { BeforeItsPull, WhileItsPullWrites };

struct LinkCase {
    Link link;
    Made made;
};

std::string linkCaseName(const ::testing::TestParamInfo<LinkCase> &info)
{
    static const char *const links[] = { "OneTimeMirror", "Purchase", "ReserveMonth", "InstallmentMonth" };
    static const char *const made[] = { "BeforeItsPull", "WhileItsPullWrites" };
    return std::string(links[int(info.param.link)]) + '_' + made[int(info.param.made)];
}

const QString foodBudget = QStringLiteral("Еда");

class DoubledLinks : public ::testing::TestWithParam<LinkCase> {
protected:
    test::LoopbackAccountServer server;
    Calendar cal = test::calendarIn("Europe/Moscow");
    // The household is made the day before; both devices book on the morning of the next day.
    FixedClock clock { cal.date(2026, 3, 9, 18, 0) };
    mutable test::CountingPush push;
    std::unique_ptr<Device> first;
    std::unique_ptr<Device> second;

    void SetUp() override
    {
        for (const char *id : { "7", "8" })
            server.addAccount(test::syncAccount(QLatin1String(id)));
        server.addMember(QStringLiteral("7"), QStringLiteral("8"), true, true, true);
        first = std::make_unique<Device>(server, QStringLiteral("7"), clock);
        second = std::make_unique<Device>(server, QStringLiteral("8"), clock);
        for (Device *device : { first.get(), second.get() })
            device->sync().setCalendarForTesting(cal);

        // What both devices hold: a budget, a one-time expense due tomorrow (saved while its day
        // was ahead, so no mirror yet), a priced item, a fixed expense with a reserve, a plan.
        ModelContext &store = *first->store;
        const QDateTime now = clock.now();
        store.insert(FlexibleBudget::create({ .title = foodBudget, .totalAmount = Decimal(20000), .spentAmount = Decimal(300),
                                              .startDate = cal.addingDays(-9, now), .endDate = cal.addingDays(20, now),
                                              .category = foodBudget },
                                            now));
        store.insert(OneTimeTransaction::create({ .title = QStringLiteral("Торт"), .amount = Decimal(1200),
                                                  .date = cal.startOfDay(cal.addingDays(1, now)), .category = foodBudget },
                                                now));
        store.insert(ShoppingItem::create({ .name = QStringLiteral("Сыр"), .totalPrice = Decimal(700),
                                            .budgetCategory = foodBudget },
                                          now));
        store.insert(FixedExpense::create({ .title = QStringLiteral("Аренда"), .amount = Decimal(30000),
                                            .dayOfMonth = 25, .monthlyReserveEnabled = true,
                                            .monthlyReserveAmount = Decimal(5000), .reservedAmount = Decimal(10000) },
                                          now));
        store.insert(InstallmentPlan::create({ .title = QStringLiteral("Телефон"), .monthlyPayment = Decimal(2000),
                                               .totalAmount = Decimal(24000), .paidAmount = Decimal(4000),
                                               .startDate = cal.addingDays(-60, now),
                                               .endDate = cal.addingDays(300, now) },
                                             now));
        // Earlier bookings of the same sources stay as history: a purchase of the item days ago,
        // last month's contribution and payment.
        const LedgerScope earlier { .context = store, .calendar = cal, .now = cal.addingDays(-20, now), .push = push };
        ShoppingItem &item = *store.fetch<ShoppingItem>().front();
        item.setIsPurchased(true);
        item.setPurchasedAt(earlier.now);
        SpendingMirrors::recordShoppingPurchase(item, earlier);
        item.setIsPurchased(false);
        item.setPurchasedAt(std::nullopt);
        SpendingMonths::addReserveContribution(*store.fetch<FixedExpense>().front(), Decimal(5000), earlier);
        SpendingMonths::addInstallmentPayment(*store.fetch<InstallmentPlan>().front(), std::nullopt, earlier);
        ASSERT_EQ(store.fetch<SpendingRecord>().size(), 3u);
        const test::SyncOutcome pushed = first->syncNow();
        ASSERT_FALSE(pushed) << outcomeText(pushed).toStdString();
        const test::SyncOutcome pulled = second->pull(false);
        ASSERT_FALSE(pulled) << outcomeText(pulled).toStdString();
        ASSERT_EQ(second->store->fetch<FlexibleBudget>().size(), 1u);
        ASSERT_FALSE(second->sync().hasPendingChanges());
        clock.advanceSeconds(15 * 3600); // the next morning
    }

    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }

    [[nodiscard]] LedgerScope scopeOf(Device &device) const
    {
        return { .context = *device.store, .calendar = cal, .now = clock.now(), .push = push };
    }

    /// Makes the linked record as the app makes it on `device`.
    void make(Device &device) const
    {
        const LedgerScope scope = scopeOf(device);
        switch (GetParam().link) {
        case Link::OneTimeMirror:
            SpendingMirrors::syncDueOneTimeMirrors(scope); // as a launch's reconcile does
            break;
        case Link::Purchase: {
            ShoppingItem *item = device.store->fetch<ShoppingItem>().front();
            item->setIsPurchased(true);
            item->setPurchasedAt(scope.now);
            SpendingMirrors::recordShoppingPurchase(*item, scope);
            break;
        }
        case Link::ReserveMonth:
            SpendingMonths::addReserveContribution(*device.store->fetch<FixedExpense>().front(), Decimal(5000), scope);
            break;
        case Link::InstallmentMonth:
            SpendingMonths::addInstallmentPayment(*device.store->fetch<InstallmentPlan>().front(), std::nullopt, scope);
            break;
        }
    }

    /// The records that stand for the link.
    [[nodiscard]] QStringList linked(const Device &device) const
    {
        const ModelContext &store = *device.store;
        QString tag;
        switch (GetParam().link) {
        case Link::OneTimeMirror:
            tag = SpendingTags::oneTimeTag(*store.fetch<OneTimeTransaction>().front());
            break;
        case Link::Purchase:
            tag = SpendingTags::shoppingTag(*store.fetch<ShoppingItem>().front());
            break;
        case Link::ReserveMonth:
            tag = SpendingTags::reserveKey(*store.fetch<FixedExpense>().front(), clock.now(), cal);
            break;
        case Link::InstallmentMonth:
            tag = SpendingTags::installmentKey(*store.fetch<InstallmentPlan>().front(), clock.now(), cal);
            break;
        }
        // An item's purchases of other days are its history.
        const bool today = GetParam().link == Link::Purchase;
        QStringList identities;
        for (const SpendingRecord *record : store.fetch<SpendingRecord>())
            if (SpendingTags::linksTo(record->note(), tag) && (!today || cal.isSameDay(record->date(), clock.now())))
                identities << record->identity();
        return identities;
    }

    /// The running totals: the budget's spent, the reserve, what the plan has paid.
    [[nodiscard]] static std::vector<Decimal> totals(const Device &device)
    {
        const ModelContext &store = *device.store;
        return { store.fetch<FlexibleBudget>().front()->spentAmount(),
                 store.fetch<FixedExpense>().front()->reservedAmount(),
                 store.fetch<InstallmentPlan>().front()->paidAmount() };
    }

    /// The second device books what `book` makes at the moment of the case, and then its data
    /// and the server's are one: a push that meets the first device's, or a pull and a push.
    void bookOnSecond(const std::function<void()> &book)
    {
        if (GetParam().made == Made::BeforeItsPull) {
            book();
            // Its push meets the first one's; the merge takes the server's data.
            const test::SyncOutcome synced = second->syncNow();
            ASSERT_FALSE(synced) << outcomeText(synced).toStdString();
            return;
        }
        // Its pull writes the first one's data into a new store while it books its own.
        test::Hold writing;
        second->store->setFaultHookForTesting([&writing](int index, bool commit) {
            if (index == 0 && !commit)
                writing.hit();
            return false;
        });
        writing.arm();
        test::Completion<test::SyncOutcome> pulled;
        second->sync().pullSnapshot(*second->store, true, pulled.callback());
        ASSERT_TRUE(writing.waitUntilHolding());
        book();
        writing.release();
        ASSERT_TRUE(pulled.wait());
        second->store->setFaultHookForTesting({});
        ASSERT_FALSE(*pulled.value) << outcomeText(*pulled.value).toStdString();
        const test::SyncOutcome synced = second->syncNow();
        ASSERT_FALSE(synced) << outcomeText(synced).toStdString();
    }

    /// A spending of the second device's own, charged to the budget beside the linked record.
    void spendOwn(Device &device) const
    {
        SpendingMirrors::recordSpendToday(QStringLiteral("Хлеб"), Decimal(50), foodBudget, foodBudget, foodBudget, true, clock.now(),
                                          scopeOf(device));
    }
};

TEST_P(DoubledLinks, AreOneOnBothDevicesAndCountedOnce)
{
    make(*first);
    const test::SyncOutcome pushed = first->syncNow();
    ASSERT_FALSE(pushed) << outcomeText(pushed).toStdString();
    const QStringList kept = linked(*first);
    ASSERT_EQ(kept.size(), 1);
    std::vector<Decimal> expected = totals(*first);
    // The second device's own spending goes on top of the first one's charges, and only it.
    expected[0] += Decimal(50);

    bookOnSecond([this, &kept] {
        make(*second);
        spendOwn(*second);
        ASSERT_EQ(linked(*second).size(), 1);
        ASSERT_NE(linked(*second), kept);
    });
    EXPECT_EQ(linked(*second), kept) << "the second device keeps the first one's record alone";
    EXPECT_EQ(totals(*second), expected);
    EXPECT_FALSE(second->sync().hasPendingChanges());

    const test::SyncOutcome again = first->pull(false);
    ASSERT_FALSE(again) << outcomeText(again).toStdString();
    EXPECT_EQ(linked(*first), kept) << "and so does the first, from the server";
    EXPECT_EQ(totals(*first), expected);
    second->restart();
    EXPECT_EQ(linked(*second), kept) << "after a restart";
    EXPECT_EQ(totals(*second), expected);
}

// A record made on one device alone stays through the merge, beside the earlier bookings of the
// same source, and is counted once.
TEST_P(DoubledLinks, MadeOnOneDeviceAloneStays)
{
    test::addItem(*first->store, QStringLiteral("Хлеб"), clock); // anything, so the pushes meet
    const test::SyncOutcome pushed = first->syncNow();
    ASSERT_FALSE(pushed) << outcomeText(pushed).toStdString();
    const std::vector<Decimal> before = totals(*second);
    QStringList made;
    std::vector<Decimal> booked;
    bookOnSecond([this, &made, &booked] {
        make(*second);
        made = linked(*second);
        booked = totals(*second);
    });
    ASSERT_EQ(made.size(), 1);
    ASSERT_NE(booked, before);
    EXPECT_EQ(linked(*second), made);
    EXPECT_EQ(totals(*second), booked);
    const test::SyncOutcome again = first->pull(false);
    ASSERT_FALSE(again) << outcomeText(again).toStdString();
    EXPECT_EQ(linked(*first), made);
    EXPECT_EQ(totals(*first), booked);
}

std::vector<LinkCase> everyLinkCase()
{
    std::vector<LinkCase> cases;
    for (Link link : { Link::OneTimeMirror, Link::Purchase, Link::ReserveMonth, Link::InstallmentMonth })
        for (Made made : { Made::BeforeItsPull, Made::WhileItsPullWrites })
            cases.push_back({ link, made });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, DoubledLinks, ::testing::ValuesIn(everyLinkCase()), linkCaseName);

} // namespace
} // namespace tarvelo
