// The settings store's operations on its collections: tab orders and visibility, context
// colours and flags, list moves, jobs, vacations, holidays, intimate types and reminder offsets.

#include "model/settings/AppSettingsStore.h"

#include "model/settings/ListMove.h"
#include "model/contexts/dates/HolidayIds.h"
#include "model/contexts/work/WorkJson.h"

#include <algorithm>
#include <functional>

namespace tarvelo {

// ---------------------------------------------------------------------------------------------
// Tabs and contexts

QList<AppTab> AppSettingsStore::activeContextTabOrder() const
{
    return m_contextTabOrders.value(m_activeContextID, defaultTabOrder(m_activeContextID));
}

// Replaces the context's whole list. visibleTabs walks this list, so a tab left out of the order
// is not shown even when it is not hidden. moveTabs and resetAllTabOrders also end here.
void AppSettingsStore::setTabOrder(const QList<AppTab> &order, AppContextID context)
{
    // Memory changes first and the signal comes last, so a slot that reads the order back already
    // gets the new one.
    m_contextTabOrders.insert(context, order);
    writeContextTabOrders();
    emit contextTabOrdersChanged();
}

QList<AppTab> AppSettingsStore::visibleTabs(AppContextID context) const
{
    // A context without an entry gives an empty set, so nothing is hidden there.
    const std::set<AppTab> hidden = m_disabledTabsByContext.value(context);
    QList<AppTab> visible;
    for (AppTab tab : m_contextTabOrders.value(context, defaultTabOrder(context)))
        if (!hidden.contains(tab))
            visible.append(tab);
    return visible;
}

void AppSettingsStore::setLastSelectedTab(AppTab tab, AppContextID context)
{
    m_lastSelectedTabByContext.insert(context, tab);
    writeLastSelectedTabs();
    emit lastSelectedTabByContextChanged();
}

// Changes the set of hidden tabs, not the order, so a tab shown again returns to its old place. At
// least one tab stays visible: with two visible, one can be hidden, but the next call finds a size
// of 1 and returns with nothing written or signalled.
void AppSettingsStore::setTab(AppTab tab, bool visible, AppContextID context)
{
    std::set<AppTab> hidden = m_disabledTabsByContext.value(context);
    if (visible) {
        hidden.erase(tab);
    } else {
        // The settings tab is the only way back to these switches, so it is never hidden.
        if (tab == AppTab::settings || visibleTabs(context).size() < 2)
            return;
        hidden.insert(tab);
    }
    m_disabledTabsByContext.insert(context, hidden);
    writeDisabledTabs();
    emit disabledTabsByContextChanged();
}

void AppSettingsStore::resetAllTabOrders()
{
    // Each context is written and signalled separately, so a listener runs once per context.
    // Hidden tabs stay hidden, since only the orders are reset.
    for (AppContextID context : allAppContexts)
        setTabOrder(defaultTabOrder(context), context);
}

void AppSettingsStore::moveTabs(const QList<int> &sourcePositions, int destination, std::optional<AppContextID> context)
{
    // No context means the active one.
    const AppContextID target = context.value_or(m_activeContextID);
    // Positions count in the full order, hidden tabs included, not in the result of visibleTabs.
    // Moving position 0 to destination 3 in home, calendar, overview gives calendar, overview,
    // home: the destination is counted before the move.
    QList<AppTab> order = m_contextTabOrders.value(target, defaultTabOrder(target));
    moveElements(order, sourcePositions, destination);
    setTabOrder(order, target);
}

void AppSettingsStore::moveContexts(const QList<int> &sourcePositions, int destination)
{
    // Edits the member directly, so the write and the signal follow even when every position was
    // outside the list and nothing moved.
    moveElements(m_contextOrder, sourcePositions, destination);
    writeContextOrder();
    emit contextOrderChanged();
}

void AppSettingsStore::movePlanSections(const QList<int> &sourcePositions, int destination)
{
    moveElements(m_planSectionOrder, sourcePositions, destination);
    writePlanSectionOrder();
    emit planSectionOrderChanged();
}

QString AppSettingsStore::defaultContextColorHex(AppContextID context)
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
    // Reached only by a value that is none of the enumerators. The switch has no default label, so
    // a compiler can warn when a new context lacks a colour.
    return QStringLiteral("8B5CF6");
}

QString AppSettingsStore::contextColorHex(AppContextID context) const
{
    // The map holds only colours that were set; other contexts take the default at each read and
    // so follow a change of the defaults.
    return m_contextColorHex.value(rawValue(context), defaultContextColorHex(context));
}

// A colour equal to the default still counts as custom, because hasCustomContextColor looks only
// for the key.
void AppSettingsStore::setContextColorHex(const QString &hex, AppContextID context)
{
    m_contextColorHex.insert(rawValue(context), hex);
    writeContextColorHex();
    emit contextColorHexChanged();
}

void AppSettingsStore::resetContextColorHex(AppContextID context)
{
    // Removing the entry, rather than storing the default colour, is what makes
    // hasCustomContextColor false again.
    m_contextColorHex.remove(rawValue(context));
    writeContextColorHex();
    emit contextColorHexChanged();
}

bool AppSettingsStore::hasCustomContextColor(AppContextID context) const
{
    return m_contextColorHex.contains(rawValue(context));
}

bool AppSettingsStore::calendarVerticalScroll(AppContextID context) const
{
    return m_calendarVerticalScrollByContext.value(rawValue(context), false);
}

void AppSettingsStore::setCalendarVerticalScroll(bool enabled, AppContextID context)
{
    // Changes one entry in a copy and hands over the whole map, so the flags of the other contexts
    // are kept.
    QMap<QString, bool> map = m_calendarVerticalScrollByContext;
    map.insert(rawValue(context), enabled);
    setCalendarVerticalScrollByContext(map);
}

bool AppSettingsStore::isContextNotifyEnabled(AppContextID context) const
{
    // A context without an entry counts as enabled, so notifications are on until switched off,
    // whereas vertical scrolling starts off.
    return m_contextNotifyEnabled.value(rawValue(context), true);
}

void AppSettingsStore::setContextNotifyEnabled(bool enabled, AppContextID context)
{
    m_contextNotifyEnabled.insert(rawValue(context), enabled);
    writeContextNotifyEnabled();
    emit contextNotifyEnabledChanged();
}

// ---------------------------------------------------------------------------------------------
// Jobs and vacations

namespace {

/// Replaces the first element with the same id in place, else appends.
template <typename T>
void upsertById(QList<T> &list, const T &element)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const T &e) { return e.id == element.id; });
    if (it != list.end())
        *it = element;
    else
        list.append(element);
}

// Drops every element with the id, while upsertById replaces only the first. An unknown id leaves
// the list as it is.
template <typename T>
void removeById(QList<T> &list, const QString &id)
{
    list.removeIf([&](const T &e) { return e.id == id; });
}

} // namespace

void AppSettingsStore::upsertWorkJob(const WorkJob &job)
{
    upsertById(m_workJobs, job);
    writeWorkJobs();
    emit workJobsChanged();
    // The first job saved while none is active becomes the active one; an existing choice is kept.
    // This comes after the list change so that the active id names a job already in the list.
    if (!m_activeWorkJobId)
        setActiveWorkJobId(job.id);
}

// Keeps the job list from ending up empty: removing the last job puts a fresh default one in its
// place and makes it active. Listeners to the first workJobsChanged can still see the empty list,
// since the replacement is made after it.
void AppSettingsStore::removeWorkJob(const QString &id)
{
    removeById(m_workJobs, id);
    writeWorkJobs();
    emit workJobsChanged();
    if (!m_workJobs.isEmpty()) {
        // Only the loss of the active job moves the choice, to the first one left: with A and B
        // stored and A active, removing A activates B, while removing B changes nothing here. With
        // no active job the comparison is false and none is chosen.
        if (m_activeWorkJobId == id)
            setActiveWorkJobId(m_workJobs.first().id);
        return;
    }
    const WorkJob fresh = WorkJob::makeDefault(m_clock, m_calendar);
    // The list is set before the active id, so that the id refers to a job that is already there.
    setWorkJobs({ fresh });
    setActiveWorkJobId(fresh.id);
}

void AppSettingsStore::upsertWorkVacation(const WorkVacation &vacation)
{
    upsertById(m_workVacations, vacation);
    writeWorkVacations();
    emit workVacationsChanged();
}

void AppSettingsStore::removeWorkVacation(const QString &id)
{
    removeById(m_workVacations, id);
    writeWorkVacations();
    emit workVacationsChanged();
}

QList<WorkVacation> AppSettingsStore::workVacationsForJob(const QString &jobId) const
{
    QList<WorkVacation> result;
    for (const WorkVacation &vacation : m_workVacations)
        if (vacation.jobId == jobId)
            result.append(vacation);
    return result;
}

// Compares whole days, with both the first and the last day included. A vacation from 10 July
// 15:00 to 12 July 09:00 covers 12 July 20:00, because all three are cut to the start of their
// day. Where vacations overlap, the first in list order wins.
std::optional<WorkVacation> AppSettingsStore::workVacationOn(const QDateTime &date, const QString &jobId) const
{
    const QDateTime day = m_calendar.startOfDay(date);
    for (const WorkVacation &vacation : workVacationsForJob(jobId)) {
        const auto start = workjson::instantFromSeconds(vacation.startMillis);
        const auto end = workjson::instantFromSeconds(vacation.endMillis);
        // A vacation with a bound that gives no instant is passed over, and one that ends on a day
        // before its start matches no date.
        if (start && end && day >= m_calendar.startOfDay(*start) && day <= m_calendar.startOfDay(*end))
            return vacation;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Holidays, intimate types, cycle choices, reminder offsets

void AppSettingsStore::setHolidayDisabled(const QString &id, bool disabled)
{
    // Edits a copy and passes the full list to the setter. The check before appending keeps an id
    // from being added twice.
    QStringList ids = m_disabledHolidayIds;
    if (disabled) {
        if (!ids.contains(id))
            ids.append(id);
    } else {
        ids.removeAll(id);
    }
    setDisabledHolidayIds(ids);
}

void AppSettingsStore::setAllHolidaysDisabled(bool disabled)
{
    // Replaces the list instead of merging: enabling all empties it, and disabling all leaves just
    // the built-in ids, whatever was listed before.
    setDisabledHolidayIds(disabled ? builtInHolidayIds() : QStringList());
}

void AppSettingsStore::upsertIntimateType(const IntimateTypeItem &item)
{
    QList<IntimateTypeItem> types = m_intimateTypes;
    upsertById(types, item);
    setIntimateTypes(types);
}

void AppSettingsStore::removeIntimateType(const QString &id)
{
    QList<IntimateTypeItem> types = m_intimateTypes;
    removeById(types, id);
    setIntimateTypes(types);
}

const QStringList &AppSettingsStore::builtInCycleSymptoms()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The texts themselves are what custom entries are compared with.
    static const QStringList symptoms {
        QStringLiteral("Спазмы"), QStringLiteral("Головная боль"), QStringLiteral("Усталость"),
        QStringLiteral("Вздутие"), QStringLiteral("Боль в спине"), QStringLiteral("Перепады настроения"),
        QStringLiteral("Тошнота"), QStringLiteral("Бессонница"), QStringLiteral("Тяга к еде"),
        QStringLiteral("Чувствительность груди"), QStringLiteral("Тянет живот"), QStringLiteral("Прыщи"),
        QStringLiteral("Сонливость"), QStringLiteral("Жар"), QStringLiteral("Отёчность"),
        QStringLiteral("Запор"), QStringLiteral("Диарея"), QStringLiteral("Озноб"),
    };
    return symptoms;
}

const QStringList &AppSettingsStore::builtInCycleDischarges()
{
    static const QStringList kinds {
        QStringLiteral("С кровью"), QStringLiteral("Слизистые"), QStringLiteral("Мажущие"),
        QStringLiteral("Водянистые"), QStringLiteral("Кремообразные"), QStringLiteral("Творожистые"),
        QStringLiteral("Липкие"),
    };
    return kinds;
}

namespace {

// Takes the built-in list by value, so appending never touches the shared static one. The
// comparison is exact and case-sensitive: a custom "Жар" is dropped as already listed, while "жар"
// is appended. Repeats among the custom entries are dropped too, since each is checked against the
// growing result.
QStringList withCustomEntries(QStringList result, const QStringList &custom)
{
    for (const QString &entry : custom)
        if (!result.contains(entry))
            result.append(entry);
    return result;
}

} // namespace

QStringList AppSettingsStore::allCycleSymptoms() const
{
    return withCustomEntries(builtInCycleSymptoms(), m_cycleCustomSymptoms);
}

QStringList AppSettingsStore::allCycleDischarges() const
{
    return withCustomEntries(builtInCycleDischarges(), m_cycleCustomDischarge);
}

void AppSettingsStore::setMilestoneReminderOffset(int minutes, bool enabled)
{
    QList<int> offsets = m_milestoneReminderOffsets;
    if (enabled) {
        if (!offsets.contains(minutes))
            offsets.append(minutes);
    } else {
        offsets.removeAll(minutes);
    }
    // Sorting on each call keeps the largest offset first wherever the new one was appended: 1440,
    // 0 with 60 enabled becomes 1440, 60, 0.
    std::sort(offsets.begin(), offsets.end(), std::greater<int>());
    setMilestoneReminderOffsets(offsets);
}

} // namespace tarvelo
