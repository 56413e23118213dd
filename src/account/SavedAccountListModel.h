#pragma once

#include "ui/screen/RecordListModel.h"

#include <QString>
#include <QVariant>

namespace tarvelo {

/// One saved account as the picker shows it.
struct SavedAccountRow {
    QString key;          ///< the account's id
    QString displayName;  ///< its start, as the service sent it
    QString detailText;   ///< the start of the e-mail, or "VeltID #<id>" without one
    QVariant avatarURL;   ///< the picture's address, or null
    bool isCurrent = false; ///< the signed-in account: "Текущий"
    bool operator==(const SavedAccountRow &) const = default;
};

/// The saved accounts in the store's order, keyed by account id.
class SavedAccountListModel : public RecordListModel<SavedAccountRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        DisplayName = FirstRowRole, ///< SavedAccountRow::displayName
        DetailText,                 ///< SavedAccountRow::detailText
        AvatarURL,                  ///< SavedAccountRow::avatarURL
        IsCurrent,                  ///< SavedAccountRow::isCurrent
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const SavedAccountRow &row, int role) const override
    {
        switch (Role(role)) {
        case DisplayName: return row.displayName;
        case DetailText: return row.detailText;
        case AvatarURL: return row.avatarURL;
        case IsCurrent: return row.isCurrent;
        }
        return {};
    }
};

} // namespace tarvelo
