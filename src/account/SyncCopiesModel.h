#pragma once

#include "ui/screen/RecordListModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// One kept copy as the account sheet lists it.
struct SyncCopyRow {
    QString key;     ///< the copy's id
    QString title;   ///< when it was kept: "14.03.26 в 20:00"
    QString account;  ///< whose data: "Ваши данные", "Версия другого участника", "Данные аккаунта «…»"
    QString contents; ///< which records: "1 трата", "2 траты, 1 бюджет"
    QString caption;  ///< why it was kept: "Перед заменой из облака"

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
        Contents,             ///< SyncCopyRow::contents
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
        case Contents:
            return row.contents;
        case Caption:
            return row.caption;
        }
        return {};
    }
};

} // namespace tarvelo
