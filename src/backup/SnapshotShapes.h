/*
 * Describes, once for reading and writing alike, which keys each backup record has and which
 * member each key belongs to. The visitor passed in does the actual work: the functions here only
 * call it key by key, so the sequence of calls is itself the rule that decides which error
 * surfaces first. One function walks the snapshot's top level and hands over whole arrays, another
 * picks the key list of a single record from its type at compile time. Reordering calls can change
 * both the reported error and the fallback values taken from earlier keys.
 */
#pragma once

#include "backup/BackupService.h"

namespace tarvelo::snapshot_shapes {

// The key tables of the record shapes, in reading order: the first failing key in this order
// is the one reported. A visitor reads or writes each key; defaults only matter for reading.
// `D` is the shape, const for writing.

template <class V, class D>
void visitIncomeLike(V &v, D &d)
{
    // These seven keys are shared by incomes and expenses, so a change here affects both. Title,
    // amount and anchorDate pass no fallback, while the other four name the value that stands in
    // when reading finds none, such as 1 for dayOfMonth.
    v.text("title", d.title);
    v.amount("amount", d.amount);
    v.integer("dayOfMonth", d.dayOfMonth, 1);
    v.text("category", d.category, u"");
    v.text("recurrenceRaw", d.recurrenceRaw, u"monthly");
    v.date("anchorDate", d.anchorDate);
    v.flag("isActive", d.isActive, true);
}

template <class V, class D>
void visitShape(V &v, D &d)
{
    using S = std::remove_const_t<D>;
    // Const is stripped first so that a writer's const shape matches the same branch as a reader's
    // mutable one. The branches must stay `if constexpr`: the shapes have different members, and
    // only the matching branch is instantiated for a given shape.
    if constexpr (std::is_same_v<S, BackupService::IncomeDTO>) {
        visitIncomeLike(v, d);
        v.optionalDate("createdAt", d.createdAt);
    } else if constexpr (std::is_same_v<S, BackupService::ExpenseDTO>) {
        // The shared keys come first, so when both anchorDate and reservedAmount are bad,
        // anchorDate is the one reported.
        visitIncomeLike(v, d);
        v.flag("monthlyReserveEnabled", d.monthlyReserveEnabled, false);
        v.optionalAmount("monthlyReserveAmount", d.monthlyReserveAmount);
        v.amount("reservedAmount", d.reservedAmount);
        v.optionalDate("createdAt", d.createdAt);
    } else if constexpr (std::is_same_v<S, BackupService::InstallmentDTO>) {
        v.text("title", d.title);
        v.amount("monthlyPayment", d.monthlyPayment);
        v.amount("totalAmount", d.totalAmount);
        v.amount("paidAmount", d.paidAmount);
        v.date("startDate", d.startDate);
        v.date("endDate", d.endDate);
        v.flag("isActive", d.isActive, true);
        v.optionalDate("createdAt", d.createdAt);
    } else if constexpr (std::is_same_v<S, BackupService::BudgetDTO>) {
        v.text("title", d.title);
        v.amount("totalAmount", d.totalAmount);
        v.amount("spentAmount", d.spentAmount);
        v.date("startDate", d.startDate);
        v.date("endDate", d.endDate);
        v.text("category", d.category, u"");
        v.optionalDate("createdAt", d.createdAt);
    } else if constexpr (std::is_same_v<S, BackupService::OneTimeDTO>) {
        v.text("title", d.title);
        v.amount("amount", d.amount);
        v.date("date", d.date);
        v.flag("isIncome", d.isIncome, false);
        v.text("category", d.category, u"");
        v.text("note", d.note, u"");
        v.optionalDate("createdAt", d.createdAt);
    } else if constexpr (std::is_same_v<S, BackupService::GoalDTO>) {
        v.text("title", d.title);
        v.amount("targetAmount", d.targetAmount);
        v.amount("savedAmount", d.savedAmount);
        v.optionalDate("targetDate", d.targetDate);
        v.optionalAmount("plannedMonthly", d.plannedMonthly);
        v.optionalDate("createdAt", d.createdAt);
    } else if constexpr (std::is_same_v<S, BackupService::ShoppingDTO>) {
        v.text("name", d.name);
        v.integer("quantity", d.quantity, 1);
        v.optionalAmount("unitPrice", d.unitPrice);
        v.optionalAmount("totalPrice", d.totalPrice);
        v.flag("isPurchased", d.isPurchased, false);
        v.text("budgetCategory", d.budgetCategory, u"");
        v.optionalDate("purchasedAt", d.purchasedAt);
        v.optionalDate("createdAt", d.createdAt);
    } else if constexpr (std::is_same_v<S, BackupService::SpendingDTO>) {
        v.text("title", d.title);
        v.amount("amount", d.amount);
        v.date("date", d.date);
        v.text("category", d.category, u"");
        v.optionalText("budgetCategory", d.budgetCategory);
        v.flag("isPlanned", d.isPlanned, false);
        v.text("note", d.note, u"");
        // The fallback is the record's own date, which must therefore be visited before this key.
        // Moved above it, a reader would pass on whatever the member held before being read. The
        // same dependency holds in the other shapes that give createdAt a fallback.
        v.date("createdAt", d.createdAt, d.date);
    } else if constexpr (std::is_same_v<S, BackupService::ContextEntryDTO>) {
        v.text("contextRaw", d.contextRaw);
        v.date("date", d.date);
        v.text("kind", d.kind);
        v.text("value", d.value, u"");
        v.text("note", d.note, u"");
        v.date("createdAt", d.createdAt, d.date);
    } else if constexpr (std::is_same_v<S, BackupService::ImportantDateDTO>) {
        v.text("title", d.title);
        v.date("date", d.date);
        v.text("emoji", d.emoji, u"\u2B50\uFE0F");
        // Visited right after date and emoji, ahead of the reminder and recurrence keys; it may
        // move further down, but not above date, which supplies its fallback.
        v.date("createdAt", d.createdAt, d.date);
        v.text("reminderOffsetsRaw", d.reminderOffsetsRaw, u"1440,0");
        v.text("recurrenceRaw", d.recurrenceRaw, u"yearly");
        v.integer("intervalYears", d.intervalYears, 1);
        v.flag("isEnded", d.isEnded, false);
        v.optionalDate("endedAt", d.endedAt);
        v.text("linkedHolidayId", d.linkedHolidayId, u"");
    } else {
        // The last branch accepts just this one shape, so a new record type without a branch of
        // its own stops the build instead of being visited with the wrong keys.
        static_assert(std::is_same_v<S, BackupService::NoteEventDTO>);
        v.text("title", d.title);
        v.date("date", d.date);
        v.text("note", d.note, u"");
        v.text("emoji", d.emoji, u"\U0001F4DD");
        v.flag("isReminder", d.isReminder, false);
        v.date("createdAt", d.createdAt, d.date);
        v.flag("isYearly", d.isYearly, false);
        v.text("holidayId", d.holidayId, u"");
        v.flag("linkedToMilestones", d.linkedToMilestones, false);
    }
    // Shared by all shapes and visited last, so a problem in any other key of the record is
    // reported ahead of one in its id.
    v.identity("id", d.id);
}

/// The snapshot's own keys: `exportedAt`, then the eleven arrays in reading order.
template <class V, class S>
void visitSnapshot(V &v, S &s)
{
    v.exportedAt("exportedAt", s.exportedAt);
    v.array("incomes", s.incomes);
    v.array("expenses", s.expenses);
    v.array("installments", s.installments);
    v.array("budgets", s.budgets);
    v.array("oneTime", s.oneTime);
    v.array("goals", s.goals);
    v.array("shopping", s.shopping);
    // From here on the arrays go through optionalArray, a separate visitor call, so a visitor can
    // treat their absence differently from that of the seven above.
    v.optionalArray("spending", s.spending);
    v.optionalArray("contextEntries", s.contextEntries);
    v.optionalArray("importantDates", s.importantDates);
    v.optionalArray("noteEvents", s.noteEvents);
}

} // namespace tarvelo::snapshot_shapes
