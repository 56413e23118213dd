#pragma once

#include "model/SpendingLinks.h"
#include "model/SpendingMonths.h"
#include "platform/Calendar.h"
#include "platform/Decimal.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace tarvelo {

class FixedExpense;
class InstallmentPlan;
class ModelContext;
class SpendingRecord;

/// The figures the reserves and installments screens share about this month's booking of an
/// expense's reserve or a plan's payment.
namespace MonthBookings {

/// The spending records whose note starts with `prefix` ("reserve-", "installment-<id>-"),
/// in store order, found in one walk that only compares the notes' beginnings.
std::vector<SpendingRecord *> recordsWithPrefix(const ModelContext &store, const QString &prefix);

/// The ledger's link index over only the records whose note starts with `prefix`: enough for
/// `SpendingMonths::isReservePaid` ("reserve-"), `isInstallmentPaid` and `installmentPayments`
/// ("installment-"), without indexing every purchase and one-time mirror.
SpendingLinks monthLinks(const ModelContext &store, const QString &prefix);

/// What the expense asks to put aside each month: its fixed monthly reserve, else the
/// suggested share.
Decimal reserveMonthlyAmount(const FixedExpense &expense, const Calendar &calendar, const QDateTime &now);
/// What is still to put aside; a rest below half a kopeck (left by unrounded shares such as a
/// third) counts as nothing, so such a reserve reads as complete.
Decimal reserveStillToPutAside(const FixedExpense &expense);
/// The payment the one-tap action books: the monthly payment, at most what is still owed.
Decimal installmentThisMonthAmount(const InstallmentPlan &plan);

} // namespace MonthBookings

} // namespace tarvelo
