/*
 * Loads a small QML object on top of the settings store and checks both directions: its bindings
 * read values through the store's nested settings objects, and its assignment reaches the C++
 * side.
 */
#include "SettingsTestSupport.h"

#include "model/settings/FinanceSettings.h"
#include "model/settings/LookSettings.h"
#include "support/TestSupport.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace tarvelo::test {
namespace {

using SettingsQmlTest = SettingsFixture;

TEST_F(SettingsQmlTest, QmlSeesTheSharedStore)
{
    AppSettingsStore &s = start();
    // The QML name AppSettingsStore stands for the shared store, so it is set before the engine
    // exists.
    AppSettingsStore::setShared(&s);
    s.finance().setRoundMoney(true);
    s.look().setAccentPreset(AccentPreset::ocean);
    {
        // The inner block destroys the object, the component and the engine before the shared
        // store is cleared below.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Tarvelo.Core
            QtObject {
                property bool round: AppSettingsStore.finance.roundMoney
                property string accent: AppSettingsStore.look.accentPreset
                property color accentColor: AppSettingsStore.look.accentColor
                property string firstContext: AppSettingsStore.look.contextOrder[0]
                property var noUser: AppSettingsStore.account.userName
                property string workTabs: AppSettingsStore.look.contextTabOrders["work"].join(",")
                Component.onCompleted: AppSettingsStore.look.colorSchemeOption = "dark"
            })",
                          QUrl());
        // Component.onCompleted runs inside create(), so the dark colour scheme is already set
        // when the checks begin.
        std::unique_ptr<QObject> object(component.create());
        ASSERT_TRUE(object) << component.errorString().toStdString();
        EXPECT_TRUE(object->property("round").toBool());
        EXPECT_EQ(object->property("accent").toString(), QStringLiteral("ocean"));
        EXPECT_EQ(object->property("accentColor").value<QColor>(), accentColor(AccentPreset::ocean));
        EXPECT_EQ(object->property("firstContext").toString(), QStringLiteral("finance"));
        // An absent name may reach QML as undefined or as null, and either passes.
        EXPECT_FALSE(object->property("noUser").isValid() && !object->property("noUser").isNull());
        EXPECT_EQ(object->property("workTabs").toString(), QStringLiteral("home,calendar,plan,overview,settings"));
        EXPECT_EQ(s.look().colorSchemeOption(), ColorSchemeOption::dark);
        s.finance().setRoundMoney(false);
        // The binding follows just because the setter notifies; without the signal it would keep
        // the old value.
        EXPECT_FALSE(object->property("round").toBool());
    }
    AppSettingsStore::setShared(nullptr);
}

} // namespace
} // namespace tarvelo::test
