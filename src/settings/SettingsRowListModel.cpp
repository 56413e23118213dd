/*
 * Maps the model's roles to the fields of a row; an unknown role gives an invalid QVariant.
 */
#include "settings/SettingsRowListModel.h"

namespace tarvelo {

QVariant SettingsRowListModel::value(const SettingsRow &row, int role) const
{
    switch (Role(role)) {
    case Title: return row.title;
    case Symbol: return row.symbol;
    case Color: return row.color;
    case IsOn: return row.on;
    }
    return {};
}

} // namespace tarvelo
