/*
 * Supplies a chip's label and selected flag; for another role the QVariant is invalid.
 */
#include "finance/plan/host/PlanSectionsModel.h"

namespace tarvelo {

QVariant PlanSectionsModel::value(const PlanSectionRow &row, int role) const
{
    switch (Role(role)) {
    case Label: return row.label;
    case Selected: return row.selected;
    }
    return {};
}

} // namespace tarvelo
