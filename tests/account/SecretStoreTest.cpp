#include "account/FileSecretStore.h"
#include "account/KeychainSecretStore.h"
#include "support/BlockingCall.h"
#include "support/HugeFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace tarvelo {
namespace {

mode_t modeOf(const QString &path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

ino_t inodeOf(const QString &path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    return info.st_ino;
}

TEST(FileSecretStore, FileIsOwnerOnlyInAnOwnerOnlyFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data/tarvelo"));
    const QString path = QDir(folder).filePath(QStringLiteral("tarvelo-secrets.json"));
    FileSecretStore store(path);
    ASSERT_TRUE(store.write(SecretStore::sessionTokenKey(), QStringLiteral("tok-7")));
    EXPECT_EQ(modeOf(path), mode_t(0600));
    // Each folder it made, the parent too, whatever the umask.
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("data"))), mode_t(0700));

    // A file someone loosened is tightened again by the next write.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    ASSERT_TRUE(store.write(SecretStore::accountTokenKey(QStringLiteral("7")), QStringLiteral("tok-7")));
    EXPECT_EQ(modeOf(path), mode_t(0600));
}

// One an older build or a copy left readable by others is narrowed as soon as it is read,
// not at the next sign-in; its tokens are still read. A link is left as it is.
TEST(FileSecretStore, AFileReadableByOthersIsNarrowedWhenRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tarvelo-secrets.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"veltSessionToken":"tok-7"})");
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);

    FileSecretStore store(path);
    EXPECT_EQ(modeOf(path), mode_t(0600));
    EXPECT_EQ(store.read(SecretStore::sessionTokenKey()), QStringLiteral("tok-7"));
}

// A secrets file with a second name outside the data folder (a hard link) is not only the app's:
// narrowing it would narrow that other name too. Both keep their rights; its tokens are still
// read, and the next write gives the path an owner-only file of its own, the other name keeping
// what it held.
TEST(FileSecretStore, AFileWithASecondNameElsewhereKeepsItsRights)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("elsewhere")));
    const QString path = dir.filePath(QStringLiteral("data/tarvelo-secrets.json"));
    const QString outside = dir.filePath(QStringLiteral("elsewhere/tokens.json"));
    const QByteArray held = R"({"veltSessionToken":"tok-7"})";
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(held);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0644), 0);
    ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(path).constData()), 0);

    FileSecretStore store(path);
    EXPECT_EQ(modeOf(outside), mode_t(0644));
    EXPECT_EQ(modeOf(path), mode_t(0644));
    EXPECT_EQ(store.read(SecretStore::sessionTokenKey()), QStringLiteral("tok-7"));

    ASSERT_TRUE(store.write(SecretStore::sessionTokenKey(), QStringLiteral("tok-8")));
    EXPECT_NE(inodeOf(path), inodeOf(outside));
    EXPECT_EQ(modeOf(path), mode_t(0600));
    EXPECT_EQ(FileSecretStore(path).read(SecretStore::sessionTokenKey()), QStringLiteral("tok-8"));
    EXPECT_EQ(modeOf(outside), mode_t(0644));
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), held);
}

TEST(FileSecretStore, WriteReplacesTheFileWholeNeverInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tarvelo-secrets.json"));
    FileSecretStore store(path);
    ASSERT_TRUE(store.write(QStringLiteral("a"), QStringLiteral("first")));
    const ino_t before = inodeOf(path);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));

    ASSERT_TRUE(store.write(QStringLiteral("b"), QStringLiteral("second")));

    // A reader that opened the old file still sees all of it: the new content came in by rename.
    EXPECT_EQ(QJsonDocument::fromJson(old.readAll()).object(), (QJsonObject { { QStringLiteral("a"), QStringLiteral("first") } }));
    EXPECT_NE(inodeOf(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("tarvelo-secrets.json") });
}

TEST(FileSecretStore, SecretsSurviveReopeningAndRemovalSticks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tarvelo-secrets.json"));
    {
        FileSecretStore store(path);
        ASSERT_TRUE(store.write(QStringLiteral("a"), QStringLiteral("1")));
        ASSERT_TRUE(store.write(QStringLiteral("b"), QStringLiteral("2")));
        ASSERT_TRUE(store.remove(QStringLiteral("a")));
        EXPECT_TRUE(store.remove(QStringLiteral("never there")));
    }
    FileSecretStore reopened(path);
    EXPECT_FALSE(reopened.read(QStringLiteral("a")));
    EXPECT_EQ(reopened.read(QStringLiteral("b")), QStringLiteral("2"));
}

TEST(FileSecretStore, FailedWriteKeepsNothingAndReportsIt)
{
    QTemporaryDir dir;
    // A file stands where its folder should be, so no write can land.
    QFile taken(dir.filePath(QStringLiteral("taken")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    FileSecretStore store(QDir(taken.fileName()).filePath(QStringLiteral("secrets.json")));
    EXPECT_FALSE(store.write(QStringLiteral("a"), QStringLiteral("1")));
    EXPECT_FALSE(store.read(QStringLiteral("a")));
}

TEST(FileSecretStore, UnreadableFileStartsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tarvelo-secrets.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{not json");
    file.close();
    FileSecretStore store(path);
    EXPECT_FALSE(store.read(QStringLiteral("a")));
    EXPECT_TRUE(store.write(QStringLiteral("a"), QStringLiteral("1")));
}

// Reading it whole aborted every start.
TEST(FileSecretStore, AFileFarLargerThanAnySecretsFileStartsEmptyUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tarvelo-secrets.json"));
    ASSERT_TRUE(test::makeSparseFile(path, test::hugeFileBytes));
    const qint64 peakBefore = test::peakResidentBytes();
    FileSecretStore store(path);
    EXPECT_FALSE(store.read(SecretStore::sessionTokenKey()));
    EXPECT_LT(test::peakResidentBytes() - peakBefore, qint64(64) << 20);
    EXPECT_TRUE(store.write(SecretStore::sessionTokenKey(), QStringLiteral("tok-7")));
    EXPECT_EQ(FileSecretStore(path).read(SecretStore::sessionTokenKey()), QStringLiteral("tok-7"));
}

// Opened the usual way, a fifo there froze the window after its first frame: it is never
// opened, and the next sign-in's write replaces it.
TEST(FileSecretStore, AFifoInPlaceOfTheFileStartsEmptyUnopened)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tarvelo-secrets.json"));
    ASSERT_TRUE(test::makeFifo(path));
    // Opened the usual way, the fifo would hold the test for good: it fails instead.
    ASSERT_TRUE(test::returnsWithin([path] {
        FileSecretStore store(path);
        EXPECT_FALSE(store.read(SecretStore::sessionTokenKey()));
        EXPECT_TRUE(store.write(SecretStore::sessionTokenKey(), QStringLiteral("tok-7")));
    }));
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(modeOf(path), mode_t(0600));
    EXPECT_EQ(FileSecretStore(path).read(SecretStore::sessionTokenKey()), QStringLiteral("tok-7"));
}

TEST(KeychainSecretStore, RoundTripWhenAKeyringAnswers)
{
    if (!KeychainSecretStore::available(std::chrono::seconds(2)))
        GTEST_SKIP() << "no Secret Service on this session bus";
    KeychainSecretStore store(QStringLiteral("TarveloTests"));
    const QString key = QStringLiteral("roundtrip");
    ASSERT_TRUE(store.write(key, QStringLiteral("tok-7")));
    EXPECT_EQ(store.read(key), QStringLiteral("tok-7"));
    EXPECT_TRUE(store.remove(key));
    EXPECT_FALSE(store.read(key));
}

} // namespace
} // namespace tarvelo
