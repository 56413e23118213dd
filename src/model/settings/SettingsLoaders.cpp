#include "model/settings/SettingsLoaders.h"

#include "platform/RawEnum.h"

namespace tarvelo {

namespace {

const QString contextOrderKey = QStringLiteral("contextOrder");
const QString contextTabOrdersKey = QStringLiteral("contextTabOrders");
const QString activeContextKey = QStringLiteral("activeContextID");

void appendMissingContexts(QList<AppContextID> &order)
{
    for (AppContextID context : allAppContexts)
        if (!order.contains(context))
            order.append(context);
}

/// Walks a stored object keyed by context raw value; `read` turns one member into a value.
template <typename V, typename Read>
QMap<AppContextID, V> loadContextMap(const Defaults &defaults, const QString &key, Read read)
{
    const auto object = settingsjson::parseObject(defaults.data(key));
    if (!object)
        return {};
    // The value decodes as a whole first: one bad member makes all of it unreadable.
    QMap<QString, V> decoded;
    for (auto it = object->begin(); it != object->end(); ++it) {
        std::optional<V> value = read(it.value());
        if (!value)
            return {};
        decoded.insert(it.key(), *value);
    }
    QMap<AppContextID, V> result;
    for (auto it = decoded.cbegin(); it != decoded.cend(); ++it)
        if (const auto context = appContextFromRaw(it.key()))
            result.insert(*context, it.value());
    return result;
}

std::optional<AppTab> tabFromJson(const QJsonValue &json)
{
    return json.isString() ? appTabFromRaw(json.toString()) : std::nullopt;
}

} // namespace

QList<AppContextID> loadContextOrder(const Defaults &defaults)
{
    auto stored = settingsjson::decodeCases(defaults.data(contextOrderKey), allAppContexts);
    if (!stored || stored->isEmpty())
        return { allAppContexts.begin(), allAppContexts.end() };
    appendMissingContexts(*stored);
    return *stored;
}

std::set<AppContextID> loadDisabledContexts(const Defaults &defaults)
{
    const auto stored = settingsjson::decodeCases(defaults.data(QStringLiteral("disabledContexts")), allAppContexts);
    if (!stored)
        return {};
    return { stored->begin(), stored->end() };
}

DisabledTabsByContext loadDisabledTabsByContext(const Defaults &defaults)
{
    return loadContextMap<std::set<AppTab>>(
        defaults, QStringLiteral("disabledTabsByContext"), [](const QJsonValue &json) -> std::optional<std::set<AppTab>> {
            const auto tabs = settingsjson::casesFromArray(json, allAppTabs);
            if (!tabs)
                return std::nullopt;
            return std::set<AppTab>(tabs->begin(), tabs->end());
        });
}

LastSelectedTabs loadLastSelectedTabByContext(const Defaults &defaults)
{
    return loadContextMap<AppTab>(defaults, QStringLiteral("lastSelectedTabByContext"), tabFromJson);
}

ContextTabOrders loadContextTabOrders(const Defaults &defaults)
{
    ContextTabOrders orders = loadContextMap<QList<AppTab>>(
        defaults, contextTabOrdersKey,
        [](const QJsonValue &json) { return settingsjson::casesFromArray(json, allAppTabs); });
    for (auto it = orders.begin(); it != orders.end();)
        it = it.value().isEmpty() ? orders.erase(it) : std::next(it);
    return orders;
}

void migrateFinanceContext(Defaults &defaults, ContextTabOrders &tabOrders, QList<AppContextID> &contextOrder,
                           AppContextID &activeContext)
{
    const std::optional<QString> storedActive = defaults.string(activeContextKey);

    const bool hasNotesOrder = tabOrders.contains(AppContextID::notes);
    const QList<AppTab> notesOrder = tabOrders.value(AppContextID::notes);
    const bool notesLooksLikeFinance =
        notesOrder.contains(AppTab::savings) || notesOrder.contains(AppTab::plan) || notesOrder.size() > 5;

    if (hasNotesOrder && notesLooksLikeFinance) {
        tabOrders.insert(AppContextID::finance, notesOrder);
        tabOrders.insert(AppContextID::notes, defaultTabOrder(AppContextID::notes));
    } else if (!tabOrders.contains(AppContextID::finance)) {
        tabOrders.insert(AppContextID::finance, defaultTabOrder(AppContextID::finance));
    }

    appendMissingContexts(contextOrder);

    if (storedActive == QStringLiteral("notes") && notesLooksLikeFinance) {
        activeContext = AppContextID::finance;
        defaults.setString(activeContextKey, rawValue(AppContextID::finance));
    } else {
        activeContext = storedActive ? appContextFromRaw(*storedActive).value_or(AppContextID::finance)
                                     : AppContextID::finance;
    }

    defaults.setData(contextTabOrdersKey, settingsjson::encodeContextTabOrders(tabOrders));
    defaults.setData(contextOrderKey, settingsjson::compact(settingsjson::rawArray(contextOrder)));
}

} // namespace tarvelo
