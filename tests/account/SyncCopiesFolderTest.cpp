#include "account/AccountWarnings.h"
#include "account/SyncCopies.h"
#include "account/SyncWorld.h"
#include "support/HugeFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <sys/stat.h>

namespace tarvelo {
namespace {

using test::AccountWarnings;

/// Every entry under `folder`, by its path there, with its bytes (a folder's are empty).
std::map<QString, QByteArray> folderContent(const QString &folder)
{
    std::map<QString, QByteArray> content;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        content[QDir(folder).relativeFilePath(path)] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    return content;
}

bool isPlainFolder(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QByteArray shoppingSnapshot(const char *name)
{
    return R"({"version":1,"shopping":[{"name":")" + QByteArray(name) + R"("}]})";
}

/// A data folder, and a folder elsewhere that already holds copies of its own: a list and a
/// copy's file under the names the app uses.
class CopiesFolder : public ::testing::Test {
protected:
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("data"));
    const QString copiesFolder = data + QStringLiteral("/tarvelo-sync-copies");
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    const QDateTime at = QDateTime(QDate(2026, 3, 10), QTime(20, 0), Qt::UTC);

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(data));
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        writeElsewhere(QStringLiteral("tarvelo-sync-copies.json"),
                       R"({"copies":[{"id":"1","keptAt":"2026-03-01T10:00:00.000Z","account":"9","reason":"parked",)"
                       R"("records":1,"bytes":52}],"dropped":0})");
        writeElsewhere(QStringLiteral("tarvelo-sync-copy-1.json"), shoppingSnapshot("чужое"));
    }

    void writeElsewhere(const QString &name, const QByteArray &bytes) const
    {
        QFile file(QDir(elsewhere).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    /// What was kept aside in the data folder in the copies folder's place.
    [[nodiscard]] QStringList keptAside() const
    {
        return QDir(data).entryList({ QStringLiteral("tarvelo-sync-copies.unreadable-*") },
                                    QDir::AllEntries | QDir::System | QDir::Hidden);
    }
};

// Whatever stands at the copies folder's path when the app starts, unless it is a plain
// folder, is kept aside as it is, and the copies go into a folder of the app's own: a link's
// folder elsewhere is neither listed, written nor emptied.
TEST_F(CopiesFolder, AnythingButAPlainFolderIsKeptAsideAndTheCopiesStayInTheDataFolder)
{
    struct Case {
        const char *name;
        std::function<bool()> make;
        bool link;
    };
    const Case cases[] = {
        { "a link to a folder elsewhere", [this] { return QFile::link(elsewhere, copiesFolder); },
          true },
        { "a link to nothing",
          [this] { return QFile::link(root.filePath(QStringLiteral("gone")), copiesFolder); },
          true },
        { "a file",
          [this] {
              QFile file(copiesFolder);
              return file.open(QIODevice::WriteOnly) && file.write("not a folder") > 0;
          },
          false },
        { "a fifo", [this] { return test::makeFifo(copiesFolder); }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.make());
        const std::map<QString, QByteArray> before = folderContent(elsewhere);
        AccountWarnings warnings;

        SyncCopies copies(copiesFolder);
        EXPECT_TRUE(copies.list().isEmpty());
        const std::optional<SyncCopy> kept
            = copies.add(QStringLiteral("7"), SyncCopy::Reason::Replaced, shoppingSnapshot("своё"), at);
        ASSERT_TRUE(kept);

        EXPECT_TRUE(isPlainFolder(copiesFolder));
        EXPECT_EQ(copies.read(kept->id), shoppingSnapshot("своё"));
        EXPECT_EQ(SyncCopies(copiesFolder).list(), copies.list());
        EXPECT_EQ(folderContent(elsewhere), before);
        const QStringList aside = keptAside();
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(QFileInfo(QDir(data).filePath(aside[0])).isSymLink(), c.link);
        EXPECT_EQ(warnings.naming(aside[0]).size(), 1) << warnings.lines().join(u'\n').toStdString();

        ASSERT_TRUE(QDir(copiesFolder).removeRecursively());
        ASSERT_TRUE(QFile::remove(QDir(data).filePath(aside[0])));
    }
}

// A link put in the folder's place while the app runs is found at the next use, whichever it
// is: a copy is read, removed and kept in a folder of the app's own, and the files of the
// same names in the folder the link leads to stay as they are.
TEST_F(CopiesFolder, ALinkPutInItsPlaceWhileTheAppRunsIsNeverGoneThrough)
{
    SyncCopies copies(copiesFolder);
    ASSERT_TRUE(copies.add(QStringLiteral("7"), SyncCopy::Reason::Replaced, shoppingSnapshot("A"), at));
    const QString id = copies.list()[0].id;
    writeElsewhere(QStringLiteral("tarvelo-sync-copy-%1.json").arg(id), shoppingSnapshot("чужое"));
    const std::map<QString, QByteArray> before = folderContent(elsewhere);
    int moved = 0;
    const auto linkInstead = [&] {
        if (isPlainFolder(copiesFolder)) {
            ASSERT_TRUE(QDir().rename(copiesFolder, root.filePath(QStringLiteral("moved-%1").arg(++moved))));
        }
        ASSERT_TRUE(QFile::link(elsewhere, copiesFolder));
    };

    linkInstead();
    EXPECT_NE(copies.read(id), shoppingSnapshot("чужое"));
    linkInstead();
    EXPECT_TRUE(copies.remove(id));
    linkInstead();
    EXPECT_TRUE(copies.add(QStringLiteral("7"), SyncCopy::Reason::Replaced, shoppingSnapshot("B"), at.addSecs(60)));

    EXPECT_EQ(folderContent(elsewhere), before);
    EXPECT_TRUE(isPlainFolder(copiesFolder));
    ASSERT_EQ(copies.list().size(), 1);
    EXPECT_EQ(copies.read(copies.list()[0].id), shoppingSnapshot("B"));
    EXPECT_EQ(keptAside().size(), 3);
}

// The household's data replaced by a pull is kept in the data folder, whatever was put in the
// copies folder's place since the app started.
TEST(CopiesFolderSync, AConflictKeepsTheReplacedDataInTheDataFolder)
{
    test::LoopbackAccountServer server;
    server.addAccount(test::syncAccount(QStringLiteral("7")));
    FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(20, 0), Qt::UTC));
    test::Device device(server, QStringLiteral("7"), clock);
    QTemporaryDir elsewhere;
    const QString folder = device.sync().copies().folder();
    ASSERT_FALSE(QFileInfo::exists(folder));
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder));

    test::addItem(*device.store, QStringLiteral("Хлеб"), clock);
    server.setSnapshot(QStringLiteral("7"), 1, test::snapshotOf({ QStringLiteral("Сыр") }, clock));
    EXPECT_FALSE(device.pull(false));

    EXPECT_EQ(device.names(), QStringList { QStringLiteral("Сыр") });
    EXPECT_EQ(test::keptNames(device.sync(), QStringLiteral("7")), QStringList { QStringLiteral("Хлеб") });
    EXPECT_TRUE(isPlainFolder(folder));
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden));
}

} // namespace
} // namespace tarvelo
