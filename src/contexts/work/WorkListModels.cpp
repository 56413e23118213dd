/*
 * Maps a row struct and a role number to the one field a view asks for, for the three work lists;
 * a new role needs both its enum entry in the header and its case here.
 */
#include "contexts/work/WorkListModels.h"

namespace tarvelo {

QVariant WorkQuickMarkListModel::value(const WorkQuickMarkRow &row, int role) const
{
    switch (Role(role)) {
    case Title: return row.title;
    case Highlighted: return row.highlighted;
    case Background: return row.background;
    case WhiteText: return row.whiteText;
    }
    // A number that matches no case falls out of the switch and yields an invalid QVariant.
    return {};
}

QVariant WorkVacationListModel::value(const WorkVacationRow &row, int role) const
{
    switch (Role(role)) {
    case Text: return row.text;
    }
    return {};
}

QVariant WorkTaskListModel::value(const WorkTaskRow &row, int role) const
{
    switch (Role(role)) {
    case Title: return row.title;
    case Done: return row.done;
    case HasAssigned: return row.hasAssigned;
    case AssignedIso: return row.assignedIso;
    case HasDeadline: return row.hasDeadline;
    case DeadlineIso: return row.deadlineIso;
    }
    return {};
}

} // namespace tarvelo
