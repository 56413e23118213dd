#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTest>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <utility>

namespace tarvelo::test {

/// The inode of what is at `path`, 0 when nothing is.
inline quint64 inodeAt(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

/// Whether a program waits in its open for a lease on the file of `inode` to go.
inline bool leaseBreaking(quint64 inode)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    // "1: LEASE  BREAKING  UNLCK 1234 fd:01:5678 0 EOF": the device and inode after the owner.
    const QByteArray suffix = ':' + QByteArray::number(inode);
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 5 && fields.at(1) == "LEASE" && fields.at(2) == "BREAKING"
            && fields.at(5).endsWith(suffix))
            return true;
    }
    return false;
}

/// Another program writing the file at a path, played on a thread of its own: where this
/// program holds a lease on the file, its open waits until the lease goes.
class OtherWriter {
public:
    /// Starts `open`, then `rest`, and returns once the open is done or waits.
    OtherWriter(const QString &path, std::function<void()> open, std::function<void()> rest = {})
    {
        const quint64 inode = inodeAt(path);
        m_thread = std::thread([this, open = std::move(open), rest = std::move(rest)] {
            open();
            m_opened = true;
            if (rest)
                rest();
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_opened || leaseBreaking(inode); }, 120'000));
    }
    ~OtherWriter() { m_thread.join(); }
    OtherWriter(const OtherWriter &) = delete;
    OtherWriter &operator=(const OtherWriter &) = delete;

private:
    std::atomic<bool> m_opened = false;
    std::thread m_thread;
};

} // namespace tarvelo::test
