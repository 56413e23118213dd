/*
 * Kills a child process at random moments while it restores a snapshot into a store on disk, then
 * checks that the store holds either the whole old content or the whole new one. The test binary
 * starts itself again, filtered to the child test, and hands over paths and mode in environment
 * variables. A line on the child's output tells the parent that the restore is about to begin. One
 * undisturbed run measures the restore, and the delays before the kills are drawn from that time.
 */
#include "backup/SnapshotRestore.h"
#include "backup/SnapshotWriter.h"
#include "platform/Clock.h"
#include "support/TestSupport.h"

#include "BackupTestData.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace tarvelo::test {
namespace {

constexpr char storeVariable[] = "TARVELO_CRASH_CHILD_STORE";
constexpr char snapshotVariable[] = "TARVELO_CRASH_CHILD_SNAPSHOT";
/// Set: the child restores in the background, as the household sync does.
constexpr char backgroundVariable[] = "TARVELO_CRASH_CHILD_BACKGROUND";

// Runs in the child process only: restores the snapshot into the store until killed.
TEST(RestoreCrashChild, Run)
{
    // An ordinary run of the binary selects this test too; without the variable there is no store
    // to restore into.
    if (!qEnvironmentVariableIsSet(storeVariable))
        GTEST_SKIP() << "only run as the child of RestoreCrash";
    auto store = ModelContext::open(qEnvironmentVariable(storeVariable), modelSchema());
    QFile snapshot(qEnvironmentVariable(snapshotVariable));
    ASSERT_TRUE(snapshot.open(QIODevice::ReadOnly));
    const QByteArray bytes = snapshot.readAll();
    // The store is open and the snapshot read by now, so the parent's timing starts close to the
    // restore. Output to a pipe is buffered, and without the flush the parent would wait for this
    // line.
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet(backgroundVariable)) {
        // The background restore reports its end through the callback, so the loop has to run
        // until then or the child would exit early.
        QEventLoop loop;
        bool replaced = false;
        SnapshotRestore::restoreInBackground(*store, bytes, Clock::system().now(), {}, {},
                                             [&](const ModelContext::BackgroundEnd &end) {
                                                 replaced = end.replaced;
                                                 loop.quit();
                                             });
        loop.exec();
        ASSERT_TRUE(replaced);
    } else {
        SnapshotRestore::restore(bytes, *store, Clock::system());
    }
    std::fputs("done\n", stdout);
    std::fflush(stdout);
}

void copyStore(const QString &from, const QString &to)
{
    // The side files go even when the source has none: a log left by a killed run must not be
    // paired with the fresh main file. QFile::copy also refuses to overwrite.
    for (const char *suffix : { "", "-wal", "-shm" }) {
        QFile::remove(to + QLatin1String(suffix));
        if (QFile::exists(from + QLatin1String(suffix))) {
            ASSERT_TRUE(QFile::copy(from + QLatin1String(suffix), to + QLatin1String(suffix)));
        }
    }
}

class RestoreCrash : public ::testing::TestWithParam<bool> {};

TEST_P(RestoreCrash, AKilledRestoreLeavesTheOldOrTheNewContent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.filePath(QStringLiteral("base.sqlite"));
    QStringList oldImage;
    {
        auto store = ModelContext::open(base, modelSchema());
        fillEveryKind(*store);
        fillMany(*store, 1000);
        store->save();
        oldImage = storeImage(*store);
    }
    QStringList newImage;
    const QString snapshotPath = dir.filePath(QStringLiteral("snapshot.json"));
    {
        auto source = memoryStore();
        fillMany(*source, 10000);
        newImage = storeImage(*source);
        QFile f(snapshotPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(SnapshotWriter::makeSnapshotData(*source, Clock::system()));
    }

    const QString target = dir.filePath(QStringLiteral("target.sqlite"));
    auto startChild = [&](QProcess &child) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(storeVariable), target);
        env.insert(QLatin1String(snapshotVariable), snapshotPath);
        if (GetParam())
            env.insert(QLatin1String(backgroundVariable), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=RestoreCrashChild.Run") });
        EXPECT_TRUE(child.waitForStarted());
        // The child's test framework prints its own lines first.
        bool ready = false;
        // Lines already buffered are taken before waiting. A silent or ended child makes the wait
        // fail, which leaves the loop with ready still false.
        while (!ready && (child.canReadLine() || child.waitForReadyRead(10000)))
            while (!ready && child.canReadLine())
                ready = child.readLine() == "ready\n";
        EXPECT_TRUE(ready);
    };

    // How long a whole restore takes here, so the kills land before, inside and after it.
    copyStore(base, target);
    qint64 restoreMs = 0;
    {
        QProcess child;
        startChild(child);
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(child.waitForFinished(60000));
        restoreMs = timer.elapsed();
        auto store = ModelContext::open(target, modelSchema());
        // Proves that an undisturbed restore gives newImage, which the comparisons after the kills
        // rely on.
        ASSERT_EQ(storeImage(*store), newImage);
    }

    std::mt19937 random(20240501);
    // Reaches a fifth past the measured time: 500 ms gives delays of 0 to 600 ms.
    std::uniform_int_distribution<qint64> delay(0, restoreMs + restoreMs / 5);
    int sawOld = 0;
    int sawNew = 0;
    for (int run = 0; run < 8; ++run) {
        copyStore(base, target);
        QProcess child;
        startChild(child);
        const qint64 wait = delay(random);
        QThread::msleep(static_cast<unsigned long>(wait));
        child.kill();
        // The child must be gone before its store is opened here.
        child.waitForFinished(10000);

        auto store = ModelContext::open(target, modelSchema());
        const QStringList image = storeImage(*store);
        const bool isOld = image == oldImage;
        const bool isNew = image == newImage;
        EXPECT_TRUE(isOld || isNew) << "killed after " << wait << " ms: " << image.size() << " records";
        sawOld += isOld;
        sawNew += isNew;
    }
    // The counts are recorded, not checked, since where the kills land depends on the machine's
    // speed.
    RecordProperty("killsThatKeptTheOldContent", sawOld);
    RecordProperty("restoreMs", static_cast<int>(restoreMs));
    RecordProperty("killsThatFoundTheNewContent", sawNew);
}

INSTANTIATE_TEST_SUITE_P(Ways, RestoreCrash, ::testing::Bool(), [](const ::testing::TestParamInfo<bool> &info) {
    return std::string(info.param ? "in_the_background" : "here");
});

} // namespace
} // namespace tarvelo::test
