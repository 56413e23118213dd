#pragma once

#include "ui/screen/RecordListModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// One kept copy as the account sheet lists it.
struct SyncCopyRow {
    QString key;     ///< the copy's id
    QString title;   ///< when it was kept: "14.03.26 в 20:00"
    QString account; ///< whose data: the saved account's name, "VeltID <id>" or "Без аккаунта"
    QString caption; ///< why and how much: "Перед заменой из облака · 12 записей"

    bool operator==(const SyncCopyRow &) const = default;
};

/// The kept copies, newest first, keyed by copy id.
class SyncCopiesModel : public RecordListModel<SyncCopyRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Title = FirstRowRole, ///< SyncCopyRow::title
        Account,              ///< SyncCopyRow::account
        Caption,              ///< SyncCopyRow::caption
    };
    Q_ENUM(Role)

    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const SyncCopyRow &row, int role) const override
    {
        switch (Role(role)) {
        case Title:
            return row.title;
        case Account:
            return row.account;
        case Caption:
            return row.caption;
        }
        return {};
    }
};

} // namespace tarvelo
