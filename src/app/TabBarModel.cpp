/*
 * Presents the active context's visible tabs as list rows, with the selected tab kept apart from
 * them. The rows are a copy taken from the settings: their change signals lead to a reset that
 * takes a new one, while titles, symbols and sizes are read from the settings on each call. The
 * selection survives such a reset, even when its tab has lost its row.
 */
#include "app/TabBarModel.h"

#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"

namespace tarvelo {

TabBarModel::TabBarModel(QObject *parent) : TabBarModel(AppSettingsStore::shared(), parent) {}

TabBarModel::TabBarModel(AppSettingsStore &settings, QObject *parent)
    : QAbstractListModel(parent), m_settings(settings),
      m_tabs(settings.look().visibleTabs(settings.look().activeContextID()))
{
    connect(&m_settings.look(), &LookSettings::activeContextIDChanged, this, &TabBarModel::reload);
    connect(&m_settings.look(), &LookSettings::contextTabOrdersChanged, this, &TabBarModel::reload);
    connect(&m_settings.look(), &LookSettings::disabledTabsByContextChanged, this, &TabBarModel::reload);
    connect(&m_settings.look(), &LookSettings::compactTabBarChanged, this, [this] {
        // The rows reset too, since the title role switches between short and full titles with
        // this setting.
        reload();
        emit compactChanged();
    });
}

int TabBarModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_tabs.size());
}

QVariant TabBarModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const AppTab tab = m_tabs.at(index.row());
    const AppContextID context = m_settings.look().activeContextID();
    switch (role) {
    case TabIdRole: return rawValue(tab);
    case TitleRole: return m_settings.look().compactTabBar() ? shortTabTitle(context, tab) : tabTitle(context, tab);
    case SymbolRole: return tabSymbol(context, tab);
    case IsSelectedRole: return tab == m_selection;
    default: return {};
    }
}

QHash<int, QByteArray> TabBarModel::roleNames() const
{
    return { { TabIdRole, "tabId" }, { TitleRole, "title" }, { SymbolRole, "symbol" }, { IsSelectedRole, "isSelected" } };
}

void TabBarModel::setSelectionRaw(const QString &raw)
{
    const auto tab = appTabFromRaw(raw);
    // An unknown raw value leaves the selection as it was.
    if (!tab || *tab == m_selection)
        return;
    m_selection = *tab;
    // The old and the new tab may be at any two rows, so the whole range is announced; with four
    // tabs that is rows 0 to 3.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), { IsSelectedRole });
    emit selectionChanged();
}

int TabBarModel::symbolSize() const
{
    return m_settings.look().compactTabBar() ? 18 : 20;
}

int TabBarModel::labelSize() const
{
    return m_settings.look().compactTabBar() ? 8 : 9;
}

void TabBarModel::reload()
{
    // rowCount() reads m_tabs, so the list may change only between these two calls.
    beginResetModel();
    m_tabs = m_settings.look().visibleTabs(m_settings.look().activeContextID());
    endResetModel();
}

} // namespace tarvelo
