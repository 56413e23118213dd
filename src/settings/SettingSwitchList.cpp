/*
 * Turns a fixed list of settings, each with a read and a write function, into switch rows.
 * refresh() reads the settings into rows, set() writes one and refreshes, and the lookups answer
 * from the rows rather than from the settings.
 */
#include "settings/SettingSwitchList.h"

#include <algorithm>

namespace tarvelo {

SettingSwitchList::SettingSwitchList(QList<SettingSwitch> switches, QObject *parent)
    : SettingsRowListModel(parent), m_switches(std::move(switches))
{
    // The read functions already run here, so the settings behind them must exist before the list
    // is built.
    refresh();
}

void SettingSwitchList::refresh(const QColor &tint)
{
    // An invalid colour, the default argument, keeps the last tint, which lets set() refresh
    // without losing it.
    if (tint.isValid())
        m_tint = tint;
    std::vector<SettingsRow> rows;
    rows.reserve(std::size_t(m_switches.size()));
    for (const SettingSwitch &s : m_switches)
        rows.push_back({ .key = s.key, .title = s.title, .symbol = {}, .color = m_tint, .on = s.read() });
    setRows(std::move(rows));
}

bool SettingSwitchList::set(const QString &key, bool on)
{
    // If two switches shared a key, the first would be written.
    const auto it = std::find_if(m_switches.cbegin(), m_switches.cend(), [&](const SettingSwitch &s) { return s.key == key; });
    if (it == m_switches.cend())
        return false;
    it->write(on);
    // The row follows the setting even when it refused the change.
    refresh();
    return true;
}

bool SettingSwitchList::isOn(const QString &key) const
{
    const SettingsRow *row = find(key);
    return row && row->on;
}

bool SettingSwitchList::contains(const QString &key) const
{
    return find(key) != nullptr;
}

} // namespace tarvelo
