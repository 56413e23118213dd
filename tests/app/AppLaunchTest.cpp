#include "app/SingleInstance.h"
#include "support/HugeFile.h"
#include "support/SmallDisk.h"
#include "support/StoreFixture.h"
#include "support/TestSupport.h"

#include "model/ModelSchema.h"
#include "model/SpendingRecord.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/Defaults.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>

namespace {

QString storePath(const QString &dataHome)
{
    return QDir(dataHome).filePath(QStringLiteral("Tarvelo/Tarvelo/default.store"));
}

/// Starts the application offscreen on `dataHome` and waits for its first frame; false when
/// it ended or drew nothing within a minute. What it printed goes to `output`; the caller
/// ends it.
bool runToFirstFrame(QProcess &app, const QString &dataHome, QByteArray &output)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.scenegraph.time.renderloop=true"));
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QStringLiteral(TARVELO_APP_BINARY), {});
    if (!app.waitForStarted(10000))
        return false;
    const bool over = QTest::qWaitFor(
        [&] {
            output += app.readAll();
            return output.contains("Frame rendered") || app.state() != QProcess::Running;
        },
        60000);
    return over && output.contains("Frame rendered") && app.state() == QProcess::Running;
}

QByteArray contentHash(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

/// What a start that cannot go on did: whether it showed its window (a frame of the window
/// that says why), its exit code once told to quit as a closed window quits, and its output.
struct FailedStart {
    bool windowShown = false;
    int exitCode = -1;
    QByteArray output;
};

FailedStart runToStartFailure(const QString &dataHome)
{
    QProcess app;
    FailedStart run;
    run.windowShown = runToFirstFrame(app, dataHome, run.output) && run.output.contains("The start cannot go on");
    app.terminate();
    if (!app.waitForFinished(30000))
        app.kill();
    app.waitForFinished();
    run.output += app.readAll();
    run.exitCode = app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
    return run;
}

// A start that cannot go on says why in a window of its own, and stops once it is closed.
TEST(AppLaunchTest, AStoreThatCannotBeOpenedStopsTheAppAndStaysUntouched)
{
    QTemporaryDir home;
    QDir().mkpath(QFileInfo(storePath(home.path())).absolutePath());
    QFile f(storePath(home.path()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("not a store\n").repeated(64));
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    const FailedStart run = runToStartFailure(home.path());
    EXPECT_TRUE(run.windowShown) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.contains("ModelContainer: ")) << run.output.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

/// The store file, its log and the log's index, each whole; empty for a missing one.
std::array<QByteArray, 3> storeFiles(const QString &path)
{
    std::array<QByteArray, 3> out;
    const char *suffixes[] = { "", "-wal", "-shm" };
    for (std::size_t i = 0; i < out.size(); ++i) {
        QFile f(path + QLatin1String(suffixes[i]));
        if (f.open(QIODevice::ReadOnly))
            out[i] = f.readAll();
    }
    return out;
}

// With its log folded in, or with frames a killed write left in it: neither the file nor the
// log nor the log's index may change.
TEST(AppLaunchTest, AStoreWithDamageOnlyThePageCheckFindsStopsTheAppUnwritten)
{
    for (const bool framesInLog : { false, true }) {
        SCOPED_TRACE(framesInLog ? "frames in the log" : "log folded in");
        QTemporaryDir home;
        const QString path = storePath(home.path());
        {
            auto store = tarvelo::ModelContext::open(path, tarvelo::modelSchema());
            for (int i = 0; i < 500; ++i) {
                const QDateTime now = QDateTime::currentDateTimeUtc();
                store->insert(tarvelo::SpendingRecord::create(
                    { .title = QStringLiteral("запись %1").arg(i), .amount = tarvelo::Decimal(12), .date = now }, now));
            }
            store->save();
        }
        tarvelo::test::damageIdentityIndex(path, "SpendingRecord");
        if (framesInLog)
            tarvelo::test::leaveFramesInLog(path, QStringLiteral("из журнала"));
        const std::array<QByteArray, 3> before = storeFiles(path);

        const FailedStart run = runToStartFailure(home.path());
        EXPECT_TRUE(run.windowShown) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.output.contains("ModelContainer: ") && run.output.contains("damaged")) << run.output.toStdString();
        const std::array<QByteArray, 3> after = storeFiles(path);
        EXPECT_TRUE(after[0] == before[0]) << "the store file was written";
        EXPECT_TRUE(after[1] == before[1]) << "the log was written or removed";
        EXPECT_TRUE(after[2] == before[2]) << "the log's index was written or removed";
    }
}

TEST(AppLaunchTest, AFirstStartCreatesTheStoreAndKeepsRunning)
{
    QTemporaryDir home;
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(TARVELO_APP_BINARY), {});
    ASSERT_TRUE(app.waitForStarted(10000));
    const bool created = QTest::qWaitFor([&] { return QFile::exists(storePath(home.path())); }, 60000);
    EXPECT_TRUE(created);
    EXPECT_EQ(app.state(), QProcess::Running) << app.readAllStandardError().toStdString();
    app.kill();
    app.waitForFinished();
}

// Files far larger than any the app writes, where its settings, secrets and reminders belong:
// none is read whole (that aborted every start), the start reaches its first frame and goes
// on, and the settings file is kept aside as a damaged one is.
TEST(AppLaunchTest, HugeFilesBesideTheStoreLetTheStartProceed)
{
    QTemporaryDir home;
    const QDir data = QFileInfo(storePath(home.path())).absoluteDir();
    using tarvelo::test::hugeFileBytes;
    for (const char *name : { "tarvelo-defaults.json", "tarvelo-secrets.json", "tarvelo-notifications.json" })
        ASSERT_TRUE(tarvelo::test::makeSparseFile(data.filePath(QString::fromLatin1(name)), hugeFileBytes));
    QProcess app;
    QByteArray output;
    EXPECT_TRUE(runToFirstFrame(app, home.path(), output)) << output.toStdString();
    const QStringList kept = data.entryList({ QStringLiteral("tarvelo-defaults.json.unreadable-*") }, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << output.toStdString();
    EXPECT_EQ(QFileInfo(data.filePath(kept[0])).size(), hugeFileBytes);
    app.kill();
    app.waitForFinished();
}

// Each file the app reads, far larger than any it writes or a fifo with nobody at its other
// end: the huge ones aborted every start, the fifos held it for good (before any window, or
// after the first frame), and SIGTERM went unanswered. Each start now reaches its window,
// reads past the file (the log names it) or leaves it unread, and still quits when told to.
TEST(AppLaunchTest, EveryFileTheAppReadsMayBeHugeOrAFifo)
{
    struct Case {
        const char *file;
        /// A user is signed in: the file is read only then.
        bool signedIn;
        /// What the log says once the file was passed; none: a start leaves it unread.
        QStringList passed;
    };
    const Case cases[] = {
        { "tarvelo-defaults.json", false, { QStringLiteral("The settings file") } },
        // The keyring, when one answers, keeps the tokens instead: the file is not read then.
        { "tarvelo-secrets.json", false, { QStringLiteral("the secrets file"), QStringLiteral("desktop keyring") } },
        { "tarvelo-notifications.json", false, { QStringLiteral("The reminders file") } },
        { "tarvelo-sync-copies/tarvelo-sync-copies.json", false, { QStringLiteral("The list of kept copies") } },
        // Read only when a sync operation needs it, and none runs without a session token.
        { "tarvelo-sync-recovery-7.json", true, {} },
        { "tarvelo.lock", false, { QStringLiteral("is no lock file") } },
    };
    for (const Case &c : cases) {
        for (const bool fifo : { false, true }) {
            SCOPED_TRACE(std::string(c.file) + (fifo ? " as a fifo" : " of forty sparse gigabytes"));
            QTemporaryDir home;
            const QDir data = QFileInfo(storePath(home.path())).absoluteDir();
            ASSERT_TRUE(data.mkpath(QStringLiteral(".")));
            if (c.signedIn) {
                tarvelo::Defaults defaults(data.filePath(QStringLiteral("tarvelo-defaults.json")));
                defaults.setString(QStringLiteral("veltUserID"), QStringLiteral("7"));
                ASSERT_TRUE(defaults.flush());
            }
            const QString path = data.filePath(QString::fromLatin1(c.file));
            ASSERT_TRUE(fifo ? tarvelo::test::makeFifo(path) : tarvelo::test::makeSparseFile(path, tarvelo::test::hugeFileBytes));

            QProcess app;
            QByteArray output;
            EXPECT_TRUE(runToFirstFrame(app, home.path(), output)) << output.toStdString();
            const auto passed = [&] {
                return std::any_of(c.passed.cbegin(), c.passed.cend(),
                                   [&](const QString &line) { return output.contains(line.toUtf8()); });
            };
            if (c.passed.isEmpty()) {
                EXPECT_TRUE(QFileInfo(path).exists()) << "left where it was";
            } else {
                const bool over = QTest::qWaitFor(
                    [&] {
                        output += app.readAll();
                        return passed() || app.state() != QProcess::Running;
                    },
                    60000);
                EXPECT_TRUE(over && passed()) << output.toStdString();
            }
            EXPECT_EQ(app.state(), QProcess::Running) << output.toStdString();
            app.terminate();
            EXPECT_TRUE(app.waitForFinished(30000)) << "SIGTERM went unanswered";
            EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(app.exitCode(), 0) << output.toStdString();
            if (app.state() != QProcess::NotRunning) {
                app.kill();
                app.waitForFinished();
            }
        }
    }
}

// A start that cannot go on shows a window that says why and where, and stops once it is
// closed, leaving the store as it was: a store nobody may write, a fifo in place of
// the store's log, a data folder nobody may write (root included) and a first start with no
// room on the disk.
TEST(AppLaunchTest, AStartThatCannotGoOnSaysSoInAWindow)
{
    struct Case {
        const char *name;
        /// Makes the obstacle on `disk`; the data home to start on, empty when it cannot be made.
        std::function<QString(tarvelo::test::SmallDisk &disk)> make;
        /// What the output names.
        const char *reason;
    };
    const auto storeOn = [](tarvelo::test::SmallDisk &disk) {
        const QString path = storePath(disk.path());
        auto store = tarvelo::ModelContext::open(path, tarvelo::modelSchema());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        store->insert(tarvelo::SpendingRecord::create({ .title = QStringLiteral("хлеб"), .amount = tarvelo::Decimal(80), .date = now }, now));
        store->save();
        return path;
    };
    const Case cases[] = {
        { "read_only_store",
          [&](tarvelo::test::SmallDisk &disk) {
              return QFile::setPermissions(storeOn(disk), QFileDevice::ReadOwner) ? disk.path() : QString();
          },
          "the file is read-only" },
        { "fifo_in_place_of_the_log",
          [&](tarvelo::test::SmallDisk &disk) {
              return tarvelo::test::makeFifo(storeOn(disk) + QStringLiteral("-wal")) ? disk.path() : QString();
          },
          "-wal is not a file" },
        { "read_only_data_folder",
          [&](tarvelo::test::SmallDisk &disk) {
              storeOn(disk);
              return disk.setReadOnly(true) ? disk.path() : QString();
          },
          "Tarvelo: " },
        { "first_start_on_a_full_disk",
          [](tarvelo::test::SmallDisk &disk) { return disk.fill(0) ? disk.path() : QString(); }, "is full" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tarvelo::test::SmallDisk disk(2048);
        if (!disk.mounted())
            GTEST_SKIP() << "no disk of its own: " << disk.whyNot().toStdString();
        const QString home = c.make(disk);
        ASSERT_FALSE(home.isEmpty());
        const auto storeFiles = [&] {
            return QDir(QFileInfo(storePath(home)).absolutePath())
                .entryList({ QStringLiteral("default.store*") }, QDir::AllEntries | QDir::System);
        };
        const QStringList before = storeFiles();
        const QByteArray bytes = contentHash(storePath(home));

        const FailedStart run = runToStartFailure(home);
        EXPECT_TRUE(run.windowShown) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(c.reason)) << run.output.toStdString();
        if (QByteArray(c.name) != "first_start_on_a_full_disk") {
            EXPECT_EQ(storeFiles(), before);
            EXPECT_EQ(contentHash(storePath(home)), bytes);
        }
        disk.setReadOnly(false);
    }
}

// Another start holds the data folder and does not answer: the window says so, and this start
// reads and writes nothing there. Its settings file least of all: a start that reads one it
// cannot use moves it aside, from under the start that holds it.
TEST(AppLaunchTest, AFolderHeldBySilentStartIsLeftAlone)
{
    QTemporaryDir home;
    const QDir data = QFileInfo(storePath(home.path())).absoluteDir();
    ASSERT_TRUE(data.mkpath(QStringLiteral(".")));
    QFile settings(data.filePath(QStringLiteral("tarvelo-defaults.json")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(R"({"format":1,"values":{"veltSessionActive":{"bool":tr)");
    settings.close();
    // Held as a start holds it before it listens.
    tarvelo::SingleInstance holder(data.path());
    ASSERT_TRUE(holder.tryClaim());
    const QStringList before = data.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    const QByteArray bytes = contentHash(settings.fileName());

    const FailedStart run = runToStartFailure(home.path());
    EXPECT_TRUE(run.windowShown) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.contains("does not answer")) << run.output.toStdString();
    EXPECT_EQ(data.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(contentHash(settings.fileName()), bytes);
}

/// Whether the process has the browser engine's library mapped.
bool browserEngineMapped(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

TEST(AppLaunchTest, TheFirstFrameComesWithoutTheBrowserEngine)
{
    // A new user's first screen (the welcome screen) and a returning user's (the finance home).
    for (const bool welcomePassed : { false, true }) {
        SCOPED_TRACE(welcomePassed ? "returning user" : "new user");
        QTemporaryDir home;
        if (welcomePassed) {
            const QString dataDir = QFileInfo(storePath(home.path())).absolutePath();
            QDir().mkpath(dataDir);
            tarvelo::Defaults defaults(QDir(dataDir).filePath(QStringLiteral("tarvelo-defaults.json")));
            tarvelo::AppSettingsStore settings(defaults);
            settings.account().setVeltSessionActive(true);
            ASSERT_TRUE(defaults.flush());
        }
        QProcess app;
        QByteArray output;
        EXPECT_TRUE(runToFirstFrame(app, home.path(), output)) << output.toStdString();
        EXPECT_FALSE(browserEngineMapped(app.processId()));
        app.kill();
        app.waitForFinished();
    }
}

} // namespace
