/*
 * Follows the permission model through one session on top of a real center: the prompt appears and
 * is allowed, then the settings page turns the decision off again. The model keeps no decision of
 * its own in this path; what it is told shows up in the center and, after a restart, in the
 * center's file.
 */
#include "notifications/NotificationPermissionModel.h"
#include "notifications/NotificationsFixture.h"

#include <QSignalSpy>

namespace tarvelo::test {
namespace {

class PermissionModelTest : public CenterTest {};

TEST_P(PermissionModelTest, ThePromptAnswersAndThePageSwitchesTheDecision)
{
    auto center = openCenter();
    NotificationPermissionModel model(*center);
    QSignalSpy changed(&model, &NotificationPermissionModel::changed);
    EXPECT_FALSE(model.promptVisible());
    EXPECT_EQ(model.statusText(), QStringLiteral("Разрешение ещё не запрашивалось."));

    bool granted = false;
    // The prompt is visible as soon as the call returns, without a turn of the event loop.
    center->requestAuthorization([&](bool answer) { granted = answer; });
    EXPECT_TRUE(model.promptVisible());
    EXPECT_EQ(NotificationPermissionModel::promptTitle(), QStringLiteral("«Tarvelo» хочет присылать уведомления"));
    EXPECT_EQ(NotificationPermissionModel::allowText(), QStringLiteral("Разрешить"));
    EXPECT_EQ(NotificationPermissionModel::denyText(), QStringLiteral("Не разрешать"));
    model.allow();
    EXPECT_TRUE(granted);
    EXPECT_FALSE(model.promptVisible());
    EXPECT_TRUE(model.allowed());

    model.openSystemSettings();
    EXPECT_TRUE(model.pageVisible());
    model.setAllowed(false);
    EXPECT_FALSE(model.allowed());
    EXPECT_EQ(center->authorizationStatus(), NotificationAuthorization::denied);
    EXPECT_EQ(model.statusText(), QStringLiteral("Напоминания не показываются."));
    model.closePage();
    EXPECT_FALSE(model.pageVisible());
    // Five steps change what is shown: prompt opened, prompt answered, page opened, decision
    // switched, page closed. More signals than that are accepted.
    EXPECT_GE(changed.count(), 5);

    // The decision stays with the centre's file.
    center.reset();
    // No flush() is called here, so the decision must have reached the file by the time the center
    // was destroyed.
    EXPECT_EQ(openCenter()->authorizationStatus(), NotificationAuthorization::denied);
}

INSTANTIATE_TEST_SUITE_P(Zones, PermissionModelTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
