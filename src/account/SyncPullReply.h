#pragma once

#include "account/AccountResult.h"
#include "account/SyncCopies.h"
#include "account/VeltReplies.h"
#include "platform/network/BoundedReply.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QJsonObject>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

namespace tarvelo {

/// The top level of a reply of GET "sync" as one pass of the parser finds it, keeping nothing of
/// the rest: its head and where its snapshot stands. Every reading of a sync reply starts here.
struct SyncReplyTop {
    bool isObject = false;
    /// "success", "version" and "message" as they came, the last of a key that comes again; a
    /// container only by its kind.
    QJsonObject head;
    /// The snapshot's offset and size within the text; none when it is missing or null.
    std::optional<std::pair<qsizetype, qsizetype>> snapshot;
    /// How many times the key "snapshot" came at the top level.
    int snapshotKeys = 0;

    /// Reads a whole reply; fails only for text that is no JSON.
    [[nodiscard]] static AccountResult<SyncReplyTop> read(QByteArrayView text);
    /// Reads the start of a reply, as far as it has come, up to its snapshot's key: the members
    /// before it, and `snapshot` from where its value begins to the text's end. None while the
    /// key has not come, and when the text does not begin as one JSON object.
    [[nodiscard]] static std::optional<SyncReplyTop> start(QByteArrayView text);
    /// The head read strictly.
    [[nodiscard]] AccountResult<TarveloSyncPullResponse> response() const;
};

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
    /// The snapshot was let go as it came, and the reply turned out to need it: the pull asks
    /// again.
    bool letGo = false;

    /// Reads a whole pull reply, off the window's thread, dating records by `now`, and gives up
    /// once `stop` is set. A snapshot that fails to read gives a reply with the failure seen;
    /// one at rest (`resting`'s version, the snapshot it saw) is left unread.
    [[nodiscard]] static AccountResult<SyncPullReply> read(QByteArray body, const QDateTime &now,
                                                           const std::atomic<bool> *stop,
                                                           const std::optional<SyncResting> &resting = {});
    /// The version probe's reading of a reply: its "version" read loosely (0 when missing); none
    /// when the body is not a JSON object. Reads nothing else of it.
    [[nodiscard]] static AccountResult<std::optional<qint64>> probedVersion(const QByteArray &body);
};

/// The reply of an automatic pull at rest, taken as it arrives on the network thread and then
/// read: a snapshot after a version that is the device's is never received; one that comes first
/// is digested as it comes and let go, for the one read last needs no reading again. Anything
/// else is kept whole and read as any pull reads it.
class SyncPullReception {
public:
    explicit SyncPullReception(SyncResting resting);
    ~SyncPullReception();
    SyncPullReception(const SyncPullReception &) = delete;
    SyncPullReception &operator=(const SyncPullReception &) = delete;

    /// Looks at each piece as it comes (VeltApiClient::Look).
    BoundedReply::Need look(QByteArray &body, qsizetype from, bool ended);
    /// Reads what was kept of the reply once it has ended, off the window's thread.
    [[nodiscard]] AccountResult<SyncPullReply> read(QByteArray body, const QDateTime &now,
                                                    const std::atomic<bool> *stop) const;

private:
    enum class State { Head, Whole, Ended, LettingGo, AfterSnapshot };
    struct Digest;

    /// Lets the snapshot's bytes go from `from` on, digesting them.
    BoundedReply::Need letGo(QByteArray &body, qsizetype from);

    SyncResting m_resting;
    State m_state = State::Head;
    /// Where the snapshot stood in what is kept ("null" stands there once it has gone).
    qsizetype m_snapshotAt = 0;
    /// What is left to come of a snapshot the size of the one seen.
    qsizetype m_left = 0;
    std::unique_ptr<Digest> m_digest;
};

} // namespace tarvelo
