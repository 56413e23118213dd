#include "account/AccountWarnings.h"
#include "account/SyncRecoveryFile.h"
#include "platform/SmallFile.h"
#include "support/BlockingCall.h"
#include "support/HugeFile.h"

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

/// The resident set's peak since `resetPeak()`, bytes.
qint64 peakSinceReset()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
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

// AddressSanitizer pads every allocation and holds freed memory back a while, so the resident
// set says little of what the code itself keeps.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVELO_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(TARVELO_ASAN)
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif

// A recovery file may be as large as a snapshot: reading it costs about its own size, not a
// document built of it.
TEST(SyncRecoveryFileTest, ALargeFileIsReadAtAboutItsOwnSize)
{
    QTemporaryDir dir;
    const SyncRecoveryFile recovery(dir.path());
    const QByteArray item = R"({"budgetCategory":"Еда","isPurchased":false,"name":"Молоко","quantity":2},)";
    QByteArray snapshot = R"({"shopping":[)" + item.repeated(800'000);
    snapshot.back() = ']';
    snapshot.append('}');
    ASSERT_TRUE(recovery.write(QStringLiteral("7"), { snapshot, true }));
    const qint64 size = QFileInfo(recovery.path(QStringLiteral("7"))).size();

    ASSERT_TRUE(resetPeak());
    const qint64 before = peakSinceReset();
    const SyncRecovery read = recovery.read(QStringLiteral("7"));
    const qint64 growth = peakSinceReset() - before;
    EXPECT_EQ(read.unpushed->size(), snapshot.size());
    EXPECT_TRUE(read.unrestored);
    std::cout << "reading a " << size / 1048576 << " MiB recovery file grew the resident set by " << growth / 1048576
              << " MiB\n";
    if (!underAddressSanitizer) {
        EXPECT_LT(growth, 2 * size);
    }
}

} // namespace
} // namespace tarvelo
