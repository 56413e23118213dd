#include "app/SingleInstance.h"

#include "platform/Logging.h"
#include "platform/OwnerOnly.h"
#include "platform/SmallFile.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvelo {

namespace {

const QByteArray activateLine = QByteArrayLiteral("activate\n");
const QByteArray acknowledgeLine = QByteArrayLiteral("ok\n");
// sockaddr_un holds 108 bytes with the terminator; stay clear of it.
constexpr qsizetype longestSocketPath = 100;
// A lock file holds a process id and four short lines.
constexpr qint64 longestLockFile = qint64(64) << 10;

/// QLockFile reads a lock file it finds, whole line by line, to learn whether its holder
/// still runs; a fifo there would hold the start for good, a huge file exhaust its memory.
/// Such a thing is moved aside; false, with the reason in `error`, when it cannot be.
bool clearedForTheLock(const QString &path, QString *error)
{
    const SmallFile::Read found = SmallFile::look(path, longestLockFile);
    if (found.status != SmallFile::Read::Status::NotAFile && found.status != SmallFile::Read::Status::TooLarge)
        return true;
    QString reason;
    if (const std::optional<QString> aside = SmallFile::keepAside(path, &reason)) {
        qCWarning(lcApp).noquote() << QStringLiteral("The lock file %1 is no lock file (%2): kept as %3").arg(path, found.problem, *aside);
        return true;
    }
    if (error)
        *error = QStringLiteral("the lock file %1 is no lock file (%2) and cannot be moved aside: %3").arg(path, found.problem, reason);
    return false;
}

QString lockFileIn(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("tarvelo.lock"));
}

} // namespace

SingleInstance::SingleInstance(QString dataFolder, QObject *parent)
    : QObject(parent), m_folder(QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath())), m_lock(lockFilePath())
{
    // Age alone never makes the lock stale: the app runs for days. A lock whose process is
    // gone is still taken over.
    m_lock.setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

SingleInstance::~SingleInstance()
{
    m_server.close();
    m_lock.unlock();
    if (m_folderLock >= 0)
        ::close(m_folderLock);
}

QString SingleInstance::lockFilePath() const
{
    return lockFileIn(m_folder);
}

std::optional<SingleInstance::UnreadableLock> SingleInstance::unreadableLock(const QString &dataFolder)
{
    // The ".rmlock" is only read on the way to take over a lock that is there.
    const QString lock = lockFileIn(QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath()));
    for (const QString &path : { lock, lock + QStringLiteral(".rmlock") }) {
        const QByteArray name = QFile::encodeName(path);
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0)
            break;
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return UnreadableLock { path, errno };
        ::close(fd);
    }
    return std::nullopt;
}

QString SingleInstance::serverName() const
{
    const QString inFolder = QDir(m_folder).filePath(QStringLiteral("tarvelo.socket"));
    if (inFolder.toUtf8().size() <= longestSocketPath)
        return inFolder;
    const QByteArray digest = QCryptographicHash::hash(m_folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime).filePath(QStringLiteral("tarvelo-%1.socket").arg(QString::fromLatin1(digest)));
}

SingleInstance::Claim SingleInstance::claim(QString *error)
{
    if (m_folderLock >= 0)
        return Claim::Taken;
    if (!OwnerOnly::makePrivateFolder(m_folder, error))
        return Claim::Failed;
    // The folder itself is locked first, which needs no room on the disk: a start on a full
    // disk, which cannot write the lock file, still keeps a second start out. The lock file is
    // for the builds that only know it.
    const int folder = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        if (error)
            *error = QStringLiteral("cannot open the folder %1: %2").arg(m_folder, qt_error_string(errno));
        return Claim::Failed;
    }
    if (::flock(folder, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        ::close(folder);
        if (cause == EWOULDBLOCK)
            return Claim::Held;
        if (error)
            *error = QStringLiteral("cannot lock the folder %1: %2").arg(m_folder, qt_error_string(cause));
        return Claim::Failed;
    }
    // Its ".rmlock" is read the same way when the lock is left by a process that died.
    for (const QString &lockFile : { lockFilePath(), lockFilePath() + QStringLiteral(".rmlock") })
        if (!clearedForTheLock(lockFile, error)) {
            ::close(folder);
            return Claim::Failed;
        }
    // A held lock is one its holder wrote and anyone may read: one that cannot be read is
    // damage, which would otherwise pass for another start until the wait runs out.
    if (const std::optional<UnreadableLock> unreadable = unreadableLock(m_folder)) {
        ::close(folder);
        if (error)
            *error = QStringLiteral("cannot read the lock file %1: %2").arg(unreadable->path, qt_error_string(unreadable->error));
        return Claim::Failed;
    }
    if (m_lock.tryLock(0)) {
        OwnerOnly::restrictFile(lockFilePath());
    } else if (m_lock.error() == QLockFile::LockFailedError) {
        ::close(folder);
        return Claim::Held;
    } else if (m_lock.error() == QLockFile::PermissionError) {
        ::close(folder);
        if (error)
            *error = QStringLiteral("cannot create the lock file %1").arg(lockFilePath());
        return Claim::Failed;
    } else {
        // Created but not written: nobody else holds the folder, whose own lock is ours.
        const bool full = QStorageInfo(m_folder).bytesAvailable() == 0;
        qCWarning(lcApp).noquote() << QStringLiteral("Cannot write the lock file %1 (%2): the folder is held by its own lock alone")
                                          .arg(lockFilePath(), full ? QStringLiteral("the disk is full") : QStringLiteral("a write error"));
    }
    m_folderLock = folder;
    return Claim::Taken;
}

bool SingleInstance::tryClaim()
{
    return claim(nullptr) == Claim::Taken;
}

SingleInstance::Outcome SingleInstance::start(QString *error, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        QString reason;
        switch (claim(&reason)) {
        case Claim::Taken:
            listen();
            return Outcome::Running;
        case Claim::Failed:
            if (error)
                *error = reason;
            return Outcome::Failed;
        case Claim::Held:
            break;
        }
        // The holder may still be starting: retry until it listens, or until it has quit and
        // the lock can be taken after all.
        if (handOver(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 2000)))) {
            qCInfo(lcApp).noquote() << "Tarvelo is already running on" << m_folder << "and was brought to the front";
            return Outcome::HandedOver;
        }
        if (deadline.hasExpired())
            break;
        QThread::msleep(100);
    }
    if (error)
        *error = QStringLiteral("another Tarvelo holds %1 and does not answer").arg(m_folder);
    return Outcome::NoAnswer;
}

bool SingleInstance::handOver(int waitMs) const
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(waitMs))
        return false;
    socket.write(activateLine);
    if (!socket.waitForBytesWritten(waitMs))
        return false;
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(waitMs))
        reply += socket.readAll();
    return reply == acknowledgeLine;
}

void SingleInstance::listen()
{
    // A socket file left by a process that died: the lock is ours, so nobody else uses it.
    QLocalServer::removeServer(serverName());
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(serverName()))
        qCWarning(lcApp).noquote() << QStringLiteral("Cannot listen on %1: %2 (a second start waits for this one to quit)")
                                          .arg(serverName(), m_server.errorString());
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > activateLine.size())
                    socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(activateLine.size() + 1);
            if (line != activateLine) {
                socket->abort();
                return;
            }
            socket->write(acknowledgeLine);
            socket->disconnectFromServer();
            qCInfo(lcApp) << "A second start asked for the window";
            emit activationRequested();
        });
    }
}

} // namespace tarvelo
