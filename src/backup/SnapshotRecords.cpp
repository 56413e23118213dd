/*
 * Converts between the model's records and the plain shapes a snapshot holds, in both directions.
 * Going out, `makeSnapshot` fetches each kind through `allOf`, which turns records into shapes
 * with the matching `toDTO`. Coming back, `makeRecords` runs each list through `appendRecords`,
 * which builds a fresh record with the matching `toRecord` and pairs it with the identity kept in
 * the shape. Overloads tie a kind to its conversions, so a new kind needs both functions and a
 * line in both of the service methods. No state is kept between calls, and the records built here
 * are handed to the caller, not put into a context.
 */
#include "backup/BackupService.h"
#include "model/ContextEntry.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/ImportantDate.h"
#include "model/Income.h"
#include "model/InstallmentPlan.h"
#include "model/NoteEvent.h"
#include "model/OneTimeTransaction.h"
#include "model/SavingsGoal.h"
#include "model/ShoppingItem.h"
#include "model/SpendingRecord.h"
#include "platform/Clock.h"

#include <algorithm>
#include <limits>

namespace tarvelo {

namespace {

using B = BackupService;

// The parameter type picks the direction among the `amountOf` overloads: a Decimal becomes text,
// optional text becomes a Decimal. Plain text is parsed with `parseAmount` directly.
SnapshotString amountOf(const Decimal &d)
{
    return SnapshotString { B::amountText(d) };
}

// An absent amount stays absent instead of turning into a zero, so "not set" and "set to 0" remain
// distinct in the snapshot.
std::optional<SnapshotString> amountOf(const std::optional<Decimal> &d)
{
    // The optional is spelled out because a bare SnapshotString and `nullopt` share no common type
    // for the conditional.
    return d ? std::optional<SnapshotString>(amountOf(*d)) : std::nullopt;
}

// The way back for optional amounts; text that is present goes through the same parser as the
// required amounts.
std::optional<Decimal> amountOf(const std::optional<SnapshotString> &s)
{
    return s ? std::optional<Decimal>(B::parseAmount(s->value)) : std::nullopt;
}

// Narrows a 64-bit snapshot number to the model's int by saturating, not wrapping: 3000000000
// becomes 2147483647. With `low` set to 1, both 0 and -5 become 1.
int clampedInt(qint64 v, int low = std::numeric_limits<int>::min())
{
    // The explicit `qint64` widens both int bounds, so the comparison happens before the
    // narrowing; without it the mixed argument types would not deduce.
    return static_cast<int>(std::clamp<qint64>(v, low, std::numeric_limits<int>::max()));
}

// Model to shape.

B::IncomeDTO toDTO(const Income &r)
{
    // The shapes are filled by position, so the order here must follow the order of the shape's
    // fields. Two neighbours of the same type can be swapped without a compile error. The inner
    // braces wrap numbers and flags in their own small types, read back through `.value`.
    return { r.title(), amountOf(r.amount()), { r.dayOfMonth() }, r.category(), r.recurrenceRaw(), r.anchorDate(),
             { r.isActive() }, r.createdAt(), r.identity() };
}

B::ExpenseDTO toDTO(const FixedExpense &r)
{
    // The monthly reserve may be absent and goes through the optional overload, while the reserved
    // amount is always written.
    return { r.title(),
             amountOf(r.amount()),
             { r.dayOfMonth() },
             r.category(),
             r.recurrenceRaw(),
             r.anchorDate(),
             { r.isActive() },
             { r.monthlyReserveEnabled() },
             amountOf(r.monthlyReserveAmount()),
             amountOf(r.reservedAmount()),
             r.createdAt(),
             r.identity() };
}

B::InstallmentDTO toDTO(const InstallmentPlan &r)
{
    // Reads left to right across the columns. The monthly, total and paid amounts stand side by
    // side with one type, so only their order tells them apart.
    return { r.title(),          amountOf(r.monthlyPayment()), amountOf(r.totalAmount()), amountOf(r.paidAmount()),
             r.startDate(),      r.endDate(),                  { r.isActive() },          r.createdAt(),
             r.identity() };
}

B::BudgetDTO toDTO(const FlexibleBudget &r)
{
    return { r.title(),   amountOf(r.totalAmount()), amountOf(r.spentAmount()), r.startDate(), r.endDate(),
             r.category(), r.createdAt(),             r.identity() };
}

B::OneTimeDTO toDTO(const OneTimeTransaction &r)
{
    return { r.title(), amountOf(r.amount()), r.date(), { r.isIncome() }, r.category(), r.note(), r.createdAt(),
             r.identity() };
}

B::GoalDTO toDTO(const SavingsGoal &r)
{
    return { r.title(),      amountOf(r.targetAmount()), amountOf(r.savedAmount()), r.targetDate(),
             amountOf(r.plannedMonthly()), r.createdAt(), r.identity() };
}

B::ShoppingDTO toDTO(const ShoppingItem &r)
{
    return { r.name(),
             { r.quantity() },
             amountOf(r.unitPrice()),
             amountOf(r.totalPrice()),
             { r.isPurchased() },
             r.budgetCategory(),
             r.purchasedAt(),
             r.createdAt(),
             r.identity() };
}

B::SpendingDTO toDTO(const SpendingRecord &r)
{
    return { r.title(),         amountOf(r.amount()), r.date(), r.category(), r.budgetCategory(),
             { r.isPlanned() }, r.note(),             r.createdAt(), r.identity() };
}

B::ContextEntryDTO toDTO(const ContextEntry &r)
{
    return { r.contextRaw(), r.date(), r.kind(), r.value(), r.note(), r.createdAt(), r.identity() };
}

B::ImportantDateDTO toDTO(const ImportantDate &r)
{
    // Here the creation time comes fourth, not just before the identity as in most other shapes.
    return { r.title(),
             r.date(),
             r.emoji(),
             r.createdAt(),
             r.reminderOffsetsRaw(),
             r.recurrenceRaw(),
             { r.intervalYears() },
             { r.isEnded() },
             r.endedAt(),
             r.linkedHolidayId(),
             r.identity() };
}

B::NoteEventDTO toDTO(const NoteEvent &r)
{
    // The three flags are separated by other fields; each must stay in its own position, since
    // they share a type in the model's terms and a mix-up would be easy to miss.
    return { r.title(),      r.date(),           r.note(),          r.emoji(),
             { r.isReminder() }, r.createdAt(),  { r.isYearly() },  r.holidayId(),
             { r.linkedToMilestones() }, r.identity() };
}

// Turns all records of one kind into shapes, in the order the context returns them; no records
// give an empty vector.
template <class R> auto allOf(const ModelContext &context)
{
    const auto records = context.fetch<R>();
    // `front()` is only named inside `decltype` and never runs, so an empty fetch is harmless
    // here.
    std::vector<decltype(toDTO(*records.front()))> out;
    out.reserve(records.size());
    for (const R *r : records)
        out.push_back(toDTO(*r));
    return out;
}

// Shape to model.

std::unique_ptr<Record> toRecord(const B::IncomeDTO &d, const QDateTime &now)
{
    // Named initializers guard against swapped values, but a field left out silently takes its
    // default. The recurrence is stored raw and decoded here with `readRecurrence`.
    auto r = Income::create({ .title = d.title,
                              .amount = B::parseAmount(d.amount.value),
                              .dayOfMonth = clampedInt(d.dayOfMonth.value),
                              .category = d.category,
                              .recurrence = readRecurrence(d.recurrenceRaw),
                              .anchorDate = d.anchorDate,
                              .isActive = d.isActive.value },
                            now);
    // The creation time is not among the values given to `create`, so it is set afterwards. A
    // shape without one gets `now`; the other finance conversions that use `value_or` follow the
    // same rule.
    r->setCreatedAt(d.createdAt.value_or(now));
    return r;
}

std::unique_ptr<Record> toRecord(const B::ExpenseDTO &d, const QDateTime &now)
{
    auto r = FixedExpense::create({ .title = d.title,
                                    .amount = B::parseAmount(d.amount.value),
                                    .dayOfMonth = clampedInt(d.dayOfMonth.value),
                                    .category = d.category,
                                    .recurrence = readRecurrence(d.recurrenceRaw),
                                    .anchorDate = d.anchorDate,
                                    .isActive = d.isActive.value,
                                    .monthlyReserveEnabled = d.monthlyReserveEnabled.value,
                                    .monthlyReserveAmount = amountOf(d.monthlyReserveAmount),
                                    .reservedAmount = B::parseAmount(d.reservedAmount.value) },
                                  now);
    // Must follow `create`, which receives `now` and not the time stored in the shape.
    r->setCreatedAt(d.createdAt.value_or(now));
    return r;
}

std::unique_ptr<Record> toRecord(const B::InstallmentDTO &d, const QDateTime &now)
{
    auto r = InstallmentPlan::create({ .title = d.title,
                                       .monthlyPayment = B::parseAmount(d.monthlyPayment.value),
                                       .totalAmount = B::parseAmount(d.totalAmount.value),
                                       .paidAmount = B::parseAmount(d.paidAmount.value),
                                       .startDate = d.startDate,
                                       .endDate = d.endDate,
                                       .isActive = d.isActive.value },
                                     now);
    r->setCreatedAt(d.createdAt.value_or(now));
    return r;
}

std::unique_ptr<Record> toRecord(const B::BudgetDTO &d, const QDateTime &now)
{
    auto r = FlexibleBudget::create({ .title = d.title,
                                      .totalAmount = B::parseAmount(d.totalAmount.value),
                                      .spentAmount = B::parseAmount(d.spentAmount.value),
                                      .startDate = d.startDate,
                                      .endDate = d.endDate,
                                      .category = d.category },
                                    now);
    r->setCreatedAt(d.createdAt.value_or(now));
    return r;
}

std::unique_ptr<Record> toRecord(const B::OneTimeDTO &d, const QDateTime &now)
{
    auto r = OneTimeTransaction::create({ .title = d.title,
                                          .amount = B::parseAmount(d.amount.value),
                                          .date = d.date,
                                          .isIncome = d.isIncome.value,
                                          .category = d.category,
                                          .note = d.note },
                                        now);
    r->setCreatedAt(d.createdAt.value_or(now));
    return r;
}

std::unique_ptr<Record> toRecord(const B::GoalDTO &d, const QDateTime &now)
{
    auto r = SavingsGoal::create({ .title = d.title,
                                   .targetAmount = B::parseAmount(d.targetAmount.value),
                                   .savedAmount = B::parseAmount(d.savedAmount.value),
                                   .targetDate = d.targetDate,
                                   .plannedMonthly = amountOf(d.plannedMonthly) },
                                 now);
    r->setCreatedAt(d.createdAt.value_or(now));
    return r;
}

// A quantity of 0 or less already reaches the creator as 1, and one too large for an int as the
// int maximum. Absent prices are passed on as absent, not as zero, so that the creator can tell
// which ones are missing.
std::unique_ptr<Record> toRecord(const B::ShoppingDTO &d, const QDateTime &now)
{
    // The model's creator applies the quantity floor and derives a missing total.
    auto r = ShoppingItem::create({ .name = d.name,
                                    .quantity = clampedInt(d.quantity.value, 1),
                                    .unitPrice = amountOf(d.unitPrice),
                                    .totalPrice = amountOf(d.totalPrice),
                                    .isPurchased = d.isPurchased.value,
                                    .purchasedAt = d.purchasedAt,
                                    .budgetCategory = d.budgetCategory },
                                  now);
    r->setCreatedAt(d.createdAt.value_or(now));
    return r;
}

std::unique_ptr<Record> toRecord(const B::SpendingDTO &d, const QDateTime &now)
{
    auto r = SpendingRecord::create({ .title = d.title,
                                      .amount = B::parseAmount(d.amount.value),
                                      .date = d.date,
                                      .category = d.category,
                                      .budgetCategory = d.budgetCategory,
                                      .isPlanned = d.isPlanned.value,
                                      .note = d.note },
                                    now);
    // Taken over as the shape holds it: unlike the conversions above, there is no fallback to
    // `now` at this point.
    r->setCreatedAt(d.createdAt);
    return r;
}

std::unique_ptr<Record> toRecord(const B::ContextEntryDTO &d, const QDateTime &now)
{
    auto r = ContextEntry::create(
        { .contextRaw = d.contextRaw, .date = d.date, .kind = d.kind, .value = d.value, .note = d.note }, now);
    r->setCreatedAt(d.createdAt);
    return r;
}

std::unique_ptr<Record> toRecord(const B::ImportantDateDTO &d, const QDateTime &now)
{
    // The recurrence goes in as raw text, without the decoding used for incomes and expenses. The
    // interval is only fitted to the int range, so zero and negative values still reach the
    // creator.
    auto r = ImportantDate::create({ .title = d.title,
                                     .date = d.date,
                                     .emoji = d.emoji,
                                     .reminderOffsetsRaw = d.reminderOffsetsRaw,
                                     .recurrenceRaw = d.recurrenceRaw,
                                     .intervalYears = clampedInt(d.intervalYears.value),
                                     .linkedHolidayId = d.linkedHolidayId },
                                   now);
    r->setCreatedAt(d.createdAt);
    // The ended state is not part of what `create` is given, so both halves are restored here;
    // leaving these calls out would lose it on a round trip.
    r->setIsEnded(d.isEnded.value);
    r->setEndedAt(d.endedAt);
    return r;
}

std::unique_ptr<Record> toRecord(const B::NoteEventDTO &d, const QDateTime &now)
{
    auto r = NoteEvent::create({ .title = d.title,
                                 .date = d.date,
                                 .note = d.note,
                                 .emoji = d.emoji,
                                 .isReminder = d.isReminder.value,
                                 .isYearly = d.isYearly.value,
                                 .holidayId = d.holidayId,
                                 .linkedToMilestones = d.linkedToMilestones.value },
                               now);
    r->setCreatedAt(d.createdAt);
    return r;
}

// Appends after whatever `out` already holds, keeping the order of the shapes. Identities are not
// compared, so two shapes with the same id give two entries.
template <class D>
void appendRecords(std::vector<ModelContext::Replacement> &out, const std::vector<D> &shapes, const Clock &clock)
{
    // The clock is read anew for each shape, so two records lacking a creation time may get
    // slightly different ones. A missing id is passed on as a null string.
    for (const D &d : shapes)
        out.push_back({ toRecord(d, clock.now()), d.id.value_or(QString()) });
}

// For lists the snapshot may lack altogether: an absent list adds nothing, just as an empty one
// does.
template <class D>
void appendRecords(std::vector<ModelContext::Replacement> &out, const std::optional<std::vector<D>> &shapes,
                   const Clock &clock)
{
    if (shapes)
        appendRecords(out, *shapes, clock);
}

} // namespace

// Sets the export time and one list per kind; any other field keeps the default the shape gives
// it. A kind without records yields an empty list, not an absent one.
BackupService::Snapshot BackupService::makeSnapshot(const ModelContext &context, const Clock &clock)
{
    Snapshot s;
    s.exportedAt = clock.now();
    s.incomes = allOf<Income>(context);
    s.expenses = allOf<FixedExpense>(context);
    s.installments = allOf<InstallmentPlan>(context);
    s.budgets = allOf<FlexibleBudget>(context);
    s.oneTime = allOf<OneTimeTransaction>(context);
    s.goals = allOf<SavingsGoal>(context);
    s.shopping = allOf<ShoppingItem>(context);
    s.spending = allOf<SpendingRecord>(context);
    s.contextEntries = allOf<ContextEntry>(context);
    s.importantDates = allOf<ImportantDate>(context);
    s.noteEvents = allOf<NoteEvent>(context);
    return s;
}

// Flattens the lists into one sequence, grouped by kind in the order below. The snapshot's export
// time is not used; missing creation times come from `clock`. A kind left out here would still
// compile, and its records would be missing from the result.
std::vector<ModelContext::Replacement> BackupService::makeRecords(const Snapshot &s, const Clock &clock)
{
    std::vector<ModelContext::Replacement> out;
    appendRecords(out, s.incomes, clock);
    appendRecords(out, s.expenses, clock);
    appendRecords(out, s.installments, clock);
    appendRecords(out, s.budgets, clock);
    appendRecords(out, s.oneTime, clock);
    appendRecords(out, s.goals, clock);
    appendRecords(out, s.shopping, clock);
    appendRecords(out, s.spending, clock);
    appendRecords(out, s.contextEntries, clock);
    appendRecords(out, s.importantDates, clock);
    appendRecords(out, s.noteEvents, clock);
    return out;
}

} // namespace tarvelo
