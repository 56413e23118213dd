// Writers that keep one spending record in step with a shopping purchase, a one-time
// expense or a quick spending entry.
#include "model/SpendingMirrors.h"

#include "model/SpendingLedger.h"
#include "model/SpendingMonths.h"

#include "platform/DayGrid.h"
#include "model/Amounts.h"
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
    adjustTaggedBudget(-record.amount(), record, scope);
    scope.context.remove(&record);
}

/// Moves a kept record's charge from the budget that took it to `to` (none: to no budget), for
/// `amount`; a budget that stays is moved by the difference alone, so an unchanged amount of
/// many places leaves it exactly as it was. Call it before the record's fields change.
void moveCharge(SpendingRecord &record, FlexibleBudget *to, const Decimal &amount, const LedgerScope &scope)
{
    FlexibleBudget *was = takingBudget(record, scope);
    if (was && was == to) {
        if (const Decimal change = amount - record.amount(); !change.isZero())
            was->setSpentAmount(positivePart(was->spentAmount() + change));
        return;
    }
    if (was)
        was->setSpentAmount(positivePart(was->spentAmount() - record.amount()));
    if (!to)
        return;
    to->setSpentAmount(to->spentAmount() + amount);
    // A budget made after the record reads as never having taken it; from now on it has. A
    // record whose making is not known is held to no order and keeps it so.
    if (record.createdAt().isValid() && to->createdAt() > record.createdAt())
        record.setCreatedAt(std::max(scope.now, to->createdAt()));
}

/// Sets a field only when it differs, so an edit that keeps it writes nothing there.
template <class R, class T> void update(R &record, const T &(R::*get)() const, void (R::*set)(T), const T &value)
{
    if ((record.*get)() != value)
        (record.*set)(value);
}

/// What a record kept in step with its source holds, and the budget it charges.
struct Mirror {
    SpendingRecord::Init fields;
    const FlexibleBudget *budget = nullptr;
};

/// Charges the mirror's budget (as found again by its title, else its category) with its amount.
void chargeMirror(const Mirror &mirror, const LedgerScope &scope)
{
    if (mirror.budget)
        charge(mirror.budget->title(), mirror.budget->category(), mirror.fields.date, mirror.fields.amount, scope);
}

void insertMirror(const Mirror &mirror, const LedgerScope &scope)
{
    scope.context.insert(SpendingRecord::create(mirror.fields, scope.now));
    chargeMirror(mirror, scope);
}

/// Writes the mirror onto the record that holds it now: the record keeps its identity, its old
/// charge is given back and the new one taken (moveCharge). Only what differs is written.
void rewriteMirror(SpendingRecord &record, const Mirror &mirror, const LedgerScope &scope)
{
    FlexibleBudget *will = mirror.budget ? budgetByTitleOrCategory(mirror.budget->title(), mirror.budget->category(),
                                                                   mirror.fields.date, scope)
                                         : nullptr;
    moveCharge(record, will, mirror.fields.amount, scope);
    const SpendingRecord::Init &f = mirror.fields;
    update(record, &SpendingRecord::title, &SpendingRecord::setTitle, f.title);
    update(record, &SpendingRecord::amount, &SpendingRecord::setAmount, f.amount);
    update(record, &SpendingRecord::date, &SpendingRecord::setDate, f.date);
    update(record, &SpendingRecord::category, &SpendingRecord::setCategory, f.category);
    update(record, &SpendingRecord::budgetCategory, &SpendingRecord::setBudgetCategory, f.budgetCategory);
    update(record, &SpendingRecord::isPlanned, &SpendingRecord::setIsPlanned, f.isPlanned);
    update(record, &SpendingRecord::note, &SpendingRecord::setNote, f.note);
}

/// The mirror a one-time transaction should have: none for incomes and future dates.
std::optional<Mirror> oneTimeMirror(const OneTimeTransaction &transaction, const LedgerScope &scope)
{
    if (transaction.isIncome())
        return std::nullopt;
    const QDateTime day = scope.calendar.startOfDay(transaction.date());
    if (day > scope.today())
        return std::nullopt;

    const QString tag = oneTimeTag(transaction);
    SpendingRecord::Init fields {
        .title = transaction.title(),
        .amount = transaction.amount(),
        .date = day,
        .category = transaction.category(),
        .budgetCategory = std::nullopt,
        .isPlanned = false,
        .note = tag,
    };
    const FlexibleBudget *budget = oneTimeBudget(transaction.note(), transaction.category(), day, scope);
    if (budget) {
        fields.budgetCategory = budget->category();
        fields.isPlanned = true;
        fields.note = appendBudgetTag(tag, budget->title());
    }
    return Mirror { std::move(fields), budget };
}

/// The purchase record of an item bought on `day` for `amount`, charged to the budget of its
/// category running that day. Only a budget that takes the amount is named in it.
Mirror purchaseMirror(const ShoppingItem &item, const Decimal &amount, const QDateTime &day, const LedgerScope &scope)
{
    const FlexibleBudget *budget = budgetByCategory(item.budgetCategory(), day, scope);
    return { {
                 .title = item.name(),
                 .amount = amount,
                 .date = day,
                 .category = item.budgetCategory(),
                 .budgetCategory = budget ? std::optional<QString>(item.budgetCategory()) : std::nullopt,
                 .isPlanned = true,
                 .note = appendBudgetTag(shoppingTag(item), titleOf(budget)),
             },
             budget };
}

/// Writes the mirror of a one-time transaction that has none: nothing for incomes and
/// future dates.
void writeOneTimeMirror(OneTimeTransaction &transaction, const LedgerScope &scope)
{
    if (const std::optional<Mirror> mirror = oneTimeMirror(transaction, scope)) {
        insertMirror(*mirror, scope);
        scope.requestPush();
    }
}

/// An edit of a one-time expense's mirror, made on the expense: the mirror is then written
/// from it in place. The plan part of the expense's note is rewritten only when it would charge
/// another budget than the choice (none for a choice outside the plan).
void editMirroredExpense(SpendingRecord &record, OneTimeTransaction &transaction, const QString &title,
                         const Decimal &amount, const QString &category, const std::optional<QString> &budgetTitle,
                         bool isPlanned, const LedgerScope &scope)
{
    update(transaction, &OneTimeTransaction::title, &OneTimeTransaction::setTitle, title);
    update(transaction, &OneTimeTransaction::amount, &OneTimeTransaction::setAmount, amount);
    update(transaction, &OneTimeTransaction::category, &OneTimeTransaction::setCategory, category);
    const QString chosen = composeNote(storedNoteBase(transaction.note()), budgetTitle, isPlanned);
    const QDateTime day = scope.calendar.startOfDay(transaction.date());
    update(transaction, &OneTimeTransaction::note, &OneTimeTransaction::setNote,
           keptPlanNote(transaction.note(), chosen, category, day, scope));
    if (const std::optional<Mirror> mirror = oneTimeMirror(transaction, scope))
        rewriteMirror(record, *mirror, scope);
    else
        syncOneTimeTransaction(transaction, scope); // an income or a future expense keeps no mirror
    scope.requestPush();
}

/// An edit of an item's current purchase, made on the item: its name, its category and its
/// price (the unit price following the total, as the item's editor does), the purchase then
/// written from it in place on its day. A purchase is always drawn from its category's budget.
void editPurchase(SpendingRecord &record, ShoppingItem &item, const QString &title, const Decimal &amount,
                  const QString &category, const LedgerScope &scope)
{
    update(item, &ShoppingItem::name, &ShoppingItem::setName, title);
    update(item, &ShoppingItem::budgetCategory, &ShoppingItem::setBudgetCategory, category);
    // A purchase has a positive price; anything else leaves the price as it is.
    const Decimal total = amount.signum() > 0 ? amount : record.amount();
    if (item.totalPrice() != total) {
        item.setTotalPrice(total);
        if (item.unitPrice() && item.quantity() >= 1)
            item.setUnitPrice((total / Decimal(item.quantity())).rounded(2, Decimal::Rounding::HalfEven));
    }
    rewriteMirror(record, purchaseMirror(item, total, scope.calendar.startOfDay(record.date()), scope), scope);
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
    insertMirror(purchaseMirror(item, *amount, day, scope), scope);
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

FlexibleBudget *oneTimeBudget(const QString &note, const QString &category, const QDateTime &day,
                              const LedgerScope &scope)
{
    if (hasUnplannedMark(note))
        return nullptr;
    const std::optional<QString> name = budgetNameOf(note);
    // A named budget that is not running that day is not replaced by the category's.
    if (name && !name->isEmpty())
        return budgetByTitle(*name, day, scope);
    return budgetByCategory(category == u"Покупки" ? QStringLiteral("Еда") : category, day, scope);
}

QString keptPlanNote(const QString &stored, const QString &chosen, const QString &category, const QDateTime &day,
                     const LedgerScope &scope)
{
    return oneTimeBudget(stored, category, day, scope) == oneTimeBudget(chosen, category, day, scope) ? stored : chosen;
}

void syncOneTimeTransaction(OneTimeTransaction &transaction, const LedgerScope &scope)
{
    SpendingRecord *old = linkedOneTimeRecord(transaction, SpendingLinks(scope.context.fetch<SpendingRecord>()));
    if (!old) {
        writeOneTimeMirror(transaction, scope);
        return;
    }
    // A mirror that stays is written in place: it keeps its identity, and an edit of one field
    // of the expense changes that field of the mirror alone.
    if (const std::optional<Mirror> mirror = oneTimeMirror(transaction, scope)) {
        rewriteMirror(*old, *mirror, scope);
        scope.requestPush();
    } else {
        deleteWithCharge(*old, scope);
    }
}

void removeOneTimeSpending(OneTimeTransaction &transaction, const LedgerScope &scope)
{
    if (SpendingRecord *record = linkedOneTimeRecord(transaction, SpendingLinks(scope.context.fetch<SpendingRecord>())))
        deleteWithCharge(*record, scope);
    scope.requestPush();
}

void syncDueOneTimeMirrors(const LedgerScope &scope)
{
    syncDueOneTimeMirrors(SpendingLinks(scope.context.fetch<SpendingRecord>()), scope);
}

void syncDueOneTimeMirrors(const SpendingLinks &links, const LedgerScope &scope)
{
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
    // A copy of another object is changed through that object, so the two never disagree.
    if (SpendingTags::parseMonthKey(record.note())) {
        SpendingMonths::editMonthBooking(record, title, amount, scope);
        return;
    }
    const RecordOwner owner = ownerOf(record, scope);
    if (owner.transaction) {
        editMirroredExpense(record, *owner.transaction, title, amount, category, budgetTitle, isPlanned, scope);
        return;
    }
    if (owner.item) {
        editPurchase(record, *owner.item, title, amount, category, scope);
        return;
    }

    const QDateTime day = scope.calendar.startOfDay(record.date());
    const bool wasPlanned = record.isPlanned();
    const QString clean = storedNoteBase(record.note());
    // Only a budget that takes the amount is named, and spending no budget takes is outside the
    // plan: one made later over the day must not count it, nor be relieved of it when it goes.
    FlexibleBudget *charged = isPlanned ? budgetByTitleOrCategory(budgetTitle, budgetCategory, day, scope) : nullptr;
    moveCharge(record, charged, amount, scope);

    record.setTitle(title);
    record.setAmount(amount);
    record.setCategory(category);
    record.setBudgetCategory(charged ? budgetCategory : std::nullopt);
    record.setIsPlanned(charged != nullptr);
    if (charged)
        record.setNote(appendBudgetTag(clean, budgetTitle));
    else if (wasPlanned)
        record.setNote(composeNote(clean, std::nullopt, false));
    // A spending that was outside the plan already keeps its note as written.
    scope.requestPush();
}

SpendingRecord *recordSpendToday(const QString &title, const Decimal &amount, const QString &category,
                                 const std::optional<QString> &budgetCategory,
                                 const std::optional<QString> &budgetTitle, bool isPlanned, const QDateTime &date,
                                 const LedgerScope &scope)
{
    const QDateTime day = scope.calendar.startOfDay(date);
    FlexibleBudget *charged = isPlanned ? budgetByTitleOrCategory(budgetTitle, budgetCategory, day, scope) : nullptr;
    SpendingRecord *record = scope.context.insert(SpendingRecord::create(
        SpendingRecord::Init {
            .title = title,
            .amount = amount,
            .date = day,
            .category = category,
            .budgetCategory = charged ? budgetCategory : std::nullopt,
            .isPlanned = charged != nullptr, // no budget takes it: outside the plan
            .note = appendBudgetTag(QString(), charged ? budgetTitle : std::nullopt),
        },
        scope.now));
    if (charged)
        charged->setSpentAmount(charged->spentAmount() + amount);
    scope.requestPush();
    return record;
}

} // namespace tarvelo::SpendingMirrors
