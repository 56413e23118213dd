/*
 * Gives a test a small tmpfs mounted over a temporary folder, which it can fill up or turn
 * read-only. The constructor records success in m_mounted, and the destructor and setReadOnly
 * check that before they touch the mount. fill and makeRoom work through one filler file on that
 * disk, and fill confirms its result with bytesFree.
 */
#include "support/SmallDisk.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tarvelo::test {

namespace {

const QString fillerName = QStringLiteral(".filler");

} // namespace

SmallDisk::SmallDisk(int kib)
{
    if (!m_dir.isValid()) {
        m_whyNot = QStringLiteral("no temporary folder");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(kib) + "k,mode=0700";
    if (::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        m_whyNot = QStringLiteral("cannot mount a tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // Detached: a file a test left open does not keep the mount.
    if (m_mounted)
        ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
}

qint64 SmallDisk::bytesFree() const
{
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(path()).constData(), &st) != 0)
        return -1;
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

bool SmallDisk::fill(qint64 leave)
{
    const int fd = ::open(QFile::encodeName(filePath(fillerName)).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Page by page until the disk refuses one: the file ends on a page.
    const QByteArray page(4096, 'x');
    // A full disk answers with a short write or an error, and either ends the loop.
    while (::write(fd, page.constData(), page.size()) == page.size()) {
    }
    const off_t size = ::lseek(fd, 0, SEEK_END);
    const off_t whole = size - size % page.size();
    // Cutting the tail gives its pages back: a filler of 1048576 bytes with a leave of 8192
    // shrinks to 1040384.
    const bool ok = ::ftruncate(fd, std::max<off_t>(0, whole - leave)) == 0;
    ::close(fd);
    return ok && bytesFree() == leave;
}

bool SmallDisk::setReadOnly(bool readOnly)
{
    // A remount sets these flags anew, so nosuid and nodev are repeated; without a size option the
    // tmpfs keeps its size.
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    return m_mounted && ::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", flags, nullptr) == 0;
}

void SmallDisk::makeRoom()
{
    QFile::remove(filePath(fillerName));
}

} // namespace tarvelo::test
