#pragma once

#include "account/AccountResult.h"
#include "account/SyncCopies.h"
#include "account/SyncPullReply.h"
#include "account/SyncRecoveryFile.h"
#include "account/VeltApiClient.h"
#include "platform/store/ModelContext.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace tarvelo {

class Clock;
class Defaults;
class VeltAuthService;

/// Keeps the store in step with the household's snapshot on the sync server: versioned
/// pulls, debounced pushes with a version probe, sync-now with its conflict path.
///
/// Operations run one at a time through one serial queue on the GUI thread: a pull, a push and
/// a sync-now never interleave, and an operation asked for while another runs waits for it.
/// What grows with the household never runs on that thread: a reply of GET "sync" is received
/// and read on the client's threads, and only what was read of it comes back; a push takes
/// there only a copy of the store's records, and the snapshot is made of it, kept and sent
/// elsewhere; a store's content is put in place by the store's own threads and swapped in at
/// once; copies and the recovery file are written off it, in the order asked for. Every
/// operation takes a ticket when it starts; a reply that comes back after a sign-out, an
/// account switch or a reset of the queue applies nothing. At the application's quit the
/// work still going stops.
///
/// Local changes not yet accepted by the server are never dropped: a persisted marker says
/// they are pending (an automatic pull then pushes them instead of replacing them), and the
/// data pushed is kept in an owner-only recovery file until the server takes it. That file may
/// be as large as a snapshot: a start only looks whether it is there, and it is read on a
/// thread of its own before the first operation, which waits for it. Whatever
/// leaves the store without reaching the server (a pull replacing records the store alone
/// had, another account's data, a push the server refused) becomes a kept copy first.
///
/// One household's data never goes to another's: the account whose data the store holds is
/// persisted, and so is the first pull a newly signed-in account owes. No push goes out for
/// that account before it has succeeded, and it parks another account's data as a copy and
/// empties the store when the new household has no snapshot yet.
class SyncCoordinator final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds debounce { 500 };

    /// `recoveryFolder` holds the per-account recovery files.
    SyncCoordinator(VeltAuthService &service, Defaults &defaults, const Clock &clock, QString recoveryFolder,
                    QObject *parent = nullptr);
    ~SyncCoordinator() override;

    /// Asks for a push after a local change: only for a signed-in member allowed to write.
    /// Marks the change pending and (re)starts the one 0.5 s timer; returns at once.
    void schedulePush(ModelContext &context);
    /// Pulls the household snapshot. An automatic pull while local changes are pending runs
    /// sync-now instead, so they are pushed, not replaced.
    void pullSnapshot(ModelContext &context, bool automatic, AccountDone done);
    /// Pushes the store now; on a conflict takes the server's version, keeps what only it held
    /// as a copy and pushes once more.
    void syncNow(ModelContext &context, AccountDone done);
    /// The first pull for a newly signed-in account: the server's snapshot replaces the store
    /// whatever the versions. Also runs on its own before anything else after a change of account.
    void firstPull(ModelContext &context, AccountDone done);

    /// Local changes of the signed-in account wait for an accepted push.
    [[nodiscard]] bool hasPendingChanges() const;
    /// An operation runs or waits, or the push timer runs.
    [[nodiscard]] bool isBusy() const;
    [[nodiscard]] bool pushTimerActive() const { return m_timer.isActive(); }
    /// Where an account's local data is kept for recovery.
    [[nodiscard]] QString recoveryFilePath(const QString &userId) const { return m_recovery.path(userId); }
    /// What the recovery file of `userId` holds, read here and now (tests).
    [[nodiscard]] SyncRecovery recovery(const QString &userId) const { return m_recovery.read(userId); }
    /// The bytes of owed local data held in memory: none until an operation needs them.
    [[nodiscard]] qint64 keptBytesHeld() const { return m_kept ? m_kept->size() : 0; }
    /// The signed-in account still owes its first pull: nothing is pushed for it before.
    [[nodiscard]] bool firstPullOwed() const { return m_needsFirstPull; }
    /// The account whose household the store's data belongs to; none for data made without one.
    [[nodiscard]] const std::optional<QString> &storeOwner() const { return m_storeOwner; }

    /// The copies kept of data that left the store without reaching the server.
    [[nodiscard]] const SyncCopies &copies() const { return m_copies; }
    /// Replaces the store with a kept copy, all or nothing, after keeping its current content
    /// as a copy in turn; then asks for the household push. Runs in the queue.
    void restoreCopy(ModelContext &context, const QString &copyId, AccountDone done);
    /// Drops a kept copy; false when the list could not be written.
    bool removeCopy(const QString &copyId);
    /// The size the kept copies may take together, from the next copy on.
    void setCopiesMaxBytesForTesting(qint64 maxBytes) { m_copies.setMaxBytes(maxBytes); }

    /// The status line while local changes wait for an accepted push.
    [[nodiscard]] static QString unsavedText() { return QStringLiteral("Есть несохранённые изменения"); }

signals:
    void copiesChanged();

private:
    enum class Kind { Pull, SyncNow, Push, FirstPull, Restore };
    struct Job {
        Kind kind = Kind::Pull;
        bool automatic = false;
        QPointer<ModelContext> context;
        AccountDone done;
        QString copyId;
        /// A pull's or a restore's: the changes made since it was asked for, carried into what
        /// replaces the store.
        std::shared_ptr<const ModelContext::ChangeWatch> since;
    };
    struct Ticket {
        quint64 session = 0;
        quint64 own = 0;
    };
    using Step = std::function<void(const std::optional<AccountError> &error)>;
    using PullReply = SyncPullReply;
    using PullReplyDone = std::function<void(const AccountResult<PullReply> &reply)>;
    /// A push's outcome: accepted, refused by a conflict (the server's version taken, what it
    /// held that the local data lacks kept as a copy), refused for good (its data kept as a
    /// copy), or failed.
    enum class PushOutcome { Accepted, Conflict, Refused, Failed };
    using PushDone = std::function<void(PushOutcome outcome, const std::optional<AccountError> &error)>;
    /// How a pull's reply was applied: its failure, and whether the store was replaced.
    using PullApplied = std::function<void(const std::optional<AccountError> &error, bool replaced)>;
    /// What a replacement fails with when the content it replaces could not be kept.
    [[nodiscard]] static QString keepFailedText() { return QStringLiteral("Не удалось сохранить копию данных перед заменой"); }
    /// A replacement of the store's content.
    struct Replacement {
        /// The snapshot bytes it puts in the store; none: no records at all.
        std::optional<QByteArray> bytes;
        /// The new content's records to compare with; none: compare with `bytes`' own, and
        /// with none at all when there are no bytes (any record counts).
        std::optional<SyncCopies::Records> incoming;
        /// The copy's reason and the copy the size bound spares meanwhile; by default parked
        /// or replaced, as the store's owner is another account or this one.
        std::optional<SyncCopy::Reason> reason;
        QString held;
        /// What a copy that could not be kept fails with.
        QString keepFailed = keepFailedText();
        /// The changes carried into the new content: since the operation was asked for, unless
        /// given.
        std::shared_ptr<const ModelContext::ChangeWatch> since;
    };
    /// A replacement's end: its failure, and whether it lay in the data (bytes that do not
    /// decode) rather than in the store.
    using Replaced = std::function<void(const std::optional<AccountError> &error, bool dataFault)>;
    /// Work done off the window's thread, handing back what is then done on it.
    using Work = std::function<std::function<void()>()>;

    void enqueue(Job job);
    void runNext();
    void finish(const Ticket &ticket, const std::optional<AccountError> &error);
    [[nodiscard]] Ticket ticket() const;
    /// The operation of `ticket` may still apply what it gets back. When it may not and it is
    /// still the current one (the session moved on without a reset), it ends here.
    [[nodiscard]] bool live(const Ticket &ticket);
    /// The same question, asked without ending anything.
    [[nodiscard]] bool current(const Ticket &ticket) const;
    /// Runs `work` on another thread once the work asked for before has ended, then what it
    /// hands back here (unless this object has gone): in the order asked for.
    void runWork(Work work);
    void nextWork();
    /// Ends every operation and the timer: their completions hear "unauthorized".
    void resetQueue();
    void onUserChanged();

    void runPull(const Ticket &t, ModelContext &context, bool automatic, Step done);
    void runSyncNow(const Ticket &t, ModelContext &context, Step done);
    /// Asks for GET "sync" and reads the reply with `read` on a thread of its own, its status
    /// mapped there too; `done` runs on this object's thread, only while `t` is live. `look` may
    /// end the transfer early (VeltApiClient::requestRead).
    template <class T>
    void readSyncReply(const Ticket &t, std::function<AccountResult<T>(QByteArray body)> read,
                       std::function<void(const AccountResult<T> &)> done, VeltApiClient::Look look = {});
    /// GET "sync" for a pull. An automatic one at the device's version reads no snapshot it has
    /// seen before, and receives none that comes after the version.
    void fetch(const Ticket &t, PullReplyDone done, bool automatic = false);
    /// Applies a pull reply by the version rules.
    void applyPull(const Ticket &t, ModelContext &context, bool automatic, const PullReply &reply, PullApplied done);
    /// The first pull of an account: the server's snapshot replaces the store; without one,
    /// another account's data is parked and the store emptied.
    void applyFirstPull(const Ticket &t, ModelContext &context, const PullReply &reply, Step done);
    void runRestore(const Ticket &t, ModelContext &context, const QString &copyId, Step done);
    void push(const Ticket &t, ModelContext &context, PushDone done);
    /// Sends the PUT of a push, its snapshot the kept data, inside `body`.
    void send(const Ticket &t, ModelContext &context, quint64 serial, const QByteArrayList &body, PushDone done);
    void probe(const Ticket &t, Step done);
    /// The server refused `data` for good: it becomes a copy and nothing is owed any more.
    void refused(const Ticket &t, const QByteArray &data, const AccountError &error, PushDone done);
    /// After a conflict: the server's version is taken and what it held that the store lacks
    /// is kept as a copy; the store keeps the local data, so it goes out with the next push.
    void conflictPull(const Ticket &t, ModelContext &context, Step done);

    /// Replaces the store's content as `what` says, all or nothing, off the window's thread;
    /// the store keeps its content on any failure.
    void replaceStore(const Ticket &t, ModelContext &context, Replacement what, Replaced done);
    /// Keeps `snapshot` as a copy of `owner`'s data; false to `done` when it could not be written.
    /// The copies' size bound spares copy `held`.
    void keepCopy(const std::optional<QString> &owner, SyncCopy::Reason reason, const QByteArray &snapshot,
                  const QString &held, std::function<void(bool kept)> done);
    /// Settles a copy prepared elsewhere and tells of it; false when there is none to keep.
    bool settleCopy(const std::optional<SyncCopies::Addition> &addition);
    void setStoreOwner(const std::optional<QString> &owner);
    void setFirstPullOwed(bool owed);
    /// The local data left the store with a copy kept: nothing is owed to the server any more.
    void dropPending();
    /// Puts the kept local data back into the store; one retry when the first try fails.
    void putBackKept(const Ticket &t, ModelContext &context, Step done, bool retried = false);
    /// Accepted by the server: the kept data goes, the marker too when nothing changed since.
    void accepted(quint64 serial);
    void markPending();
    void clearPending();
    /// Keeps the in-memory kept data in the current account's recovery file.
    void saveKept();
    /// Writes `recovery` as `userId`'s recovery file, in order with the rest of the work.
    void writeRecovery(const QString &userId, const SyncRecovery &recovery);
    /// Owed data of an account that is not the signed-in one (any more): the part the store
    /// lacked becomes a copy, and the account's recovery file goes.
    void park(const QString &userId, const SyncRecovery &kept);
    /// Reads the recovery file of `userId` on a thread of its own; the queue waits meanwhile.
    void readRecovery(const QString &userId);
    void recoveryRead(const QString &userId, const SyncRecovery &kept);

    VeltAuthService &m_service;
    Defaults &m_defaults;
    const Clock &m_clock;
    SyncRecoveryFile m_recovery;
    SyncCopies m_copies;
    QTimer m_timer;
    QPointer<ModelContext> m_pushContext;
    QPointer<ModelContext> m_lastContext;

    std::deque<Job> m_queue;
    std::optional<Job> m_current;
    Ticket m_currentTicket;
    quint64 m_generation = 0;

    /// The account whose session the coordinator serves.
    std::optional<QString> m_activeUser;
    /// The first operation for this account must be a plain pull.
    bool m_needsFirstPull = false;
    /// The account whose data the store holds (it stays the previous one after a switch or a
    /// sign-out until the first pull of the next account); persisted.
    std::optional<QString> m_storeOwner;

    /// Counts local changes; a push clears the marker only when it carried the latest one.
    quint64 m_changeSerial = 0;
    bool m_pending = false;
    /// The local data of the last push not yet accepted, and whether the store lacks it.
    std::optional<QByteArray> m_kept;
    bool m_keptUnrestored = false;
    /// While the store lacks the kept data: the changes made to it since, carried into the
    /// put-back.
    std::shared_ptr<const ModelContext::ChangeWatch> m_sinceUnrestored;
    /// The signed-in account's recovery file is there and not read yet: it is read before
    /// the next operation runs. Adopted: left by the last run, its data is owed (and counts as
    /// owed until read); else it is parked.
    bool m_recoveryUnread = false;
    bool m_recoveryAdopted = false;
    bool m_recoveryReading = false;
    /// A previous account whose owed data is still in its unread file: parked once read.
    std::optional<QString> m_recoveryToPark;
    /// What the recovery file of the signed-in account holds, as last asked for; none: unknown.
    std::optional<SyncRecovery> m_recoveryWritten;

    std::deque<Work> m_work;
    bool m_working = false;
    /// Set at the application's quit and when this object goes: the work under way stops.
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
    /// The snapshot the last pull that read one whole found, and the account it was for.
    std::optional<std::pair<QString, SyncSnapshotSeen>> m_lastSnapshot;
};

} // namespace tarvelo
