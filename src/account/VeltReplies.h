#pragma once

#include "account/AccountResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tarvelo {

// The replies read strictly: members named exactly, fixed types (a number written as text
// fails the whole decode), unknown members ignored. Optional members may be missing or null.

/// The error body of the app API.
struct TarveloSimpleResponse {
    bool success = false;
    std::optional<QString> message;

    [[nodiscard]] static AccountResult<TarveloSimpleResponse> decode(const QByteArray &body);
};

/// The reply of GET "sync", without its snapshot (SyncReplyTop finds its members).
struct TarveloSyncPullResponse {
    std::optional<bool> success;
    std::optional<qint64> version;
    std::optional<QString> message;

    /// Reads the members as they came ("success", "version" and "message").
    [[nodiscard]] static AccountResult<TarveloSyncPullResponse> decode(const QJsonObject &members);
};

/// An account record of the accounts API.
struct VeltMeUser {
    qint64 id = 0;
    std::optional<QString> name;
    std::optional<QString> surname;
    std::optional<QString> nick;
    std::optional<QString> email;
    std::optional<QString> avatar;

    [[nodiscard]] static AccountResult<VeltMeUser> decode(const QJsonObject &json);
};

/// The reply of GET "users/<id>".
struct VeltUserResponse {
    std::optional<bool> success;
    std::optional<VeltMeUser> user;

    [[nodiscard]] static AccountResult<VeltUserResponse> decode(const QByteArray &body);
};

/// Parses a reply body as JSON; a failure is the reader's own error.
[[nodiscard]] AccountResult<QJsonValue> parseJson(const QByteArray &body);
/// A reader's error for text that is no JSON: what is wrong (in Russian) and at which byte.
[[nodiscard]] PassedOnError jsonError(const QString &what, qsizetype offset);
/// A reader's error for JSON that is not an object.
[[nodiscard]] PassedOnError notAnObjectError();

} // namespace tarvelo
