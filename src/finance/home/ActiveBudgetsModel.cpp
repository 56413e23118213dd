/*
 * Maps a role to the matching field of a row whose texts are already formatted; a role outside the
 * enum falls through to an invalid QVariant.
 */
#include "finance/home/ActiveBudgetsModel.h"

namespace tarvelo {

QVariant ActiveBudgetsModel::value(const ActiveBudgetRow &row, int role) const
{
    switch (Role(role)) {
    case Title: return row.title;
    case DailyLimitText: return row.dailyLimitText;
    case DailyLimitIsZero: return row.dailyLimitIsZero;
    case Progress: return row.progress;
    case ProgressIsHigh: return row.progressIsHigh;
    case RemainingText: return row.remainingText;
    case DaysLeftText: return row.daysLeftText;
    }
    return {};
}

} // namespace tarvelo
