#pragma once

#include "model/LedgerScope.h"
#include "platform/Decimal.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tarvelo {

class FlexibleBudget;
class OneTimeTransaction;
class ShoppingItem;
class SpendingLinks;
class SpendingRecord;

/// Writers that keep one spending record in step with a shopping purchase, a one-time
/// expense or a quick spending entry, and charge the budget it names. Stateless.
namespace SpendingMirrors {

/// Records the purchase of a ticked item with a positive total, once per purchase day, and
/// charges the budget of its category.
void recordShoppingPurchase(ShoppingItem &item, const LedgerScope &scope);
/// Removes the item's purchase record and gives its amount back; clears `purchasedAt`.
void removeShoppingSpending(ShoppingItem &item, const LedgerScope &scope);
/// The budget a one-time expense with `note` and `category`, due on `day`, is charged to: the
/// one its note names (none when that one is not running then), else its category's; none
/// when the note marks it unplanned.
FlexibleBudget *oneTimeBudget(const QString &note, const QString &category, const QDateTime &day,
                              const LedgerScope &scope);
/// The note an edit of a one-time expense writes: the `stored` one while it charges the same
/// budget as the `chosen` one, so an edit writes no budget the user did not choose.
QString keptPlanNote(const QString &stored, const QString &chosen, const QString &category, const QDateTime &day,
                     const LedgerScope &scope);
/// Brings the mirror of a one-time transaction in step with it: written in place while it
/// keeps one (and a push requested), none for incomes and future dates.
void syncOneTimeTransaction(OneTimeTransaction &transaction, const LedgerScope &scope);
/// Removes the mirror of a one-time transaction and gives its amount back. Requests a push.
void removeOneTimeSpending(OneTimeTransaction &transaction, const LedgerScope &scope);
/// Gives mirrors to the one-time expenses dated today or earlier that have none (those saved
/// while their day was still ahead).
void syncDueOneTimeMirrors(const LedgerScope &scope);
/// The same over `links`, an index of the spending made before: the mirrors written here
/// each belong to an expense of their own, so the index stays good for the others.
void syncDueOneTimeMirrors(const SpendingLinks &links, const LedgerScope &scope);
/// Applies an edit of the quick spending sheet to an existing record, moving its charge from
/// the budget that took it to the one chosen; a planned choice no budget takes is stored
/// outside the plan.
void saveSpendToday(SpendingRecord &record, const QString &title, const Decimal &amount, const QString &category,
                    const std::optional<QString> &budgetCategory, const std::optional<QString> &budgetTitle,
                    bool isPlanned, const LedgerScope &scope);
/// Records a new spending of the quick spending sheet on the day of `date`, charged to the
/// budget named by `budgetTitle` (else of `budgetCategory`) running that day, or outside the
/// plan when it is not planned or no such budget runs. Requests a push.
SpendingRecord *recordSpendToday(const QString &title, const Decimal &amount, const QString &category,
                                 const std::optional<QString> &budgetCategory,
                                 const std::optional<QString> &budgetTitle, bool isPlanned, const QDateTime &date,
                                 const LedgerScope &scope);

} // namespace SpendingMirrors

} // namespace tarvelo
