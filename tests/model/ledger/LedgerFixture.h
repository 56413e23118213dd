#pragma once

#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/InstallmentPlan.h"
#include "model/OneTimeTransaction.h"
#include "model/ShoppingItem.h"
#include "model/SpendingLedger.h"
#include "model/SpendingMirrors.h"
#include "model/SpendingRecord.h"
#include "platform/store/ModelContext.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarvelo::test {

/// Remembers every push request, so a test can check exactly when one is made.
class RecordingPushScheduler final : public PushScheduler {
public:
    void schedulePush(ModelContext &context) override
    {
        ++count;
        lastContext = &context;
    }
    int count = 0;
    ModelContext *lastContext = nullptr;
};

inline Decimal dec(const char *text)
{
    return *Decimal::parse(std::string_view(text));
}

/// A real in-memory store, a calendar in the zone under test, a fixed "now" (12 March 2025,
/// 14:00 local) and a recording push scheduler.
class LedgerTest : public ::testing::TestWithParam<QByteArray> {
protected:
    std::unique_ptr<ModelContext> store = memoryStore();
    Calendar cal = calendarIn(GetParam());
    QDateTime now = cal.date(2025, 3, 12, 14, 0);
    RecordingPushScheduler push;

    [[nodiscard]] LedgerScope scope() { return { .context = *store, .calendar = cal, .now = now, .push = push }; }
    [[nodiscard]] QDateTime at(int y, int m, int d, int h = 0, int mi = 0) const { return cal.date(y, m, d, h, mi); }
    [[nodiscard]] std::vector<SpendingRecord *> records() const { return store->fetch<SpendingRecord>(); }
    [[nodiscard]] SpendingLinks links() const { return SpendingLinks(records()); }

    FlexibleBudget *budget(const QString &title, const QString &category, QDate first, QDate last,
                           const char *spent = "0")
    {
        return store->insert(FlexibleBudget::create({ .title = title,
                                                      .totalAmount = dec("10000"),
                                                      .spentAmount = dec(spent),
                                                      .startDate = cal.startOfDay(first),
                                                      .endDate = cal.startOfDay(last),
                                                      .category = category },
                                                    now));
    }
    /// A budget running through the whole of March 2025.
    FlexibleBudget *marchBudget(const QString &title, const QString &category, const char *spent = "0")
    {
        return budget(title, category, { 2025, 3, 1 }, { 2025, 3, 31 }, spent);
    }

    SpendingRecord *spending(const QString &title, const char *amount, const QDateTime &date, const QString &note,
                             bool isPlanned = true, const QString &category = QStringLiteral("Еда"),
                             std::optional<QString> budgetCategory = std::nullopt)
    {
        return store->insert(SpendingRecord::create({ .title = title,
                                                      .amount = dec(amount),
                                                      .date = date,
                                                      .category = category,
                                                      .budgetCategory = std::move(budgetCategory),
                                                      .isPlanned = isPlanned,
                                                      .note = note },
                                                    now));
    }

    ShoppingItem *item(const QString &name, std::optional<Decimal> total, const QString &category = QStringLiteral("Еда"))
    {
        return store->insert(
            ShoppingItem::create({ .name = name, .totalPrice = std::move(total), .budgetCategory = category }, now));
    }
    /// Ticks an item now, as the shopping screen does, and records the purchase.
    void tick(ShoppingItem &item)
    {
        item.setIsPurchased(true);
        item.setPurchasedAt(now);
        SpendingMirrors::recordShoppingPurchase(item, scope());
    }
    /// Unticks an item, as the shopping screen does, and removes its purchase.
    void untick(ShoppingItem &item)
    {
        item.setIsPurchased(false);
        SpendingMirrors::removeShoppingSpending(item, scope());
    }

    OneTimeTransaction *oneTime(const QString &title, const char *amount, const QDateTime &date,
                                const QString &category, const QString &note, bool isIncome = false)
    {
        return store->insert(OneTimeTransaction::create({ .title = title,
                                                          .amount = dec(amount),
                                                          .date = date,
                                                          .isIncome = isIncome,
                                                          .category = category,
                                                          .note = note },
                                                        now));
    }
};

} // namespace tarvelo::test
