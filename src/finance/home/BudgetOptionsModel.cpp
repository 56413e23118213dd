#include "finance/home/BudgetOptionsModel.h"

namespace tarvelo {

QVariant BudgetOptionsModel::value(const BudgetOptionRow &row, int role) const
{
    switch (Role(role)) {
    case Title: return row.title;
    case Label: return row.label;
    }
    return {};
}

} // namespace tarvelo
