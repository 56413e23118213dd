/*
 * Presents the settings' context order as list rows without keeping a copy: row count, row data
 * and active index are read from the look settings on each call. A selection is written to those
 * settings, and their change signals drive the model's own signals back to the view.
 */
#include "app/ContextSwitcherModel.h"

#include "model/settings/AppSettingsStore.h"
#include "ui/colors/HexColor.h"
#include "model/settings/LookSettings.h"

namespace tarvelo {

ContextSwitcherModel::ContextSwitcherModel(QObject *parent) : ContextSwitcherModel(AppSettingsStore::shared(), parent) {}

ContextSwitcherModel::ContextSwitcherModel(AppSettingsStore &settings, QObject *parent)
    : QAbstractListModel(parent), m_settings(settings)
{
    connect(&m_settings.look(), &LookSettings::contextOrderChanged, this, [this] {
        // The signal does not say which rows moved, so views are told to read the whole list
        // again.
        beginResetModel();
        endResetModel();
        // The same context can now sit in another row: moved from third to first, it takes the
        // index from 2 to 0.
        emit activeIndexChanged();
    });
    connect(&m_settings.look(), &LookSettings::activeContextIDChanged, this, [this] {
        refreshAll();
        emit activeIndexChanged();
    });
    connect(&m_settings.look(), &LookSettings::contextColorHexChanged, this, &ContextSwitcherModel::refreshAll);
    connect(&m_settings.look(), &LookSettings::accentPresetChanged, this, &ContextSwitcherModel::refreshAll);
}

int ContextSwitcherModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_settings.look().contextOrder().size());
}

QVariant ContextSwitcherModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against the current order, since at() requires an index within the list.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const AppContextID context = m_settings.look().contextOrder().at(index.row());
    switch (role) {
    case ContextIdRole: return rawValue(context);
    case TitleRole: return contextChipTitle(context);
    case SymbolRole: return contextSymbolName(context);
    case IsActiveRole: return context == m_settings.look().activeContextID();
    case ActiveColorRole: return activeChipColor();
    default: return {};
    }
}

QHash<int, QByteArray> ContextSwitcherModel::roleNames() const
{
    return { { ContextIdRole, "contextId" }, { TitleRole, "title" }, { SymbolRole, "symbol" },
             { IsActiveRole, "isActive" }, { ActiveColorRole, "activeColor" } };
}

int ContextSwitcherModel::activeIndex() const
{
    return int(m_settings.look().contextOrder().indexOf(m_settings.look().activeContextID()));
}

void ContextSwitcherModel::select(const QString &contextId)
{
    // Text that names no context leaves the active one as it is. Nothing is emitted here; the view
    // learns of a change through the settings' signal connected in the constructor.
    if (const auto context = appContextFromRaw(contextId))
        m_settings.look().setActiveContextID(*context);
}

QColor ContextSwitcherModel::activeChipColor() const
{
    const LookSettings &look = m_settings.look();
    // Depends on the active context, not on a row, so each row returns the same colour for
    // ActiveColorRole.
    return colorFromHex(look.contextColorHex(look.activeContextID())).value_or(look.accentColor());
}

void ContextSwitcherModel::refreshAll()
{
    // An empty list has no first or last row to name. Title and symbol are left out of the roles
    // because they depend on the context alone.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), { IsActiveRole, ActiveColorRole });
}

} // namespace tarvelo
