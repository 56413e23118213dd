#pragma once

#include "account/AccountResult.h"
#include "account/SyncCopies.h"
#include "account/SyncPullReply.h"
#include "account/SyncRecoveryFile.h"
#include "account/VeltApiClient.h"
#include "platform/Calendar.h"
#include "platform/store/ModelContext.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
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
/// What this device changed and still owes the server is one thing: the store's journal, the
/// records changed since the last push the server took, each with what it held then, kept in
/// the store file with the changes themselves. A push, a pull, a conflict, a restore and a quit
/// all read it: an automatic pull pushes what it lists instead of replacing it; what a pull, a
/// conflict or a restore brings in is merged with it field by field (the store's carry); an
/// accepted push leaves in it only what changed after the push's snapshot was taken. The
/// pending marker in the settings mirrors it. A push the server took whose reply was lost (or
/// the app killed before it came) is found at the next conflict: the server holds exactly its
/// records, or a record inserted here that it carried first. It is settled as if its reply had
/// come, and only what changed after it is merged with what came after it there. The data pushed is kept in an owner-only recovery file until the
/// server takes it; a start only looks whether such a file is there
/// (it may be as large as a snapshot), and it is read on a thread of its own before the first
/// operation, which waits for it. Whatever leaves the store without reaching the server (a
/// pull replacing records the store alone had, another account's data, a push the server
/// refused, another member's record where both changed a field) becomes a kept copy first.
///
/// One household's data never goes to another's: the account whose data the store holds is
/// persisted, and so is the first pull a newly signed-in account owes. No push goes out for
/// that account before it has succeeded, and it parks another account's data as a copy and
/// empties the store when the new household has no snapshot yet.
class SyncCoordinator final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds debounce { 500 };
    /// The wait before the first retry of a push that failed or was refused, doubled after each
    /// further one up to the longest.
    static constexpr std::chrono::milliseconds firstPushRetry { 2000 };
    static constexpr std::chrono::milliseconds longestPushRetry { 300000 };

    /// `recoveryFolder` holds the per-account recovery files.
    SyncCoordinator(VeltAuthService &service, Defaults &defaults, const Clock &clock, QString recoveryFolder,
                    QObject *parent = nullptr);
    ~SyncCoordinator() override;

    /// Asks for a push after a local change: only for a signed-in member allowed to write.
    /// (Re)starts the one 0.5 s timer; returns at once. The change itself is owed already: the
    /// store's journal holds it. After a push failed or was refused, the retry's wait runs
    /// instead and a change does not restart it: the retry sends it.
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

    /// Local changes of the signed-in account wait for an accepted push: the store holds its
    /// household's data and its journal lists changes (or, before the store is known, the last
    /// run said so).
    [[nodiscard]] bool hasPendingChanges() const;
    /// An operation runs or waits, or the push timer runs (not the wait before a retry).
    [[nodiscard]] bool isBusy() const;
    [[nodiscard]] bool pushTimerActive() const { return m_timer.isActive(); }
    /// The wait before the retry of a push that failed or was refused, while it runs.
    [[nodiscard]] std::optional<std::chrono::milliseconds> pushRetryWait() const;
    /// The failed or refused pushes since the last one that went in.
    [[nodiscard]] int failedPushes() const { return m_failedPushes; }
    /// The waits before a retry: `first`, doubled up to `longest` (tests).
    void setPushRetryForTesting(std::chrono::milliseconds first, std::chrono::milliseconds longest)
    {
        m_firstRetry = first;
        m_longestRetry = longest;
    }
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
    /// The store it syncs, once an operation or a push was asked for with it.
    [[nodiscard]] ModelContext *store() const;

    /// Keeps `snapshot`, another member's version of records that a save here went over, as a
    /// copy of the store's household, as a merge keeps the records it goes over.
    void keepOverridden(const QByteArray &snapshot);
    /// The copies kept of data that left the store without reaching the server.
    [[nodiscard]] const SyncCopies &copies() const { return m_copies; }
    /// Replaces the store with a kept copy, all or nothing, after keeping its current content
    /// as a copy in turn; a part (another member's versions a merge set aside) goes back into
    /// the data as an edit instead. Then asks for the household push. Runs in the queue.
    void restoreCopy(ModelContext &context, const QString &copyId, AccountDone done);
    /// Drops a kept copy; false when the list could not be written.
    bool removeCopy(const QString &copyId);
    /// The size the kept copies may take together, from the next copy on.
    void setCopiesMaxBytesForTesting(qint64 maxBytes) { m_copies.setMaxBytes(maxBytes); }
    /// The calendar a merge's spending is placed in by day (the device's own by default).
    void setCalendarForTesting(Calendar calendar) { m_calendar = std::move(calendar); }

    /// The status line while local changes wait for an accepted push.
    [[nodiscard]] static QString unsavedText() { return QStringLiteral("Есть несохранённые изменения"); }

signals:
    void copiesChanged();
    /// A merge kept this device's values where another member changed the same records: their
    /// versions (`records` of them) are a kept copy now.
    void valuesSetAside(int records);

private:
    enum class Kind { Pull, SyncNow, Push, FirstPull, Restore };
    struct Job {
        Kind kind = Kind::Pull;
        bool automatic = false;
        QPointer<ModelContext> context;
        AccountDone done;
        QString copyId;
        /// It sends the store's data: a push, a sync-now, or an automatic pull that pushes
        /// what is owed instead.
        bool pushes = false;
        /// The changes made since it was asked for: what a pull or a restore carries into what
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
    /// What changed since a push's snapshot was taken: what is still owed once it is settled.
    using Pushed = std::shared_ptr<const ModelContext::ChangeWatch>;
    /// A push of this device whose reply may never have come: the records it held, what
    /// changed after its snapshot was taken (none for the data the last run pushed), and the
    /// records it held that were inserted here since the last push the server took.
    struct OwnPush {
        SyncCopies::Tally records;
        Pushed since;
        SyncCopies::Records inserted {};
    };
    /// A push of this device the server took: what changed after it, and whether the server
    /// holds exactly its records (nothing of another member's came after it).
    struct PushTaken {
        Pushed since;
        bool exactly = false;
    };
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
        /// given. None are when the content replaced is another account's: changes made to it
        /// meanwhile go with it into its parked copy.
        std::shared_ptr<const ModelContext::ChangeWatch> since;
        /// Whose records the new content holds: the copy of those the carry goes over is theirs.
        std::optional<QString> incomingOwner;
        /// Afterwards the whole store is owed (a restored copy), not only what was carried.
        bool owedWhole = false;
        /// The household's data, brought by the sync itself (an automatic pull, a conflict), not
        /// asked for: what the store holds besides what is carried is that household's earlier
        /// data, kept as a copy only when the store owes more.
        bool fromServer = false;
    };
    /// A replacement's end: its failure, and whether it lay in the data (bytes that do not
    /// decode) rather than in the store.
    using Replaced = std::function<void(const std::optional<AccountError> &error, bool dataFault)>;
    /// A replacement under way (SyncReplace.cpp).
    struct Replacing;
    /// Work done off the window's thread, handing back what is then done on it.
    using Work = std::function<std::function<void()>()>;

    /// The store the coordinator was handed last; a legacy "owed" of the last run becomes its
    /// journal's the first time.
    void attach(ModelContext &context);
    /// What the signed-in account owes its household (see hasPendingChanges).
    [[nodiscard]] bool owed() const;
    /// Writes the pending marker as `owed` says.
    void noteOwed();
    /// (Re)starts the push timer for `context`, when the rights allow a push and no retry waits.
    void pushSoon(ModelContext &context);
    /// A push failed or was refused: the next one waits, longer each time.
    void backOff();
    /// The wait before a retry runs: an automatic push is put off until it ends.
    [[nodiscard]] bool retryWaits() const { return m_retryTimer.isActive(); }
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
    void applyPull(const Ticket &t, ModelContext &context, bool automatic, const PullReply &reply, Step done);
    /// The first pull of an account: the server's snapshot replaces the store; without one,
    /// another account's data is parked and the store emptied.
    void applyFirstPull(const Ticket &t, ModelContext &context, const PullReply &reply, Step done);
    void runRestore(const Ticket &t, ModelContext &context, const QString &copyId, Step done);
    /// Puts the records of snapshot `bytes` back into the store as edits, owed to the household
    /// as any edit is: each one `only` names (every one, when none) is inserted, or written
    /// field by field over the store's record of its identity, a running total left as it is;
    /// a spending record moves the budget that takes it. An identity `only` names that the
    /// bytes lack is deleted. Decoded elsewhere; `done` hears how many records changed.
    void putRecordsBack(const Ticket &t, ModelContext &context, QByteArray bytes, std::optional<QSet<QString>> only,
                        std::function<void(const std::optional<AccountError> &error)> done);
    /// After an account's first pull: the records its parked copies still owe go back to its
    /// household, oldest copy first.
    void deliverParked(const Ticket &t, ModelContext &context, Step done);
    void push(const Ticket &t, ModelContext &context, PushDone done);
    /// Sends the PUT of a push, its snapshot the kept data, inside `body`.
    void send(const Ticket &t, ModelContext &context, Pushed since, const QByteArrayList &body, PushDone done);
    void probe(const Ticket &t, Step done);
    /// The server refused the kept data for good: it becomes a copy, and only what changed
    /// after it was taken is owed.
    void refused(const Ticket &t, QPointer<ModelContext> context, Pushed since, const AccountError &error,
                 PushDone done);
    /// After a conflict: the server's version is taken, and its data merged with what the store
    /// owes (the journal) field by field, the other side's record kept as a copy where both
    /// changed one field; the merged data goes out with the next push. A journal that knows
    /// nothing of before (owed whole) carries every record of the store as one made here: the
    /// server's records it lacks stay.
    void conflictPull(const Ticket &t, ModelContext &context, Step done);

    /// Replaces the store's content as `what` says, all or nothing, off the window's thread;
    /// the store keeps its content on any failure.
    void replaceStore(const Ticket &t, ModelContext &context, Replacement what, Replaced done);
    /// Keeps the store's content as a copy for the replacement unless the new content holds
    /// every record of it; `done` hears what failed, if anything. The changes made from then on
    /// are watched.
    void keepContent(const std::shared_ptr<Replacing> &state,
                     std::function<void(const std::optional<AccountError> &failure)> done);
    /// After a merge: the spending records inserted here that stand for what a record of the
    /// other side stands for already (made on both devices apart) go, with their charges.
    void dropDoubledLinks(ModelContext &context, const std::vector<QString> &insertedHere);
    /// Just before the swap: what changed in another account's data since its copy was kept is
    /// kept again, and the new content's records the merge goes over are kept as a copy.
    void beforeSwap(const std::shared_ptr<Replacing> &state, std::shared_ptr<const RecordSource> overridden,
                    std::function<void(bool go)> then);
    /// Keeps `snapshot` as a copy of `owner`'s data; false to `done` when it could not be written.
    /// The copies' size bound spares copy `held`.
    void keepCopy(const std::optional<QString> &owner, SyncCopy::Reason reason, const QByteArray &snapshot,
                  const QString &held, std::function<void(bool kept)> done);
    /// Settles a copy prepared elsewhere and tells of it; false when there is none to keep.
    bool settleCopy(const std::optional<SyncCopies::Addition> &addition);
    void setStoreOwner(const std::optional<QString> &owner);
    void setFirstPullOwed(bool owed);
    /// The server took the push or refused it for good: the kept data goes, and the store owes
    /// only what changed after the push's snapshot was taken (`since`).
    void settled(ModelContext *context, const ModelContext::ChangeWatch &since);
    /// Puts the kept local data back into the store, merged with what the store owes (its
    /// journal, edits made since the start included); one retry when the first try fails.
    void putBackKept(const Ticket &t, ModelContext &context, Step done, bool retried = false);
    /// Keeps the in-memory kept data in the current account's recovery file.
    void saveKept();
    /// Writes `recovery` as `userId`'s recovery file, in order with the rest of the work.
    void writeRecovery(const QString &userId, const SyncRecovery &recovery);
    /// Owed data of an account that is not the signed-in one (any more): the part the store
    /// lacked becomes a copy, and the account's recovery file goes.
    void park(const QString &userId, const SyncRecovery &kept);
    /// Reads the recovery file of `userId` on a thread of its own; the queue waits meanwhile.
    void readRecovery(const QString &userId);
    /// `pushed`: the records of the data it holds, when it is this account's, left by the last
    /// run (the server may have taken it).
    void recoveryRead(const QString &userId, const SyncRecovery &kept, const std::optional<SyncCopies::Tally> &pushed);
    /// Remembers a push until one settles or the store's content is replaced.
    void notePush(const OwnPush &push);
    /// The latest push of this device the server took though no reply told so: one that held
    /// exactly the server's records, else one that carried first a record inserted here that the
    /// server holds.
    [[nodiscard]] std::optional<PushTaken> ownPushCameBack(const SyncCopies::Records &server) const;

    VeltAuthService &m_service;
    Defaults &m_defaults;
    const Clock &m_clock;
    Calendar m_calendar = Calendar::system();
    SyncRecoveryFile m_recovery;
    SyncCopies m_copies;
    QTimer m_timer;
    /// The wait before a failed or refused push is retried.
    QTimer m_retryTimer;
    int m_failedPushes = 0;
    std::chrono::milliseconds m_firstRetry = firstPushRetry;
    std::chrono::milliseconds m_longestRetry = longestPushRetry;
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

    /// The pending marker said this account owed changes when the coordinator began; the store
    /// it is then handed owes them whole unless its journal lists them.
    bool m_markerOwed = false;
    /// The local data of the last push not yet accepted, and whether the store lacks it (left
    /// so by an earlier build's conflict, or by a put-back that failed).
    std::optional<QByteArray> m_kept;
    bool m_keptUnrestored = false;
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
    /// Each push since the last one settled (the one on its way among them), and the data the
    /// last run left unaccepted: the server may hold one though no reply said so (a connection
    /// lost after the server took it, a kill before the reply was read). Oldest first.
    std::vector<OwnPush> m_ownPushes;

    std::deque<Work> m_work;
    bool m_working = false;
    /// Set at the application's quit and when this object goes: the work under way stops.
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
    /// The snapshot the last pull that read one whole found, and the account it was for.
    std::optional<std::pair<QString, SyncSnapshotSeen>> m_lastSnapshot;
};

} // namespace tarvelo
