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

/// What this side reads of a reply of GET "sync", found in one pass that keeps nothing else:
/// a reply may carry up to the sync cap of JSON under keys nobody reads.
struct SyncReplyHead {
    bool isObject = false;
    /// "success", "version" and "message" as they came; a container only by its kind.
    QJsonObject members;
    /// The "snapshot" member's text within the body; none when it is missing or null.
    std::optional<QByteArrayView> snapshot;

    /// Fails only for text that is no JSON.
    [[nodiscard]] static AccountResult<SyncReplyHead> read(const QByteArray &body);
};

/// The reply of GET "sync", without its snapshot.
struct TarveloSyncPullResponse {
    std::optional<bool> success;
    std::optional<qint64> version;
    std::optional<QString> message;

    /// Reads the body as SyncReplyHead does; `snapshot` gets the "snapshot" member's text
    /// within `body`, none when it is missing or null.
    [[nodiscard]] static AccountResult<TarveloSyncPullResponse> decode(const QByteArray &body,
                                                                       std::optional<QByteArrayView> *snapshot = nullptr);
    /// Reads the members as they came ("success", "version" and "message").
    [[nodiscard]] static AccountResult<TarveloSyncPullResponse> decode(const QJsonObject &members);
};

/// The start of a reply of GET "sync", up to its snapshot: read while the rest may still be on
/// its way, or to find the snapshot in a whole reply without reading through it.
struct SyncReplyStart {
    /// The members before the snapshot, read as TarveloSyncPullResponse reads the whole reply.
    AccountResult<TarveloSyncPullResponse> head;
    /// Where the snapshot's value begins (the text's size when it has not begun yet).
    qsizetype snapshotAt = 0;

    /// None while `text` holds no top-level "snapshot" key yet, and when it does not begin as
    /// one JSON object.
    [[nodiscard]] static std::optional<SyncReplyStart> read(QByteArrayView text);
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

} // namespace tarvelo
