#include "account/SyncCoordinator.h"

#include "account/AccountLogging.h"
#include "account/LooseJson.h"
#include "account/VeltApiClient.h"
#include "account/VeltAuthService.h"
#include "account/VeltReplies.h"
#include "backup/BackupError.h"
#include "backup/Snapshot.h"
#include "backup/SnapshotReader.h"
#include "backup/SnapshotRestore.h"
#include "backup/SnapshotWriter.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/OffThread.h"
#include "platform/store/ModelContext.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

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

/// The store could not take the data: nothing is wrong with the data itself.
AccountError storeError(const StoreError &error)
{
    return VeltAPIError::server(QStringLiteral("Не удалось сохранить данные на устройстве: ") + error.message());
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
    // Changes left pending by the last run go out once the rights are known.
    connect(&m_service, &VeltAuthService::householdLoadSucceeded, this, [this] {
        ModelContext *context = m_pushContext ? m_pushContext.data() : m_lastContext.data();
        if ((m_pending || m_keptUnrestored) && context && m_service.mayWriteHouseholdData() && !m_timer.isActive()) {
            m_pushContext = context;
            m_timer.start();
        }
    });
}

SyncCoordinator::~SyncCoordinator() = default;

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
    enqueue(Job { Kind::Pull, automatic, &context, std::move(done) });
}

void SyncCoordinator::syncNow(ModelContext &context, AccountDone done)
{
    m_lastContext = &context;
    enqueue(Job { Kind::SyncNow, false, &context, std::move(done) });
}

void SyncCoordinator::firstPull(ModelContext &context, AccountDone done)
{
    m_lastContext = &context;
    enqueue(Job { Kind::FirstPull, false, &context, std::move(done) });
}

void SyncCoordinator::restoreCopy(ModelContext &context, const QString &copyId, AccountDone done)
{
    m_lastContext = &context;
    enqueue(Job { Kind::Restore, false, &context, std::move(done), copyId });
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
    return m_current.has_value() || !m_queue.empty() || m_timer.isActive() || m_recoveryReading;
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

bool SyncCoordinator::live(const Ticket &t)
{
    if (t.session == m_service.sessionGeneration() && t.own == m_generation)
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
        runRestore(*context, m_current->copyId, done);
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
    m_kept.reset();
    m_keptUnrestored = false;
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
    if (kept.unrestored && !keepCopy(userId, SyncCopy::Reason::Parked, *kept.unpushed))
        qCWarning(lcAccount) << "owed local data of the previous account stays in its recovery file only";
    else if (!m_recovery.write(userId, {}))
        qCWarning(lcAccount) << "the previous account's recovery file could not be cleared";
}

void SyncCoordinator::readRecovery(const QString &userId)
{
    m_recoveryReading = true;
    runOffThread(
        this, [file = m_recovery, userId] { return file.read(userId); },
        [this, userId](const SyncRecovery &kept) { recoveryRead(userId, kept); });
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
            markPending();
        } else {
            // Owed only when a change since the start says so.
            m_pending = m_defaults.string(pendingKey) == m_activeUser;
        }
    }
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
    fetch(t, [this, guard, automatic, done = std::move(done)](const AccountResult<PullReply> &result) mutable {
        if (!result)
            return done(result.error());
        if (!guard)
            return done(VeltAPIError::server(closedStoreText));
        if (m_needsFirstPull)
            return done(applyFirstPull(*guard, result.value()));
        bool replaced = false;
        const std::optional<AccountError> error = applyPull(*guard, automatic, result.value(), &replaced);
        // What was owed went to a copy with the rest of the store's content.
        if (replaced)
            dropPending();
        done(error);
    });
}

std::optional<AccountError> SyncCoordinator::applyFirstPull(ModelContext &context, const PullReply &reply)
{
    bool replaced = false;
    if (!reply.snapshot && m_storeOwner && m_storeOwner != m_activeUser && storeHoldsRecords(context)) {
        // The new household has nothing yet: the previous account's data must not become its.
        if (!keepStoreContent(context, m_storeOwner, SyncCopy::Reason::Parked, nullptr))
            return VeltAPIError::server(QStringLiteral("Не удалось сохранить копию данных перед заменой"));
        try {
            SnapshotRestore::replaceAllData(context, Snapshot {});
        } catch (const StoreError &error) {
            return storeError(error);
        }
        replaced = true;
    }
    bool pulled = false;
    if (std::optional<AccountError> error = applyPull(context, false, reply, &pulled))
        return error;
    if (replaced || pulled)
        dropPending();
    setStoreOwner(m_activeUser);
    m_needsFirstPull = false;
    setFirstPullOwed(false);
    return std::nullopt;
}

template <class T>
void SyncCoordinator::readSyncReply(const Ticket &t, std::function<AccountResult<T>(const QByteArray &body)> read,
                                    std::function<void(const AccountResult<T> &)> done)
{
    // Read off the window's thread, an error reply's text too: a reply may be as large as the
    // cap, and the window goes on meanwhile.
    m_service.requestRead<T>(
        syncPath, QStringLiteral("GET"), std::nullopt, std::move(read),
        [this, t, done = std::move(done)](const AccountResult<T> &result) {
            if (live(t))
                done(result);
        },
        VeltApiClient::syncReplyCap());
}

void SyncCoordinator::fetch(const Ticket &t, PullReplyDone done)
{
    readSyncReply<PullReply>(
        t, [now = m_clock.now()](const QByteArray &body) { return readPullReply(body, now); }, std::move(done));
}

AccountResult<SyncCoordinator::PullReply> SyncCoordinator::readPullReply(const QByteArray &body, const QDateTime &now)
{
    std::optional<QByteArrayView> member;
    const AccountResult<TarveloSyncPullResponse> decoded = TarveloSyncPullResponse::decode(body, &member);
    if (!decoded)
        return VeltAPIError::server(QStringLiteral("Некорректный ответ сервера: ") + errorText(decoded.error()));
    if (decoded.value().success == false)
        return VeltAPIError::server(decoded.value().message.value_or(QStringLiteral("Не удалось получить данные")));
    PullReply reply;
    reply.version = decoded.value().version.value_or(0);
    if (!member)
        return reply;
    const FixedClock clock(now);
    try {
        // Within `body`, which outlives the read.
        const QByteArray bytes = QByteArray::fromRawData(member->data(), member->size());
        reply.snapshot = std::make_shared<Snapshot>(SnapshotReader::decodeSnapshot(bytes, clock));
    } catch (const BackupError &error) {
        return VeltApiClient::cloudError(PassedOnError { BackupError::domain(), error.description() });
    }
    // Only what the reader took counts: members it skips never reach the store.
    reply.records = recordsOrNone(SnapshotWriter::encodeSnapshot(*reply.snapshot));
    return reply;
}

std::optional<AccountError> SyncCoordinator::applyPull(ModelContext &context, bool automatic, const PullReply &reply,
                                                       bool *replaced, bool copyFirst)
{
    const qint64 local = m_service.cloudVersion();
    const qint64 server = reply.version;
    if (replaced)
        *replaced = false;
    if (reply.snapshot) {
        QString status;
        if (local < server)
            status = QStringLiteral("Получено из облака");
        else if (server < local)
            status = QStringLiteral("Синхронизация восстановлена");
        else if (!automatic)
            status = QStringLiteral("Обновлено");
        if (!status.isEmpty()) {
            if (std::optional<AccountError> error
                = replaceStore(context, std::move(*reply.snapshot), reply.records, copyFirst))
                return error;
            m_service.recordSync(server, status);
            if (replaced)
                *replaced = true;
            return std::nullopt;
        }
    }
    if (local < server)
        m_service.recordSync(std::nullopt, QStringLiteral("Есть обновления в облаке"));
    else if (server >= 1)
        m_service.recordSync(server, QStringLiteral("Данные актуальны"));
    else if (server == 0 && !automatic)
        m_service.recordSync(0, QStringLiteral("В облаке пока нет данных"));
    return std::nullopt;
}

std::optional<AccountError> SyncCoordinator::replaceStore(ModelContext &context, Snapshot &&snapshot,
                                                          const SyncCopies::Records &incoming, bool copyFirst)
{
    // Without a copy the store is not replaced: an empty or wrong snapshot from the server
    // must never be the only thing left of the household's data.
    if (copyFirst) {
        const std::optional<QString> owner = m_storeOwner ? m_storeOwner : m_activeUser;
        const auto reason = owner != m_activeUser ? SyncCopy::Reason::Parked : SyncCopy::Reason::Replaced;
        if (!keepStoreContent(context, owner, reason, &incoming))
            return VeltAPIError::server(QStringLiteral("Не удалось сохранить копию данных перед заменой"));
    }
    try {
        SnapshotRestore::replaceAllData(context, std::move(snapshot));
    } catch (const StoreError &error) {
        return storeError(error);
    }
    setStoreOwner(m_activeUser);
    return std::nullopt;
}

bool SyncCoordinator::keepStoreContent(ModelContext &context, const std::optional<QString> &owner,
                                       SyncCopy::Reason reason, const SyncCopies::Records *incoming, const QString &held)
{
    if (!storeHoldsRecords(context))
        return true;
    const QByteArray content = SnapshotWriter::makeSnapshotData(context, m_clock);
    // Every record of the content is also in `incoming`, as often: replacing loses nothing.
    if (incoming) {
        const std::optional<SyncCopies::Records> own = SyncCopies::recordsOf(content);
        if (own && SyncCopies::covers(*incoming, *own))
            return true;
    }
    return keepCopy(owner, reason, content, held);
}

bool SyncCoordinator::keepCopy(const std::optional<QString> &owner, SyncCopy::Reason reason, const QByteArray &snapshot,
                               const QString &held)
{
    const bool kept = m_copies.add(owner.value_or(QString()), reason, snapshot, m_clock.now(), held).has_value();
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

void SyncCoordinator::runRestore(ModelContext &context, const QString &copyId, Step done)
{
    const std::optional<QByteArray> bytes = m_copies.read(copyId);
    if (!bytes)
        return done(VeltAPIError::server(QStringLiteral("Копия не найдена")));
    // Read now: keeping the store's content may drop this copy, when that content holds it whole.
    bool listed = false;
    std::optional<QString> copyOwner;
    for (const SyncCopy &copy : m_copies.list()) {
        if (copy.id != copyId)
            continue;
        listed = true;
        if (!copy.account.isEmpty())
            copyOwner = copy.account;
    }
    const std::optional<QString> owner = m_storeOwner ? m_storeOwner : m_activeUser;
    // The copy stays until the store holds its records: the restore may still fail.
    const SyncCopies::Records restoring = recordsOrNone(*bytes);
    if (!keepStoreContent(context, owner, SyncCopy::Reason::Restored, &restoring, copyId))
        return done(VeltAPIError::server(QStringLiteral("Не удалось сохранить копию текущих данных")));
    try {
        SnapshotRestore::restore(*bytes, context, m_clock);
    } catch (const BackupError &error) {
        return done(VeltAPIError::server(error.keptCopyDescription()));
    } catch (const StoreError &error) {
        return done(storeError(error));
    }
    if (!m_copies.restored(copyId))
        qCWarning(lcAccount) << "the list of kept copies could not be written after a restore";
    emit copiesChanged();
    // The restored data is now this account's local data, owed to its household.
    if (m_activeUser)
        setStoreOwner(m_activeUser);
    else if (listed)
        setStoreOwner(copyOwner);
    if (m_activeUser)
        schedulePush(context);
    done(std::nullopt);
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
        if (std::optional<AccountError> error = putBackKept(context)) {
            m_service.setSyncStatus(errorText(*error));
            return done(error);
        }
    }
    auto secondPush = [this, t, guard, done](auto &&) {
        if (!guard)
            return done(VeltAPIError::server(closedStoreText));
        push(t, *guard, [this, done](PushOutcome outcome, const std::optional<AccountError> &error) {
            if (outcome == PushOutcome::Conflict || outcome == PushOutcome::Refused)
                m_service.setSyncStatus(errorText(*error)); // the local data is back in the store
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
        // A refusal that speaks of a newer version: take it, put the local data back, retry.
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
        [](const QByteArray &body) -> AccountResult<std::optional<qint64>> {
            // Only the version: the rest of the reply is passed over, not built.
            const AccountResult<SyncReplyHead> head = SyncReplyHead::read(body);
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
    if (m_needsFirstPull || m_storeOwner != m_activeUser)
        return done(PushOutcome::Failed, VeltAPIError::server(QStringLiteral("Данные семьи ещё не получены")));
    QPointer<ModelContext> guard(&context);
    probe(t, [this, t, guard, done = std::move(done)](const std::optional<AccountError> &probeError) {
        if (probeError)
            return done(PushOutcome::Failed, probeError);
        if (!guard)
            return done(PushOutcome::Failed, VeltAPIError::server(closedStoreText));
        const QByteArray data = SnapshotWriter::makeSnapshotData(*guard, m_clock);
        const quint64 serial = m_changeSerial;
        keep(data);
        const AccountResult<QJsonValue> parsed = parseJson(data);
        if (!parsed)
            return done(PushOutcome::Failed, parsed.error());
        if (!parsed.value().isObject())
            return done(PushOutcome::Failed, VeltAPIError::server(QStringLiteral("Некорректный снимок данных")));
        const QJsonObject body { { QStringLiteral("snapshot"), parsed.value().toObject() },
                                 { QStringLiteral("base_version"), m_service.cloudVersion() } };
        m_service.requestRaw(
            syncPath, QStringLiteral("PUT"), body,
            [this, t, guard, serial, data, done](const AccountResult<VeltApiClient::RawReply> &raw) {
                if (!live(t))
                    return;
                if (!raw)
                    return done(PushOutcome::Failed, raw.error());
                const AccountResult<QByteArray> result = VeltApiClient::mapAppReply(raw.value());
                if (!result) {
                    // 403: this account may not write there, however often it asks.
                    if (raw.value().status == 403)
                        return refused(data, result.error(), done);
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
                    m_service.recordSync(looseInt(object.value(QStringLiteral("version"))),
                                         QStringLiteral("Сохранено в облаке"));
                    accepted(serial);
                    return done(PushOutcome::Accepted, std::nullopt);
                }
                const QJsonValue message = object.value(QStringLiteral("message"));
                refused(data,
                        VeltAPIError::server(message.isString() ? message.toString()
                                                                : QStringLiteral("Не удалось отправить данные")),
                        done);
            });
    });
}

void SyncCoordinator::refused(const QByteArray &data, const AccountError &error, const PushDone &done)
{
    // Sending it again changes nothing: it is kept as a copy, and the household's own data may
    // come back with the next pull.
    if (!keepCopy(m_activeUser, SyncCopy::Reason::Refused, data))
        return done(PushOutcome::Failed, error);
    dropPending();
    done(PushOutcome::Refused, error);
}

void SyncCoordinator::conflictPull(const Ticket &t, ModelContext &context, Step done)
{
    QPointer<ModelContext> guard(&context);
    fetch(t, [this, guard, done = std::move(done)](const AccountResult<PullReply> &result) mutable {
        if (!result)
            return done(result.error());
        if (!guard)
            return done(VeltAPIError::server(closedStoreText));
        // The local data as it is now, edits made while the push was out included.
        const bool storeKept = !m_keptUnrestored;
        if (storeKept)
            keep(SnapshotWriter::makeSnapshotData(*guard, m_clock));
        bool replaced = false;
        // No copy of kept local data: it goes back in this same turn.
        if (std::optional<AccountError> error = applyPull(*guard, false, result.value(), &replaced, !storeKept))
            return done(error);
        // In the same turn: screens never see the server's data in between.
        if (replaced && m_kept) {
            m_keptUnrestored = true;
            if (std::optional<AccountError> error = putBackKept(*guard)) {
                m_service.setSyncStatus(errorText(*error));
                return done(error);
            }
        }
        done(std::nullopt);
    });
}

std::optional<AccountError> SyncCoordinator::putBackKept(ModelContext &context)
{
    std::optional<AccountError> error;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::optional<Snapshot> snapshot;
        try {
            snapshot = SnapshotReader::decodeSnapshot(*m_kept, m_clock);
        } catch (const BackupError &decodeError) {
            error = VeltAPIError::server(decodeError.keptCopyDescription());
            break; // the same bytes will not read better the second time
        }
        // What the server had and the local data lacks lives on as a copy.
        error = replaceStore(context, std::move(*snapshot), recordsOrNone(*m_kept));
        if (!error) {
            m_keptUnrestored = false;
            saveKept();
            return std::nullopt;
        }
        qCWarning(lcAccount) << "putting the local data back failed:" << errorText(*error);
    }
    // Still owed: it goes back before anything else next time.
    m_keptUnrestored = true;
    saveKept();
    return error;
}

// --- Pending changes and recovery ---

void SyncCoordinator::keep(const QByteArray &snapshot)
{
    m_kept = snapshot;
    m_keptUnrestored = false;
    saveKept();
}

void SyncCoordinator::accepted(quint64 serial)
{
    m_kept.reset();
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
    m_kept.reset();
    m_keptUnrestored = false;
    saveKept();
    clearPending();
}

void SyncCoordinator::saveKept()
{
    if (!m_activeUser)
        return;
    // The file was read (a damaged one kept aside) before any operation could get here.
    if (!m_recovery.write(*m_activeUser, SyncRecovery { m_kept, m_kept && m_keptUnrestored }))
        qCWarning(lcAccount) << "the local data owed to the server is kept in memory only";
}

} // namespace tarvelo
