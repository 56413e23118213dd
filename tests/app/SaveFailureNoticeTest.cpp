#include "app/SaveFailureNotice.h"
#include "platform/feedback/FeedbackCenter.h"
#include "model/SpendingRecord.h"
#include "platform/Defaults.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace tarvelo::test {
namespace {

class SaveFailureNoticeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        feedback.setHideDelaysForTesting(10, 10);
        QObject::connect(&feedback, &FeedbackCenter::toastChanged, [this] {
            if (feedback.toastVisible())
                shown << feedback.toastText();
        });
    }
    /// Waits until the toast has hidden again.
    void dismiss() { ASSERT_TRUE(QTest::qWaitFor([this] { return !feedback.toastVisible(); }, 5000)); }

    FeedbackCenter feedback { nullptr };
    SaveFailureNotice notice { feedback };
    QStringList shown;
};

TEST_F(SaveFailureNoticeTest, AFailingAutosaveIsShownOnceUntilASaveSucceeds)
{
    bool failing = true; // before the store: its close saves through the hook, which reads it
    auto store = memoryStore();
    notice.watch(*store);
    store->setFaultHookForTesting([&failing](int, bool commit) { return failing && commit; });
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto spend = [&] { store->insert(SpendingRecord::create({ .title = QStringLiteral("x"), .amount = Decimal(1), .date = now }, now)); };

    spend();
    endTurn();
    EXPECT_EQ(shown, QStringList { QStringLiteral("Не удалось сохранить изменения") });
    dismiss();
    spend(); // fails again: already said
    endTurn();
    EXPECT_EQ(shown.size(), 1);

    failing = false;
    spend();
    endTurn();
    EXPECT_FALSE(store->hasChanges());
    dismiss();
    failing = true;
    spend(); // a new failure after a success is news again
    endTurn();
    EXPECT_EQ(shown.size(), 2);
}

TEST_F(SaveFailureNoticeTest, AFailingSettingsWriteIsShownOnceUntilAWriteSucceeds)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("sub"));
    // A file in the folder's place makes every write fail.
    auto block = [&] {
        QDir(folder).removeRecursively();
        QFile blocker(folder);
        return blocker.open(QIODevice::WriteOnly);
    };
    ASSERT_TRUE(block());
    Defaults defaults(dir.filePath(QStringLiteral("sub/defaults.json")));
    notice.watch(defaults);

    defaults.setBool("a", true);
    endTurn();
    EXPECT_EQ(shown, QStringList { SaveFailureNotice::text() });
    dismiss();
    defaults.setBool("b", true);
    endTurn();
    EXPECT_EQ(shown.size(), 1);

    ASSERT_TRUE(QFile::remove(folder));
    defaults.setBool("c", true);
    endTurn();
    ASSERT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("defaults.json"))));
    dismiss();
    ASSERT_TRUE(block());
    defaults.setBool("d", true);
    endTurn();
    EXPECT_EQ(shown.size(), 2);
}

} // namespace
} // namespace tarvelo::test
