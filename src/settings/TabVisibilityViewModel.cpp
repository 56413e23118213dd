/*
 * Lists a context's tabs as switches and writes a flipped switch back to the settings.
 * setVisible() does not touch the rows: the settings' change signal calls recompute(), which
 * rebuilds them and emits changed(). The model object stays the same for the life of the screen
 * and just its contents are replaced.
 */
#include "settings/TabVisibilityViewModel.h"

#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"
#include "settings/SettingsRows.h"

namespace tarvelo {

TabVisibilityViewModel::TabVisibilityViewModel(QObject *parent)
    : TabVisibilityViewModel(AppSettingsStore::shared(), AppContextID::finance, parent)
{
}

TabVisibilityViewModel::TabVisibilityViewModel(AppSettingsStore &settings, AppContextID context, QObject *parent)
    : QObject(parent), m_settings(settings), m_context(context), m_rows(new SettingsRowListModel(this))
{
    // Colour and accent changes matter here because both the rows and tint() use the context's
    // colour.
    m_settings.connectChanges(this, &TabVisibilityViewModel::recompute, &LookSettings::disabledTabsByContextChanged,
                              &LookSettings::contextColorHexChanged, &LookSettings::accentPresetChanged);
    recompute();
}

void TabVisibilityViewModel::setContextRaw(const QString &raw)
{
    const std::optional<AppContextID> context = appContextFromRaw(raw);
    // An unknown raw value leaves the current context in place.
    if (!context || *context == m_context)
        return;
    m_context = *context;
    recompute();
}

QString TabVisibilityViewModel::title() const
{
    return QStringLiteral("Вкладки · ") + contextChipTitle(m_context);
}

QColor TabVisibilityViewModel::tint() const
{
    return settingsrows::contextColor(m_settings.look(), m_context);
}

void TabVisibilityViewModel::recompute()
{
    const LookSettings &look = m_settings.look();
    // The settings store what is hidden, so a context without an entry gives an empty set and all
    // its tabs read as on.
    const std::set<AppTab> hidden = look.disabledTabsByContext().value(m_context);
    std::vector<SettingsRow> rows;
    // The default order is used, so reordering the tabs elsewhere does not move these switches.
    for (AppTab tab : defaultTabOrder(m_context)) {
        SettingsRow row = settingsrows::tabRow(look, m_context, tab);
        row.on = !hidden.contains(tab);
        rows.push_back(row);
    }
    m_rows->setRows(std::move(rows));
    emit changed();
}

void TabVisibilityViewModel::setVisible(const QString &key, bool visible)
{
    // The key is the raw value that tabRow() put in the row; one that names no tab is ignored.
    if (const std::optional<AppTab> tab = appTabFromRaw(key))
        m_settings.look().setTab(*tab, visible, m_context);
}

} // namespace tarvelo
