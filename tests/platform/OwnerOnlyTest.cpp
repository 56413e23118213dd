#include "platform/OwnerOnly.h"

#include "model/SpendingRecord.h"
#include "platform/Defaults.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

namespace tarvelo::test {
namespace {

// The rights of what `path` itself names (a link's own, not its target's), or -1.
int rightsOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

std::string inOctal(int mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode);
    return text;
}

bool setRights(const QString &path, int mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

QByteArray contentHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class OwnerOnlyTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    [[nodiscard]] QString at(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// Only group and other rights are ever taken, and only from a file itself: never from a link's
// target, never from a folder, and the owner's own rights are left as they are.
TEST_F(OwnerOnlyTest, RestrictFileTakesOnlyOthersRightsFromTheFileItself)
{
    enum class Thing { File, LinkToFile, LinkToFolder, Folder };
    struct Case {
        const char *name;
        Thing thing;
        int before; ///< of the file, folder or link target compared
        int after;
    };
    const Case cases[] = {
        { "a file open to everyone", Thing::File, 0666, 0600 },
        { "a file only the group may read", Thing::File, 0640, 0600 },
        { "a read-only file", Thing::File, 0444, 0400 },
        { "a file its owner may only write", Thing::File, 0266, 0200 },
        { "a link to a file elsewhere", Thing::LinkToFile, 0644, 0644 },
        { "a link to a folder elsewhere", Thing::LinkToFolder, 0755, 0755 },
        { "a folder", Thing::Folder, 0755, 0755 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir place;
        const QString path = place.filePath(QStringLiteral("restricted"));
        QString compared = path;
        switch (c.thing) {
        case Thing::File: {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("{}");
            break;
        }
        case Thing::LinkToFile:
            compared = place.filePath(QStringLiteral("elsewhere.txt"));
            ASSERT_TRUE(QFile(compared).open(QIODevice::WriteOnly));
            ASSERT_TRUE(QFile::link(compared, path));
            break;
        case Thing::LinkToFolder:
            compared = place.filePath(QStringLiteral("shared"));
            ASSERT_TRUE(QDir().mkdir(compared));
            ASSERT_TRUE(QFile::link(compared, path));
            break;
        case Thing::Folder:
            ASSERT_TRUE(QDir().mkdir(path));
            break;
        }
        ASSERT_TRUE(setRights(compared, c.before));
        const QByteArray bytes = contentHash(compared);
        EXPECT_TRUE(OwnerOnly::restrictFile(path));
        EXPECT_EQ(inOctal(rightsOf(compared)), inOctal(c.after));
        EXPECT_EQ(contentHash(compared), bytes);
        setRights(compared, 0700); // so the temporary folder can be removed
    }
    EXPECT_TRUE(OwnerOnly::restrictFile(at(QStringLiteral("missing")))) << "nothing there is nothing to narrow";
}

// Closing any descriptor of a file drops every lock the process holds on it: narrowing a store's
// -shm or the lock file while they are locked must not unlock them.
TEST_F(OwnerOnlyTest, RestrictFileKeepsTheLocksThisProcessHoldsOnTheFile)
{
    const QString path = at(QStringLiteral("default.store-shm"));
    QFile locked(path);
    ASSERT_TRUE(locked.open(QIODevice::ReadWrite));
    ASSERT_TRUE(locked.setPermissions(QFileDevice::Permissions(0x6644)));
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_len = 1;
    ASSERT_EQ(::fcntl(locked.handle(), F_SETLK, &lock), 0);

    EXPECT_TRUE(OwnerOnly::restrictFile(path));
    EXPECT_EQ(inOctal(rightsOf(path)), inOctal(0600));
    // A lock of an open file description conflicts with the process's own record lock.
    QFile other(path);
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_len = 1;
    ASSERT_EQ(::fcntl(other.handle(), F_OFD_GETLK, &probe), 0);
    EXPECT_EQ(probe.l_type, F_WRLCK) << "the lock was dropped";
}

TEST_F(OwnerOnlyTest, APrivateFolderLosesOthersRightsButGainsNoneAndALinkIsLeftAlone)
{
    struct Case {
        const char *name;
        int before;
        int after;
    };
    for (const Case &c : { Case { "an older build's open folder", 0755, 0700 }, Case { "a read-only folder", 0555, 0500 },
                           Case { "a private folder", 0700, 0700 } }) {
        SCOPED_TRACE(c.name);
        const QString folder = at(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_TRUE(setRights(folder, c.before));
        EXPECT_TRUE(OwnerOnly::makePrivateFolder(folder));
        EXPECT_EQ(inOctal(rightsOf(folder)), inOctal(c.after));
        setRights(folder, 0700);
        ASSERT_TRUE(QDir(folder).removeRecursively());
    }

    // A data folder the user links elsewhere: the folder there keeps its rights.
    const QString shared = at(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_TRUE(setRights(shared, 0755));
    const QString link = at(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(shared, link));
    EXPECT_TRUE(OwnerOnly::makePrivateFolder(link));
    EXPECT_EQ(inOctal(rightsOf(shared)), inOctal(0755));
}

// A store is opened wherever the user points it: a folder of theirs keeps its rights, a store
// they made read-only is refused before anything is written to it, even by root.
TEST_F(OwnerOnlyTest, TheStoresOpenChangesOnlyWhatItMadeAndNeverWritesAReadOnlyStore)
{
    const QString shared = at(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_TRUE(setRights(shared, 0755));
    const QString path = QDir(shared).filePath(QStringLiteral("default.store"));
    {
        auto store = ModelContext::open(path, modelSchema());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        store->insert(SpendingRecord::create({ .title = QStringLiteral("Аптека"), .amount = Decimal(420), .date = now }, now));
        store->save();
    }
    EXPECT_EQ(inOctal(rightsOf(shared)), inOctal(0755));
    EXPECT_EQ(inOctal(rightsOf(path)), inOctal(0600));
    // The folders missing on the way are made, owner-only.
    const QString deeper = QDir(shared).filePath(QStringLiteral("a/b/default.store"));
    ModelContext::open(deeper, modelSchema()).reset();
    EXPECT_EQ(inOctal(rightsOf(QDir(shared).filePath(QStringLiteral("a")))), inOctal(0700));
    EXPECT_EQ(inOctal(rightsOf(QDir(shared).filePath(QStringLiteral("a/b")))), inOctal(0700));
    EXPECT_EQ(inOctal(rightsOf(shared)), inOctal(0755));

    ASSERT_TRUE(setRights(path, 0444));
    const QByteArray bytes = contentHash(path);
    try {
        ModelContext::open(path, modelSchema());
        ADD_FAILURE() << "a read-only store was opened for writing";
    } catch (const StoreError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("read-only"))) << e.message().toStdString();
    }
    EXPECT_EQ(inOctal(rightsOf(path)), inOctal(0400));
    EXPECT_EQ(contentHash(path), bytes);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
}

// A settings file that cannot be read is moved aside and narrowed: a link is moved, its target
// elsewhere left as it was; a folder is moved and stays reachable.
TEST_F(OwnerOnlyTest, ASettingsPathThatIsALinkOrAFolderIsMovedAsideUnchanged)
{
    const QString settings = at(QStringLiteral("tarvelo-defaults.json"));
    {
        SCOPED_TRACE("a link to a file elsewhere");
        // Run as root, a link to the system's user list: nobody else could read it any more.
        const QString target = at(QStringLiteral("passwd"));
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("root:x:0:0:root:/root:/bin/bash\n");
        f.close();
        ASSERT_TRUE(setRights(target, 0644));
        const QByteArray bytes = contentHash(target);
        ASSERT_TRUE(QFile::link(target, settings));
        const Defaults defaults(settings);
        ASSERT_FALSE(defaults.keptAsidePath().isEmpty());
        EXPECT_TRUE(QFileInfo(defaults.keptAsidePath()).isSymLink());
        EXPECT_EQ(inOctal(rightsOf(target)), inOctal(0644));
        EXPECT_EQ(contentHash(target), bytes);
    }
    {
        SCOPED_TRACE("a folder");
        ASSERT_TRUE(QDir().mkdir(settings));
        ASSERT_TRUE(setRights(settings, 0755));
        QFile inside(QDir(settings).filePath(QStringLiteral("note.txt")));
        ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
        inside.write("kept");
        inside.close();
        const Defaults defaults(settings);
        const QString aside = defaults.keptAsidePath();
        ASSERT_FALSE(aside.isEmpty());
        EXPECT_EQ(inOctal(rightsOf(aside)), inOctal(0755));
        QFile moved(QDir(aside).filePath(QStringLiteral("note.txt")));
        ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
        EXPECT_EQ(moved.readAll(), QByteArray("kept"));
    }
}

} // namespace
} // namespace tarvelo::test
