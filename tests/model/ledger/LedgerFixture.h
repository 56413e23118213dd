/*
 * Sets up what the ledger tests share: a store, a fixed local time and short builders for the
 * records that ledger functions work on. Builders insert straight into the store and return a
 * pointer to the stored object, so tests can change it and read it back after a ledger call.
 * Ledger functions get their surroundings through scope(), which bundles the store, the calendar,
 * the current time and the push counter. The lists from records() and links() are fetched anew at
 * each call and show the state of that moment.
 */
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
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarvelo::test {

// Turns a literal into a Decimal without passing through floating point. The text has to be a
// valid number, because the parse result is dereferenced directly.
inline Decimal dec(const char *text)
{
    return *Decimal::parse(std::string_view(text));
}

/// The store world at a fixed "now" (12 March 2025, 14:00 local) in the zone under test.
class LedgerTest : public StoreFixture {
protected:
    LedgerTest() : StoreFixture(2025, 3, 12, 14, 0) {}

    // Read once from the clock when the fixture is built. Tests move to another month by assigning
    // this member, and the next scope() picks it up.
    QDateTime now = clock.now();

    // Passes the fixture's own push counter, so tests can count how many pushes a ledger call
    // asked for.
    [[nodiscard]] LedgerScope scope() { return { .context = *store, .calendar = cal, .now = now, .push = push }; }
    [[nodiscard]] std::vector<SpendingRecord *> records() const { return store->fetch<SpendingRecord>(); }
    [[nodiscard]] SpendingLinks links() const { return SpendingLinks(records()); }

    // Both ends are stored as the start of their local day. The total is fixed at 10000; only the
    // amount already spent can be chosen.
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

    // Inserts a record without booking it, so running totals such as a plan's paid amount stay as
    // the test set them. The note is where a month key goes when a test needs the record tied to
    // an expense or plan.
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

    // Creates an item that is not yet ticked and has no spending; tick() is what records the
    // purchase. The total may be absent.
    ShoppingItem *item(const QString &name, std::optional<Decimal> total, const QString &category = QStringLiteral("Еда"))
    {
        return store->insert(
            ShoppingItem::create({ .name = name, .totalPrice = std::move(total), .budgetCategory = category }, now));
    }
    /// Ticks an item now, as the shopping screen does, and records the purchase.
    void tick(ShoppingItem &item)
    {
        // The item is brought into its purchased state first, so the recording call sees a
        // finished purchase with its time.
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

    // Inserts the transaction alone. A test that wants its mirrored spending has to ask the ledger
    // for it.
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
