#pragma once

#include "model/LedgerScope.h"
#include "model/SpendingLinks.h"
#include "model/SpendingTags.h"
#include "platform/Decimal.h"
#include "platform/store/EntitySpec.h"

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
class ModelContext;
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

/// The object whose copy a spending record is, as its note ties it; at most one is set.
struct RecordOwner {
    OneTimeTransaction *transaction = nullptr; ///< the one-time expense it mirrors
    ShoppingItem *item = nullptr;              ///< the ticked item whose purchase it is
    FixedExpense *expense = nullptr;           ///< the expense whose month's contribution it is
    InstallmentPlan *plan = nullptr;           ///< the plan whose month's payment it is
};
/// The owner of a record: the one-time expense its link names (else the expense that looks
/// like it: same title, amount and day), the item it is the current purchase of (ticked, and
/// the record dated on the purchase day), the expense or plan its month key names. None for a
/// record of its own, one whose owner is gone, or an earlier purchase of an item.
RecordOwner ownerOf(const SpendingRecord &record, const LedgerScope &scope);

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
/// The store's spending records dated at or after `fromMs` (UTC ms), in store order, into `out`
/// (cleared first; a buffer kept between calls spares the allocation). A screen whose queries
/// all look at recent days walks the whole history once here and hands the few records on.
void recordsFrom(const ModelContext &store, qint64 fromMs, std::vector<const SpendingRecord *> &out);
/// The same for the records dated from `fromMs` up to `endMs`, exclusive.
void recordsBetween(const ModelContext &store, qint64 fromMs, qint64 endMs, std::vector<const SpendingRecord *> &out);
/// Unplanned spending dated from the day of `firstDay` to the day of `lastDay`, both included.
Decimal unplannedSpentBetween(const std::vector<SpendingRecord *> &records, const QDateTime &firstDay,
                              const QDateTime &lastDay, const Calendar &calendar);

// ---- Budget lookups (read the store) ----

/// The budgets running on the day of `date`, in input order.
std::vector<FlexibleBudget *> budgetsRunningOn(std::span<FlexibleBudget *const> budgets, const QDateTime &date,
                                               const Calendar &calendar);

/// The budget among `running` (the budgets running on the record's day, in store order) that
/// took the record's amount: of those made no later than the record, the first titled as its
/// budget tag names, else the first of its budget category. None for a record outside the plan,
/// and none when neither matches: a budget made after the record never took it, whatever the
/// record names (one saved planned while no budget ran names its category all the same). A budget
/// or record whose creation time is not known (read from a snapshot without one) is held to no
/// such order.
const FlexibleBudget *chargedBudget(const SpendingRecord &record, std::span<const FlexibleBudget *const> running);
/// The budget that took the record's amount, among the store's budgets running on its day.
FlexibleBudget *takingBudget(const SpendingRecord &record, const LedgerScope &scope);
/// The record counts against the plan: a budget took it, or it is a purchase from the shopping
/// list or a month's contribution or payment, which their list, expense or plan cover. Other
/// spending no budget took is outside the plan, however it is stored (`taken`: chargedBudget).
bool countsInPlan(const SpendingRecord &record, const FlexibleBudget *taken);

/// What the record feeds into running totals, among the records of `scope`: its amount in the
/// spent of the budget that took it (chargedBudget), or, for a month's contribution or payment,
/// in its expense's reserve or its plan's paid amount. What a merge of two devices' data works
/// the totals out from (EntitySpec::feeds).
void feedsOf(const SpendingRecord &record, const FeedScope &scope, std::vector<Feed> &out);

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

/// Moves the spent amount of the budget that took the record (takingBudget) by `delta`, never
/// below 0; a record no budget took moves none.
void adjustTaggedBudget(const Decimal &delta, const SpendingRecord &record, const LedgerScope &scope);
/// Deletes a spending record with everything tied to it: the item's tick, the one-time
/// expense, the budget charge, a reserve's or installment's running total. Requests a push.
void deleteSpending(SpendingRecord &record, const LedgerScope &scope);
/// Unticks the ticked item whose current purchase the record is.
void clearLinkedShoppingPurchase(const SpendingRecord &record, const LedgerScope &scope);
/// Deletes the one-time expense the record mirrors (by link, else by title, amount and day).
void deleteLinkedOneTimeTransaction(const SpendingRecord &record, const LedgerScope &scope);
/// Removes those of `insertedHere` (records a merge of two devices' data carried in beside the
/// other side's) whose link another record of the store holds already: a mirror of the same
/// one-time expense, a purchase of the same item on the same day, a contribution or payment of
/// the same month. Each goes with its charge, as a deletion gives it back, so the budget's or
/// the reserve's or plan's running total comes back to the other side's; the other record stays.
/// Made on both devices apart (a reconcile before the pull came, an item ticked on both), they
/// would otherwise both count. Requests no push; returns how many went.
std::size_t dropDuplicateLinks(std::span<SpendingRecord *const> insertedHere, const LedgerScope &scope);
/// Unticks the items which were ticked on an earlier day, and those with a positive total whose
/// purchase record is gone. Never touches spending records; requests no push.
void reconcileShoppingPurchases(const std::vector<ShoppingItem *> &items, const LedgerScope &scope);
/// The same over `links`, an index of the spending made before.
void reconcileShoppingPurchases(const std::vector<ShoppingItem *> &items, const SpendingLinks &links,
                                const LedgerScope &scope);

} // namespace SpendingLedger

} // namespace tarvelo
