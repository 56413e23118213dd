/*
 * Ties spending records to what they pay for and keeps running totals in step. A record's note
 * carries the tie: a month key leads to an expense or plan, other links to a shopping item or a
 * one-time expense, and a budget is found by the name in the note or else by category. takenAmong
 * is the one rule for which budget took a record, shared by feedsOf and takingBudget. Both ways of
 * deleting records end in removeWithCharge, which gives amounts back before the record goes. The
 * day queries share gatherDay.
 */
#include "model/SpendingLedger.h"

#include "platform/DayGrid.h"
#include "model/Amounts.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/InstallmentPlan.h"
#include "model/OneTimeTransaction.h"
#include "model/ShoppingItem.h"
#include "model/SpendingRecord.h"
#include "platform/store/ModelContext.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace tarvelo::SpendingLedger {

using namespace SpendingTags;

namespace {

/// The expense or plan whose month's booking the record is, by its month key.
RecordOwner monthOwner(const SpendingRecord &record, const LedgerScope &scope)
{
    RecordOwner owner;
    // The key's kind decides which type the identity is looked up as. A note without a key, or an
    // owner that is not found, leaves every pointer null.
    if (const std::optional<MonthKey> key = parseMonthKey(record.note())) {
        if (key->kind == MonthKey::Kind::reserve)
            owner.expense = scope.context.find<FixedExpense>(key->identity);
        else
            owner.plan = scope.context.find<InstallmentPlan>(key->identity);
    }
    return owner;
}

// A reserve or installment record deleted as a plain spending record still counts in its
// object's running total; take it out so the month reads unpaid and the totals match.
void lowerMonthlyTotal(const SpendingRecord &record, const LedgerScope &scope)
{
    // Taking a record of 200 out of a reserve of 500 leaves 300; out of a reserve of 100 it leaves
    // 0, as the total is held at zero or above.
    const RecordOwner owner = monthOwner(record, scope);
    if (owner.expense)
        owner.expense->setReservedAmount(positivePart(owner.expense->reservedAmount() - record.amount()));
    else if (owner.plan)
        owner.plan->setPaidAmount(positivePart(owner.plan->paidAmount() - record.amount()));
}

/// Removes the record with what it counts in: its budget's charge, a month's running total.
void removeWithCharge(SpendingRecord &record, const LedgerScope &scope)
{
    // Both adjustments read the record's amount, note and date, so the removal has to come last.
    adjustTaggedBudget(-record.amount(), record, scope);
    lowerMonthlyTotal(record, scope);
    scope.context.remove(&record);
}

/// The ticked item whose current purchase the record is.
ShoppingItem *purchasedItem(const SpendingRecord &record, const LedgerScope &scope)
{
    const QString &note = record.note();
    const QString prefix = QStringLiteral("shopping-");
    if (!note.startsWith(prefix))
        return nullptr;
    // A link is the note's first piece; identities hold no ";".
    const qsizetype end = note.indexOf(u';');
    // For "shopping-A7;x" the separator is at 11 and the prefix is 9 long, so 2 characters are
    // taken: "A7". Without a separator, -1 takes the rest of the note.
    const QString identity = note.mid(prefix.size(), end < 0 ? -1 : end - prefix.size());
    ShoppingItem *item = scope.context.find<ShoppingItem>(identity);
    if (!item || !item->isPurchased())
        return nullptr;
    const QDateTime purchaseDay = item->purchasedAt().value_or(scope.now);
    // An item bought again on a later day still has its older records linked to it. The day check
    // keeps those from passing for the current purchase, so deleting one leaves the tick alone.
    return DayGrid::between(scope.calendar, purchaseDay, purchaseDay).contains(record.date()) ? item : nullptr;
}

/// The one-time expense the record mirrors: by its link, else by what it looks like.
OneTimeTransaction *mirroredTransaction(const SpendingRecord &record, const LedgerScope &scope)
{
    const std::optional<QString> tag = leadingOneTimeTag(record.note());
    if (!tag)
        return nullptr;
    // What follows "onetime-" in the tag is the transaction's identity. A hit here ends the
    // search, even if title, amount or day have since changed.
    if (OneTimeTransaction *linked = scope.context.find<OneTimeTransaction>(tag->mid(QStringLiteral("onetime-").size())))
        return linked;
    // The link names no current transaction (say, one recreated under a new identity).
    for (OneTimeTransaction *transaction : scope.context.fetch<OneTimeTransaction>()) {
        // Title, amount and day must all agree, and income is passed over. Among several equal
        // expenses the first fetched is taken.
        if (!transaction->isIncome() && transaction->title() == record.title()
            && transaction->amount() == record.amount()
            && scope.calendar.isSameDay(transaction->date(), record.date()))
            return transaction;
    }
    return nullptr;
}

} // namespace

RecordOwner ownerOf(const SpendingRecord &record, const LedgerScope &scope)
{
    // A month key settles the matter even when its expense or plan is gone: such a record is never
    // tried as a purchase or a one-time expense.
    if (parseMonthKey(record.note()))
        return monthOwner(record, scope);
    RecordOwner owner;
    owner.item = purchasedItem(record, scope);
    // The transaction is looked up only when no item was found, which keeps at most one pointer of
    // the result set.
    if (!owner.item)
        owner.transaction = mirroredTransaction(record, scope);
    return owner;
}

SpendingRecord *linkedShoppingRecord(const ShoppingItem &item, const SpendingLinks &links,
                                     const Calendar &calendar, const QDateTime &now)
{
    const std::span<SpendingRecord *const> linked = links.linkedTo(shoppingTag(item));
    if (linked.empty())
        return nullptr;
    const QDateTime purchase = item.purchasedAt().value_or(now);
    const DayGrid day = DayGrid::between(calendar, purchase, purchase);
    // The link alone may lead to purchases from several days, so the record is chosen by day; with
    // two on the same day the first in the index's order is returned.
    for (SpendingRecord *record : linked)
        if (day.contains(record->date()))
            return record;
    return nullptr;
}

SpendingRecord *linkedOneTimeRecord(const OneTimeTransaction &transaction, const SpendingLinks &links)
{
    const std::span<SpendingRecord *const> linked = links.linkedTo(oneTimeTag(transaction));
    return linked.empty() ? nullptr : linked.front();
}

namespace {

/// One walk over the records for a day's records and sums, whatever the pointers' constness.
template <class Pointer> void gatherDay(std::span<Pointer const> records, const Calendar &calendar,
                                        const QDateTime &now, std::vector<Pointer> &dayRecords, Decimal &planned,
                                        Decimal &spent)
{
    const DayGrid day = DayGrid::between(calendar, now, now);
    for (Pointer record : records) {
        if (!day.contains(record->date()))
            continue;
        // Reserve contributions are listed but not summed. With 300 planned, 200 unplanned and a
        // reserve contribution of 1000 on the day, three records are listed, spent is 500 and
        // planned is 300.
        dayRecords.push_back(record);
        if (record->category() == reserveCategory)
            continue;
        spent += record->amount();
        if (record->isPlanned())
            planned += record->amount();
    }
}

} // namespace

DaySpending spendingOnDay(std::span<const SpendingRecord *const> records, const Calendar &calendar,
                          const QDateTime &now)
{
    DaySpending out;
    gatherDay(records, calendar, now, out.records, out.planned, out.spent);
    return out;
}

std::vector<SpendingRecord *> recordsOnDay(const std::vector<SpendingRecord *> &records, const Calendar &calendar,
                                           const QDateTime &now)
{
    std::vector<SpendingRecord *> out;
    Decimal planned, spent;
    // The pointer type is spelled out because a template parameter cannot be deduced from a vector
    // passed where a span is expected. The sums are by-products of the shared walk and are
    // dropped.
    gatherDay<SpendingRecord *>(records, calendar, now, out, planned, spent);
    return out;
}

Decimal plannedSpentOnDay(const std::vector<SpendingRecord *> &records, const Calendar &calendar,
                          const QDateTime &now)
{
    std::vector<SpendingRecord *> day;
    Decimal planned, spent;
    gatherDay<SpendingRecord *>(records, calendar, now, day, planned, spent);
    return planned;
}

Decimal spentOnDay(const std::vector<SpendingRecord *> &records, const Calendar &calendar, const QDateTime &now)
{
    std::vector<SpendingRecord *> day;
    Decimal planned, spent;
    gatherDay<SpendingRecord *>(records, calendar, now, day, planned, spent);
    return spent;
}

void recordsFrom(const ModelContext &store, qint64 fromMs, std::vector<const SpendingRecord *> &out)
{
    // The largest value stands for an open end, so records dated in the future are included.
    recordsBetween(store, fromMs, std::numeric_limits<qint64>::max(), out);
}

void recordsBetween(const ModelContext &store, qint64 fromMs, qint64 endMs, std::vector<const SpendingRecord *> &out)
{
    store.recordsBetween(fromMs, endMs, out);
}

Decimal unplannedSpentBetween(const std::vector<SpendingRecord *> &records, const QDateTime &firstDay,
                              const QDateTime &lastDay, const Calendar &calendar)
{
    const DayGrid days = DayGrid::between(calendar, firstDay, lastDay);
    Decimal sum;
    // Goes by the stored planned flag, not by countsInPlan: a record saved as planned that no
    // budget took is left out of this sum.
    for (const SpendingRecord *record : records)
        if (!record->isPlanned() && days.contains(record->date()))
            sum += record->amount();
    return sum;
}

std::vector<FlexibleBudget *> budgetsRunningOn(std::span<FlexibleBudget *const> budgets, const QDateTime &date,
                                               const Calendar &calendar)
{
    std::vector<FlexibleBudget *> out;
    // Input order is kept because takenAmong settles ties by taking the first match.
    for (FlexibleBudget *budget : budgets)
        if (budget->runsOn(date, calendar))
            out.push_back(budget);
    return out;
}

namespace {

/// chargedBudget over either kind of pointer.
template <class Pointer> Pointer takenAmong(const SpendingRecord &record, std::span<const Pointer> running)
{
    if (!record.isPlanned())
        return nullptr;
    const QDateTime &made = record.createdAt();
    const auto firstWhere = [&](auto matches) -> Pointer {
        for (Pointer budget : running) {
            const QDateTime &budgetMade = budget->createdAt();
            // A budget made at the same moment as the record still qualifies. For a record made at
            // 10:00, budgets made at 9:00 and 10:00 are candidates and one made at 11:00 is not;
            // an invalid time on either side lifts the condition.
            const bool before = !made.isValid() || !budgetMade.isValid() || budgetMade <= made;
            if (before && matches(*budget))
                return budget;
        }
        return nullptr;
    };
    Pointer budget = nullptr;
    // The title is tried over all running budgets before the category is looked at, so a later
    // budget with the right title beats an earlier one that only shares the category. A name that
    // finds no qualifying budget falls through to the category.
    if (const std::optional<QString> name = budgetNameOf(record.note()))
        budget = firstWhere([&name](const FlexibleBudget &b) { return b.title() == *name; });
    if (const std::optional<QString> &category = record.budgetCategory(); !budget && category)
        budget = firstWhere([&category](const FlexibleBudget &b) { return b.category() == *category; });
    return budget;
}

} // namespace

const FlexibleBudget *chargedBudget(const SpendingRecord &record, std::span<const FlexibleBudget *const> running)
{
    return takenAmong(record, running);
}

namespace {

/// The identity's hex part as a uuid, when it names a record of `entity`.
std::optional<RecordUuid> uuidIn(const QString &identity, const EntitySpec &entity)
{
    // An identity reads as class name, slash, hex digits. The class name has to match the expected
    // entity, so a key that names another kind of record yields no uuid.
    const qsizetype slash = identity.indexOf(u'/');
    if (slash < 0 || QStringView(identity).left(slash) != entity.className)
        return std::nullopt;
    return RecordUuid::fromHex(QStringView(identity).mid(slash + 1));
}

} // namespace

void feedsOf(const SpendingRecord &record, const FeedScope &scope, std::vector<Feed> &out)
{
    if (const std::optional<MonthKey> key = parseMonthKey(record.note())) {
        // Field positions are looked up once, on first use, and kept for later calls.
        static const int reserved = FixedExpense::spec().fieldIndex(QStringLiteral("reservedAmount"));
        static const int paid = InstallmentPlan::spec().fieldIndex(QStringLiteral("paidAmount"));
        const bool reserve = key->kind == MonthKey::Kind::reserve;
        const EntitySpec &owner = reserve ? FixedExpense::spec() : InstallmentPlan::spec();
        // The feed is made from the key alone, without checking that the expense or plan is among
        // the records of the scope.
        if (const std::optional<RecordUuid> uuid = uuidIn(key->identity, owner))
            out.push_back({ owner.kind, *uuid, reserve ? reserved : paid, record.amount() });
        // A month's record feeds its expense or plan only, never a budget as well, even if its
        // category matches one.
        return;
    }
    if (!record.isPlanned())
        return;
    // Only the budgets it may name are placed in days: most are not.
    const std::optional<QString> name = budgetNameOf(record.note());
    const std::optional<QString> &category = record.budgetCategory();
    std::vector<const FlexibleBudget *> running;
    for (const Record *candidate : scope.records[static_cast<std::size_t>(RecordKind::FlexibleBudget)]) {
        // The cast relies on the scope's records being grouped by kind, with nothing but budgets
        // in this slot.
        const auto *budget = static_cast<const FlexibleBudget *>(candidate);
        // Dropping budgets that match neither name nor category cannot change the outcome, since
        // chargedBudget accepts no others. The cheap text comparison runs first and spares most of
        // the calendar work; order is kept for ties.
        if (((name && budget->title() == *name) || (category && budget->category() == *category))
            && budget->runsOn(record.date(), scope.calendar))
            running.push_back(budget);
    }
    static const int spent = FlexibleBudget::spec().fieldIndex(QStringLiteral("spentAmount"));
    if (const FlexibleBudget *budget = chargedBudget(record, running))
        if (const std::optional<RecordUuid> uuid = uuidIn(budget->identity(), FlexibleBudget::spec()))
            out.push_back({ RecordKind::FlexibleBudget, *uuid, spent, record.amount() });
}

FlexibleBudget *takingBudget(const SpendingRecord &record, const LedgerScope &scope)
{
    // Budgets are chosen by the record's own date, not by today, so changing an old record reaches
    // the budget of its time.
    const std::vector<FlexibleBudget *> running
        = budgetsRunningOn(scope.context.fetch<FlexibleBudget>(), record.date(), scope.calendar);
    return takenAmong<FlexibleBudget *>(record, running);
}

bool countsInPlan(const SpendingRecord &record, const FlexibleBudget *taken)
{
    // The planned flag is necessary but not enough: a planned record with no budget, shopping link
    // or month key is outside the plan.
    return record.isPlanned()
        && (taken || record.note().startsWith(QStringLiteral("shopping-")) || parseMonthKey(record.note()));
}

FlexibleBudget *activeBudgetMatching(const QString &value, const QDateTime &date, BudgetField field,
                                     const LedgerScope &scope)
{
    // Creation times play no part here, unlike in takenAmong, so a budget made after some record
    // can still be the answer for that record's day.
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
    // A title whose budget does not run on the day counts as not found, and the category gets its
    // turn.
    FlexibleBudget *budget = title ? budgetByTitle(*title, date, scope) : nullptr;
    if (!budget && category)
        budget = budgetByCategory(*category, date, scope);
    return budget;
}

void adjustTaggedBudget(const Decimal &delta, const SpendingRecord &record, const LedgerScope &scope)
{
    // The budget is worked out anew from the record's present note, category, date and creation
    // time. To give back a charge, call this before changing any of them, or another budget may be
    // hit. A spent amount of 150 moved by -200 ends at 0.
    if (FlexibleBudget *budget = takingBudget(record, scope))
        budget->setSpentAmount(positivePart(budget->spentAmount() + delta));
}

void deleteSpending(SpendingRecord &record, const LedgerScope &scope)
{
    // The linked item and expense are found through the record, so both steps must run before it
    // is removed. The push is requested last, once all changes are made.
    clearLinkedShoppingPurchase(record, scope);
    deleteLinkedOneTimeTransaction(record, scope);
    removeWithCharge(record, scope);
    scope.requestPush();
}

std::size_t dropDuplicateLinks(std::span<SpendingRecord *const> insertedHere, const LedgerScope &scope)
{
    if (insertedHere.empty())
        return 0;
    // A record counts as a double only against one from outside this set. Two inserted records
    // that share a link do not remove each other, so the link cannot lose both.
    const std::unordered_set<const SpendingRecord *> mine(insertedHere.begin(), insertedHere.end());
    const SpendingLinks links(scope.context.fetch<SpendingRecord>());
    // The same link: one mirror an expense, one purchase an item a day, one booking a month.
    const auto sameLink = [&scope](const SpendingRecord &a, const SpendingRecord &b) {
        if (parseMonthKey(a.note()))
            return a.note() == b.note();
        if (a.note().startsWith(QStringLiteral("shopping-")))
            return scope.calendar.isSameDay(a.date(), b.date());
        return true;
    };
    // Doubles are collected first and removed afterwards, because the index holds pointers to the
    // records and is still being read in this loop.
    std::vector<SpendingRecord *> doubled;
    for (SpendingRecord *record : insertedHere) {
        const std::span<SpendingRecord *const> tagged = links.sharingTagWith(*record);
        if (std::any_of(tagged.begin(), tagged.end(), [&](const SpendingRecord *other) {
                return !mine.contains(other) && sameLink(*record, *other);
            }))
            doubled.push_back(record);
    }
    for (SpendingRecord *record : doubled)
        removeWithCharge(*record, scope);
    return doubled.size();
}

void clearLinkedShoppingPurchase(const SpendingRecord &record, const LedgerScope &scope)
{
    if (ShoppingItem *item = purchasedItem(record, scope)) {
        // The time goes together with the tick; left behind, it would still name a purchase day
        // for an item that is not bought.
        item->setIsPurchased(false);
        item->setPurchasedAt(std::nullopt);
    }
}

void deleteLinkedOneTimeTransaction(const SpendingRecord &record, const LedgerScope &scope)
{
    if (OneTimeTransaction *transaction = mirroredTransaction(record, scope))
        scope.context.remove(transaction);
}

void reconcileShoppingPurchases(const std::vector<ShoppingItem *> &items, const LedgerScope &scope)
{
    // Indexes the store's records as they are now. A caller with its own index must have built it
    // after the last change to the spending.
    reconcileShoppingPurchases(items, SpendingLinks(scope.context.fetch<SpendingRecord>()), scope);
}

void reconcileShoppingPurchases(const std::vector<ShoppingItem *> &items, const SpendingLinks &links,
                                const LedgerScope &scope)
{
    const DayGrid today = DayGrid::between(scope.calendar, scope.now, scope.now);
    for (ShoppingItem *item : items) {
        if (!item->isPurchased())
            continue;
        // Kept only while its purchase record exists and the purchase was made today. An item
        // without a positive total never gets a record, so only its day counts; without it a
        // list kept without prices could never be ticked off.
        const SpendingRecord *linked = linkedShoppingRecord(*item, links, scope.calendar, scope.now);
        const std::optional<Decimal> &total = item->totalPrice();
        const bool recorded = total && total->signum() > 0;
        std::optional<QDateTime> day = item->purchasedAt();
        // An item ticked without a time takes the day of its record, which linkedShoppingRecord
        // has by then matched against today.
        if (linked && !day)
            day = linked->date();
        // With today as the day, an item priced 50 stays ticked only if its record exists, while
        // one without a price stays ticked without any. An item ticked yesterday is cleared even
        // if its record is still there, and so is one with neither time nor record.
        if ((recorded && !linked) || !day || !today.contains(*day)) {
            item->setIsPurchased(false);
            item->setPurchasedAt(std::nullopt);
        }
    }
}

} // namespace tarvelo::SpendingLedger
