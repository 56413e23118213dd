#include "model/SpendingLedger.h"

#include "model/Amounts.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/InstallmentPlan.h"
#include "model/OneTimeTransaction.h"
#include "model/ShoppingItem.h"
#include "model/SpendingRecord.h"
#include "platform/store/ModelContext.h"

namespace tarvelo::SpendingLedger {

namespace {

bool isPurchaseRecordOf(const SpendingRecord &record, const ShoppingItem &item, const Calendar &calendar,
                        const QDateTime &now)
{
    return linksTo(record.note(), shoppingTag(item))
        && calendar.isSameDay(record.date(), item.purchasedAt().value_or(now));
}

// A reserve or installment record deleted as a plain spending record still counts in its
// object's running total; take it out so the month reads unpaid and the totals match.
void lowerMonthlyTotal(const SpendingRecord &record, const LedgerScope &scope)
{
    const std::optional<MonthKey> key = parseMonthKey(record.note());
    if (!key)
        return;
    if (key->kind == MonthKey::Kind::reserve) {
        for (FixedExpense *expense : scope.context.fetch<FixedExpense>()) {
            if (expense->identity() == key->identity) {
                expense->setReservedAmount(positivePart(expense->reservedAmount() - record.amount()));
                return;
            }
        }
    } else {
        for (InstallmentPlan *plan : scope.context.fetch<InstallmentPlan>()) {
            if (plan->identity() == key->identity) {
                plan->setPaidAmount(positivePart(plan->paidAmount() - record.amount()));
                return;
            }
        }
    }
}

} // namespace

SpendingRecord *linkedShoppingRecord(const ShoppingItem &item, const std::vector<SpendingRecord *> &records,
                                     const Calendar &calendar, const QDateTime &now)
{
    for (SpendingRecord *record : records)
        if (isPurchaseRecordOf(*record, item, calendar, now))
            return record;
    return nullptr;
}

SpendingRecord *linkedOneTimeRecord(const OneTimeTransaction &transaction,
                                    const std::vector<SpendingRecord *> &records)
{
    const QString tag = oneTimeTag(transaction);
    for (SpendingRecord *record : records)
        if (linksTo(record->note(), tag))
            return record;
    return nullptr;
}

std::vector<SpendingRecord *> recordsOnDay(const std::vector<SpendingRecord *> &records, const Calendar &calendar,
                                           const QDateTime &now)
{
    std::vector<SpendingRecord *> out;
    for (SpendingRecord *record : records)
        if (calendar.isSameDay(record->date(), now))
            out.push_back(record);
    return out;
}

Decimal plannedSpentOnDay(const std::vector<SpendingRecord *> &records, const Calendar &calendar,
                          const QDateTime &now)
{
    Decimal sum;
    for (const SpendingRecord *record : recordsOnDay(records, calendar, now))
        if (record->isPlanned() && record->category() != reserveCategory)
            sum += record->amount();
    return sum;
}

Decimal spentOnDay(const std::vector<SpendingRecord *> &records, const Calendar &calendar, const QDateTime &now)
{
    Decimal sum;
    for (const SpendingRecord *record : recordsOnDay(records, calendar, now))
        if (record->category() != reserveCategory)
            sum += record->amount();
    return sum;
}

Decimal unplannedSpentBetween(const std::vector<SpendingRecord *> &records, const QDateTime &firstDay,
                              const QDateTime &lastDay, const Calendar &calendar)
{
    const QDateTime start = calendar.startOfDay(firstDay);
    const QDateTime end = calendar.startOfDay(lastDay);
    Decimal sum;
    for (const SpendingRecord *record : records) {
        if (record->isPlanned())
            continue;
        const QDateTime day = calendar.startOfDay(record->date());
        if (start <= day && day <= end)
            sum += record->amount();
    }
    return sum;
}

FlexibleBudget *activeBudgetMatching(const QString &value, const QDateTime &date, BudgetField field,
                                     const LedgerScope &scope)
{
    for (FlexibleBudget *budget : scope.context.fetch<FlexibleBudget>()) {
        const QString &text = field == BudgetField::title ? budget->title() : budget->category();
        if (text == value && budget->runsOn(date, scope.calendar))
            return budget;
    }
    return nullptr;
}

FlexibleBudget *budgetByTitle(const QString &title, const QDateTime &date, const LedgerScope &scope)
{
    return activeBudgetMatching(title, date, BudgetField::title, scope);
}

FlexibleBudget *budgetByCategory(const QString &category, const QDateTime &date, const LedgerScope &scope)
{
    return activeBudgetMatching(category, date, BudgetField::category, scope);
}

FlexibleBudget *budgetByTitleOrCategory(const std::optional<QString> &title, const std::optional<QString> &category,
                                        const QDateTime &date, const LedgerScope &scope)
{
    FlexibleBudget *budget = title ? budgetByTitle(*title, date, scope) : nullptr;
    if (!budget && category)
        budget = budgetByCategory(*category, date, scope);
    return budget;
}

void adjustTaggedBudget(const Decimal &delta, const SpendingRecord &record, const QDateTime &date,
                        const LedgerScope &scope)
{
    if (FlexibleBudget *budget = budgetByTitleOrCategory(budgetNameOf(record.note()), record.budgetCategory(), date, scope))
        budget->setSpentAmount(positivePart(budget->spentAmount() + delta));
}

void deleteSpending(SpendingRecord &record, const LedgerScope &scope)
{
    clearLinkedShoppingPurchase(record, scope);
    deleteLinkedOneTimeTransaction(record, scope);
    adjustTaggedBudget(-record.amount(), record, record.date(), scope);
    lowerMonthlyTotal(record, scope);
    scope.context.remove(&record);
    scope.requestPush();
}

void clearLinkedShoppingPurchase(const SpendingRecord &record, const LedgerScope &scope)
{
    if (!record.note().startsWith(QStringLiteral("shopping-")))
        return;
    for (ShoppingItem *item : scope.context.fetch<ShoppingItem>()) {
        if (item->isPurchased() && isPurchaseRecordOf(record, *item, scope.calendar, scope.now)) {
            item->setIsPurchased(false);
            item->setPurchasedAt(std::nullopt);
            return;
        }
    }
}

void deleteLinkedOneTimeTransaction(const SpendingRecord &record, const LedgerScope &scope)
{
    const std::optional<QString> tag = leadingOneTimeTag(record.note());
    if (!tag)
        return;
    const std::vector<OneTimeTransaction *> transactions = scope.context.fetch<OneTimeTransaction>();
    for (OneTimeTransaction *transaction : transactions) {
        if (oneTimeTag(*transaction) == *tag) {
            scope.context.remove(transaction);
            return;
        }
    }
    // The link names no current transaction (say, one recreated under a new identity):
    // find the expense by what it looks like.
    for (OneTimeTransaction *transaction : transactions) {
        if (!transaction->isIncome() && transaction->title() == record.title()
            && transaction->amount() == record.amount()
            && scope.calendar.isSameDay(transaction->date(), record.date())) {
            scope.context.remove(transaction);
            return;
        }
    }
}

void reconcileShoppingPurchases(const std::vector<ShoppingItem *> &items, const LedgerScope &scope)
{
    const auto untick = [](ShoppingItem &item) {
        item.setIsPurchased(false);
        item.setPurchasedAt(std::nullopt);
    };
    const std::vector<SpendingRecord *> records = scope.context.fetch<SpendingRecord>();
    for (ShoppingItem *item : items)
        if (item->isPurchased() && !linkedShoppingRecord(*item, records, scope.calendar, scope.now))
            untick(*item);

    for (ShoppingItem *item : items) {
        if (!item->isPurchased())
            continue;
        std::optional<QDateTime> day = item->purchasedAt();
        if (!day)
            if (const SpendingRecord *linked = linkedShoppingRecord(*item, records, scope.calendar, scope.now))
                day = linked->date();
        if (!day || !scope.calendar.isSameDay(*day, scope.now))
            untick(*item);
    }
}

} // namespace tarvelo::SpendingLedger
