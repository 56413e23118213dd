#include "account/SyncCoordinator.h"

#include "account/AccountLogging.h"
#include "account/LooseJson.h"
#include "account/SyncSnapshotText.h"
#include "account/VeltApiClient.h"
#include "account/VeltAuthService.h"
#include "account/VeltReplies.h"
#include "backup/BackupError.h"
#include "backup/SnapshotFormat.h"
#include "backup/SnapshotReader.h"
#include "backup/SnapshotRestore.h"
#include "backup/SnapshotWriter.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/FreedMemory.h"
#include "platform/Logging.h"
#include "platform/OffThread.h"
#include "platform/SystemErrorText.h"
#include "platform/store/ModelContext.h"
#include "platform/store/SavedRecords.h"
#include "platform/store/StoreCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThreadPool>

#include <algorithm>

namespace tarvelo {

namespace {

const QString syncPath = QStringLiteral("sync");
/// The user id whose local changes wait for an accepted push.
const QString pendingKey = QStringLiteral("veltPendingChanges");
/// The user id whose household the store's data belongs to.
const QString storeOwnerKey = QStringLiteral("veltStoreOwner");
/// The user id that still owes its first pull.
const QString firstPullKey = QStringLiteral("veltFirstPullOwed");
const QString closedStoreText = QStringLiteral("Хранилище данных закрыто");

/// The status of a pull that replaces the store, by the versions; empty when it does not
/// replace it (an automatic pull at the same version).
QString replacingStatus(qint64 local, qint64 server, bool automatic)
{
    if (local < server)
        return QStringLiteral("Получено из облака");
    if (server < local)
        return QStringLiteral("Синхронизация восстановлена");
    return automatic ? QString() : QStringLiteral("Обновлено");
}

QString conflictText()
{
    return QStringLiteral("На сервере более новая версия — подтянули изменения");
}

bool storeHoldsRecords(const ModelContext &context)
{
    for (const EntitySpec *entity : context.schema().entities)
        if (!context.records(entity->kind).empty())
            return true;
    return false;
}

/// The records of snapshot bytes this side wrote; none when they do not read.
SyncCopies::Records recordsOrNone(const QByteArray &snapshot)
{
    return SyncCopies::recordsOf(snapshot).value_or(SyncCopies::Records());
}

/// The store's records as its snapshot would hold them, one at a time; some of them only once
/// `stop` is set.
SyncCopies::Records recordsOf(const RecordSource &source, const std::atomic<bool> *stop)
{
    SyncCopies::Records records;
    SnapshotWriter::eachRecord(
        source, [&records](QByteArrayView key, QByteArrayView text) { records.push_back(SyncCopies::digestOf(key, text)); },
        stop);
    std::sort(records.begin(), records.end());
    return records;
}

/// A reply of GET "sync" looked into in one pass that copies nothing: its small members as an
/// object of their own, to be read strictly, and where its snapshot stands.
struct SyncReplyParts {
    QByteArray head;
    /// The snapshot's offset and size within the body; none when it is missing or null.
    std::optional<std::pair<qsizetype, qsizetype>> snapshot;
};

/// None when the body is not one JSON object (its reader then says why).
std::optional<SyncReplyParts> partsOf(const QByteArray &body)
{
    static constexpr std::array<QByteArrayView, 3> small { "success", "version", "message" };
    std::array<std::optional<QByteArrayView>, small.size()> values;
    std::optional<QByteArrayView> snapshot;
    // The last of a key that comes again counts, as for the reader of the whole body.
    const bool read = SyncSnapshotText::walk(body, [&](QByteArrayView key, QByteArrayView value) {
        if (key == "snapshot")
            snapshot = value;
        for (std::size_t i = 0; i < small.size(); ++i)
            if (key == small[i])
                values[i] = value;
    });
    if (!read)
        return std::nullopt;
    SyncReplyParts parts;
    parts.head.append('{');
    for (std::size_t i = 0; i < small.size(); ++i)
        if (values[i])
            parts.head.append(parts.head.size() > 1 ? ",\"" : "\"").append(small[i]).append("\":").append(*values[i]);
    parts.head.append('}');
    if (snapshot && *snapshot != QByteArrayView("null"))
        parts.snapshot = std::pair(snapshot->data() - body.constData(), snapshot->size());
    return parts;
}

/// A digest of snapshot bytes, to know them again on the next pull: fast enough to run over a
/// whole snapshot each time. Bytes made to collide could only pass a snapshot at the device's
/// version, which that pull uses nothing of, as read before.
std::pair<quint64, quint64> bytesDigest(QByteArrayView bytes)
{
    return { quint64(qHashBits(bytes.data(), std::size_t(bytes.size()), 0x2545f4914f6cdd1dULL)),
             quint64(qHashBits(bytes.data(), std::size_t(bytes.size()), 0x9e3779b97f4a7c15ULL)) };
}

/// Where work off the window's thread reads the store's records: the store file as saved, read
/// there one record at a time, when nothing is left unsaved; else a copy of them made here in
/// one walk.
using Capture = std::function<std::shared_ptr<const RecordSource>()>;

Capture captureOf(ModelContext &context)
{
    if (context.path() != QLatin1String(":memory:") && context.saveNow())
        return [path = context.path(), schema = context.schema()] {
            return std::shared_ptr<const RecordSource>(std::make_shared<SavedRecords>(path, schema));
        };
    std::shared_ptr<const RecordSource> copy = std::make_shared<StoreCopy>(context);
    return [copy] { return copy; };
}

/// Lets `bytes` go on another thread: a snapshot's worth of memory handed back to the system
/// costs time in proportion.
void releaseElsewhere(std::optional<QByteArray> &bytes)
{
    if (bytes && bytes->size() > (qint64(1) << 20))
        QThreadPool::globalInstance()->start([going = std::move(*bytes)] {});
    bytes.reset();
}

/// Sets what the recovery file holds, the bytes it held before let go on another thread.
void setRecovery(std::optional<SyncRecovery> &written, std::optional<SyncRecovery> recovery)
{
    if (written)
        releaseElsewhere(written->unpushed);
    written = std::move(recovery);
}

/// Both hold the same: no data, or the very same bytes, with the same flag.
bool sameRecovery(const SyncRecovery &a, const SyncRecovery &b)
{
    return a.unrestored == b.unrestored && a.unpushed.has_value() == b.unpushed.has_value()
        && (!a.unpushed || a.unpushed->isSharedWith(*b.unpushed) || *a.unpushed == *b.unpushed);
}

/// The store could not take the data: nothing is wrong with the data itself. The user reads
/// why in words; the store's own message, with its files' paths, goes to the log.
AccountError storeError(const StoreError &error)
{
    qCWarning(lcStore).noquote() << "Saving the household's data on the device failed:" << error.message();
    return VeltAPIError::server(QStringLiteral("Не удалось сохранить данные на устройстве: ")
                                + SystemErrorText::ofStore(error));
}

} // namespace

SyncCoordinator::SyncCoordinator(VeltAuthService &service, Defaults &defaults, const Clock &clock,
                                 QString recoveryFolder, QObject *parent)
    : QObject(parent),
      m_service(service),
      m_defaults(defaults),
      m_clock(clock),
      m_recovery(recoveryFolder),
      m_copies(QDir(recoveryFolder).filePath(QStringLiteral("tarvelo-sync-copies")))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(debounce);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_pushContext)
            enqueue(Job { Kind::Push, false, m_pushContext, {} });
    });

    m_activeUser = m_service.userID();
    m_storeOwner = m_defaults.string(storeOwnerKey);
    if (const std::optional<QString> marked = m_defaults.string(pendingKey)) {
        if (m_activeUser && *marked == *m_activeUser) {
            m_pending = true;
        } else {
            // Left by an account that is no longer signed in: its data is still in the store.
            if (!m_storeOwner)
                setStoreOwner(*marked);
            m_defaults.remove(pendingKey);
        }
    }
    // Stores from before the owner was kept hold the signed-in account's data.
    if (!m_storeOwner && m_activeUser)
        setStoreOwner(m_activeUser);
    m_needsFirstPull = m_activeUser && m_defaults.string(firstPullKey) == m_activeUser;
    // A push that never got accepted before the last quit: its data is still owed. The file
    // may be as large as a snapshot, so it is only looked at here and read off this thread
    // before the first operation; until then its data counts as owed.
    if (m_activeUser && m_recovery.exists(*m_activeUser)) {
        m_recoveryUnread = true;
        m_recoveryAdopted = true;
        m_pending = true;
    }
    connect(&m_service, &VeltAuthService::userIDChanged, this, &SyncCoordinator::onUserChanged);
    // Quitting stops the work under way (a snapshot made, read or put in place), whatever it
    // was for: what is owed stays in the recovery file and the store.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [stop = m_stop] { stop->store(true); });
    // Changes left pending by the last run go out once the rights are known.
    connect(&m_service, &VeltAuthService::householdLoadSucceeded, this, [this] {
        ModelContext *context = m_pushContext ? m_pushContext.data() : m_lastContext.data();
        if ((m_pending || m_keptUnrestored) && context && m_service.mayWriteHouseholdData() && !m_timer.isActive()) {
            m_pushContext = context;
            m_timer.start();
        }
    });
}

SyncCoordinator::~SyncCoordinator()
{
    m_stop->store(true);
}

// --- Requests ---

void SyncCoordinator::schedulePush(ModelContext &context)
{
    m_lastContext = &context;
    if (!m_service.userID())
        return;
    // Marked whatever the rights are now: before the household has loaded nobody knows them,
    // and the push decides.
    ++m_changeSerial;
    markPending();
    m_pushContext = &context;
    if (m_service.mayWriteHouseholdData())
        m_timer.start();
}

void SyncCoordinator::pullSnapshot(ModelContext &context, bool automatic, AccountDone done)
{
    m_lastContext = &context;
    enqueue(Job { Kind::Pull, automatic, &context, std::move(done), {}, context.watchChanges() });
}

void SyncCoordinator::syncNow(ModelContext &context, AccountDone done)
{
    m_lastContext = &context;
    enqueue(Job { Kind::SyncNow, false, &context, std::move(done) });
}

void SyncCoordinator::firstPull(ModelContext &context, AccountDone done)
{
    m_lastContext = &context;
    enqueue(Job { Kind::FirstPull, false, &context, std::move(done), {}, context.watchChanges() });
}

void SyncCoordinator::restoreCopy(ModelContext &context, const QString &copyId, AccountDone done)
{
    m_lastContext = &context;
    enqueue(Job { Kind::Restore, false, &context, std::move(done), copyId, context.watchChanges() });
}

bool SyncCoordinator::removeCopy(const QString &copyId)
{
    const bool removed = m_copies.remove(copyId);
    emit copiesChanged();
    return removed;
}

bool SyncCoordinator::hasPendingChanges() const
{
    return m_pending;
}

bool SyncCoordinator::isBusy() const
{
    return m_current.has_value() || !m_queue.empty() || m_timer.isActive() || m_recoveryReading || m_working;
}

// --- The queue ---

void SyncCoordinator::enqueue(Job job)
{
    // A push waiting behind another push or a sync-now adds nothing: that one sends the
    // store as it will be then.
    if (job.kind == Kind::Push) {
        for (const Job &waiting : m_queue)
            if (waiting.kind == Kind::Push || waiting.kind == Kind::SyncNow)
                return;
    }
    m_queue.push_back(std::move(job));
    QMetaObject::invokeMethod(this, &SyncCoordinator::runNext, Qt::QueuedConnection);
}

SyncCoordinator::Ticket SyncCoordinator::ticket() const
{
    return { m_service.sessionGeneration(), m_generation };
}

bool SyncCoordinator::current(const Ticket &t) const
{
    return t.session == m_service.sessionGeneration() && t.own == m_generation;
}

void SyncCoordinator::runWork(Work work)
{
    m_work.push_back(std::move(work));
    if (!m_working)
        nextWork();
}

void SyncCoordinator::nextWork()
{
    // Quitting: what has not begun is left; what is owed stays in the store and the file.
    if (m_stop->load())
        m_work.clear();
    m_working = !m_work.empty();
    if (!m_working)
        return;
    Work work = std::move(m_work.front());
    m_work.pop_front();
    runOffThread(
        this,
        [work = std::move(work)]() mutable {
            const std::function<void()> then = work();
            work = nullptr; // what it held goes, and then back to the system
            giveBackFreedMemory();
            return then;
        },
        [this](const std::function<void()> &then) {
        if (then)
            then();
        nextWork();
    });
}

bool SyncCoordinator::live(const Ticket &t)
{
    if (current(t))
        return true;
    if (m_current && m_currentTicket.session == t.session && m_currentTicket.own == t.own) {
        qCDebug(lcAccount) << "sync reply dropped: the session changed meanwhile";
        AccountDone done = std::move(m_current->done);
        m_current.reset();
        if (done)
            done(VeltAPIError::unauthorized());
        QMetaObject::invokeMethod(this, &SyncCoordinator::runNext, Qt::QueuedConnection);
    }
    return false;
}

void SyncCoordinator::runNext()
{
    if (m_current || m_queue.empty() || m_recoveryReading)
        return;
    if (m_recoveryUnread)
        return readRecovery(*m_activeUser);
    m_current = std::move(m_queue.front());
    m_queue.pop_front();
    const Ticket t = ticket();
    m_currentTicket = t;
    ModelContext *context = m_current->context.data();
    auto done = [this, t](const std::optional<AccountError> &error) { finish(t, error); };
    if (!context) {
        finish(t, VeltAPIError::server(closedStoreText));
        return;
    }
    // Nothing is owed any more (another operation took it, or the file left by the last run
    // did not read): an automatic push has nothing to send.
    if (m_current->kind == Kind::Push && !m_pending && !m_keptUnrestored) {
        finish(t, std::nullopt);
        return;
    }
    switch (m_current->kind) {
    case Kind::Pull:
        runPull(t, *context, m_current->automatic, done);
        break;
    case Kind::FirstPull:
        m_needsFirstPull = m_activeUser.has_value();
        setFirstPullOwed(m_needsFirstPull);
        runPull(t, *context, false, done);
        break;
    case Kind::Restore:
        runRestore(t, *context, m_current->copyId, done);
        break;
    case Kind::SyncNow:
    case Kind::Push:
        runSyncNow(t, *context, done);
        break;
    }
}

void SyncCoordinator::finish(const Ticket &t, const std::optional<AccountError> &error)
{
    if (!live(t) || !m_current)
        return;
    AccountDone done = std::move(m_current->done);
    const bool automatic = m_current->kind == Kind::Push || (m_current->kind == Kind::Pull && m_current->automatic);
    m_current.reset();
    if (error)
        qCDebug(lcAccount) << "sync operation failed:" << errorText(*error);
    // Nobody hears an automatic failure: the status line says that changes are still owed,
    // unless it already tells the failure itself.
    if (error && automatic && m_pending && m_service.syncStatus() != errorText(*error))
        m_service.setSyncStatus(unsavedText());
    if (done)
        done(error);
    QMetaObject::invokeMethod(this, &SyncCoordinator::runNext, Qt::QueuedConnection);
}

void SyncCoordinator::resetQueue()
{
    ++m_generation;
    m_timer.stop();
    std::deque<Job> dropped = std::move(m_queue);
    m_queue.clear();
    if (m_current) {
        dropped.push_front(std::move(*m_current));
        m_current.reset();
    }
    for (Job &job : dropped)
        if (job.done)
            QMetaObject::invokeMethod(
                this, [done = std::move(job.done)] { done(VeltAPIError::unauthorized()); }, Qt::QueuedConnection);
}

void SyncCoordinator::onUserChanged()
{
    const std::optional<QString> user = m_service.userID();
    if (user == m_activeUser)
        return;
    // Nothing of one account's pending data may reach another account's household. What the
    // store holds stays the previous account's (the next first pull parks it); owed data the
    // store lacks is parked now.
    if (m_activeUser && m_kept)
        park(*m_activeUser, SyncRecovery { m_kept, m_keptUnrestored });
    else if (m_activeUser && m_recoveryUnread && m_recoveryAdopted)
        m_recoveryToPark = m_activeUser; // parked once read
    resetQueue();
    m_pending = false;
    m_defaults.remove(pendingKey);
    releaseElsewhere(m_kept);
    m_keptUnrestored = false;
    setRecovery(m_recoveryWritten, std::nullopt);
    m_pushContext.clear();
    // Data kept without an account becomes the first account's; after that the store stays
    // the previous account's until the first pull of the new one.
    if (!m_storeOwner && user)
        setStoreOwner(user);
    m_activeUser = user;
    // Whoever signs in, after another account or after none, first gets the household's data.
    m_needsFirstPull = user.has_value();
    setFirstPullOwed(m_needsFirstPull);
    // What a file left for this account holds is not owed now: it is read before the first
    // operation, a damaged one kept aside and any other one parked.
    m_recoveryUnread = user && m_recovery.exists(*user);
    m_recoveryAdopted = false;
    if (m_recoveryToPark && !m_recoveryReading)
        readRecovery(*m_recoveryToPark);
}

void SyncCoordinator::park(const QString &userId, const SyncRecovery &kept)
{
    if (!kept.unpushed)
        return;
    if (!kept.unrestored)
        return writeRecovery(userId, {});
    keepCopy(userId, SyncCopy::Reason::Parked, *kept.unpushed, {}, [this, userId](bool keptCopy) {
        if (keptCopy)
            writeRecovery(userId, {});
        else
            qCWarning(lcAccount) << "owed local data of the previous account stays in its recovery file only";
    });
}

void SyncCoordinator::readRecovery(const QString &userId)
{
    // In order with the writes asked for before: it reads what they wrote.
    m_recoveryReading = true;
    // Owed data the store may lack: what the user changes from now on goes over into it.
    if (m_recoveryAdopted && m_activeUser == userId) {
        ModelContext *context = m_pushContext ? m_pushContext.data() : m_lastContext.data();
        m_sinceUnrestored = context ? context->watchChanges() : nullptr;
    }
    runWork([file = m_recovery, userId, this]() -> std::function<void()> {
        const SyncRecovery kept = file.read(userId);
        return [this, userId, kept] { recoveryRead(userId, kept); };
    });
}

void SyncCoordinator::recoveryRead(const QString &userId, const SyncRecovery &kept)
{
    m_recoveryReading = false;
    if (m_recoveryToPark == userId) {
        m_recoveryToPark.reset();
        park(userId, kept);
    } else if (m_recoveryUnread && m_activeUser == userId) {
        m_recoveryUnread = false;
        if (!m_recoveryAdopted) {
            // Left behind by an earlier session of this account (a quit while it was being
            // parked): parked now, so that no write of this session replaces it.
            park(userId, kept);
        } else if (kept.unpushed) {
            m_kept = kept.unpushed;
            m_keptUnrestored = kept.unrestored;
            m_recoveryWritten = kept;
            markPending();
        } else {
            // Owed only when a change since the start says so.
            m_pending = m_defaults.string(pendingKey) == m_activeUser;
        }
    }
    if (!m_keptUnrestored)
        m_sinceUnrestored.reset();
    if (m_recoveryToPark)
        return readRecovery(*m_recoveryToPark);
    runNext();
}

// --- Pull ---

void SyncCoordinator::runPull(const Ticket &t, ModelContext &context, bool automatic, Step done)
{
    if (!m_service.isSignedIn())
        return done(VeltAPIError::unauthorized());
    if (m_needsFirstPull) {
        automatic = false;
    } else if (automatic && (m_pending || m_keptUnrestored)) {
        // Pending local changes are pushed over the server's version, not replaced by it.
        if (m_service.mayWriteHouseholdData())
            return runSyncNow(t, context, std::move(done));
        // Until the household is loaded nobody knows whether they may be pushed: the pull
        // waits for the push the load starts.
        if (!m_service.householdLoaded()) {
            qCDebug(lcAccount) << "automatic pull put off: local changes wait for the household";
            return done(std::nullopt);
        }
    }
    QPointer<ModelContext> guard(&context);
    fetch(t, [this, t, guard, automatic, done = std::move(done)](const AccountResult<PullReply> &result) mutable {
        if (!result)
            return done(result.error());
        if (!guard)
            return done(VeltAPIError::server(closedStoreText));
        if (m_needsFirstPull)
            return applyFirstPull(t, *guard, result.value(), std::move(done));
        applyPull(t, *guard, automatic, result.value(),
                  [this, done = std::move(done)](const std::optional<AccountError> &error, bool replaced) {
                      // What was owed went to a copy with the rest of the store's content.
                      if (replaced)
                          dropPending();
                      done(error);
                  });
    }, automatic);
}

void SyncCoordinator::applyFirstPull(const Ticket &t, ModelContext &context, const PullReply &reply, Step done)
{
    QPointer<ModelContext> guard(&context);
    auto pull = [this, t, guard, reply, done](bool parked) {
        if (!guard)
            return done(VeltAPIError::server(closedStoreText));
        applyPull(t, *guard, false, reply,
                  [this, parked, done](const std::optional<AccountError> &error, bool pulled) {
                      if (error)
                          return done(error);
                      if (parked || pulled)
                          dropPending();
                      setStoreOwner(m_activeUser);
                      m_needsFirstPull = false;
                      setFirstPullOwed(false);
                      done(std::nullopt);
                  });
    };
    if (reply.snapshot || !m_storeOwner || m_storeOwner == m_activeUser || !storeHoldsRecords(context))
        return pull(false);
    // The new household has nothing yet: the previous account's data must not become its.
    Replacement empty;
    replaceStore(t, context, std::move(empty), [pull, done](const std::optional<AccountError> &error, bool) {
        if (error)
            return done(error);
        pull(true);
    });
}

template <class T>
void SyncCoordinator::readSyncReply(const Ticket &t, std::function<AccountResult<T>(QByteArray body)> read,
                                    std::function<void(const AccountResult<T> &)> done, VeltApiClient::Look look)
{
    // Read off the window's thread, an error reply's text too: a reply may be as large as the
    // cap, and the window goes on meanwhile.
    m_service.requestRead<T>(
        syncPath, QStringLiteral("GET"), std::nullopt, std::move(read),
        [this, t, done = std::move(done)](const AccountResult<T> &result) {
            if (live(t))
                done(result);
        },
        VeltApiClient::syncReplyCap(), std::move(look));
}

void SyncCoordinator::fetch(const Ticket &t, PullReplyDone done, bool automatic)
{
    std::optional<Resting> resting;
    if (automatic && !m_needsFirstPull) {
        resting = Resting { m_service.cloudVersion(), std::nullopt };
        if (m_lastSnapshot && m_lastSnapshot->first == m_activeUser)
            resting->seen = m_lastSnapshot->second;
    }
    // Set once the reply was ended after its version, the snapshot still to come.
    auto cut = std::make_shared<std::atomic<bool>>(false);
    VeltApiClient::Look look;
    if (resting) {
        look = [version = resting->version, cut](const QByteArray &body) {
            // The head stands within the first piece, unless something no reader knows comes first.
            constexpr qsizetype headBytes = 64 * 1024;
            const std::optional<SyncReplyStart> start = SyncReplyStart::read(body);
            if (!start)
                return body.size() < headBytes ? BoundedReply::Need::More : BoundedReply::Need::Whole;
            const AccountResult<TarveloSyncPullResponse> &head = start->head;
            if (!head || head.value().success == false || head.value().version.value_or(0) != version)
                return BoundedReply::Need::Whole;
            cut->store(true);
            return BoundedReply::Need::Enough;
        };
    }
    readSyncReply<PullReply>(
        t,
        [now = m_clock.now(), stop = m_stop, resting, cut](QByteArray body) -> AccountResult<PullReply> {
            if (!cut->load())
                return readPullReply(std::move(body), now, stop.get(), resting);
            PullReply reply;
            reply.version = resting->version;
            reply.unread = true;
            return reply;
        },
        [this, t, done = std::move(done), resting](const AccountResult<PullReply> &result) {
            const std::optional<SnapshotSeen> &seen = result ? result.value().seen : std::nullopt;
            if (seen && m_activeUser)
                m_lastSnapshot = std::pair(*m_activeUser, *seen);
            if (seen && seen->failure)
                return done(*seen->failure);
            // The device's version moved meanwhile (a household load lowers it): the snapshot
            // left unread may be needed after all.
            if (result && result.value().unread && m_service.cloudVersion() != resting->version)
                return fetch(t, done);
            done(result);
        },
        std::move(look));
}

AccountResult<SyncCoordinator::PullReply> SyncCoordinator::readPullReply(QByteArray body, const QDateTime &now,
                                                                         const std::atomic<bool> *stop,
                                                                         const std::optional<Resting> &resting)
{
    if (resting && resting->seen)
        if (std::optional<PullReply> unchanged = unchangedReply(body, *resting))
            return std::move(*unchanged);
    // The members around the snapshot are read strictly on their own; a body that is not one
    // JSON object is read whole, for its reader to say why.
    const std::optional<SyncReplyParts> parts = partsOf(body);
    std::optional<QByteArrayView> member;
    const AccountResult<TarveloSyncPullResponse> decoded
        = parts ? TarveloSyncPullResponse::decode(parts->head) : TarveloSyncPullResponse::decode(body, &member);
    if (!decoded)
        return VeltAPIError::server(QStringLiteral("Некорректный ответ сервера: ") + errorText(decoded.error()));
    if (decoded.value().success == false)
        return VeltAPIError::server(decoded.value().message.value_or(QStringLiteral("Не удалось получить данные")));
    PullReply reply;
    reply.version = decoded.value().version.value_or(0);
    std::optional<std::pair<qsizetype, qsizetype>> span = parts ? parts->snapshot : std::nullopt;
    if (!parts && member)
        span = std::pair(member->data() - body.constData(), member->size());
    if (!span)
        return reply;
    const FixedClock clock(now);
    // Read whole here, so a snapshot that does not read is refused before anything is replaced;
    // what replaces the store later reads the same text the same way. Only its records'
    // digests are kept of the reading, one record at a time, and its text.
    struct Digests final : SnapshotReader::RecordSink {
        std::array<SyncCopies::Records, recordKindCount> byKind;
        bool put(std::vector<ModelContext::Replacement> &&batch) override
        {
            // Only what the reader took counts: members it skips never reach the store.
            SnapshotWriter::eachRecord(batch, [this, &batch, i = std::size_t(0)](QByteArrayView key,
                                                                                    QByteArrayView text) mutable {
                byKind[std::size_t(batch[i++].record->recordKind())].push_back(SyncCopies::digestOf(key, text));
            });
            return true;
        }
        bool restart(RecordKind kind) override
        {
            byKind[std::size_t(kind)].clear();
            return true;
        }
    } digests;
    const QByteArrayView bytes(body.constData() + span->first, span->second);
    reply.seen = SnapshotSeen { bytesDigest(bytes), span->second, std::nullopt };
    if (const std::optional<SnapshotReadFailure> failure = SnapshotReader::streamSnapshot(
            QByteArray::fromRawData(bytes.data(), bytes.size()), clock, digests, stop)) {
        const VeltAPIError error = VeltApiClient::cloudError(
            PassedOnError { BackupError::domain(), SnapshotFormat::makeDecodeError(*failure).description() });
        // A read stopped by a quit says nothing of the bytes.
        if (stop && stop->load())
            return error;
        reply.seen->failure = error;
        return reply;
    }
    for (const SyncCopies::Records &kind : digests.byKind)
        reply.records.insert(reply.records.end(), kind.begin(), kind.end());
    std::sort(reply.records.begin(), reply.records.end());
    // Cut down to the snapshot, the rest let go here.
    reply.snapshot = SyncSnapshotText::cutOut(std::move(body), span->first, span->second);
    giveBackFreedMemory();
    return reply;
}

std::optional<SyncCoordinator::PullReply> SyncCoordinator::unchangedReply(const QByteArray &body,
                                                                          const Resting &resting)
{
    const SnapshotSeen &seen = *resting.seen;
    const std::optional<SyncReplyStart> start = SyncReplyStart::read(body);
    if (!start || body.size() - start->snapshotAt < seen.size
        || bytesDigest(QByteArrayView(body).sliced(start->snapshotAt, seen.size)) != seen.digest)
        return std::nullopt;
    // Those bytes are a whole JSON value (they were read before): the rest of the reply, around
    // them, must still be one object with no other snapshot, at the device's version.
    const QByteArray rest = body.first(start->snapshotAt) + "null" + body.sliced(start->snapshotAt + seen.size);
    int snapshots = 0;
    if (!SyncSnapshotText::walk(rest, [&snapshots](QByteArrayView key, QByteArrayView) { snapshots += key == "snapshot"; })
        || snapshots != 1)
        return std::nullopt;
    const std::optional<SyncReplyParts> parts = partsOf(rest);
    if (!parts)
        return std::nullopt;
    const AccountResult<TarveloSyncPullResponse> head = TarveloSyncPullResponse::decode(parts->head);
    if (!head || head.value().success == false || head.value().version.value_or(0) != resting.version)
        return std::nullopt;
    PullReply reply;
    reply.version = resting.version;
    reply.seen = seen;
    reply.unread = true;
    return reply;
}

void SyncCoordinator::applyPull(const Ticket &t, ModelContext &context, bool automatic, const PullReply &reply,
                                PullApplied done)
{
    const qint64 local = m_service.cloudVersion();
    const qint64 server = reply.version;
    if (reply.snapshot) {
        if (const QString status = replacingStatus(local, server, automatic); !status.isEmpty()) {
            Replacement pulled;
            pulled.bytes = reply.snapshot;
            pulled.incoming = reply.records;
            return replaceStore(t, context, std::move(pulled),
                                [this, server, status, done](const std::optional<AccountError> &error, bool) {
                                    if (error)
                                        return done(error, false);
                                    m_service.recordSync(server, status);
                                    done(std::nullopt, true);
                                });
        }
    }
    if (local < server)
        m_service.recordSync(std::nullopt, QStringLiteral("Есть обновления в облаке"));
    else if (server >= 1)
        m_service.recordSync(server, QStringLiteral("Данные актуальны"));
    else if (server == 0 && !automatic)
        m_service.recordSync(0, QStringLiteral("В облаке пока нет данных"));
    done(std::nullopt, false);
}

void SyncCoordinator::replaceStore(const Ticket &t, ModelContext &context, Replacement what, Replaced done)
{
    QPointer<ModelContext> guard(&context);
    // Without a copy the store is not replaced: an empty or wrong snapshot from the server
    // must never be the only thing left of the household's data.
    const std::optional<QString> owner = m_storeOwner ? m_storeOwner : m_activeUser;
    const SyncCopy::Reason reason
        = what.reason.value_or(owner != m_activeUser ? SyncCopy::Reason::Parked : SyncCopy::Reason::Replaced);
    // What the user changes from the moment the operation was asked for is neither kept with
    // the content nor replaced: the store carries it into the new content, and it is pushed.
    std::shared_ptr<const ModelContext::ChangeWatch> since = what.since;
    if (!since && m_current && m_current->context == &context)
        since = m_current->since;
    if (!since)
        since = context.watchChanges();
    auto replace = [this, t, guard, what, since, done](bool kept) {
        if (!live(t))
            return;
        if (!kept)
            return done(VeltAPIError::server(what.keepFailed), false);
        if (!guard)
            return done(VeltAPIError::server(closedStoreText), false);
        qCDebug(lcAccount) << "the store's content being replaced";
        SnapshotRestore::restoreInBackground(
            *guard, what.bytes, m_clock.now(), since, [this, t] { return current(t); },
            [this, t, guard, done](const ModelContext::BackgroundEnd &end) {
                if (!live(t))
                    return;
                if (end.replaced) {
                    qCDebug(lcAccount) << "the store's content replaced;" << end.carried
                                       << "records changed meanwhile carried over";
                    setStoreOwner(m_activeUser);
                    done(std::nullopt, false);
                    // Not owed before, or owed and replaced with the rest: owed now.
                    if (end.carried > 0 && guard)
                        schedulePush(*guard);
                    return;
                }
                if (!end.error) // no longer wanted, and so no longer live
                    return done(VeltAPIError::unauthorized(), false);
                try {
                    std::rethrow_exception(end.error);
                } catch (const BackupError &error) {
                    done(VeltAPIError::server(error.keptCopyDescription()), true);
                } catch (const StoreError &error) {
                    done(storeError(error), false);
                }
            });
    };
    if (!storeHoldsRecords(context))
        return replace(true);
    // Its content is read elsewhere, and kept there when it must be.
    runWork([capture = captureOf(context), copies = m_copies, bytes = what.bytes, incoming = what.incoming, owner,
             reason, held = what.held, at = m_clock.now(), stop = m_stop, this, t, done,
             replace]() mutable -> std::function<void()> {
        std::shared_ptr<const RecordSource> content;
        try {
            content = capture();
        } catch (const StoreError &error) {
            return [this, t, done, error] {
                if (live(t))
                    done(storeError(error), false);
            };
        }
        // Every record of the content is also in the new one, as often: replacing loses nothing.
        if (bytes || incoming) {
            if (!incoming)
                incoming = recordsOrNone(*bytes);
            const bool covered = SyncCopies::covers(*incoming, recordsOf(*content, stop.get()));
            if (stop->load())
                return {};
            if (covered)
                return [replace] { replace(true); };
        }
        QByteArray snapshot = SnapshotWriter::encodeCopy(*content, at, stop.get());
        content.reset();
        if (snapshot.isEmpty())
            return {};
        const std::optional<SyncCopies::Addition> addition
            = copies.prepare(owner.value_or(QString()), reason, std::move(snapshot), at, held, stop.get());
        return [this, addition, replace] { replace(settleCopy(addition)); };
    });
}

void SyncCoordinator::keepCopy(const std::optional<QString> &owner, SyncCopy::Reason reason, const QByteArray &snapshot,
                               const QString &held, std::function<void(bool kept)> done)
{
    runWork([copies = m_copies, owner = owner.value_or(QString()), reason, snapshot, at = m_clock.now(), held,
             stop = m_stop, this, done]() -> std::function<void()> {
        const std::optional<SyncCopies::Addition> addition
            = copies.prepare(owner, reason, snapshot, at, held, stop.get());
        return [this, addition, done] { done(settleCopy(addition)); };
    });
}

bool SyncCoordinator::settleCopy(const std::optional<SyncCopies::Addition> &addition)
{
    const bool kept = addition && m_copies.settle(*addition);
    if (kept)
        emit copiesChanged();
    return kept;
}

void SyncCoordinator::setStoreOwner(const std::optional<QString> &owner)
{
    m_storeOwner = owner;
    if (owner)
        m_defaults.setString(storeOwnerKey, *owner);
    else
        m_defaults.remove(storeOwnerKey);
}

void SyncCoordinator::setFirstPullOwed(bool owed)
{
    if (owed && m_activeUser)
        m_defaults.setString(firstPullKey, *m_activeUser);
    else
        m_defaults.remove(firstPullKey);
}

void SyncCoordinator::runRestore(const Ticket &t, ModelContext &context, const QString &copyId, Step done)
{
    QPointer<ModelContext> guard(&context);
    runWork([copies = m_copies, copyId, this, t, guard, done]() -> std::function<void()> {
        std::optional<QByteArray> bytes = copies.read(copyId);
        return [this, t, guard, copyId, bytes = std::move(bytes), done] {
            if (!live(t))
                return;
            if (!bytes)
                return done(VeltAPIError::server(QStringLiteral("Копия не найдена")));
            if (!guard)
                return done(VeltAPIError::server(closedStoreText));
            // Read now: keeping the store's content may drop this copy, when that content
            // holds it whole.
            bool listed = false;
            std::optional<QString> copyOwner;
            for (const SyncCopy &copy : m_copies.list()) {
                if (copy.id != copyId)
                    continue;
                listed = true;
                if (!copy.account.isEmpty())
                    copyOwner = copy.account;
            }
            // The copy stays until the store holds its records: the restore may still fail.
            Replacement restoring;
            restoring.bytes = bytes;
            restoring.reason = SyncCopy::Reason::Restored;
            restoring.held = copyId;
            restoring.keepFailed = QStringLiteral("Не удалось сохранить копию текущих данных");
            replaceStore(t, *guard, std::move(restoring),
                         [this, guard, copyId, listed, copyOwner, done](const std::optional<AccountError> &error, bool) {
                             if (error)
                                 return done(error);
                             if (!m_copies.restored(copyId))
                                 qCWarning(lcAccount) << "the list of kept copies could not be written after a restore";
                             emit copiesChanged();
                             // The restored data is now this account's local data, owed to its
                             // household.
                             if (m_activeUser)
                                 setStoreOwner(m_activeUser);
                             else if (listed)
                                 setStoreOwner(copyOwner);
                             if (m_activeUser && guard)
                                 schedulePush(*guard);
                             done(std::nullopt);
                         });
        };
    });
}

// --- Push ---

void SyncCoordinator::runSyncNow(const Ticket &t, ModelContext &context, Step done)
{
    if (!m_service.isSignedIn())
        return done(VeltAPIError::unauthorized());
    QPointer<ModelContext> guard(&context);
    if (m_needsFirstPull) {
        // After a change of account the store still holds the previous account's data.
        return runPull(t, context, false, [this, t, guard, done = std::move(done)](const std::optional<AccountError> &error) {
            if (error)
                return done(error);
            if (!guard)
                return done(VeltAPIError::server(closedStoreText));
            runSyncNow(t, *guard, done);
        });
    }
    if (m_kept && m_keptUnrestored) {
        return putBackKept(t, context, [this, t, guard, done](const std::optional<AccountError> &error) {
            if (error) {
                m_service.setSyncStatus(errorText(*error));
                return done(error);
            }
            if (!guard)
                return done(VeltAPIError::server(closedStoreText));
            runSyncNow(t, *guard, done);
        });
    }
    auto secondPush = [this, t, guard, done](auto &&) {
        if (!guard)
            return done(VeltAPIError::server(closedStoreText));
        push(t, *guard, [this, done](PushOutcome outcome, const std::optional<AccountError> &error) {
            if (outcome == PushOutcome::Conflict || outcome == PushOutcome::Refused)
                m_service.setSyncStatus(errorText(*error)); // the local data is in the store
            done(error);
        });
    };
    push(t, context, [this, t, guard, done, secondPush](PushOutcome outcome, const std::optional<AccountError> &error) {
        if (outcome == PushOutcome::Accepted)
            return done(std::nullopt);
        if (outcome == PushOutcome::Conflict)
            return secondPush(0);
        if (outcome == PushOutcome::Refused) {
            m_service.setSyncStatus(errorText(*error));
            return done(error);
        }
        const bool newerOnServer = error && errorText(*error).contains(QStringLiteral("новая версия"));
        if (!newerOnServer || !guard)
            return done(error);
        // A refusal that speaks of a newer version: take it, keep what it held, retry.
        conflictPull(t, *guard, [done, secondPush](const std::optional<AccountError> &pullError) {
            if (pullError)
                return done(pullError);
            secondPush(0);
        });
    });
}

void SyncCoordinator::probe(const Ticket &t, Step done)
{
    readSyncReply<std::optional<qint64>>(
        t,
        [](QByteArray body) -> AccountResult<std::optional<qint64>> {
            // Only the version: the rest of the reply is passed over, neither built nor copied.
            const std::optional<SyncReplyParts> parts = partsOf(body);
            const AccountResult<SyncReplyHead> head = SyncReplyHead::read(parts ? parts->head : body);
            if (!head)
                return head.error();
            if (!head.value().isObject)
                return std::optional<qint64>();
            return std::optional<qint64>(looseInt(head.value().members.value(QStringLiteral("version"))).value_or(0));
        },
        [this, done = std::move(done)](const AccountResult<std::optional<qint64>> &server) {
            if (!server)
                return done(server.error());
            if (server.value() && *server.value() < m_service.cloudVersion())
                m_service.recordSync(*server.value(), m_service.syncStatus());
            done(std::nullopt);
        });
}

void SyncCoordinator::push(const Ticket &t, ModelContext &context, PushDone done)
{
    if (!m_service.isSignedIn())
        return done(PushOutcome::Failed, VeltAPIError::unauthorized());
    if (!m_service.mayWriteHouseholdData())
        return done(PushOutcome::Failed, VeltAPIError::server(QStringLiteral("Нет права сохранять семейные данные")));
    // Belt and braces: the store may still hold another household's data.
    if (m_needsFirstPull || !m_activeUser || m_storeOwner != m_activeUser)
        return done(PushOutcome::Failed, VeltAPIError::server(QStringLiteral("Данные семьи ещё не получены")));
    QPointer<ModelContext> guard(&context);
    probe(t, [this, t, guard, done = std::move(done)](const std::optional<AccountError> &probeError) {
        if (probeError)
            return done(PushOutcome::Failed, probeError);
        if (!guard)
            return done(PushOutcome::Failed, VeltAPIError::server(closedStoreText));
        // The snapshot is made once, elsewhere (of the saved store, or of a copy of its records
        // made here when something is unsaved), kept as those very bytes and sent inside its
        // request.
        runWork([capture = captureOf(*guard), at = m_clock.now(), base = m_service.cloudVersion(), file = m_recovery,
                 user = *m_activeUser, serial = m_changeSerial, stop = m_stop, this, t, guard,
                 done]() mutable -> std::function<void()> {
            QByteArray data;
            try {
                data = SnapshotWriter::encodeCopy(*capture(), at, stop.get());
            } catch (const StoreError &error) {
                return [this, t, done, error] {
                    if (live(t))
                        done(PushOutcome::Failed, storeError(error));
                };
            }
            capture = nullptr;
            if (data.isEmpty() || stop->load())
                return {};
            const SyncRecovery recovery { data, false };
            const bool kept = file.write(user, recovery);
            const QByteArrayList body { QByteArrayLiteral("{\"snapshot\":"), data,
                                        ",\"base_version\":" + QByteArray::number(base) + '}' };
            return [this, t, guard, serial, recovery, kept, body, done] {
                if (!live(t))
                    return;
                releaseElsewhere(m_kept);
                m_kept = recovery.unpushed;
                m_keptUnrestored = false;
                setRecovery(m_recoveryWritten, kept ? recovery : SyncRecovery {});
                if (!kept)
                    qCWarning(lcAccount) << "the local data owed to the server is kept in memory only";
                if (!guard)
                    return done(PushOutcome::Failed, VeltAPIError::server(closedStoreText));
                send(t, *guard, serial, body, done);
            };
        });
    });
}

void SyncCoordinator::send(const Ticket &t, ModelContext &context, quint64 serial, const QByteArrayList &body,
                           PushDone done)
{
    QPointer<ModelContext> guard(&context);
    // The data sent is the kept data: nothing else is sent or kept until the reply comes.
    m_service.requestRaw(
        syncPath, QStringLiteral("PUT"), VeltApiClient::Body(body),
        [this, t, guard, serial, done](const AccountResult<VeltApiClient::RawReply> &raw) {
            if (!live(t))
                return;
            if (!m_kept)
                return done(PushOutcome::Failed, VeltAPIError::server(closedStoreText));
            if (!raw)
                return done(PushOutcome::Failed, raw.error());
            const AccountResult<QByteArray> result = VeltApiClient::mapAppReply(raw.value());
            if (!result) {
                // 403: this account may not write there, however often it asks.
                if (raw.value().status == 403)
                    return refused(t, *m_kept, result.error(), done);
                return done(PushOutcome::Failed, result.error());
            }
            const AccountResult<QJsonValue> reply = parseJson(result.value());
            if (!reply)
                return done(PushOutcome::Failed, reply.error());
            if (!reply.value().isObject())
                return done(PushOutcome::Failed, VeltAPIError::server(QStringLiteral("Некорректный ответ сервера")));
            const QJsonObject object = reply.value().toObject();
            if (looseBool(object.value(QStringLiteral("conflict"))) == true) {
                if (!guard)
                    return done(PushOutcome::Failed, VeltAPIError::server(closedStoreText));
                return conflictPull(t, *guard, [done](const std::optional<AccountError> &pullError) {
                    if (pullError)
                        return done(PushOutcome::Failed, pullError);
                    done(PushOutcome::Conflict, VeltAPIError::server(conflictText()));
                });
            }
            if (looseBool(object.value(QStringLiteral("success"))) != false) {
                m_service.recordSync(looseInt(object.value(QStringLiteral("version"))), QStringLiteral("Сохранено в облаке"));
                accepted(serial);
                return done(PushOutcome::Accepted, std::nullopt);
            }
            const QJsonValue message = object.value(QStringLiteral("message"));
            refused(t, *m_kept,
                    VeltAPIError::server(message.isString() ? message.toString()
                                                            : QStringLiteral("Не удалось отправить данные")),
                    done);
        });
}

void SyncCoordinator::refused(const Ticket &t, const QByteArray &data, const AccountError &error, PushDone done)
{
    // Sending it again changes nothing: it is kept as a copy, and the household's own data may
    // come back with the next pull.
    keepCopy(m_activeUser, SyncCopy::Reason::Refused, data, {}, [this, t, error, done](bool kept) {
        if (!live(t))
            return;
        if (!kept)
            return done(PushOutcome::Failed, error);
        dropPending();
        done(PushOutcome::Refused, error);
    });
}

void SyncCoordinator::conflictPull(const Ticket &t, ModelContext &context, Step done)
{
    QPointer<ModelContext> guard(&context);
    fetch(t, [this, t, guard, done = std::move(done)](const AccountResult<PullReply> &result) mutable {
        if (!result)
            return done(result.error());
        if (!guard)
            return done(VeltAPIError::server(closedStoreText));
        const PullReply &reply = result.value();
        // The pull's version rules, as for a pull that is not automatic; without a snapshot
        // nothing more happens.
        if (!reply.snapshot) {
            return applyPull(t, *guard, false, reply,
                             [done](const std::optional<AccountError> &error, bool) { done(error); });
        }
        const QString status = replacingStatus(m_service.cloudVersion(), reply.version, false);
        // The server's data would take the store's place and the local data go straight back:
        // the store keeps the local data as it is now, edits made while the push was out
        // included, and what the server had that it lacks lives on as a copy.
        runWork([capture = captureOf(*guard), copies = m_copies, theirs = *reply.snapshot, records = reply.records,
                 owner = m_activeUser.value_or(QString()), at = m_clock.now(), stop = m_stop, this, t,
                 version = reply.version, status, done]() mutable -> std::function<void()> {
            bool covered = false;
            try {
                covered = SyncCopies::covers(recordsOf(*capture(), stop.get()), records);
                if (stop->load())
                    return {};
            } catch (const StoreError &error) {
                return [this, t, done, error] {
                    if (live(t))
                        done(storeError(error));
                };
            }
            std::optional<SyncCopies::Addition> addition;
            if (!covered)
                addition = copies.prepare(owner, SyncCopy::Reason::Replaced, std::move(theirs), at, {}, stop.get());
            return [this, t, covered, addition, version, status, done] {
                if (!live(t))
                    return;
                if (!covered && !settleCopy(addition))
                    return done(VeltAPIError::server(keepFailedText()));
                // Taken: the next push goes over the server's version.
                m_service.recordSync(version, status);
                setStoreOwner(m_activeUser);
                done(std::nullopt);
            };
        });
    });
}

void SyncCoordinator::putBackKept(const Ticket &t, ModelContext &context, Step done, bool retried)
{
    QPointer<ModelContext> guard(&context);
    // What the user changed while the store lacked the kept data goes over into it.
    if (!m_sinceUnrestored)
        m_sinceUnrestored = context.watchChanges();
    Replacement back;
    back.bytes = m_kept;
    back.since = m_sinceUnrestored;
    // What the store holds and the local data lacks lives on as a copy.
    replaceStore(t, context, std::move(back),
                 [this, t, guard, done, retried](const std::optional<AccountError> &error, bool dataFault) {
                     if (!error) {
                         m_keptUnrestored = false;
                         m_sinceUnrestored.reset();
                         saveKept();
                         return done(std::nullopt);
                     }
                     qCWarning(lcAccount) << "putting the local data back failed:" << errorText(*error);
                     // The same bytes will not read better the second time.
                     if (!retried && !dataFault && guard)
                         return putBackKept(t, *guard, done, true);
                     // Still owed: it goes back before anything else next time.
                     m_keptUnrestored = true;
                     saveKept();
                     done(error);
                 });
}

// --- Pending changes and recovery ---

void SyncCoordinator::accepted(quint64 serial)
{
    releaseElsewhere(m_kept);
    m_keptUnrestored = false;
    saveKept();
    if (serial == m_changeSerial)
        clearPending();
}

void SyncCoordinator::markPending()
{
    const std::optional<QString> user = m_service.userID();
    if (!user)
        return;
    m_pending = true;
    if (m_defaults.string(pendingKey) != user)
        m_defaults.setString(pendingKey, *user);
}

void SyncCoordinator::clearPending()
{
    m_pending = false;
    m_defaults.remove(pendingKey);
}

void SyncCoordinator::dropPending()
{
    releaseElsewhere(m_kept);
    m_keptUnrestored = false;
    saveKept();
    clearPending();
}

void SyncCoordinator::saveKept()
{
    if (!m_activeUser)
        return;
    const SyncRecovery recovery { m_kept, m_kept && m_keptUnrestored };
    // The file may be as large as a snapshot: it is written again only when it changes.
    if (m_recoveryWritten && sameRecovery(recovery, *m_recoveryWritten))
        return;
    setRecovery(m_recoveryWritten, recovery);
    writeRecovery(*m_activeUser, recovery);
}

void SyncCoordinator::writeRecovery(const QString &userId, const SyncRecovery &recovery)
{
    // The file was read (a damaged one kept aside) before any operation could get here. One
    // that goes is removed at once, unless work asked for before may still write it.
    if (recovery == SyncRecovery {} && !m_working) {
        if (!m_recovery.write(userId, recovery))
            qCWarning(lcAccount) << "the sync recovery file stays, though nothing is owed";
        return;
    }
    runWork([file = m_recovery, userId, recovery]() -> std::function<void()> {
        if (!file.write(userId, recovery))
            qCWarning(lcAccount) << "the local data owed to the server is kept in memory only";
        return {};
    });
}

} // namespace tarvelo
