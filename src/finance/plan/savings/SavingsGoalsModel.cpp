/*
 * Gives out one field of a SavingsGoalRow for each role, with texts and picker options already
 * formatted in the row.
 */
#include "finance/plan/savings/SavingsGoalsModel.h"

namespace tarvelo {

QVariant SavingsGoalsModel::value(const SavingsGoalRow &row, int role) const
{
    switch (Role(role)) {
    case Title: return row.title;
    case PercentText: return row.percentText;
    case Progress: return row.progress;
    case SavedText: return row.savedText;
    case TargetText: return row.targetText;
    case HasPlan: return row.hasPlan;
    case MonthlyText: return row.monthlyText;
    case MonthsText: return row.monthsText;
    case SavedChoices: return row.savedChoices;
    case SavedChoice: return row.savedChoice;
    }
    // An unknown role yields an invalid QVariant.
    return {};
}

} // namespace tarvelo
