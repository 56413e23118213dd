/*
 * Builds the rows of one order screen from the settings and passes a drag back to them. Data runs
 * in a loop: move() writes the new order to the settings, their change signal calls recompute(),
 * and that refills the row model and emits changed(). The title, caption and rows all follow
 * m_kind, so switching the kind goes through recompute() too.
 */
#include "settings/OrderSettingsViewModel.h"

#include "model/settings/AppSettingsStore.h"
#include "model/settings/FinanceSettings.h"
#include "model/settings/LookSettings.h"
#include "settings/SettingsRows.h"

namespace tarvelo {

OrderSettingsViewModel::OrderSettingsViewModel(QObject *parent)
    : OrderSettingsViewModel(AppSettingsStore::shared(), Contexts, parent)
{
}

OrderSettingsViewModel::OrderSettingsViewModel(AppSettingsStore &settings, Kind kind, QObject *parent)
    : QObject(parent), m_settings(settings), m_kind(kind), m_rows(new SettingsRowListModel(this))
{
    // The signals for all three kinds are connected once, so setKind() has nothing to reconnect.
    // The colour and accent signals are included because the context and tab rows carry a colour
    // derived from them.
    m_settings.connectChanges(this, &OrderSettingsViewModel::recompute, &LookSettings::contextOrderChanged,
                              &LookSettings::contextTabOrdersChanged, &LookSettings::activeContextIDChanged,
                              &LookSettings::contextColorHexChanged, &LookSettings::accentPresetChanged,
                              &FinanceSettings::planSectionOrderChanged);
    recompute();
}

void OrderSettingsViewModel::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    recompute();
}

QString OrderSettingsViewModel::title() const
{
    switch (m_kind) {
    case Contexts: return QStringLiteral("Порядок календарей");
    case Tabs: return QStringLiteral("Порядок вкладок");
    case PlanSections: return QStringLiteral("Порядок в Плане");
    }
    return {};
}

QString OrderSettingsViewModel::caption() const
{
    if (m_kind != Tabs)
        return {};
    return QStringLiteral("Календарь: ") + contextTitle(m_settings.look().activeContextID());
}

void OrderSettingsViewModel::recompute()
{
    // The whole stored order is listed without filtering, so a row's index equals its place in the
    // settings. move() depends on this when it passes row indexes on.
    const LookSettings &look = m_settings.look();
    std::vector<SettingsRow> rows;
    switch (m_kind) {
    case Contexts:
        for (AppContextID context : look.contextOrder())
            rows.push_back(settingsrows::contextRow(look, context));
        break;
    case Tabs:
        for (AppTab tab : look.activeContextTabOrder())
            rows.push_back(settingsrows::tabRow(look, look.activeContextID(), tab));
        break;
    case PlanSections:
        for (PlanSectionID section : m_settings.finance().planSectionOrder())
            rows.push_back(settingsrows::planRow(section));
        break;
    }
    m_rows->setRows(std::move(rows));
    emit changed();
}

void OrderSettingsViewModel::move(int from, int to)
{
    // Both indexes must name existing rows, so an empty list refuses any move.
    const int count = m_rows->count();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    // A list move names the place before which the row goes, counted before it is taken out.
    const int destination = to > from ? to + 1 : to;
    // With rows A, B, C, dragging A from 0 to 2 gives destination 3 and the order B, C, A;
    // dragging C from 2 to 0 keeps destination 0 and gives C, A, B.
    switch (m_kind) {
    case Contexts: m_settings.look().moveContexts({ from }, destination); break;
    case Tabs: m_settings.look().moveTabs({ from }, destination); break;
    case PlanSections: m_settings.finance().movePlanSections({ from }, destination); break;
    }
}

} // namespace tarvelo
