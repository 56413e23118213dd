/*
 * Translates a role asked for by QML into the matching field of a member row; the list handling
 * comes from RecordListModel.
 */
#include "account/AccountMembersModel.h"

namespace tarvelo {

QVariant AccountMembersModel::value(const AccountMemberRow &row, int role) const
{
    switch (Role(role)) {
    case Name:
        return row.name;
    case Caption:
        return row.caption;
    case ShowsRemove:
        return row.showsRemove;
    case ShowsRights:
        return row.showsRights;
    case CanAdd:
        return row.canAdd;
    case CanEdit:
        return row.canEdit;
    case CanDelete:
        return row.canDelete;
    }
    // A role outside the enum ends here as an invalid QVariant.
    return {};
}

} // namespace tarvelo
