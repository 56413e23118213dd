#include "app/SingleInstance.h"
#include "app/StartFailure.h"
#include "model/SpendingRecord.h"
#include "support/BlockingCall.h"
#include "support/HugeFile.h"
#include "support/OrdinaryUser.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <future>
#include <memory>
#include <utility>

namespace tarvelo::test {
namespace {

QString dataFolder(const QString &dataHome)
{
    return QDir(dataHome).filePath(QStringLiteral("Tarvelo/Tarvelo"));
}

// The application as a user starts it, its data folder in a temporary home.
void startApp(QProcess &app, const QString &dataHome)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(TARVELO_APP_BINARY), {});
    ASSERT_TRUE(app.waitForStarted(10000));
}

bool finishes(QProcess &app, int ms)
{
    // Spins the event loop meanwhile, so a holder in this process can answer the app.
    return QTest::qWaitFor([&] { return app.state() == QProcess::NotRunning; }, ms);
}

// A later start on a thread of its own, as in another process: `holder` answers it.
void expectALaterStartHandedOver(SingleInstance &holder, const QString &folder)
{
    QSignalSpy activated(&holder, &SingleInstance::activationRequested);
    std::future<SingleInstance::Outcome> later = std::async(std::launch::async, [&folder] {
        SingleInstance other(folder);
        return other.start(nullptr, 10000);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 15000));
    EXPECT_EQ(later.get(), SingleInstance::Outcome::HandedOver);
    EXPECT_EQ(activated.size(), 1);
}

TEST(SingleInstanceTest, ASecondStartHandsItsActivationOverExitsZeroAndOpensNothing)
{
    QTemporaryDir home;
    const QString folder = dataFolder(home.path());
    SingleInstance holder(folder);
    ASSERT_EQ(holder.start(), SingleInstance::Outcome::Running);
    QSignalSpy activated(&holder, &SingleInstance::activationRequested);
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

    QProcess second;
    startApp(second, home.path());
    ASSERT_TRUE(finishes(second, 30000)) << second.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(activated.size(), 1);
    // No store, no settings file: the folder is as the holder left it.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), before);
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("default.store"))));
}

TEST(SingleInstanceTest, AnEarlyClaimHoldsTheFolderAndStartThenAnswersLaterStarts)
{
    QTemporaryDir home;
    const QString folder = dataFolder(home.path());
    SingleInstance holder(folder);
    ASSERT_TRUE(holder.tryClaim());
    EXPECT_FALSE(SingleInstance(folder).tryClaim());

    ASSERT_EQ(holder.start(), SingleInstance::Outcome::Running);
    expectALaterStartHandedOver(holder, folder);
}

TEST(SingleInstanceTest, TwoStartsOfTheAppShareOneWindowAndQuitCleanlyOnSigterm)
{
    QTemporaryDir home;
    const QString store = QDir(dataFolder(home.path())).filePath(QStringLiteral("default.store"));
    QProcess first;
    startApp(first, home.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(store); }, 60000));

    QProcess second;
    startApp(second, home.path());
    ASSERT_TRUE(finishes(second, 30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(second.readAllStandardError().contains("already running"));

    QByteArray firstLog;
    const bool heard = QTest::qWaitFor(
        [&] {
            firstLog += first.readAllStandardError();
            return firstLog.contains("A second start asked for the window");
        },
        10000);
    EXPECT_TRUE(heard) << firstLog.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate(); // SIGTERM
    ASSERT_TRUE(finishes(first, 30000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(QDir(dataFolder(home.path())).filePath(QStringLiteral("tarvelo.lock"))));
}

TEST(SingleInstanceTest, TheLockOfAProcessThatDiedIsTakenOver)
{
    QTemporaryDir home;
    const QString folder = dataFolder(home.path());
    QProcess app;
    startApp(app, home.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(QDir(folder).filePath(QStringLiteral("default.store"))); }, 60000));
    app.kill(); // SIGKILL: lock file and socket stay behind
    ASSERT_TRUE(finishes(app, 30000));
    ASSERT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("tarvelo.lock"))));

    SingleInstance next(folder);
    EXPECT_EQ(next.start(nullptr, 5000), SingleInstance::Outcome::Running);
}

// QLockFile reads a lock file it finds, and the ".rmlock" beside a dead process's lock, line
// by line: a fifo there held every start for good, a huge file took all its memory. Such a
// thing is moved aside, and the start takes the folder.
TEST(SingleInstanceTest, SomethingOtherThanALockFileIsMovedAsideUnread)
{
    struct Case {
        const char *name;
        const char *file;
        std::function<bool(const QString &path)> make;
    };
    const auto fifo = [](const QString &p) { return makeFifo(p); };
    const Case cases[] = {
        { "fifo", "tarvelo.lock", fifo },
        { "sparse_forty_gigabytes", "tarvelo.lock", [](const QString &p) { return makeSparseFile(p, hugeFileBytes); } },
        { "folder", "tarvelo.lock", [](const QString &p) { return QDir().mkpath(p); } },
        { "fifo_beside_a_dead_lock", "tarvelo.lock.rmlock", fifo },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        const QString folder = dataFolder(home.path());
        if (QByteArray(c.file).endsWith(".rmlock")) {
            // A lock left by a process that is gone: the next start removes it under the rmlock.
            QFile dead(QDir(folder).filePath(QStringLiteral("tarvelo.lock")));
            ASSERT_TRUE(QDir().mkpath(folder) && dead.open(QIODevice::WriteOnly));
            dead.write("999999999\ntarvelo\n\n");
        }
        const QString path = QDir(folder).filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(c.make(path));

        const qint64 peakBefore = peakResidentBytes();
        // QLockFile reading a fifo the usual way would hold the test for good: it fails instead.
        const auto started = returnsWithin([folder] {
            SingleInstance instance(folder);
            QString error;
            const SingleInstance::Outcome outcome = instance.start(&error, 2000);
            EXPECT_TRUE(QFileInfo(instance.lockFilePath()).isFile());
            return std::pair { outcome, error };
        });
        ASSERT_TRUE(started);
        ASSERT_EQ(started->first, SingleInstance::Outcome::Running) << started->second.toStdString();
        EXPECT_LT(peakResidentBytes() - peakBefore, qint64(64) << 20);
        EXPECT_EQ(QDir(folder).entryList({ QString::fromLatin1(c.file) + QStringLiteral(".unreadable-*") },
                                         QDir::AllEntries | QDir::System).size(),
                  1);
    }
}

// QLockFile cannot read a lock file its user may not open and took it for another start's:
// every start waited out its answer and said "Tarvelo уже запущен". Such a file fails the start
// at once, naming it, and is left as it is. The starts run with an ordinary user's rights: root
// may open a file of any mode.
TEST(SingleInstanceTest, ALockFileThatCannotBeReadIsNoOtherStart)
{
    const auto unreadable = [](const QString &path, const QByteArray &content) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.setPermissions({});
    };
    const QByteArray deadLock = "999999999\ntarvelo\n\n";
    for (const char *name : { "tarvelo.lock", "tarvelo.lock.rmlock" }) {
        SCOPED_TRACE(name);
        QTemporaryDir home;
        const QString folder = dataFolder(home.path());
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile dead(QDir(folder).filePath(QStringLiteral("tarvelo.lock")));
        // The ".rmlock" beside a lock left by a process that is gone.
        ASSERT_TRUE(dead.open(QIODevice::WriteOnly) && dead.write(deadLock) == deadLock.size());
        dead.close();
        ASSERT_TRUE(handOver(home.path()));
        const QString path = QDir(folder).filePath(QString::fromLatin1(name));
        ASSERT_TRUE(unreadable(path, deadLock));

        ASSERT_TRUE(asOrdinaryUser([&] {
            SingleInstance instance(folder);
            QString error;
            EXPECT_EQ(instance.start(&error, 2000), SingleInstance::Outcome::Failed) << error.toStdString();
            EXPECT_TRUE(error.contains(path)) << error.toStdString();
            const std::unique_ptr<StartFailure> failure(StartFailure::ofFolder(folder, error, false));
            EXPECT_EQ(failure->cause(), StartFailure::Cause::UnreadableLock);
            EXPECT_EQ(failure->place(), path);
            EXPECT_NE(failure->title(), QStringLiteral("Tarvelo уже запущен"));
        }));
        EXPECT_TRUE(QFileInfo(path).isFile());
    }
    // An unreadable ".rmlock" beside no lock is never read: the start takes the folder.
    QTemporaryDir home;
    const QString folder = dataFolder(home.path());
    ASSERT_TRUE(QDir().mkpath(folder) && handOver(home.path()));
    ASSERT_TRUE(unreadable(QDir(folder).filePath(QStringLiteral("tarvelo.lock.rmlock")), deadLock));
    ASSERT_TRUE(asOrdinaryUser([&] {
        QString error;
        EXPECT_EQ(SingleInstance(folder).start(&error, 2000), SingleInstance::Outcome::Running) << error.toStdString();
    }));
}

// The lock file cannot be written on a full disk: the folder's own lock still lets one start
// hold it and hands the others over to that one.
TEST(SingleInstanceTest, OnAFullDiskOneStartStillHoldsTheFolderAndAnswersTheOthers)
{
    SmallDisk disk(256);
    if (!disk.mounted())
        GTEST_SKIP() << "no disk of its own: " << disk.whyNot().toStdString();
    const QString folder = dataFolder(disk.path());
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(disk.fill(0));

    SingleInstance holder(folder);
    QString error;
    ASSERT_EQ(holder.start(&error), SingleInstance::Outcome::Running) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(holder.lockFilePath()));
    EXPECT_FALSE(SingleInstance(folder).tryClaim());
    expectALaterStartHandedOver(holder, folder);
}

// With no room, or one page that the lock file takes, the app still comes up on its store and
// says why nothing will be saved for now.
TEST(SingleInstanceTest, TheAppStartsOnAFullDiskAndSaysTheDiskIsFull)
{
    for (const qint64 free : { qint64(0), qint64(4096) }) {
        SCOPED_TRACE(free);
        SmallDisk disk(2048);
        if (!disk.mounted())
            GTEST_SKIP() << "no disk of its own: " << disk.whyNot().toStdString();
        const QString store = QDir(dataFolder(disk.path())).filePath(QStringLiteral("default.store"));
        {
            auto context = ModelContext::open(store, modelSchema());
            const QDateTime now = QDateTime::currentDateTimeUtc();
            context->insert(SpendingRecord::create({ .title = QStringLiteral("хлеб"), .amount = Decimal(80), .date = now }, now));
            context->save();
        }
        ASSERT_TRUE(disk.fill(free));

        QProcess app;
        startApp(app, disk.path());
        QByteArray log;
        // A second start is answered only once the first runs its event loop, past its store.
        const auto heard = [&](const char *line) {
            return QTest::qWaitFor(
                [&] {
                    log += app.readAllStandardError();
                    return log.contains(line) || app.state() == QProcess::NotRunning;
                },
                60000) && log.contains(line);
        };
        ASSERT_TRUE(heard("is full")) << log.toStdString();
        QProcess second;
        startApp(second, disk.path());
        ASSERT_TRUE(finishes(second, 30000));
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        EXPECT_TRUE(heard("A second start asked for the window")) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("The disk holding %1 is full").arg(store).toUtf8())) << log.toStdString();

        app.terminate();
        ASSERT_TRUE(finishes(app, 30000));
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0) << log.toStdString();
    }
}

} // namespace
} // namespace tarvelo::test
