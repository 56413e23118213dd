#include "platform/SmallFile.h"

#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/OwnerOnly.h"
#include "platform/TestObserver.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvelo::SmallFile {

namespace {

TestObserver openings;

QString tooLarge(qint64 size, qint64 limit)
{
    return QStringLiteral("%1 bytes or more, beyond the %2 such a file may hold").arg(size).arg(limit);
}

QString kindName(mode_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFIFO:
        return QStringLiteral("a fifo, not a file");
    case S_IFCHR:
    case S_IFBLK:
        return QStringLiteral("a device, not a file");
    case S_IFSOCK:
        return QStringLiteral("a socket, not a file");
    case S_IFDIR:
        return QStringLiteral("a folder, not a file");
    default:
        return QStringLiteral("not a file");
    }
}

Read failed(Read::Status status, const QString &problem)
{
    return Read { status, {}, problem };
}

/// The verdict on a file of this kind and size.
Read judged(const struct stat &st, qint64 limit)
{
    if (!S_ISREG(st.st_mode))
        return failed(Read::Status::NotAFile, kindName(st.st_mode));
    if (qint64(st.st_size) > limit)
        return failed(Read::Status::TooLarge, tooLarge(qint64(st.st_size), limit));
    return Read { Read::Status::Whole, {}, {} };
}

} // namespace

Read look(const QString &path, qint64 limit)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        const int cause = errno;
        if (cause == ENOENT || cause == ENOTDIR)
            return failed(Read::Status::Missing, {});
        return failed(Read::Status::Failed, qt_error_string(cause));
    }
    if (S_ISLNK(st.st_mode)) {
        struct stat target {};
        return failed(Read::Status::NotAFile,
                      ::stat(name.constData(), &target) == 0
                          ? QStringLiteral("a link to %1, not a file").arg(QFileInfo(path).symLinkTarget())
                          : QStringLiteral("a link to nothing"));
    }
    return judged(st, limit);
}

Opened open(const QString &path, qint64 limit)
{
    Read verdict = look(path, limit);
    if (!verdict.whole())
        return { verdict, nullptr };
    openings.notify();
    // Without waiting for a writer, should a fifo have been put there since the look, and
    // without following a link put there since.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        const int cause = errno;
        return { failed(cause == ENOENT ? Read::Status::Missing
                            : cause == ELOOP ? Read::Status::NotAFile
                                             : Read::Status::Failed,
                        qt_error_string(cause)),
                 nullptr };
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int cause = errno;
        ::close(fd);
        return { failed(Read::Status::Failed, qt_error_string(cause)), nullptr };
    }
    verdict = judged(st, limit);
    if (!verdict.whole()) {
        ::close(fd);
        return { verdict, nullptr };
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return { failed(Read::Status::Failed, file->errorString()), nullptr };
    }
    return { verdict, std::move(file) };
}

void setOpenObserverForTesting(std::function<void()> observer)
{
    openings.set(std::move(observer));
}

Read read(const QString &path, qint64 limit)
{
    Opened opened = open(path, limit);
    if (!opened.file)
        return opened.verdict;
    QString problem;
    std::optional<QByteArray> bytes = read(*opened.file, &problem, limit);
    if (!bytes) {
        // Grown past the limit since it was measured, or a read error.
        const bool grown = opened.file->error() == QFileDevice::NoError;
        return failed(grown ? Read::Status::TooLarge : Read::Status::Failed, problem);
    }
    opened.verdict.bytes = std::move(*bytes);
    return opened.verdict;
}

std::optional<QByteArray> read(QFile &file, QString *problem, qint64 limit)
{
    // The size of the opened file itself, so a file swapped in after a check by name is still
    // measured.
    const qint64 size = file.size();
    if (size > limit) {
        *problem = tooLarge(size, limit);
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(size));
    // In steps up to one byte past the limit: a file still growing, or a device, may hold more
    // than its size said.
    constexpr qint64 step = qint64(1) << 16;
    for (;;) {
        const qsizetype at = bytes.size();
        const qint64 want = std::min(step, limit + 1 - at);
        bytes.resize(at + qsizetype(want));
        const qint64 got = file.read(bytes.data() + at, want);
        if (got < 0) {
            *problem = file.errorString();
            return std::nullopt;
        }
        bytes.resize(at + qsizetype(got));
        if (bytes.size() > limit) {
            *problem = tooLarge(bytes.size(), limit);
            return std::nullopt;
        }
        if (got == 0)
            return bytes;
    }
}

QString asidePath(const QString &path)
{
    const QString stamp = Calendar::system().local(Clock::system().now()).toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path + QStringLiteral(".unreadable-") + stamp;
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    return aside;
}

std::optional<QString> keepAside(const QString &path, QString *error)
{
    const QString aside = asidePath(path);
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(aside);
    // A name that came into use since it was chosen is never replaced; a file system that
    // cannot promise that gets the plain rename.
    int renamed = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (renamed != 0 && errno == EINVAL)
        renamed = ::rename(from.constData(), to.constData());
    if (renamed != 0) {
        if (error)
            *error = qt_error_string(errno);
        return std::nullopt;
    }
    narrowOwnName(aside);
    return aside;
}

std::optional<bool> openForWriting(int fd)
{
    return ReadLease(fd).refusedForAWriter();
}

ReadLease::ReadLease(int fd)
{
    // A lease broken while it is held is told by a signal; this one is ignored unless handled,
    // where the default one ends the process.
    if (::fcntl(fd, F_SETSIG, SIGURG) != 0)
        return;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        m_fd = fd;
        m_refused = false;
    } else if (errno == EAGAIN) {
        m_refused = true;
    }
}

ReadLease::~ReadLease()
{
    if (m_fd >= 0)
        ::fcntl(m_fd, F_SETLEASE, F_UNLCK);
}

bool ReadLease::broken() const
{
    // While a writer waits, the lease reads as what it is to become.
    return m_fd >= 0 && ::fcntl(m_fd, F_GETLEASE) != F_RDLCK;
}

NewFile::NewFile(QString path) : m_path(std::move(path)) {}

NewFile::~NewFile()
{
    dropReplaced();
}

void NewFile::dropReplaced()
{
    if (!m_name.isEmpty())
        ::unlink(std::exchange(m_name, {}).constData());
}

bool NewFile::open(QString *error)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(m_path).absolutePath());
    int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without files of no name: one named beside the path.
        QByteArray name = QFile::encodeName(m_path) + ".XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            m_name = name;
    }
    if (fd < 0) {
        *error = qt_error_string(errno);
        return false;
    }
    m_file = std::make_unique<QFile>();
    // Unbuffered: a short write (disk full, size limit) shows in write()'s count; through a
    // buffer it could be lost and a truncated file put in place.
    if (!m_file->open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        *error = m_file->errorString();
        ::close(fd);
        return false;
    }
    return true;
}

bool NewFile::place(QString *error)
{
    const auto failed = [error] {
        *error = qt_error_string(errno);
        return false;
    };
    const QByteArray path = QFile::encodeName(m_path);
    if (m_name.isEmpty()) {
        // A name beside the path first: a file of no name can only be linked to a free one.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_file->handle());
        for (int tries = 0; m_name.isEmpty(); ++tries) {
            const QByteArray name = path + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
                m_name = name;
            else if (errno != EEXIST || tries == 16)
                return failed();
        }
    }
    if (::renameat2(AT_FDCWD, m_name.constData(), AT_FDCWD, path.constData(), RENAME_EXCHANGE) == 0)
        return true;
    // Nothing there to swap with, or a file system that cannot swap: what is there goes.
    if ((errno != ENOENT && errno != EINVAL) || ::rename(m_name.constData(), path.constData()) != 0)
        return failed();
    m_name.clear();
    return true;
}

bool NewFile::putBack()
{
    return !m_name.isEmpty()
        && ::renameat2(AT_FDCWD, m_name.constData(), AT_FDCWD, QFile::encodeName(m_path).constData(),
                       RENAME_EXCHANGE)
        == 0;
}

Narrowing narrowOwnName(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1)
        return Narrowing::OtherNames;
    return OwnerOnly::restrictFile(path) ? Narrowing::Done : Narrowing::Failed;
}

bool clearForWriting(const QString &path, const QLoggingCategory &log, QString *error)
{
    const Read found = look(path, std::numeric_limits<qint64>::max());
    if (found.status != Read::Status::NotAFile)
        return true;
    QString reason;
    if (const std::optional<QString> aside = keepAside(path, &reason)) {
        qCWarning(log).noquote() << QStringLiteral("%1 is %2: kept as %3, and a file of its own written in its place")
                                        .arg(path, found.problem, *aside);
        return true;
    }
    if (error)
        *error = QStringLiteral("%1 is %2 and cannot be moved aside: %3").arg(path, found.problem, reason);
    return false;
}

} // namespace tarvelo::SmallFile
