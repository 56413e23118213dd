#pragma once

#include "model/LedgerScope.h"
#include "model/SpendingLinks.h"
#include "model/SpendingTags.h"
#include "platform/Decimal.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace tarvelo {

class DayGrid;
class FixedExpense;
class FlexibleBudget;
class InstallmentPlan;
class OneTimeTransaction;
class Record;
class ShoppingItem;
class SpendingRecord;

/// Writes and reads the spending records that mirror every outflow, and keeps the running
/// totals of budgets, reserves and installment plans in step with them. Stateless: lookups
/// take the first match in store order. Links are found through a `SpendingLinks` index and
/// days through bounds computed once, so no operation walks the spending more than once.
namespace SpendingLedger {

// ---- Link finders (pure) ----

/// The purchase record of a ticked item: linked to "shopping-<id>" and dated on the item's
/// purchase day (`purchasedAt`, or the day of `now` when absent). Records of earlier
/// purchases stay as history and are not it.
SpendingRecord *linkedShoppingRecord(const ShoppingItem &item, const SpendingLinks &links,
                                     const Calendar &calendar, const QDateTime &now);
/// The first record linked to "onetime-<id>" of the transaction.
SpendingRecord *linkedOneTimeRecord(const OneTimeTransaction &transaction, const SpendingLinks &links);

// ---- Day and window queries (pure) ----

/// The spending of one day, gathered in one walk over the records.
struct DaySpending {
    std::vector<const SpendingRecord *> records; ///< dated on the day, in input order
    Decimal planned;                             ///< planned spending, reserve contributions left out
    Decimal spent;                               ///< all spending, reserve contributions left out
};
/// The records of the day of `now` and their sums.
DaySpending spendingOnDay(std::span<const SpendingRecord *const> records, const Calendar &calendar,
                          const QDateTime &now);
/// The records dated on the day of `now`, in input order.
std::vector<SpendingRecord *> recordsOnDay(const std::vector<SpendingRecord *> &records, const Calendar &calendar,
                                           const QDateTime &now);
/// Today's planned spending, reserve contributions left out.
Decimal plannedSpentOnDay(const std::vector<SpendingRecord *> &records, const Calendar &calendar,
                          const QDateTime &now);
/// Today's spending, planned and unplanned, reserve contributions left out.
Decimal spentOnDay(const std::vector<SpendingRecord *> &records, const Calendar &calendar, const QDateTime &now);
/// The records dated at or after `fromMs` (UTC ms), in input order, into `out` (cleared first;
/// a buffer kept between calls spares the allocation). A screen whose queries all look at
/// recent days walks the whole history once here and hands the few records on.
void recordsFrom(std::span<Record *const> records, qint64 fromMs, std::vector<const SpendingRecord *> &out);
/// Unplanned spending dated from the day of `firstDay` to the day of `lastDay`, both included.
Decimal unplannedSpentBetween(const std::vector<SpendingRecord *> &records, const QDateTime &firstDay,
                              const QDateTime &lastDay, const Calendar &calendar);

// ---- Budget lookups (read the store) ----

/// The budgets running on the day of `date`, in input order.
std::vector<FlexibleBudget *> budgetsRunningOn(std::span<FlexibleBudget *const> budgets, const QDateTime &date,
                                               const Calendar &calendar);

/// Which text of a budget a lookup compares.
enum class BudgetField { title, category };
/// The first budget whose field equals `value` and whose days include the day of `date`.
FlexibleBudget *activeBudgetMatching(const QString &value, const QDateTime &date, BudgetField field,
                                     const LedgerScope &scope);
/// The first budget titled `title` running on the day of `date`.
FlexibleBudget *budgetByTitle(const QString &title, const QDateTime &date, const LedgerScope &scope);
/// The first budget of `category` running on the day of `date`.
FlexibleBudget *budgetByCategory(const QString &category, const QDateTime &date, const LedgerScope &scope);
/// The budget titled `title` running on the day of `date`; when there is no title or no such
/// budget, the one of `category`.
FlexibleBudget *budgetByTitleOrCategory(const std::optional<QString> &title, const std::optional<QString> &category,
                                        const QDateTime &date, const LedgerScope &scope);

// ---- Store operations ----

/// Moves the spent amount of the record's budget (named in its note, else of its budget
/// category, running on the day of `date`) by `delta`, never below 0.
void adjustTaggedBudget(const Decimal &delta, const SpendingRecord &record, const QDateTime &date,
                        const LedgerScope &scope);
/// Deletes a spending record with everything tied to it: the item's tick, the one-time
/// expense, the budget charge, a reserve's or installment's running total. Requests a push.
void deleteSpending(SpendingRecord &record, const LedgerScope &scope);
/// Unticks the ticked item whose current purchase the record is.
void clearLinkedShoppingPurchase(const SpendingRecord &record, const LedgerScope &scope);
/// Deletes the one-time expense the record mirrors (by link, else by title, amount and day).
void deleteLinkedOneTimeTransaction(const SpendingRecord &record, const LedgerScope &scope);
/// Unticks the items which were ticked on an earlier day, and those with a positive total whose
/// purchase record is gone. Never touches spending records; requests no push.
void reconcileShoppingPurchases(const std::vector<ShoppingItem *> &items, const LedgerScope &scope);

// ---- Purchases, one-time mirrors, quick spending ----

/// Records the purchase of a ticked item with a positive total, once per purchase day, and
/// charges the budget of its category.
void recordShoppingPurchase(ShoppingItem &item, const LedgerScope &scope);
/// Removes the item's purchase record and gives its amount back; clears `purchasedAt`.
void removeShoppingSpending(ShoppingItem &item, const LedgerScope &scope);
/// Rebuilds the mirror of a one-time transaction: none for incomes and future dates.
void syncOneTimeTransaction(OneTimeTransaction &transaction, const LedgerScope &scope);
/// Removes the mirror of a one-time transaction and gives its amount back. Requests a push.
void removeOneTimeSpending(OneTimeTransaction &transaction, const LedgerScope &scope);
/// Gives mirrors to the one-time expenses dated today or earlier that have none (those saved
/// while their day was still ahead).
void syncDueOneTimeMirrors(const LedgerScope &scope);
/// Applies an edit of the quick spending sheet to an existing record, moving its charge
/// between budgets.
void saveSpendToday(SpendingRecord &record, const QString &title, const Decimal &amount, const QString &category,
                    const std::optional<QString> &budgetCategory, const std::optional<QString> &budgetTitle,
                    bool isPlanned, const LedgerScope &scope);
/// Records a new spending of the quick spending sheet on the day of `date`, charged to the
/// budget named by `budgetTitle` (else of `budgetCategory`) running that day. Requests a push.
SpendingRecord *recordSpendToday(const QString &title, const Decimal &amount, const QString &category,
                                 const std::optional<QString> &budgetCategory,
                                 const std::optional<QString> &budgetTitle, bool isPlanned, const QDateTime &date,
                                 const LedgerScope &scope);

// ---- Reserves and installments ----

/// A reserve contribution is recorded for the month of `now`.
bool isReservePaid(const FixedExpense &expense, const SpendingLinks &links, const Calendar &calendar,
                   const QDateTime &now);
/// An installment payment is recorded for the month of `now`.
bool isInstallmentPaid(const InstallmentPlan &plan, const SpendingLinks &links, const Calendar &calendar,
                       const QDateTime &now);
/// Records this month's reserve contribution: the custom amount, else the expense's monthly
/// reserve, else the suggested one; capped at what is still to reserve; once a month.
void addReserveContribution(FixedExpense &expense, const std::optional<Decimal> &custom, const LedgerScope &scope);
/// Records this month's installment payment: the custom amount, else the monthly payment;
/// capped at what is still owed; once a month.
void addInstallmentPayment(InstallmentPlan &plan, const std::optional<Decimal> &custom, const LedgerScope &scope);
/// Takes this month's reserve contribution back.
void undoReserveContribution(FixedExpense &expense, const LedgerScope &scope);
/// Takes this month's installment payment back.
void undoInstallmentPayment(InstallmentPlan &plan, const LedgerScope &scope);
/// Undoes this month's contribution when there is one, else adds it.
void toggleReserveContribution(FixedExpense &expense, const std::optional<Decimal> &custom,
                               const LedgerScope &scope);
/// Undoes this month's payment when there is one, else adds it.
void toggleInstallmentPayment(InstallmentPlan &plan, const std::optional<Decimal> &custom,
                              const LedgerScope &scope);
/// The plan's payments, newest first (stable for equal dates).
std::vector<SpendingRecord *> installmentPayments(const InstallmentPlan &plan, const SpendingLinks &links);
/// Deletes one payment of the plan's history and lowers its paid amount, never below 0.
void deleteInstallmentPayment(SpendingRecord &record, InstallmentPlan &plan, const LedgerScope &scope);

} // namespace SpendingLedger

} // namespace tarvelo
