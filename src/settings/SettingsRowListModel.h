#pragma once

#include "ui/screen/RecordListModel.h"

#include <QColor>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// One row of a settings list: a context, a tab, a plan section or a switch.
struct SettingsRow {
    QString key;    ///< raw value of what the row stands for ("work", "calendar", "notifyMood")
    QString title;  ///< as shown
    QString symbol; ///< system symbol name; empty for none
    QColor color;   ///< colour of the symbol (or the switch's tint)
    bool on = false; ///< a switch row's state
    bool operator==(const SettingsRow &) const = default;
};

/// The rows of one settings list, keyed by raw value.
class SettingsRowListModel : public RecordListModel<SettingsRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Title = FirstRowRole, ///< SettingsRow::title
        Symbol,               ///< SettingsRow::symbol
        Color,                ///< SettingsRow::color
        IsOn,                 ///< SettingsRow::on
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const SettingsRow &row, int role) const override;
};

} // namespace tarvelo
