#include "account/SyncCoordinator.h"

#include "account/AccountLogging.h"
#include "account/SyncCoordinatorCommon.h"
#include "account/VeltAuthService.h"
#include "platform/Defaults.h"
#include "platform/FreedMemory.h"
#include "platform/OffThread.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace tarvelo {

using namespace sync;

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
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] {
        if (ModelContext *context = store())
            enqueue(Job { Kind::Push, false, context, {} });
    });

    m_activeUser = m_service.userID();
    m_storeOwner = m_defaults.string(storeOwnerKey);
    if (const std::optional<QString> marked = m_defaults.string(pendingKey)) {
        if (m_activeUser && *marked == *m_activeUser) {
            m_markerOwed = true;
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
    }
    connect(&m_service, &VeltAuthService::userIDChanged, this, &SyncCoordinator::onUserChanged);
    // Quitting stops the work under way (a snapshot made, read or put in place), whatever it
    // was for: what is owed stays in the recovery file and the store.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [stop = m_stop] { stop->store(true); });
    // Changes left pending by the last run go out once the rights are known.
    connect(&m_service, &VeltAuthService::householdLoadSucceeded, this, [this] {
        if (ModelContext *context = store(); context && owed() && !m_timer.isActive())
            pushSoon(*context);
    });
}

SyncCoordinator::~SyncCoordinator()
{
    m_stop->store(true);
}

// --- Requests ---

void SyncCoordinator::schedulePush(ModelContext &context)
{
    attach(context);
    if (!m_service.userID())
        return;
    noteOwed();
    pushSoon(context);
}

void SyncCoordinator::pushSoon(ModelContext &context)
{
    m_pushContext = &context;
    // A retry waits: it sends whatever is owed then. Each save starting a push of the whole
    // store would send a refusing server one a save.
    if (retryWaits())
        return;
    // Before the household has loaded nobody knows the rights: its load starts the push then.
    if (m_service.mayWriteHouseholdData())
        m_timer.start();
}

void SyncCoordinator::backOff()
{
    const int doublings = std::min(m_failedPushes, 20);
    ++m_failedPushes;
    const std::chrono::milliseconds wait = std::min<std::chrono::milliseconds>(m_firstRetry * (1L << doublings), m_longestRetry);
    qCDebug(lcAccount) << "push failed" << m_failedPushes << "times in a row; the next one in" << wait.count() << "ms";
    m_timer.stop();
    m_retryTimer.start(wait);
}

std::optional<std::chrono::milliseconds> SyncCoordinator::pushRetryWait() const
{
    if (!retryWaits())
        return std::nullopt;
    return std::chrono::milliseconds(m_retryTimer.interval());
}

void SyncCoordinator::pullSnapshot(ModelContext &context, bool automatic, AccountDone done)
{
    attach(context);
    enqueue(Job { Kind::Pull, automatic, &context, std::move(done) });
}

void SyncCoordinator::syncNow(ModelContext &context, AccountDone done)
{
    attach(context);
    enqueue(Job { Kind::SyncNow, false, &context, std::move(done) });
}

void SyncCoordinator::firstPull(ModelContext &context, AccountDone done)
{
    attach(context);
    enqueue(Job { Kind::FirstPull, false, &context, std::move(done) });
}

void SyncCoordinator::restoreCopy(ModelContext &context, const QString &copyId, AccountDone done)
{
    attach(context);
    enqueue(Job { Kind::Restore, false, &context, std::move(done), copyId });
}

void SyncCoordinator::attach(ModelContext &context)
{
    m_lastContext = &context;
    // Owed by the last run with nothing in the journal (a build that kept none): owed whole.
    if (std::exchange(m_markerOwed, false) && m_storeOwner == m_activeUser && context.journal()->empty())
        context.markJournalWhole();
}

ModelContext *SyncCoordinator::store() const
{
    return m_pushContext ? m_pushContext.data() : m_lastContext.data();
}

bool SyncCoordinator::removeCopy(const QString &copyId)
{
    const bool removed = m_copies.remove(copyId);
    emit copiesChanged();
    return removed;
}

bool SyncCoordinator::hasPendingChanges() const
{
    return owed();
}

bool SyncCoordinator::isBusy() const
{
    return m_current.has_value() || !m_queue.empty() || m_timer.isActive() || m_recoveryReading || m_working;
}

// --- The queue ---

void SyncCoordinator::enqueue(Job job)
{
    // Every operation watches from its ask: whatever starts a pull, an edit made after it is
    // carried the same way.
    if (!job.since && job.context)
        job.since = job.context->watchChanges();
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
    // did not read): an automatic push has nothing to send, unless the account's first pull
    // is still owed.
    if (m_current->kind == Kind::Push && !owed() && !m_needsFirstPull) {
        finish(t, std::nullopt);
        return;
    }
    // An automatic push or a pull that would push what is owed waits for the retry: asked for
    // before a push failed, or by the pull's own cadence.
    const bool automaticPull = m_current->kind == Kind::Pull && m_current->automatic;
    const bool pullPushes = automaticPull && !m_needsFirstPull && owed() && m_service.mayWriteHouseholdData();
    if ((m_current->kind == Kind::Push || pullPushes) && retryWaits()) {
        finish(t, std::nullopt);
        return;
    }
    m_current->pushes = m_current->kind == Kind::Push || m_current->kind == Kind::SyncNow || pullPushes;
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
    const Kind kind = m_current->kind;
    const bool automatic = kind == Kind::Push || (kind == Kind::Pull && m_current->automatic);
    const bool pushed = m_current->pushes;
    const QPointer<ModelContext> context = m_current->context;
    m_current.reset();
    if (error)
        qCDebug(lcAccount) << "sync operation failed:" << errorText(*error);
    const bool owes = owed();
    // A push that failed or was refused is retried later and later, what is owed kept; one
    // that went in ends the waits.
    if (pushed && error) {
        backOff();
    } else if (pushed) {
        m_failedPushes = 0;
        m_retryTimer.stop();
    }
    noteOwed();
    // Nobody hears an automatic failure: the status line says that changes are still owed,
    // unless it already tells the failure itself.
    if (error && automatic && owes && m_service.syncStatus() != errorText(*error))
        m_service.setSyncStatus(unsavedText());
    // What a replacement carried over, or a restored copy, goes out with the next push.
    if (!error && owes && context && (kind == Kind::Pull || kind == Kind::FirstPull || kind == Kind::Restore))
        pushSoon(*context);
    if (done)
        done(error);
    QMetaObject::invokeMethod(this, &SyncCoordinator::runNext, Qt::QueuedConnection);
}

void SyncCoordinator::resetQueue()
{
    ++m_generation;
    m_timer.stop();
    m_retryTimer.stop();
    m_failedPushes = 0;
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
    m_markerOwed = false;
    m_defaults.remove(pendingKey);
    releaseElsewhere(m_kept);
    m_keptUnrestored = false;
    setRecovery(m_recoveryWritten, std::nullopt);
    m_ownPushes.clear();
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

} // namespace tarvelo
