#pragma once

#include "account/AccountResult.h"
#include "account/SyncCopies.h"

#include <QByteArray>
#include <QDateTime>

#include <atomic>
#include <optional>
#include <utility>

namespace tarvelo {

/// A snapshot as a pull's reply held it: a digest of its bytes, their size, and why they did
/// not read, if they did not. The same bytes read the same way.
struct SyncSnapshotSeen {
    std::pair<quint64, quint64> digest;
    qsizetype size = 0;
    std::optional<AccountError> failure;
};

/// An automatic pull at the device's version uses nothing of the snapshot: it needs to know
/// only whether it reads, and that is known of the one seen last.
struct SyncResting {
    qint64 version = 0;
    std::optional<SyncSnapshotSeen> seen;
};

/// The server's reply to GET "sync", read for a pull.
struct SyncPullReply {
    qint64 version = 0;
    /// The snapshot's text as it came, read whole; none when there is none.
    std::optional<QByteArray> snapshot;
    /// Its records as the store would hold them, to compare with its content.
    SyncCopies::Records records;
    /// What was found of the snapshot's bytes; none when there were none or they were left
    /// unread.
    std::optional<SyncSnapshotSeen> seen;
    /// The reply's snapshot was taken as unchanged at the device's version, unread.
    bool unread = false;

    /// Reads a pull reply, off the window's thread, dating records by `now`, and gives up once
    /// `stop` is set. A snapshot that fails to read gives a reply with the failure seen.
    [[nodiscard]] static AccountResult<SyncPullReply> read(QByteArray body, const QDateTime &now,
                                                           const std::atomic<bool> *stop,
                                                           const std::optional<SyncResting> &resting = {});
    /// The reply at the device's version whose snapshot is the one `resting` saw, found without
    /// reading that snapshot; none when it is not.
    [[nodiscard]] static std::optional<SyncPullReply> unchanged(const QByteArray &body, const SyncResting &resting);
    /// The version probe's reading of a reply: its "version" read loosely (0 when missing); none
    /// when the body is not a JSON object. Reads nothing else of it.
    [[nodiscard]] static AccountResult<std::optional<qint64>> probedVersion(const QByteArray &body);
};

} // namespace tarvelo
