/*
 * Converts a saved account to and from its JSON entry in the stored list. The two directions must
 * agree on member names, types and the time's epoch, or entries written by one are refused by the
 * other. The token does not pass through in either direction.
 */
#include "account/SavedVeltAccount.h"

#include <QJsonValue>

#include <cmath>

namespace tarvelo {

namespace {

// 2001-01-01 00:00:00 UTC, the epoch of the stored times.
constexpr qint64 referenceEpochMs = 978307200000;

} // namespace

QJsonObject SavedVeltAccount::toStoredJson() const
{
    // "authToken" is written empty rather than left out, because fromStoredJson() refuses an entry
    // without it. Half past the first second of 2001 is stored as 1.5.
    QJsonObject json { { QStringLiteral("id"), id },
                       { QStringLiteral("authToken"), QString() },
                       { QStringLiteral("displayName"), displayName },
                       { QStringLiteral("email"), email },
                       { QStringLiteral("lastUsedAt"), double(lastUsedAt.toMSecsSinceEpoch() - referenceEpochMs) / 1000.0 } };
    if (avatarURL)
        json.insert(QStringLiteral("avatarURL"), *avatarURL);
    return json;
}

std::optional<SavedVeltAccount> SavedVeltAccount::fromStoredJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject json = value.toObject();
    SavedVeltAccount account;
    const std::pair<const char *, QString *> texts[] = {
        { "id", &account.id }, { "authToken", &account.authToken },
        { "displayName", &account.displayName }, { "email", &account.email },
    };
    // Each of the four must be present as a text, though an empty one passes.
    for (const auto &[key, field] : texts) {
        const QJsonValue member = json.value(QLatin1String(key));
        if (!member.isString())
            return std::nullopt;
        *field = member.toString();
    }
    // Whatever the list says, the token is the secret store's to give.
    account.authToken.clear();
    const QJsonValue avatar = json.value(QStringLiteral("avatarURL"));
    if (avatar.isString())
        account.avatarURL = avatar.toString();
    else if (!avatar.isUndefined() && !avatar.isNull())
        return std::nullopt;
    const QJsonValue lastUsed = json.value(QStringLiteral("lastUsedAt"));
    if (!lastUsed.isDouble() || !std::isfinite(lastUsed.toDouble()))
        return std::nullopt;
    // Rounded, not cut: 1.005 * 1000.0 comes out just below 1005 as a double, and cutting would
    // lose a millisecond.
    account.lastUsedAt = QDateTime::fromMSecsSinceEpoch(referenceEpochMs + qint64(std::llround(lastUsed.toDouble() * 1000.0)),
                                                        Qt::UTC);
    return account;
}

} // namespace tarvelo
