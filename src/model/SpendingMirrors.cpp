// Writers that keep one spending record in step with a shopping purchase, a one-time
// expense or a quick spending entry.
#include "model/SpendingMirrors.h"

#include "model/SpendingLedger.h"

#include "platform/DayGrid.h"
#include "model/FlexibleBudget.h"
#include "model/OneTimeTransaction.h"
#include "model/ShoppingItem.h"
#include "model/SpendingRecord.h"
#include "platform/store/ModelContext.h"

namespace tarvelo::SpendingMirrors {

using namespace SpendingLedger;
using namespace SpendingTags;

namespace {

std::optional<QString> titleOf(const FlexibleBudget *budget)
{
    return budget ? std::optional<QString>(budget->title()) : std::nullopt;
}

void charge(const std::optional<QString> &title, const std::optional<QString> &category, const QDateTime &day,
            const Decimal &amount, const LedgerScope &scope)
{
    if (FlexibleBudget *budget = budgetByTitleOrCategory(title, category, day, scope))
        budget->setSpentAmount(budget->spentAmount() + amount);
}

void deleteWithCharge(SpendingRecord &record, const LedgerScope &scope)
{
    adjustTaggedBudget(-record.amount(), record, record.date(), scope);
    scope.context.remove(&record);
}

/// Writes the mirror of a one-time transaction that has none: nothing for incomes and
/// future dates.
void writeOneTimeMirror(OneTimeTransaction &transaction, const LedgerScope &scope)
{
    if (transaction.isIncome())
        return;
    const QDateTime day = scope.calendar.startOfDay(transaction.date());
    if (day > scope.today())
        return;

    const QString tag = oneTimeTag(transaction);
    if (hasUnplannedMark(transaction.note())) {
        scope.context.insert(SpendingRecord::create(
            {
                .title = transaction.title(),
                .amount = transaction.amount(),
                .date = day,
                .category = transaction.category(),
                .budgetCategory = std::nullopt,
                .isPlanned = false,
                .note = tag,
            },
            scope.now));
        scope.requestPush();
        return;
    }

    const FlexibleBudget *budget = nullptr;
    const std::optional<QString> name = budgetNameOf(transaction.note());
    if (name && !name->isEmpty()) {
        // A named budget that is not running that day is not replaced by the category's.
        budget = budgetByTitle(*name, day, scope);
    } else {
        const QString &category = transaction.category();
        budget = budgetByCategory(category == u"Покупки" ? QStringLiteral("Еда") : category, day, scope);
    }
    scope.context.insert(SpendingRecord::create(
        {
            .title = transaction.title(),
            .amount = transaction.amount(),
            .date = day,
            .category = transaction.category(),
            .budgetCategory = budget ? std::optional<QString>(budget->category()) : std::nullopt,
            .isPlanned = budget != nullptr,
            .note = appendBudgetTag(tag, titleOf(budget)),
        },
        scope.now));
    if (budget)
        charge(budget->title(), budget->category(), day, transaction.amount(), scope);
    scope.requestPush();
}

} // namespace

void recordShoppingPurchase(ShoppingItem &item, const LedgerScope &scope)
{
    if (!item.isPurchased())
        return;
    const std::optional<Decimal> amount = item.totalPrice();
    if (!amount || amount->signum() <= 0)
        return;
    if (linkedShoppingRecord(item, SpendingLinks(scope.context.fetch<SpendingRecord>()), scope.calendar, scope.now))
        return;

    const QDateTime day = scope.calendar.startOfDay(item.purchasedAt().value_or(scope.now));
    const FlexibleBudget *budget = budgetByCategory(item.budgetCategory(), day, scope);
    scope.context.insert(SpendingRecord::create(
        {
            .title = item.name(),
            .amount = *amount,
            .date = day,
            .category = item.budgetCategory(),
            .budgetCategory = item.budgetCategory(),
            .isPlanned = true,
            .note = appendBudgetTag(shoppingTag(item), titleOf(budget)),
        },
        scope.now));
    charge(titleOf(budget), item.budgetCategory(), day, *amount, scope);
    scope.requestPush();
}

void removeShoppingSpending(ShoppingItem &item, const LedgerScope &scope)
{
    SpendingRecord *record = linkedShoppingRecord(item, SpendingLinks(scope.context.fetch<SpendingRecord>()),
                                                  scope.calendar, scope.now);
    if (!record)
        return;
    deleteWithCharge(*record, scope);
    item.setPurchasedAt(std::nullopt);
    scope.requestPush();
}

void syncOneTimeTransaction(OneTimeTransaction &transaction, const LedgerScope &scope)
{
    // The mirror is always rebuilt from scratch.
    if (SpendingRecord *old = linkedOneTimeRecord(transaction, SpendingLinks(scope.context.fetch<SpendingRecord>())))
        deleteWithCharge(*old, scope);
    writeOneTimeMirror(transaction, scope);
}

void removeOneTimeSpending(OneTimeTransaction &transaction, const LedgerScope &scope)
{
    if (SpendingRecord *record = linkedOneTimeRecord(transaction, SpendingLinks(scope.context.fetch<SpendingRecord>())))
        deleteWithCharge(*record, scope);
    scope.requestPush();
}

void syncDueOneTimeMirrors(const LedgerScope &scope)
{
    const SpendingLinks links(scope.context.fetch<SpendingRecord>());
    // Due means dated before tomorrow starts; an undated one is left to the writer's own check.
    const qint64 tomorrow = DayGrid::between(scope.calendar, scope.now, scope.now).endMs();
    for (OneTimeTransaction *transaction : scope.context.fetch<OneTimeTransaction>()) {
        const QDateTime &date = transaction->date();
        if (!transaction->isIncome() && (!date.isValid() || date.toMSecsSinceEpoch() < tomorrow)
            && !linkedOneTimeRecord(*transaction, links))
            writeOneTimeMirror(*transaction, scope);
    }
}

void saveSpendToday(SpendingRecord &record, const QString &title, const Decimal &amount, const QString &category,
                    const std::optional<QString> &budgetCategory, const std::optional<QString> &budgetTitle,
                    bool isPlanned, const LedgerScope &scope)
{
    const QDateTime day = scope.calendar.startOfDay(record.date());
    const bool wasPlanned = record.isPlanned();
    if (wasPlanned)
        adjustTaggedBudget(-record.amount(), record, day, scope);
    const QString clean = storedNoteBase(record.note());

    record.setTitle(title);
    record.setAmount(amount);
    record.setCategory(category);
    record.setBudgetCategory(budgetCategory);
    record.setIsPlanned(isPlanned);
    if (isPlanned) {
        record.setNote(appendBudgetTag(clean, budgetTitle));
        charge(budgetTitle, budgetCategory, day, amount, scope);
    } else if (wasPlanned) {
        record.setNote(composeNote(clean, std::nullopt, false));
    }
    // A spending that was outside the plan already keeps its note as written.
    scope.requestPush();
}

SpendingRecord *recordSpendToday(const QString &title, const Decimal &amount, const QString &category,
                                 const std::optional<QString> &budgetCategory,
                                 const std::optional<QString> &budgetTitle, bool isPlanned, const QDateTime &date,
                                 const LedgerScope &scope)
{
    const QDateTime day = scope.calendar.startOfDay(date);
    SpendingRecord *record = scope.context.insert(SpendingRecord::create(
        SpendingRecord::Init {
            .title = title,
            .amount = amount,
            .date = day,
            .category = category,
            .budgetCategory = budgetCategory,
            .isPlanned = isPlanned,
            .note = appendBudgetTag(QString(), budgetTitle),
        },
        scope.now));
    charge(budgetTitle, budgetCategory, day, amount, scope);
    scope.requestPush();
    return record;
}

} // namespace tarvelo::SpendingMirrors
