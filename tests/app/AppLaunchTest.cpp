#include "support/HugeFile.h"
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

#include <array>

namespace {

// The application run as a user would start it, with its data folder in a temporary home.
struct AppRun {
    int exitCode = -1;
    QByteArray stderrText;
};

AppRun runApp(const QString &dataHome, int waitMs)
{
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(TARVELO_APP_BINARY), {});
    EXPECT_TRUE(app.waitForStarted(10000));
    if (!app.waitForFinished(waitMs)) {
        app.kill();
        app.waitForFinished();
        return { -1, app.readAllStandardError() };
    }
    return { app.exitCode(), app.readAllStandardError() };
}

QString storePath(const QString &dataHome)
{
    return QDir(dataHome).filePath(QStringLiteral("Tarvelo/Tarvelo/default.store"));
}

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

    const AppRun run = runApp(home.path(), 20000);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.stderrText.contains("ModelContainer: ")) << run.stderrText.toStdString();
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

        const AppRun run = runApp(home.path(), 20000);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.stderrText.contains("ModelContainer: ") && run.stderrText.contains("damaged"))
            << run.stderrText.toStdString();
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
