/*
 * Turns QtKeychain's asynchronous jobs into blocking calls. Each store owns a thread with an event
 * loop and a worker object living on it; read(), write() and remove() go through runJob(), which
 * queues the job to the worker and sleeps on a semaphore until it finishes or the wait runs out.
 * The calling thread must therefore not be the worker's, or the queued job could not start.
 * available() sends a probe through the same path with a temporary store.
 */
#include "account/KeychainSecretStore.h"

#include "account/AccountLogging.h"
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSemaphore>

#include <qt6keychain/keychain.h>

#include <memory>

namespace tarvelo {

namespace {

const QString secretServiceName = QStringLiteral("org.freedesktop.secrets");

// A locked keyring may ask the user to unlock it; give that time before giving up.
constexpr std::chrono::milliseconds jobWait = std::chrono::seconds(60);

/// What a finished keychain job left behind.
struct JobOutcome {
    QSemaphore done;
    // Stands until a job reports, so an outcome is not taken for a success by default.
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

enum class JobKind { Read, Write, Delete };

/// Runs one job on the worker's thread and waits for it; none when it did not finish in time.
std::shared_ptr<JobOutcome> runJob(QObject *worker, const QString &service, JobKind kind, const QString &key,
                                   const QString &secret, std::chrono::milliseconds wait)
{
    // Shared with the job's handlers: after a timeout the caller leaves, and a job that finishes
    // late still writes into a living object.
    auto outcome = std::make_shared<JobOutcome>();
    QMetaObject::invokeMethod(
        worker,
        [worker, service, kind, key, secret, outcome] {
            // Created inside the queued call because the parent, the worker, lives on that thread,
            // and a QObject must be made on its parent's thread.
            QKeychain::Job *job = nullptr;
            switch (kind) {
            case JobKind::Read:
                job = new QKeychain::ReadPasswordJob(service, worker);
                break;
            case JobKind::Write: {
                auto *write = new QKeychain::WritePasswordJob(service, worker);
                write->setTextData(secret);
                job = write;
                break;
            }
            case JobKind::Delete:
                job = new QKeychain::DeletePasswordJob(service, worker);
                break;
            }
            job->setAutoDelete(true);
            // Without a keyring the job fails instead of falling back to plain-text storage.
            job->setInsecureFallback(false);
            job->setKey(key);
            QObject::connect(job, &QKeychain::Job::finished, job, [outcome](QKeychain::Job *finished) {
                outcome->error = finished->error();
                if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
                    outcome->text = read->textData();
                // Released last: the waiting thread reads error and text as soon as it acquires,
                // so both must be set by then.
                outcome->done.release();
            });
            job->start();
        },
        Qt::QueuedConnection);
    if (!outcome->done.tryAcquire(1, int(wait.count())))
        return nullptr;
    return outcome;
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service))
{
    // Has no parent, since an object with a parent cannot be moved to another thread; the finished
    // connection below frees it instead.
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("tarvelo.keychain"));
    m_thread.start();
}

KeychainSecretStore::~KeychainSecretStore()
{
    // Destroying a QThread that still runs is fatal, so the loop is told to end and waited for
    // before the members go.
    m_thread.quit();
    m_thread.wait();
}

bool KeychainSecretStore::available(std::chrono::milliseconds wait)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    // A keyring that is not running yet but can be started by the bus counts too; the probe
    // decides whether it really answers.
    const bool named = bus.interface()->isServiceRegistered(secretServiceName).value()
                       || bus.interface()->activatableServiceNames().value().contains(secretServiceName);
    if (!named)
        return false;
    KeychainSecretStore probe(QStringLiteral("Tarvelo"));
    const auto outcome = runJob(probe.m_worker, probe.m_service, JobKind::Read, QStringLiteral("probe"), {}, wait);
    // A missing "probe" entry is as good as a found one: either way the keyring has answered.
    return outcome && (outcome->error == QKeychain::NoError || outcome->error == QKeychain::EntryNotFound);
}

std::optional<QString> KeychainSecretStore::read(const QString &key)
{
    const auto outcome = runJob(m_worker, m_service, JobKind::Read, key, {}, jobWait);
    if (!outcome || outcome->error != QKeychain::NoError) {
        // A missing entry is an ordinary answer and is not logged; -1 in the log means the job did
        // not finish within jobWait.
        if (!outcome || outcome->error != QKeychain::EntryNotFound)
            qCWarning(lcAccount) << "keyring read failed:" << (outcome ? int(outcome->error) : -1);
        return std::nullopt;
    }
    return outcome->text;
}

bool KeychainSecretStore::write(const QString &key, const QString &secret)
{
    const auto outcome = runJob(m_worker, m_service, JobKind::Write, key, secret, jobWait);
    if (!outcome || outcome->error != QKeychain::NoError) {
        qCWarning(lcAccount) << "keyring write failed:" << (outcome ? int(outcome->error) : -1);
        return false;
    }
    return true;
}

bool KeychainSecretStore::remove(const QString &key)
{
    const auto outcome = runJob(m_worker, m_service, JobKind::Delete, key, {}, jobWait);
    // An entry that was not there counts as removed, since nothing is stored afterwards either
    // way.
    if (!outcome || (outcome->error != QKeychain::NoError && outcome->error != QKeychain::EntryNotFound)) {
        qCWarning(lcAccount) << "keyring delete failed:" << (outcome ? int(outcome->error) : -1);
        return false;
    }
    return true;
}

} // namespace tarvelo
