/*
 * Brings the stored look settings up to their present form at load and then answers and edits them
 * per context. Loading fills in missing tab orders, runs the finance migration, completes the
 * orders and carries over the old scroll switch, in that order, because each step on the tab
 * orders works on the result of the one before. Later edits change a single context's entry, and
 * reads fall back to a default where a context has none.
 */
#include "model/settings/LookSettings.h"

#include "model/settings/ListMove.h"
#include "model/settings/SettingsLoaders.h"

namespace tarvelo {

namespace {

// These names are looked up in data already stored. Changing the first would run the migration
// again, and changing the others would lose the old values.
const QString migrationDoneKey = QStringLiteral("financeContextMigrationDone");
const QString legacyTabOrderKey = QStringLiteral("tabOrder");
const QString legacyVerticalScrollKey = QStringLiteral("calendarVerticalScroll");

} // namespace

void LookSettings::finishLoading()
{
    Defaults &d = defaults();

    ContextTabOrders tabOrders = contextTabOrders();
    // With no orders per context, the old single order, if it has any tabs, goes to finance, and
    // the remaining contexts get their defaults.
    if (tabOrders.isEmpty()) {
        auto legacy = settingform::readParts<settingsjson::TabList>(d, legacyTabOrderKey);
        if (legacy && !legacy->isEmpty())
            tabOrders.insert(AppContextID::finance, *legacy);
        for (AppContextID context : allAppContexts)
            if (!tabOrders.contains(context))
                tabOrders.insert(context, defaultTabOrder(context));
        m_contextTabOrders.initialize(tabOrders);
        if (m_contextTabOrders.mayWriteAtStart())
            m_contextTabOrders.write();
    }
    QList<AppContextID> contextOrder = this->contextOrder();
    AppContextID active = activeContextID();
    if (!d.boolForKey(migrationDoneKey)) {
        // Until both orders can be written, the migration runs again at each start: it changes
        // nothing it already changed.
        const bool mayWrite = m_contextTabOrders.mayWriteAtStart() && m_contextOrder.mayWriteAtStart();
        // The orders and the active context are passed as locals for the migration to adjust, then
        // put into the settings below. Without permission to write, the result is kept in memory
        // and the done flag stays unset.
        migrateFinanceContext(d, tabOrders, contextOrder, active, mayWrite);
        m_contextOrder.initialize(contextOrder);
        m_contextTabOrders.initialize(tabOrders);
        if (mayWrite) {
            m_contextTabOrders.write();
            m_contextOrder.write();
            // Set last, after both orders are written, so that a stop in between leads to another
            // run and not to a skipped migration.
            d.setBool(migrationDoneKey, true);
        }
    }
    m_activeContextID.initialize(active);

    // Every order lists each tab of its context. Only after the migration, which judges the
    // orders as stored, and in memory only: the file keeps what it holds until the user
    // changes a tab order.
    for (auto it = tabOrders.begin(); it != tabOrders.end(); ++it)
        settingform::completeOrder(it.value(), defaultTabOrder(it.key()));
    m_contextTabOrders.initialize(tabOrders);

    // Vertical calendar scrolling, carried over once from the old single switch.
    if (!m_calendarVerticalScrollByContext.wasStored() && d.boolValue(legacyVerticalScrollKey) == true) {
        FlagMap scroll;
        for (AppContextID context : allAppContexts)
            if (context != AppContextID::finance)
                scroll.insert(rawValue(context), true);
        m_calendarVerticalScrollByContext.initialize(scroll);
        if (m_calendarVerticalScrollByContext.mayWriteAtStart()) {
            m_calendarVerticalScrollByContext.write();
            // The old switch is removed only once the new map has been written. If writing is not
            // allowed, it stays and is carried over again at the next start.
            d.remove(legacyVerticalScrollKey);
        }
    }
    if (m_contextColorHex.wasStored() && m_contextColorHex.mayWriteAtStart())
        m_contextColorHex.write();
}

ContextTabOrders LookSettings::defaultTabOrders()
{
    ContextTabOrders orders;
    for (AppContextID context : allAppContexts)
        orders.insert(context, defaultTabOrder(context));
    return orders;
}

QList<AppTab> LookSettings::activeContextTabOrder() const
{
    return contextTabOrders().value(activeContextID(), defaultTabOrder(activeContextID()));
}

void LookSettings::setTabOrder(const QList<AppTab> &order, AppContextID context)
{
    // Replaces the entry of this context alone; the lists of the others stay as they are.
    m_contextTabOrders.change([&](ContextTabOrders &orders) { orders.insert(context, order); });
}

QList<AppTab> LookSettings::visibleTabs(AppContextID context) const
{
    const std::set<AppTab> hidden = disabledTabsByContext().value(context);
    QList<AppTab> visible;
    for (AppTab tab : contextTabOrders().value(context, defaultTabOrder(context)))
        if (!hidden.contains(tab))
            visible.append(tab);
    return visible;
}

void LookSettings::setLastSelectedTab(AppTab tab, AppContextID context)
{
    m_lastSelectedTabByContext.change([&](LastSelectedTabs &tabs) { tabs.insert(context, tab); });
}

// Keeps at least one tab visible: with two visible, hiding one is allowed, and the next attempt
// finds a size of 1 and returns. Showing a tab has no such limit, and it reappears at its old
// place because the order is not touched.
void LookSettings::setTab(AppTab tab, bool visible, AppContextID context)
{
    std::set<AppTab> hidden = disabledTabsByContext().value(context);
    if (visible) {
        hidden.erase(tab);
    } else {
        // The settings tab is the only way back to these switches, so it is never hidden.
        if (tab == AppTab::settings || visibleTabs(context).size() < 2)
            return;
        hidden.insert(tab);
    }
    m_disabledTabsByContext.change([&](DisabledTabsByContext &tabs) { tabs.insert(context, hidden); });
}

void LookSettings::resetAllTabOrders()
{
    for (AppContextID context : allAppContexts)
        setTabOrder(defaultTabOrder(context), context);
}

void LookSettings::moveTabs(const QList<int> &sourcePositions, int destination, std::optional<AppContextID> context)
{
    const AppContextID target = context.value_or(activeContextID());
    // Positions refer to the full order, hidden tabs included, so a caller that shows only visible
    // tabs must translate its positions first.
    QList<AppTab> order = contextTabOrders().value(target, defaultTabOrder(target));
    moveElements(order, sourcePositions, destination);
    setTabOrder(order, target);
}

void LookSettings::moveContexts(const QList<int> &sourcePositions, int destination)
{
    m_contextOrder.change([&](QList<AppContextID> &order) { moveElements(order, sourcePositions, destination); });
}

QString LookSettings::defaultContextColorHex(AppContextID context)
{
    switch (context) {
    case AppContextID::finance: return QStringLiteral("8B5CF6");
    case AppContextID::notes: return QStringLiteral("F59E0B");
    case AppContextID::cycle: return QStringLiteral("F43F5E");
    case AppContextID::work: return QStringLiteral("3B82F6");
    case AppContextID::mood: return QStringLiteral("EC4899");
    case AppContextID::lunar: return QStringLiteral("6366F1");
    case AppContextID::intimate: return QStringLiteral("E11D48");
    case AppContextID::milestones: return QStringLiteral("14B8A6");
    }
    // Only a value outside the enumerators gets here, and it takes the finance colour.
    return QStringLiteral("8B5CF6");
}

QString LookSettings::contextColorHex(AppContextID context) const
{
    return contextColorHex().value(rawValue(context), defaultContextColorHex(context));
}

void LookSettings::setContextColorHex(const QString &hex, AppContextID context)
{
    m_contextColorHex.change([&](TextMap &map) { map.insert(rawValue(context), hex); });
}

void LookSettings::resetContextColorHex(AppContextID context)
{
    // Drops the entry instead of storing the default colour, so hasCustomContextColor turns false
    // and contextColorHex falls back to the default.
    m_contextColorHex.change([&](TextMap &map) { map.remove(rawValue(context)); });
}

bool LookSettings::hasCustomContextColor(AppContextID context) const
{
    return contextColorHex().contains(rawValue(context));
}

bool LookSettings::calendarVerticalScroll(AppContextID context) const
{
    return calendarVerticalScrollByContext().value(rawValue(context), false);
}

void LookSettings::setCalendarVerticalScroll(bool enabled, AppContextID context)
{
    FlagMap map = calendarVerticalScrollByContext();
    map.insert(rawValue(context), enabled);
    setCalendarVerticalScrollByContext(map);
}

} // namespace tarvelo
