// A settings file that keeps a value far longer than any setting is written on a thread of its
// own, its kept characters copied from the file as they stand: the window's thread neither reads
// nor writes them, writes reach the file in the order they were made, the last change before the
// store goes is in the file, and a process killed while it writes leaves the file whole.

#include "platform/Defaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace tarvelo::test::long_write {
namespace {

/// `bytes` of data as a list grown by damage or by hand stores it.
QByteArray longData(qsizetype bytes)
{
    QByteArray data;
    for (int i = 0; data.size() < bytes; ++i)
        data += "{\"id\":\"J" + QByteArray::number(i) + "\",\"name\":\"Работа\"},";
    return data;
}

class LongWriteTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    [[nodiscard]] QString path() const { return dir.filePath(QStringLiteral("defaults.json")); }

    /// A settings file keeping `data` under "long", and a short value beside it.
    void writeFile(const QByteArray &data) const
    {
        Defaults d(path());
        d.setData(QStringLiteral("long"), data);
        d.setInteger(QStringLiteral("n"), 0);
    }

    QTemporaryDir dir;
};

/// What this thread has read and written through system calls since it started.
struct ThreadIo {
    qint64 read = 0;
    qint64 written = 0;
};

std::optional<ThreadIo> threadIo()
{
    QFile file(QStringLiteral("/proc/thread-self/io"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    ThreadIo io;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("rchar: "))
            io.read = line.mid(7).toLongLong();
        else if (line.startsWith("wchar: "))
            io.written = line.mid(7).toLongLong();
    }
    return io;
}

TEST_F(LongWriteTest, TheWindowsThreadNeitherReadsNorWritesTheKeptCharacters)
{
    const QByteArray data = longData(qsizetype(8) << 20);
    writeFile(data);
    Defaults d(path());
    ASSERT_TRUE(d.keptInFile(QStringLiteral("long")));
    const std::optional<ThreadIo> before = threadIo();
    if (!before)
        GTEST_SKIP() << "no input and output counts per thread here";

    QSignalSpy written(&d, &Defaults::written);
    d.setInteger(QStringLiteral("n"), 1);
    ASSERT_TRUE(written.wait(120'000));
    const ThreadIo after = *threadIo();
    // Its own short values and a look at the file, nothing near the 11 MB kept there.
    EXPECT_LT(after.read - before->read, 64 << 10);
    EXPECT_LT(after.written - before->written, 64 << 10);
    EXPECT_TRUE(d.keptInFile(QStringLiteral("long")));
    EXPECT_GT(QFileInfo(path()).size(), data.size());
    const Defaults reopened(path());
    EXPECT_EQ(reopened.integerValue(QStringLiteral("n")), 1);
    EXPECT_EQ(reopened.data(QStringLiteral("long")), data);
}

TEST_F(LongWriteTest, WritesReachTheFileInTheOrderTheyWereMadeAndTheLastOneBeforeTheStoreGoes)
{
    const QByteArray data = longData(qsizetype(2) << 20);
    writeFile(data);
    // What the file holds each time a write reaches it.
    QList<qint64> seen;
    {
        Defaults d(path());
        QObject::connect(&d, &Defaults::written,
                         [&] { seen << Defaults(path()).integerValue(QStringLiteral("n")).value_or(-1); });
        for (int n = 1; n <= 30; ++n) {
            d.setInteger(QStringLiteral("n"), n);
            // A turn of the event loop, sometimes more: the changes meet writes on their way.
            for (int turns = n % 3; turns >= 0; --turns)
                QCoreApplication::processEvents();
        }
        d.setInteger(QStringLiteral("n"), 31);
    }
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(std::is_sorted(seen.cbegin(), seen.cend())) << seen.size();
    EXPECT_GE(seen.first(), 1);
    EXPECT_EQ(seen.last(), 31);
    const Defaults reopened(path());
    EXPECT_EQ(reopened.integerValue(QStringLiteral("n")), 31);
    EXPECT_EQ(reopened.data(QStringLiteral("long")), data);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({ "defaults.json" }));
}

constexpr char killedWriteVariable[] = "TARVELO_DEFAULTS_KILLED_WRITE_FILE";

// Runs in the child process only: writes the file over and over until it is killed.
TEST(DefaultsKilledWriteChild, Run)
{
    if (!qEnvironmentVariableIsSet(killedWriteVariable))
        GTEST_SKIP() << "only run as the child of LongWriteTest.AWriteKilledOnItsWayLeavesTheFileWhole";
    Defaults d(qEnvironmentVariable(killedWriteVariable));
    ASSERT_TRUE(d.keptInFile(QStringLiteral("long")));
    QSignalSpy written(&d, &Defaults::written);
    for (qint64 n = d.integerValue(QStringLiteral("n")).value_or(0) + 1;; ++n) {
        std::printf("writing %lld\n", n);
        std::fflush(stdout);
        d.setInteger(QStringLiteral("n"), n);
        ASSERT_TRUE(written.wait(120'000));
        std::printf("written %lld\n", n);
        std::fflush(stdout);
    }
}

TEST_F(LongWriteTest, AWriteKilledOnItsWayLeavesTheFileWhole)
{
    const QByteArray data = longData(qsizetype(8) << 20);
    writeFile(data);
    int killedWhileWriting = 0;
    qint64 last = 0;
    for (int round = 0; round < 30 && killedWhileWriting < 4; ++round) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(killedWriteVariable), path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    { QStringLiteral("--gtest_filter=DefaultsKilledWriteChild.Run") });
        // Once it writes one file after another, at a moment of no particular kind.
        QByteArray said;
        while (!said.contains("written")) {
            ASSERT_TRUE(child.waitForReadyRead(120'000)) << child.readAllStandardError().toStdString();
            said += child.readAllStandardOutput();
        }
        QThread::usleep(QRandomGenerator::global()->bounded(30'000));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(120'000));
        said += child.readAllStandardOutput();
        if (said.trimmed().split('\n').last().startsWith("writing"))
            ++killedWhileWriting;
        // Nothing is left beside it, half written or not.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({ "defaults.json" }));

        const Defaults reopened(path());
        ASSERT_TRUE(reopened.keptAsidePath().isEmpty());
        const std::optional<qint64> n = reopened.integerValue(QStringLiteral("n"));
        ASSERT_TRUE(n);
        EXPECT_GE(*n, last);
        last = *n;
        ASSERT_EQ(reopened.data(QStringLiteral("long")), data);
    }
    EXPECT_GE(killedWhileWriting, 1) << "no kill came while a write was on its way";
}

} // namespace
} // namespace tarvelo::test::long_write
