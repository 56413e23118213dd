#include "account/AccountWarnings.h"
#include "account/SyncRecoveryFile.h"
#include "platform/SmallFile.h"
#include "support/BlockingCall.h"
#include "support/HugeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>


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

} // namespace
} // namespace tarvelo
