#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tarvelo {

/// An account that signed in on this device, kept so it can be chosen again without the web
/// sign-in.
struct SavedVeltAccount {
    QString id;
    /// Kept in the secret store; the stored list carries it empty.
    QString authToken;
    QString displayName;
    QString email;
    std::optional<QString> avatarURL;
    /// When it was last signed in or confirmed here.
    QDateTime lastUsedAt;

    /// The stored form, with an empty "authToken" and "lastUsedAt" in seconds since
    /// 2001-01-01 00:00 UTC.
    [[nodiscard]] QJsonObject toStoredJson() const;
    /// None when a required member is missing or of another type; the token comes back empty.
    [[nodiscard]] static std::optional<SavedVeltAccount> fromStoredJson(const QJsonValue &json);

    friend bool operator==(const SavedVeltAccount &, const SavedVeltAccount &) = default;
};

} // namespace tarvelo
