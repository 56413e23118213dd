/*
 * Supplies the built-in intimate types, finds the display name for a stored id and converts a type
 * to and from JSON. The built-in list is one shared constant, while typeName searches the list its
 * caller passes, so a user's own types are found when the caller includes them. fromJson accepts
 * the three keys that toJson writes and gives a whole type or nothing.
 */
#include "model/contexts/cycle/IntimateTypeItem.h"

#include <algorithm>

namespace tarvelo {

const QList<IntimateTypeItem> &IntimateTypeItem::builtIns()
{
    static const QList<IntimateTypeItem> items {
        { QStringLiteral("solo"), QStringLiteral("Соло"), true },
        { QStringLiteral("partner"), QStringLiteral("Супружеский долг"), true },
        { QStringLiteral("phone"), QStringLiteral("По телефону"), true },
        { QStringLiteral("toys"), QStringLiteral("Игрушки"), true },
        { QStringLiteral("protected"), QStringLiteral("С защитой"), true },
        { QStringLiteral("unprotected"), QStringLiteral("Без защиты"), true },
    };
    return items;
}

QString IntimateTypeItem::typeName(const QString &id, const QList<IntimateTypeItem> &types)
{
    const auto found = std::find_if(types.begin(), types.end(), [&id](const IntimateTypeItem &t) { return t.id == id; });
    return found != types.end() ? found->name : id;
}

QJsonObject IntimateTypeItem::toJson() const
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("name"), name },
             { QStringLiteral("isBuiltIn"), isBuiltIn } };
}

std::optional<IntimateTypeItem> IntimateTypeItem::fromJson(const QJsonObject &object)
{
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue builtIn = object.value(QStringLiteral("isBuiltIn"));
    // An absent key reads as undefined and fails here. Only the JSON types are tested, so an empty
    // id or name passes.
    if (!id.isString() || !name.isString() || !builtIn.isBool())
        return std::nullopt;
    return IntimateTypeItem { id.toString(), name.toString(), builtIn.toBool() };
}

} // namespace tarvelo
