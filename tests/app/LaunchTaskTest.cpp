/*
 * Checks what the launch task does for each mix of connection, sign-in and the cloud sync switch,
 * and when the root view model runs it. The fixture's fakes set the state, a counting callback
 * stands in for the backup writer, and each test compares the outcome with the account's recorded
 * calls and that count.
 */
#include "app/LaunchTask.h"
#include "app/RootViewModel.h"
#include "app/ShellFakes.h"
#include "support/TestSupport.h"
#include "model/settings/AccountSettings.h"

#include <stdexcept>

namespace tarvelo::test {
namespace {

class LaunchTaskTest : public ::testing::Test {
protected:
    ShellWorld world;
    std::unique_ptr<ModelContext> store = memoryStore();
    int backups = 0;

    LaunchTask::Outcome launch(bool failingBackup = false)
    {
        LaunchTask task(world.network, world.account, *world.settings, [this, failingBackup](ModelContext &) {
            // Counted before the throw, so a failed attempt still shows as one backup.
            ++backups;
            if (failingBackup)
                throw std::runtime_error("disk full");
        });
        return task.run(*store);
    }
};

TEST_F(LaunchTaskTest, OfflineNothingRunsWhateverTheSettings)
{
    world.goOffline();
    world.account.signedIn = true;
    // Signed in and switched on, so being offline is all that can hold the task back.
    world.settings->account().setCloudSyncEnabled(true);
    EXPECT_EQ(launch(), LaunchTask::Outcome::nothing);
    EXPECT_TRUE(world.account.calls.isEmpty());
    EXPECT_EQ(backups, 0);
}

TEST_F(LaunchTaskTest, SignedInOnlyPullsEvenWithAutomaticBackupOn)
{
    world.account.signedIn = true;
    world.settings->account().setCloudSyncEnabled(true);
    EXPECT_EQ(launch(), LaunchTask::Outcome::pull);
    EXPECT_EQ(world.account.calls, QStringList { "pull" });
    EXPECT_EQ(backups, 0);
}

TEST_F(LaunchTaskTest, SignedOutWritesTheBackupOnlyWhenSwitchedOn)
{
    EXPECT_EQ(launch(), LaunchTask::Outcome::nothing);
    EXPECT_EQ(backups, 0);
    // The count was 0 after the first launch, so the 1 below comes from the second alone.
    world.settings->account().setCloudSyncEnabled(true);
    EXPECT_EQ(launch(), LaunchTask::Outcome::backup);
    EXPECT_EQ(backups, 1);
    EXPECT_TRUE(world.account.calls.isEmpty());
}

TEST_F(LaunchTaskTest, AFailingBackupIsSwallowed)
{
    world.settings->account().setCloudSyncEnabled(true);
    // An exception escaping the task would end the test here, before any outcome is returned.
    EXPECT_EQ(launch(true), LaunchTask::Outcome::backup);
    EXPECT_EQ(backups, 1);
}

TEST_F(LaunchTaskTest, TheRootRunsItOnlyOnceAFrameIsShown)
{
    world.settings->account().setCloudSyncEnabled(true);
    RootViewModel root(*world.settings,
                       LaunchTask(world.network, world.account, *world.settings, [this](ModelContext &) { ++backups; }));
    root.setProperty("modelContext", QVariant::fromValue<QObject *>(store.get()));
    root.appeared();
    EXPECT_EQ(backups, 0) << "the first picture never waits for the backup";
    root.frameShown();
    EXPECT_EQ(backups, 1);
    // A second frame must leave the count at 1: the task runs once per root, not once per frame.
    root.frameShown();
    EXPECT_EQ(backups, 1);
}

} // namespace
} // namespace tarvelo::test
