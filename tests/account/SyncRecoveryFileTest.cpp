#include "account/AccountWarnings.h"
#include "account/SyncRecoveryFile.h"
#include "platform/SmallFile.h"
#include "support/BlockingCall.h"
#include "support/HugeFile.h"
#include "support/ResidentPeak.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <string>


namespace tarvelo {
namespace {

// The local data owed to the server: a file there that cannot be read aborted every start when
// huge and held it for good when a fifo, and the next write replaced or removed it. It is kept
// aside unread, the account starts with nothing owed, and later writes go to a new file.
TEST(SyncRecoveryFileTest, AFileThatCannotBeReadIsKeptAsideAndNeverWrittenOver)
{
    const std::vector<test::UnreadableFile> cases = test::unreadableFiles(R"({"unpushed":{"shopping":[{"na)", "[1]");
    for (const test::UnreadableFile &c : cases) {
        for (const bool removing : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (removing ? ", then nothing owed" : ", then new data owed"));
            QTemporaryDir dir;
            const SyncRecoveryFile recovery(dir.path());
            const QString path = recovery.path(QStringLiteral("7"));
            ASSERT_TRUE(c.make(path));

            test::AccountWarnings warnings;
            const qint64 peakBefore = test::peakResidentBytes();
            // A fifo opened the usual way would hold the test for good: it fails instead.
            const auto read = test::returnsWithin([folder = dir.path()] { return SyncRecoveryFile(folder).read(QStringLiteral("7")); });
            ASSERT_TRUE(read);
            EXPECT_EQ(*read, SyncRecovery {});
            EXPECT_LT(test::peakResidentBytes() - peakBefore, qint64(64) << 20);
            const QStringList aside = QDir(dir.path()).entryList({ QStringLiteral("*.unreadable-*") }, QDir::AllEntries | QDir::System);
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(warnings.naming(aside[0]).size(), 1) << warnings.lines().join(u'\n').toStdString();

            const SyncRecovery owed { QByteArray(R"({"shopping":[{"name":"B"}]})"), false };
            ASSERT_TRUE(recovery.write(QStringLiteral("7"), removing ? SyncRecovery {} : owed));
            EXPECT_EQ(recovery.read(QStringLiteral("7")), removing ? SyncRecovery {} : owed);
            EXPECT_EQ(QDir(dir.path()).entryList({ QStringLiteral("*.unreadable-*") }, QDir::AllEntries | QDir::System), aside);
        }
    }
}

struct KeptBytes {
    const char *name;
    QByteArray snapshot;
    bool unrestored;
};

void PrintTo(const KeptBytes &c, std::ostream *os)
{
    *os << c.name;
}

class KeptAsTheyStand : public ::testing::TestWithParam<KeptBytes> {};

// The file is the snapshot's own bytes with the flag around them: nothing parses them on the
// way in or out, so blanks, escapes and the order of keys come back as they went.
TEST_P(KeptAsTheyStand, TheFileHoldsTheSnapshotsBytesAndGivesThemBack)
{
    QTemporaryDir dir;
    const SyncRecoveryFile recovery(dir.path());
    const SyncRecovery kept { GetParam().snapshot, GetParam().unrestored };
    ASSERT_TRUE(recovery.write(QStringLiteral("7"), kept));
    QFile file(recovery.path(QStringLiteral("7")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), R"({"unpushed":)" + GetParam().snapshot + R"(,"unrestored":)"
                                  + (GetParam().unrestored ? "true" : "false") + "}");
    EXPECT_EQ(recovery.read(QStringLiteral("7")), kept);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeptAsTheyStand,
    ::testing::Values(KeptBytes { "compact", R"({"exportedAt":1,"shopping":[{"name":"Хлеб"}]})", false },
                      KeptBytes { "put_back_owed", R"({"shopping":[{"name":"Сыр"}]})", true },
                      KeptBytes { "blanks_and_escapes", "{ \"shopping\" : [ {\"name\":\"\\u0041\\n\"} ] ,\n \"b\":1.50 }", true },
                      KeptBytes { "keys_unsorted_and_repeated", R"({"z":[],"a":{"unpushed":2},"z":[3]})", false }),
    [](const ::testing::TestParamInfo<KeptBytes> &info) { return std::string(info.param.name); });

// Files written by earlier builds (the object's members in any order, blanks between them) read
// as they did; a member that is no object owes nothing.
TEST(SyncRecoveryFileTest, FilesOfEarlierBuildsReadAsBefore)
{
    struct Case {
        const char *text;
        SyncRecovery expected;
    };
    const Case cases[] = {
        { R"({"unpushed":{"shopping":[]},"unrestored":true})", { QByteArray(R"({"shopping":[]})"), true } },
        { "{\n  \"unrestored\": true,\n  \"unpushed\": {\"a\": 1}\n}\n", { QByteArray(R"({"a": 1})"), true } },
        { R"({"unpushed":{"a":1}})", { QByteArray(R"({"a":1})"), false } },
        { R"({"unpushed":{"a":1},"unrestored":1})", { QByteArray(R"({"a":1})"), false } },
        { R"({"unpushed":[1],"unrestored":true})", {} },
        { R"({"unrestored":true})", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QTemporaryDir dir;
        const SyncRecoveryFile recovery(dir.path());
        QFile file(recovery.path(QStringLiteral("7")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        file.close();
        EXPECT_EQ(recovery.read(QStringLiteral("7")), c.expected);
    }
}

// A recovery file may be as large as a snapshot: writing it holds no second copy of the
// snapshot beside the one it is given, and reading it costs about its own size, not a document
// built of it.
TEST(SyncRecoveryFileTest, ALargeFileIsWrittenAndReadAtAboutItsOwnSize)
{
    QTemporaryDir dir;
    const SyncRecoveryFile recovery(dir.path());
    const QByteArray item = R"({"budgetCategory":"Еда","isPurchased":false,"name":"Молоко","quantity":2},)";
    QByteArray snapshot = R"({"shopping":[)" + item.repeated(800'000);
    snapshot.back() = ']';
    snapshot.append('}');

    ASSERT_TRUE(test::resetResidentPeak());
    const qint64 beforeWrite = test::residentPeakBytes();
    ASSERT_TRUE(recovery.write(QStringLiteral("7"), { snapshot, true }));
    const qint64 writing = test::residentPeakBytes() - beforeWrite;
    const qint64 size = QFileInfo(recovery.path(QStringLiteral("7"))).size();

    ASSERT_TRUE(test::resetResidentPeak());
    const qint64 before = test::residentPeakBytes();
    const SyncRecovery read = recovery.read(QStringLiteral("7"));
    const qint64 growth = test::residentPeakBytes() - before;
    EXPECT_EQ(read.unpushed->size(), snapshot.size());
    EXPECT_TRUE(read.unrestored);
    std::cout << "writing a " << size / 1048576 << " MiB recovery file grew the resident set by " << writing / 1048576
              << " MiB, reading it by " << growth / 1048576 << " MiB\n";
    if (!test::underAddressSanitizer) {
        EXPECT_LT(writing, size / 2);
        EXPECT_LT(growth, 2 * size);
    }
}

} // namespace
} // namespace tarvelo
