/*
 * Converts the user, household and member records to JSON objects and back. Reading is strict:
 * each fromJson fills a local record through the shared helpers and hands it out only when all of
 * them succeed, so a caller gets a whole record or none. The key strings in toJson and fromJson
 * must stay the same, or stored data no longer reads back.
 */
#include "account/VeltHousehold.h"
#include "account/VeltMember.h"
#include "account/VeltUser.h"

namespace tarvelo {

namespace {

/// Reads the text keys into the given fields; false when one is missing or not a text.
bool readTexts(const QJsonObject &json, std::initializer_list<std::pair<const char *, QString *>> fields)
{
    // Fields are written one by one, so a failure at the third key leaves the first two already
    // changed. Callers must discard the target when this returns false. An empty text is accepted;
    // only the type is checked.
    for (const auto &[key, field] : fields) {
        const QJsonValue value = json.value(QLatin1String(key));
        if (!value.isString())
            return false;
        *field = value.toString();
    }
    return true;
}

/// An optional text: absent or null is none; another type fails.
bool readOptionalText(const QJsonObject &json, const char *key, std::optional<QString> *field)
{
    const QJsonValue value = json.value(QLatin1String(key));
    // QJsonObject::value() gives Undefined for an absent key, which Qt keeps distinct from an
    // explicit null, so both are tested. The reset clears whatever the field held before.
    if (value.isUndefined() || value.isNull()) {
        field->reset();
        return true;
    }
    if (!value.isString())
        return false;
    *field = value.toString();
    return true;
}

// Same contract as readTexts, for truth values: 0, 1 or "true" fail, since none of them is a JSON
// boolean.
bool readFlags(const QJsonObject &json, std::initializer_list<std::pair<const char *, bool *>> fields)
{
    for (const auto &[key, field] : fields) {
        const QJsonValue value = json.value(QLatin1String(key));
        if (!value.isBool())
            return false;
        *field = value.toBool();
    }
    return true;
}

} // namespace

QJsonObject VeltUser::toJson() const
{
    QJsonObject json { { QStringLiteral("id"), id },
                       { QStringLiteral("email"), email },
                       { QStringLiteral("displayName"), displayName } };
    // An absent avatar leaves the key out instead of writing null; readOptionalText turns either
    // form back into none.
    if (avatarURL)
        json.insert(QStringLiteral("avatarURL"), *avatarURL);
    return json;
}

std::optional<VeltUser> VeltUser::fromJson(const QJsonObject &json)
{
    VeltUser user;
    // The || chain stops at the first failing helper, and the partly filled user is dropped.
    if (!readTexts(json, { { "id", &user.id }, { "email", &user.email }, { "displayName", &user.displayName } })
        || !readOptionalText(json, "avatarURL", &user.avatarURL))
        return std::nullopt;
    return user;
}

QJsonObject VeltHousehold::toJson() const
{
    return { { QStringLiteral("id"), id }, { QStringLiteral("name"), name }, { QStringLiteral("ownerId"), ownerId } };
}

std::optional<VeltHousehold> VeltHousehold::fromJson(const QJsonObject &json)
{
    VeltHousehold household;
    if (!readTexts(json, { { "id", &household.id }, { "name", &household.name }, { "ownerId", &household.ownerId } }))
        return std::nullopt;
    return household;
}

QJsonObject VeltMember::toJson() const
{
    QJsonObject json { { QStringLiteral("id"), id },
                       { QStringLiteral("userId"), userId },
                       { QStringLiteral("displayName"), displayName },
                       { QStringLiteral("role"), role },
                       { QStringLiteral("status"), status },
                       { QStringLiteral("canAdd"), canAdd },
                       { QStringLiteral("canEdit"), canEdit },
                       { QStringLiteral("canDelete"), canDelete } };
    if (invitedEmail)
        json.insert(QStringLiteral("invitedEmail"), *invitedEmail);
    return json;
}

std::optional<VeltMember> VeltMember::fromJson(const QJsonObject &json)
{
    VeltMember member;
    // The three rights are required keys too. A record without "canEdit" is refused as a whole; it
    // does not fall back to the false default.
    if (!readTexts(json, { { "id", &member.id },
                           { "userId", &member.userId },
                           { "displayName", &member.displayName },
                           { "role", &member.role },
                           { "status", &member.status } })
        || !readOptionalText(json, "invitedEmail", &member.invitedEmail)
        || !readFlags(json, { { "canAdd", &member.canAdd }, { "canEdit", &member.canEdit }, { "canDelete", &member.canDelete } }))
        return std::nullopt;
    return member;
}

} // namespace tarvelo
