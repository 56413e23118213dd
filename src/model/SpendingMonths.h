#pragma once

#include "model/LedgerScope.h"
#include "model/SpendingLinks.h"
#include "platform/Calendar.h"
#include "platform/Decimal.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tarvelo {

class FixedExpense;
class InstallmentPlan;
class SpendingRecord;

/// Monthly reserve contributions and installment payments: one spending record per object
/// and month, keyed by its whole note, with the object's running total kept beside it.
/// Stateless.
namespace SpendingMonths {

/// A reserve contribution is recorded for the month of `now`.
bool isReservePaid(const FixedExpense &expense, const SpendingLinks &links, const Calendar &calendar,
                   const QDateTime &now);
/// An installment payment is recorded for the month of `now`.
bool isInstallmentPaid(const InstallmentPlan &plan, const SpendingLinks &links, const Calendar &calendar,
                       const QDateTime &now);
/// Records this month's reserve contribution of `amount` (a typed amount, or the month's
/// reserve the caller works out: the expense's own, else the engine's suggested one);
/// capped at what is still to reserve; nothing when not positive; once a month.
void addReserveContribution(FixedExpense &expense, const Decimal &amount, const LedgerScope &scope);
/// Records this month's installment payment: the custom amount, else the monthly payment;
/// capped at what is still owed; once a month.
void addInstallmentPayment(InstallmentPlan &plan, const std::optional<Decimal> &custom, const LedgerScope &scope);
/// Takes this month's reserve contribution back.
void undoReserveContribution(FixedExpense &expense, const LedgerScope &scope);
/// Takes this month's installment payment back.
void undoInstallmentPayment(InstallmentPlan &plan, const LedgerScope &scope);
/// Undoes this month's contribution when there is one, else adds it.
void toggleReserveContribution(FixedExpense &expense, const Decimal &amount, const LedgerScope &scope);
/// Undoes this month's payment when there is one, else adds it.
void toggleInstallmentPayment(InstallmentPlan &plan, const std::optional<Decimal> &custom,
                              const LedgerScope &scope);
/// The plan's payments, newest first (stable for equal dates).
std::vector<SpendingRecord *> installmentPayments(const InstallmentPlan &plan, const SpendingLinks &links);
/// Deletes one payment of the plan's history and lowers its paid amount, never below 0.
void deleteInstallmentPayment(SpendingRecord &record, InstallmentPlan &plan, const LedgerScope &scope);
/// The most one month's contribution or payment may hold: its amount and what its expense
/// still has to put aside, or its plan still owes. None when the expense or plan is gone.
std::optional<Decimal> monthBookingMaximum(const SpendingRecord &record, const LedgerScope &scope);
/// Applies an edit of one month's contribution or payment opened as a spending (its note a
/// month key): the title and the amount change; the key, the category and the plan flag stay
/// and no budget is charged. The amount is held within monthBookingMaximum, and one of 0 or
/// less leaves it as it was; the object's running total moves with it, never below 0, as
/// deleting the record lowers it.
void editMonthBooking(SpendingRecord &record, const QString &title, const Decimal &amount, const LedgerScope &scope);

} // namespace SpendingMonths

} // namespace tarvelo
