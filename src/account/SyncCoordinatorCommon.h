#pragma once
// What the parts of the sync coordinator share: its keys, texts and the helpers each step uses.
// Included only by the coordinator's own sources.

#include "account/SyncCoordinator.h"
#include "account/VeltAPIError.h"
#include "account/VeltAuthService.h"
#include "platform/store/ModelContext.h"
#include "platform/store/RecordSource.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace tarvelo {

namespace sync {

inline const QString syncPath = QStringLiteral("sync");
/// The user id whose local changes wait for an accepted push.
inline const QString pendingKey = QStringLiteral("veltPendingChanges");
/// The user id whose household the store's data belongs to.
inline const QString storeOwnerKey = QStringLiteral("veltStoreOwner");
/// The user id that still owes its first pull.
inline const QString firstPullKey = QStringLiteral("veltFirstPullOwed");
inline const QString closedStoreText = QStringLiteral("Хранилище данных закрыто");

/// The status of a pull that replaces the store, by the versions; empty when it does not
/// replace it (an automatic pull at the same version).
QString replacingStatus(qint64 local, qint64 server, bool automatic);

/// The push's conflict text.
QString conflictText();

bool storeHoldsRecords(const ModelContext &context);

/// The records of snapshot bytes this side wrote; none when they do not read.
SyncCopies::Records recordsOrNone(const QByteArray &snapshot);

/// The store's records as its snapshot would hold them, one at a time; some of them only once
/// `stop` is set. Those whose identities `leaving` holds are left out.
SyncCopies::Records recordsOf(const RecordSource &source, const std::atomic<bool> *stop,
                              const QSet<QString> &leaving = {});

/// Copies of the records inserted since the store's journal was last settled, as they stand
/// now; null when there are none.
std::shared_ptr<const RecordSource> insertedSinceSettled(const ModelContext &context);

/// The identities of the records `watch` saw change.
QSet<QString> identitiesIn(const ModelContext &context, const ModelContext::ChangeWatch &watch);

/// Where work off the window's thread reads the store's records as they stand now: the store
/// file as saved, its read begun here and carried on there one record at a time, when nothing
/// is left unsaved; else a copy of them made here in one walk.
using Capture = std::function<std::shared_ptr<const RecordSource>()>;
Capture captureOf(ModelContext &context);

/// Lets `bytes` go on another thread: a snapshot's worth of memory handed back to the system
/// costs time in proportion.
void releaseElsewhere(std::optional<QByteArray> &bytes);

/// Sets what the recovery file holds, the bytes it held before let go on another thread.
void setRecovery(std::optional<SyncRecovery> &written, std::optional<SyncRecovery> recovery);

/// Both hold the same: no data, or the very same bytes, with the same flag.
bool sameRecovery(const SyncRecovery &a, const SyncRecovery &b);

/// The store could not take the data: nothing is wrong with the data itself. The user reads
/// why in words; the store's own message, with its files' paths, goes to the log.
AccountError storeError(const StoreError &error);

} // namespace sync

template <class T>
void SyncCoordinator::readSyncReply(const Ticket &t, std::function<AccountResult<T>(QByteArray body)> read,
                                    std::function<void(const AccountResult<T> &)> done, VeltApiClient::Look look)
{
    // Read off the window's thread, an error reply's text too: a reply may be as large as the
    // cap, and the window goes on meanwhile.
    m_service.requestRead<T>(
        sync::syncPath, QStringLiteral("GET"), std::nullopt, std::move(read),
        [this, t, done = std::move(done)](const AccountResult<T> &result) {
            if (live(t))
                done(result);
        },
        VeltApiClient::syncReplyCap(), std::move(look));
}

} // namespace tarvelo
