/*
 * Turns the user's context order into a list of settings rows and keeps it current. The
 * constructor connects the order, colour and accent signals to recompute, which rebuilds the rows
 * from LookSettings and hands them to one model that lives as long as this object.
 */
#include "settings/CalendarsListViewModel.h"

#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"
#include "settings/SettingsRows.h"

namespace tarvelo {

CalendarsListViewModel::CalendarsListViewModel(QObject *parent)
    : CalendarsListViewModel(AppSettingsStore::shared(), parent)
{
}

CalendarsListViewModel::CalendarsListViewModel(AppSettingsStore &settings, QObject *parent)
    : QObject(parent), m_settings(settings), m_rows(new SettingsRowListModel(this))
{
    m_settings.connectChanges(this, &CalendarsListViewModel::recompute, &LookSettings::contextOrderChanged,
                              &LookSettings::contextColorHexChanged, &LookSettings::accentPresetChanged);
    // The connection only covers later changes, so the first rows are filled here.
    recompute();
}

void CalendarsListViewModel::recompute()
{
    const LookSettings &look = m_settings.look();
    std::vector<SettingsRow> rows;
    for (AppContextID context : look.contextOrder())
        rows.push_back(settingsrows::contextRow(look, context));
    m_rows->setRows(std::move(rows));
}

} // namespace tarvelo
