// A link put where the app keeps one of its files, to a file of the user's elsewhere: the app
// never writes through it. Each writer keeps the link aside as it keeps a file it cannot read,
// the file the link points at stays as it was, and the app's data goes to a plain file of its
// own. The store, which holds everything, refuses to start over a link and changes nothing.

#include "account/FileSecretStore.h"
#include "account/SyncCopies.h"
#include "account/SyncRecoveryFile.h"
#include "app/SingleInstance.h"
#include "app/StartFailure.h"
#include "backup/BackupFile.h"
#include "model/ModelSchema.h"
#include "model/SpendingRecord.h"
#include "notifications/NotificationCenter.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/store/ModelContext.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>

namespace tarvelo::test {
namespace {

/// What the app writes in each case: found in the plain file it leaves.
const QString appsData = QStringLiteral("tarvelo-own-data");
/// A snapshot holding the app's data.
const QByteArray snapshot = R"({"shopping":[{"name":"tarvelo-own-data"}]})";

struct LinkedFile {
    const char *name;
    /// The file's path in the data folder.
    QString path;
    /// Opens the part of the app that keeps the file, calls `link` (the link comes while the
    /// app runs, after any read) and has it write its data; false when the write failed. What
    /// must stay open while the file is looked at goes into `open`.
    std::function<bool(const QString &folder, const std::function<void()> &link, std::shared_ptr<void> &open)> write;
    /// What the written file holds; the app's data by default.
    QString holds = appsData;
};

void PrintTo(const LinkedFile &c, std::ostream *os)
{
    *os << c.name;
}

const LinkedFile linkedFiles[] = {
    { "settings", QStringLiteral("tarvelo-defaults.json"),
      [](const QString &folder, const std::function<void()> &link, std::shared_ptr<void> &) {
          Defaults defaults(QDir(folder).filePath(QStringLiteral("tarvelo-defaults.json")));
          link();
          defaults.setString(QStringLiteral("note"), appsData);
          return defaults.flush();
      } },
    { "secrets", QStringLiteral("tarvelo-secrets.json"),
      [](const QString &folder, const std::function<void()> &link, std::shared_ptr<void> &) {
          FileSecretStore secrets(QDir(folder).filePath(QStringLiteral("tarvelo-secrets.json")));
          link();
          return secrets.write(QStringLiteral("token"), appsData);
      } },
    { "reminders", QStringLiteral("tarvelo-notifications.json"),
      [](const QString &folder, const std::function<void()> &link, std::shared_ptr<void> &) {
          NotificationCenter center(QDir(folder).filePath(QStringLiteral("tarvelo-notifications.json")));
          link();
          center.add(NotificationRequest { QStringLiteral("tarvelo-test"), appsData, {}, IntervalTrigger { 3600 } });
          return center.flush();
      } },
    { "sync_recovery", QStringLiteral("tarvelo-sync-recovery-7.json"),
      [](const QString &folder, const std::function<void()> &link, std::shared_ptr<void> &) {
          const SyncRecoveryFile recovery(folder);
          link();
          return recovery.write(QStringLiteral("7"), SyncRecovery { snapshot, false });
      } },
    { "kept_copies_list", QStringLiteral("tarvelo-sync-copies/tarvelo-sync-copies.json"),
      [](const QString &folder, const std::function<void()> &link, std::shared_ptr<void> &) {
          SyncCopies copies(QDir(folder).filePath(QStringLiteral("tarvelo-sync-copies")));
          link();
          return copies.add(appsData, SyncCopy::Reason::Replaced, snapshot, QDateTime::currentDateTimeUtc()).has_value();
      } },
    { "backup", BackupFile::backupFileName(),
      [](const QString &folder, const std::function<void()> &link, std::shared_ptr<void> &) {
          const auto store = memoryStore();
          const QDateTime now = QDateTime::currentDateTimeUtc();
          store->insert(SpendingRecord::create({ .title = appsData, .amount = Decimal(1), .date = now }, now));
          link();
          return !BackupFile::writeBackupFile(*store, Clock::system(), {}, folder).isEmpty();
      } },
    { "lock", QStringLiteral("tarvelo.lock"),
      // Held while it is looked at: the lock file goes when the instance does.
      [](const QString &folder, const std::function<void()> &link, std::shared_ptr<void> &open) {
          auto instance = std::make_shared<SingleInstance>(folder);
          open = instance;
          link();
          return instance->start() == SingleInstance::Outcome::Running;
      },
      QString::number(QCoreApplication::applicationPid()) },
};

class LinkedFileTest : public ::testing::TestWithParam<LinkedFile> {};

TEST_P(LinkedFileTest, IsKeptAsideAndNeverWrittenThrough)
{
    const LinkedFile &c = GetParam();
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("data"));
    const QString path = QDir(folder).filePath(c.path);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    // The user's own file outside the data folder, readable by others as files usually are.
    const QString target = home.filePath(QStringLiteral("elsewhere/notes.txt"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
    const QByteArray own = "the user's own file, elsewhere\n";
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(own);
    }
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                  | QFileDevice::ReadOther));
    const QFileDevice::Permissions rights = QFile::permissions(target);

    bool linked = false;
    std::shared_ptr<void> open;
    EXPECT_TRUE(c.write(folder, [&] { linked = QFile::link(target, path); }, open));
    ASSERT_TRUE(linked);

    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), own);
    EXPECT_EQ(QFile::permissions(target), rights);
    EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files), QStringList { QStringLiteral("notes.txt") });

    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the app's data went to a plain file";
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains(c.holds.toUtf8()));

    const QFileInfo file(path);
    const QStringList aside = file.dir().entryList({ file.fileName() + QStringLiteral(".unreadable-*") },
                                                   QDir::AllEntries | QDir::System);
    ASSERT_EQ(aside.size(), 1);
    const QFileInfo link(file.dir().filePath(aside.first()));
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget(), target);
}

INSTANTIATE_TEST_SUITE_P(Files, LinkedFileTest, ::testing::ValuesIn(linkedFiles),
                         [](const auto &info) { return std::string(info.param.name); });

QByteArray contentHash(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// A link in place of the store, to a store elsewhere, or in place of its log, to a file of the
// user's: the open is refused before anything is written, the window names the link, and what
// it points at keeps its bytes and gets no log beside it.
TEST(LinkedStoreTest, IsRefusedAndWhatItPointsAtStaysAsItWas)
{
    for (const char *suffix : { "", "-wal" }) {
        SCOPED_TRACE(suffix);
        QTemporaryDir home;
        const QString elsewhere = home.filePath(QStringLiteral("elsewhere/default.store"));
        {
            auto store = ModelContext::open(elsewhere, modelSchema());
            const QDateTime now = QDateTime::currentDateTimeUtc();
            store->insert(SpendingRecord::create({ .title = appsData, .amount = Decimal(1), .date = now }, now));
            store->save();
        }
        const QString notes = home.filePath(QStringLiteral("elsewhere/notes.txt"));
        {
            QFile file(notes);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the user's own file, elsewhere\n");
        }
        const QByteArray before = contentHash(elsewhere) + contentHash(notes);
        const QString path = home.filePath(QStringLiteral("data/default.store"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_TRUE(QFile::link(*suffix ? notes : elsewhere, path + QLatin1String(suffix)));

        try {
            ModelContext::open(path, modelSchema());
            ADD_FAILURE() << "a store was opened through a link";
        } catch (const StoreError &error) {
            EXPECT_EQ(error.cause(), StoreError::Cause::NotAStore) << error.message().toStdString();
            const std::unique_ptr<StartFailure> failure(StartFailure::ofStore(path, error));
            EXPECT_EQ(failure->place(), path + QLatin1String(suffix));
            EXPECT_EQ(failure->detail(), QStringLiteral("На месте файла находится ссылка."));
        }
        EXPECT_EQ(contentHash(elsewhere) + contentHash(notes), before);
        EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("-wal")));
        EXPECT_TRUE(QFileInfo(path + QLatin1String(suffix)).isSymLink());
    }
}

} // namespace
} // namespace tarvelo::test
