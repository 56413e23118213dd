#include "platform/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvelo::OwnerOnly {

namespace {

constexpr mode_t groupAndOther = S_IRWXG | S_IRWXO;

enum class Narrowing { Done, NotThere, LeftAlone, Failed };

// Changes the rights of what `path` itself names to `mode(current)`, through a descriptor that
// did not follow a link: a link, or anything but a file of `type`, is left alone. The descriptor
// only names the file (O_PATH): it needs no right to read it, opens no device or fifo, and its
// close keeps the locks this process holds on the file (SQLite's, the lock file's).
template <class ModeOf> Narrowing changeMode(const QString &path, mode_t type, ModeOf mode)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Narrowing::NotThere : Narrowing::Failed;
    struct stat st {};
    Narrowing result = Narrowing::Done;
    if (::fstat(fd, &st) != 0) {
        result = Narrowing::Failed;
    } else if ((st.st_mode & S_IFMT) != type) {
        result = Narrowing::LeftAlone;
    } else {
        const mode_t current = st.st_mode & 07777;
        const mode_t wanted = mode(current);
        // fchmod refuses an O_PATH descriptor; its name under /proc reaches the same file.
        const QByteArray named = "/proc/self/fd/" + QByteArray::number(fd);
        if (wanted != current && ::chmod(named.constData(), wanted) != 0)
            result = Narrowing::Failed;
    }
    ::close(fd);
    return result;
}

mode_t narrowed(mode_t current)
{
    return current & ~groupAndOther;
}

} // namespace

bool makeFolder(const QString &path, QString *error)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Missing components from the deepest existing one down, each made 0700 itself: mkpath
    // would give every new parent the umask's rights.
    QStringList missing;
    for (QString at = absolute; !QFileInfo::exists(at); at = QFileInfo(at).absolutePath()) {
        missing.prepend(at);
        if (QFileInfo(at).absolutePath() == at)
            break;
    }
    for (const QString &folder : std::as_const(missing)) {
        if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) == 0) {
            // Only a folder made here is set, to 0700 whatever the umask took from it.
            changeMode(folder, S_IFDIR, [](mode_t) { return mode_t(S_IRWXU); });
        } else if (!QFileInfo(folder).isDir()) {
            if (error)
                *error = QStringLiteral("cannot create the folder %1").arg(folder);
            return false;
        }
    }
    if (!QFileInfo(absolute).isDir()) {
        if (error)
            *error = QStringLiteral("%1 is not a folder").arg(absolute);
        return false;
    }
    return true;
}

bool makePrivateFolder(const QString &path, QString *error)
{
    if (!makeFolder(path, error))
        return false;
    if (changeMode(path, S_IFDIR, narrowed) == Narrowing::Failed) {
        if (error)
            *error = QStringLiteral("cannot make the folder %1 private").arg(path);
        return false;
    }
    return true;
}

bool createFile(const QString &path, QString *error)
{
    if (QFileInfo::exists(path))
        return true;
    QFile file(path);
    // O_CREAT | O_EXCL with mode 0600: never wider than owner-only, even for an instant.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, filePermissions)) {
        if (QFileInfo::exists(path))
            return true; // made by someone else in between; its rights are narrowed by restrictFile
        if (error)
            *error = QStringLiteral("cannot create %1: %2").arg(path, file.errorString());
        return false;
    }
    file.setPermissions(filePermissions);
    return true;
}

bool restrictFile(const QString &path)
{
    return changeMode(path, S_IFREG, narrowed) != Narrowing::Failed;
}

} // namespace tarvelo::OwnerOnly
