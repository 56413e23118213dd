#pragma once

#include "ui/screen/RecordListModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// One member of the household as the account sheet shows it.
struct AccountMemberRow {
    QString key;         ///< the member's id
    QString name;        ///< the start of the member's display name, as the server sent it
    QString caption;     ///< "Ожидает входа", "Владелец" or "Участник"
    bool showsRemove = false; ///< the viewer owns the household and the member is no owner
    bool showsRights = false; ///< as showsRemove, and the member is active
    bool canAdd = false;
    bool canEdit = false;
    bool canDelete = false;

    bool operator==(const AccountMemberRow &) const = default;
};

/// The household's members, in the server's order, keyed by member id.
class AccountMembersModel : public RecordListModel<AccountMemberRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Name = FirstRowRole, ///< AccountMemberRow::name
        Caption,             ///< AccountMemberRow::caption
        ShowsRemove,         ///< AccountMemberRow::showsRemove
        ShowsRights,         ///< AccountMemberRow::showsRights
        CanAdd,              ///< AccountMemberRow::canAdd
        CanEdit,             ///< AccountMemberRow::canEdit
        CanDelete,           ///< AccountMemberRow::canDelete
    };
    Q_ENUM(Role)

    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const AccountMemberRow &row, int role) const override;
};

} // namespace tarvelo
