#pragma once

#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

#include <sys/fsuid.h>
#include <unistd.h>

namespace tarvelo::test {

/// The user whose file rights `asOrdinaryUser` takes: "nobody" when the tests run as root,
/// who may open any file whatever its mode; else the user running them.
inline uid_t ordinaryUser()
{
    return ::geteuid() == 0 ? uid_t(65534) : ::geteuid();
}

/// Makes `ordinaryUser()` the owner of `path` and of everything below it (a link itself, not
/// what it leads to), so that what a test made as root can be used with that user's rights;
/// nothing to do for a user other than root. False when an owner could not be changed.
inline bool handOver(const QString &path)
{
    if (::geteuid() != 0)
        return true;
    const auto give = [](const QString &p) { return ::lchown(QFile::encodeName(p).constData(), ordinaryUser(), gid_t(-1)) == 0; };
    bool all = give(path);
    QDirIterator below(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (below.hasNext())
        all = give(below.next()) && all;
    return all;
}

/// Runs `call` on a thread of its own with the file rights of `ordinaryUser()`: as root, the
/// thread's file-system identity (setfsuid, which changes that thread alone) becomes that user's,
/// which also takes root's right to open any file. False when those rights could not be taken.
inline bool asOrdinaryUser(const std::function<void()> &call)
{
    bool taken = false;
    // A thread Qt knows, so what the call makes may use its socket notifiers and timers.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        const uid_t user = ordinaryUser();
        ::setfsuid(user);
        // setfsuid answers with the identity before the call: asked again, it tells the one now.
        taken = ::setfsuid(user) == int(user);
        if (taken)
            call();
    }));
    thread->start();
    thread->wait();
    return taken;
}

} // namespace tarvelo::test
