#pragma once

#include "model/LedgerScope.h"
#include "platform/Decimal.h"

#include <QString>

namespace tarvelo {

struct WorkJob;

/// What a pay sync did to the finance income of a job.
enum class PaySyncResult { skipped, unchanged, updated, created };

/// The title of the income a job's pay is mirrored into: its `financeIncomeTitle` when not
/// empty (spaces count), else "Зарплата · " + its name.
[[nodiscard]] QString payIncomeTitle(const WorkJob &job);

/// Keeps one monthly income in step with the job's salary estimate `salary` (of the month the
/// work screen shows), linked to the job by title alone: the first income of that exact title
/// gets the amount, the day and is switched on; without one a new income is inserted. Nothing
/// happens without a job, with the sync off, a rate or an estimate that is not positive. Asks
/// for the household push only when it inserted an income or changed a field.
PaySyncResult syncPayIncome(const WorkJob *job, const Decimal &salary, const LedgerScope &scope);

} // namespace tarvelo
