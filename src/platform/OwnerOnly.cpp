#include "platform/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace tarvelo::OwnerOnly {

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
        if (!QDir().mkdir(folder, folderPermissions) && !QFileInfo(folder).isDir()) {
            if (error)
                *error = QStringLiteral("cannot create the folder %1").arg(folder);
            return false;
        }
        QFile::setPermissions(folder, folderPermissions);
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
    if (!QFile::setPermissions(path, folderPermissions)) {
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
    return !QFileInfo::exists(path) || QFile::setPermissions(path, filePermissions);
}

} // namespace tarvelo::OwnerOnly
