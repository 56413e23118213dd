#include "SettingsTestSupport.h"

#include "support/TestSupport.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace tarvelo::test {
namespace {

using SettingsQmlTest = SettingsFixture;

TEST_F(SettingsQmlTest, QmlSeesTheSharedStore)
{
    AppSettingsStore &s = start();
    AppSettingsStore::setShared(&s);
    s.setRoundMoney(true);
    s.setAccentPreset(AccentPreset::ocean);
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Tarvelo.Core
            QtObject {
                property bool round: AppSettingsStore.roundMoney
                property string accent: AppSettingsStore.accentPreset
                property color accentColor: AppSettingsStore.accentColor
                property string firstContext: AppSettingsStore.contextOrder[0]
                property var noUser: AppSettingsStore.userName
                property string workTabs: AppSettingsStore.contextTabOrders["work"].join(",")
                Component.onCompleted: AppSettingsStore.colorSchemeOption = "dark"
            })",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        ASSERT_TRUE(object) << component.errorString().toStdString();
        EXPECT_TRUE(object->property("round").toBool());
        EXPECT_EQ(object->property("accent").toString(), QStringLiteral("ocean"));
        EXPECT_EQ(object->property("accentColor").value<QColor>(), accentColor(AccentPreset::ocean));
        EXPECT_EQ(object->property("firstContext").toString(), QStringLiteral("finance"));
        EXPECT_FALSE(object->property("noUser").isValid() && !object->property("noUser").isNull());
        EXPECT_EQ(object->property("workTabs").toString(), QStringLiteral("home,calendar,plan,overview,settings"));
        EXPECT_EQ(s.colorSchemeOption(), ColorSchemeOption::dark);
        s.setRoundMoney(false);
        EXPECT_FALSE(object->property("round").toBool());
    }
    AppSettingsStore::setShared(nullptr);
}

} // namespace
} // namespace tarvelo::test
