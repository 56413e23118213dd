/*
 * Checks the permission bits of what the application writes, using real files in a temporary
 * folder. Each test runs under umask 0 and again under 022, which the fixture sets and then puts
 * back. The first test has the store, the defaults file, a backup and the instance lock write in
 * turn, then compares their modes while the objects behind them are still alive. The second widens
 * an existing store and its folder by hand and checks which step narrows which.
 */
#include "app/SingleInstance.h"
#include "backup/BackupFile.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/AppSettingsStore.h"
#include "model/SpendingRecord.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace tarvelo::test {
namespace {

// Leaves out the 0x0700 digit, where Qt reports the rights of the user running the test, so that
// only owner, group and other are compared: 0x6644 becomes 0x6044.
constexpr QFileDevice::Permissions ownerGroupOther = QFileDevice::Permissions(0x7077);
constexpr QFileDevice::Permissions file0600 = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions folder0700 = file0600 | QFileDevice::ExeOwner;

QFileDevice::Permissions modeOf(const QString &path)
{
    return QFile::permissions(path) & ownerGroupOther;
}

std::string octal(QFileDevice::Permissions p)
{
    // Qt keeps each class in a hex digit of its own: 0x6044 gives 6, 4 and 4, printed as "644".
    const int v = int(p);
    return std::to_string((v >> 12) & 7) + std::to_string((v >> 4) & 7) + std::to_string(v & 7);
}

// Every file the application writes, under a permissive and the usual umask.
class OwnerOnlyFilesTest : public ::testing::TestWithParam<mode_t> {
protected:
    // The umask belongs to the whole process: without the restore in TearDown, later tests would
    // run under this one.
    void SetUp() override { m_saved = ::umask(GetParam()); }
    void TearDown() override { ::umask(m_saved); }
    QTemporaryDir home;

private:
    mode_t m_saved = 022;
};

TEST_P(OwnerOnlyFilesTest, FoldersAre0700AndFiles0600FromTheStart)
{
    // The store comes first and makes the folder, and its missing parent, itself.
    const QString parent = home.filePath(QStringLiteral("Tarvelo"));
    const QString folder = QDir(parent).filePath(QStringLiteral("Tarvelo"));
    const QString storePath = QDir(folder).filePath(QStringLiteral("default.store"));
    auto store = ModelContext::open(storePath, modelSchema());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    store->insert(SpendingRecord::create({ .title = QStringLiteral("Аптека"), .amount = Decimal(420), .date = now }, now));
    store->save();

    // A defaults file that cannot be read, made as loosely as the umask allows.
    const QString defaultsPath = QDir(folder).filePath(QStringLiteral("tarvelo-defaults.json"));
    {
        // The inner block closes the file, so the cut-off JSON is on disk before Defaults reads
        // it. It is made 0666 under umask 0 and 0644 under 022.
        QFile broken(defaultsPath);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("{\"format\":");
    }
    Defaults defaults(defaultsPath);
    ASSERT_FALSE(defaults.keptAsidePath().isEmpty());
    AppSettingsStore settings(defaults);
    // A change gives flush() something to write, so that a new defaults file stands beside the one
    // kept aside.
    settings.account().setCloudSyncEnabled(true);
    ASSERT_TRUE(defaults.flush());

    const QString backup = BackupFile::writeBackupFile(*store, Clock::system(), [&settings](const QDateTime &at) { settings.account().setLastBackupDate(at); },
                                                          home.filePath(QStringLiteral("Documents")));
    SingleInstance instance(folder);
    ASSERT_EQ(instance.start(), SingleInstance::Outcome::Running);

    for (const QString &path : { parent, folder })
        EXPECT_EQ(modeOf(path), folder0700) << path.toStdString() << " is " << octal(modeOf(path));
    // The store must still be open here, as SQLite normally deletes the -wal and -shm files at the
    // last close, and `instance` must still hold its lock file.
    for (const QString &path : { storePath, storePath + QStringLiteral("-wal"), storePath + QStringLiteral("-shm"),
                                 defaultsPath, defaults.keptAsidePath(), backup, instance.lockFilePath() }) {
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        EXPECT_EQ(modeOf(path), file0600) << path.toStdString() << " is " << octal(modeOf(path));
    }
}

TEST_P(OwnerOnlyFilesTest, AStoreLeftOpenToOthersByAnOlderBuildIsNarrowed)
{
    const QString folder = home.filePath(QStringLiteral("data"));
    const QString storePath = QDir(folder).filePath(QStringLiteral("default.store"));
    ModelContext::open(storePath, modelSchema()).reset();
    const auto wide = QFileDevice::Permissions(0x6644);
    ASSERT_TRUE(QFile::setPermissions(storePath, wide));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7755)));

    auto store = ModelContext::open(storePath, modelSchema());
    EXPECT_EQ(modeOf(storePath), file0600);
    EXPECT_EQ(modeOf(storePath + QStringLiteral("-wal")), file0600);
    // The folder is narrowed as the application's data folder, not as the place of a store.
    EXPECT_EQ(modeOf(folder), QFileDevice::Permissions(0x7055));
    SingleInstance instance(folder);
    ASSERT_EQ(instance.start(), SingleInstance::Outcome::Running);
    EXPECT_EQ(modeOf(folder), folder0700);
}

INSTANTIATE_TEST_SUITE_P(Umasks, OwnerOnlyFilesTest, ::testing::Values(mode_t(0), mode_t(022)),
                         [](const ::testing::TestParamInfo<mode_t> &info) {
                             // Test names must differ within a suite: a third mask would need a
                             // branch of its own, or it too would be called umask_022.
                             return info.param == 0 ? std::string("umask_000") : std::string("umask_022");
                         });

} // namespace
} // namespace tarvelo::test
