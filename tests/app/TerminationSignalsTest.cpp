/*
 * Proves that an edit survives a SIGTERM arriving before the event loop has had a chance to save
 * it. The parent test starts this same program again as a child, filtered to one test, and waits
 * for the line "edited" on its output before it sends the signal. Both processes build their file
 * paths from one temporary folder, handed over in an environment variable, so the parent can
 * reopen the store and the settings once the child has exited.
 */
#include "app/TerminationSignals.h"
#include "platform/Defaults.h"
#include "support/TestSupport.h"

#include "model/SpendingRecord.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace tarvelo::test {
namespace {

// Set by the parent for its child alone; without it the child test skips itself in an ordinary run
// of the whole program.
constexpr char folderVariable[] = "TARVELO_SIGNAL_CHILD_FOLDER";

QString storeIn(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("default.store"));
}

QString defaultsIn(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("tarvelo-defaults.json"));
}

// Runs in the child process only: edits the store and a setting, then stays inside that same
// event-loop turn (before the coalesced save and write) while the parent sends SIGTERM.
TEST(TerminationSignalsChild, Run)
{
    if (!qEnvironmentVariableIsSet(folderVariable))
        GTEST_SKIP() << "only run as the child of TerminationSignalsTest";
    const QString folder = qEnvironmentVariable(folderVariable);
    const TerminationSignals quitOnSignals;
    ASSERT_TRUE(quitOnSignals.isInstalled());
    auto store = ModelContext::open(storeIn(folder), modelSchema());
    Defaults defaults(defaultsIn(folder));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    store->insert(SpendingRecord::create({ .title = QStringLiteral("Кофе"), .amount = Decimal(150), .date = now,
                                           .category = QStringLiteral("Еда") },
                                         now));
    defaults.setString(QStringLiteral("colorScheme"), QStringLiteral("dark"));
    std::puts("edited");
    // Output to a pipe is buffered, so without the flush the parent would not see the line while
    // the turn lasts.
    std::fflush(stdout);
    QElapsedTimer inTurn;
    inTurn.start();
    // Sleeping without processing events keeps queued work from running, and three seconds leave
    // the parent time to send its signal.
    while (inTurn.elapsed() < 3000)
        QThread::msleep(20);
    EXPECT_TRUE(store->hasChanges()) << "the turn has not ended yet";
    // The signal came before the loop started, so exec() must still notice the request and return.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    std::puts("quit");
    std::fflush(stdout);
}

TEST(TerminationSignalsTest, SigtermInsideTheTurnOfAnEditStillSavesItAndTheSetting)
{
    QTemporaryDir dir;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(folderVariable), dir.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=TerminationSignalsChild.Run") });
    ASSERT_TRUE(child.waitForStarted());
    bool edited = false;
    // The test framework prints lines of its own first, so lines are read until the right one
    // comes. Lines already buffered are tried before waiting for new data.
    while (!edited && (child.canReadLine() || child.waitForReadyRead(30000)))
        while (!edited && child.canReadLine())
            edited = child.readLine() == "edited\n";
    ASSERT_TRUE(edited) << child.readAllStandardError().toStdString();
    child.terminate(); // SIGTERM, while the child is still inside the turn of its edit
    ASSERT_TRUE(child.waitForFinished(30000));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    // Failed expectations inside the child make its exit code non-zero, so they fail this test
    // too.
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString() << child.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains("quit")) << out.toStdString();

    // After a restart both are there.
    auto store = ModelContext::open(storeIn(dir.path()), modelSchema());
    const auto records = store->fetch<SpendingRecord>();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->title(), QStringLiteral("Кофе"));
    EXPECT_EQ(Defaults(defaultsIn(dir.path())).string(QStringLiteral("colorScheme")), QStringLiteral("dark"));
}

} // namespace
} // namespace tarvelo::test
