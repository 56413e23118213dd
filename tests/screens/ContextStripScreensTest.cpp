#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "model/settings/LookSettings.h"

#include <QQuickItem>
#include <QTest>

#include <optional>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

/// The scene box of an item.
QRectF sceneBox(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

/// The nearest item above `item` made by the QML type `type`.
QQuickItem *ancestorOfType(QQuickItem *item, const char *type)
{
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem())
        if (QString::fromLatin1(up->metaObject()->className()).startsWith(QLatin1String(type) + u'_'))
            return up;
    return nullptr;
}

// With months shown one under another, the calendar's column takes the calendar tab's whole
// height (less its margin) in every context with a month calendar, and the strip grows into it
// rather than stopping at its 200 px floor.
TEST(ContextStripTest, FillsTheCalendarTab)
{
    for (const ColorSchemeOption scheme : { ColorSchemeOption::light, ColorSchemeOption::dark }) {
        for (const AppContextID context : { AppContextID::notes, AppContextID::work, AppContextID::cycle,
                                            AppContextID::intimate, AppContextID::milestones, AppContextID::mood }) {
            const std::string where = (rawValue(context) + u' ' + rawValue(scheme)).toStdString();
            ScreenHarness harness;
            harness.settings().look().setColorSchemeOption(scheme);
            harness.settings().look().setActiveContextID(context);
            harness.settings().look().setCalendarVerticalScroll(true, context);
            QQuickItem *root = harness.show(QStringLiteral("App/RootView.qml"));
            ASSERT_NE(root, nullptr) << harness.warningText();
            ScreenHarness::objectProperty(ScreenHarness::objectProperty(root, "content"), "model")
                ->setProperty("selectedTab", QStringLiteral("calendar"));
            harness.settle();
            harness.render(QStringLiteral("context-strip-%1-%2").arg(rawValue(context), rawValue(scheme)));

            QQuickItem *strip = harness.named(QStringLiteral("stripList"));
            ASSERT_NE(strip, nullptr) << where;
            ASSERT_TRUE(strip->isVisible()) << where;
            QQuickItem *calendar = ancestorOfType(strip, "ContextMonthCalendar");
            QQuickItem *tab = ancestorOfType(strip, "ContextTabScroll");
            ASSERT_NE(calendar, nullptr) << where;
            ASSERT_NE(tab, nullptr) << where;
            EXPECT_NEAR(sceneBox(calendar->parentItem()).bottom(), sceneBox(tab).bottom() - 16, 1) << where;
            EXPECT_GT(strip->height(), 300) << where;
            EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
        }
    }
}

// The work context active, in the scheme, with every tab it can turn off turned off.
void leaveWorkWithOnlyTheProfile(LookSettings &look, ColorSchemeOption scheme)
{
    look.setColorSchemeOption(scheme);
    look.setActiveContextID(AppContextID::work);
    for (const AppTab tab : look.visibleTabs(AppContextID::work))
        look.setTab(tab, false, AppContextID::work);
}

// A context left with only "Профиль" shows its settings tab with the context strip above it,
// and a tap on another context's chip leaves it.
TEST(ContextStripTest, AContextWithOnlyTheProfileTabKeepsAWayOut)
{
    for (const ColorSchemeOption scheme : { ColorSchemeOption::light, ColorSchemeOption::dark }) {
        const std::string where = rawValue(scheme).toStdString();
        ScreenHarness harness;
        LookSettings &look = harness.settings().look();
        leaveWorkWithOnlyTheProfile(look, scheme);
        ASSERT_EQ(look.visibleTabs(AppContextID::work), QList<AppTab> { AppTab::settings }) << where;
        QQuickItem *root = harness.show(QStringLiteral("App/RootView.qml"));
        ASSERT_NE(root, nullptr) << harness.warningText();
        QObject *shell = ScreenHarness::objectProperty(ScreenHarness::objectProperty(root, "content"), "model");
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(shell->property("selectedTab").toString(), QStringLiteral("settings")) << where;
        harness.render(QStringLiteral("context-only-profile-%1").arg(rawValue(scheme)));

        QQuickItem *bar = harness.named(QStringLiteral("contextSwitcherBar"));
        ASSERT_NE(bar, nullptr) << where << ": no context strip on the only tab";
        EXPECT_TRUE(harness.inWindow(bar)) << where;
        // The chip of a neighbouring context, as the strip shows it around the active one.
        std::optional<AppContextID> other;
        for (const AppContextID context : look.contextOrder())
            if (context != AppContextID::work && !other
                && harness.inWindow(harness.named(QStringLiteral("chip-") + rawValue(context))))
                other = context;
        ASSERT_TRUE(other.has_value()) << where << ": no other context's chip in sight";
        harness.tap(harness.named(QStringLiteral("chip-") + rawValue(*other)));
        harness.settle();
        EXPECT_EQ(look.activeContextID(), *other) << where;
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
    }
}

// Turning a tab back on from the context's only tab keeps the strip while the user stays there:
// the switch stays under the pointer (the strip went and the page jumped 54 px up under it).
TEST(ContextStripTest, TurningATabBackOnKeepsThePageInPlace)
{
    for (const ColorSchemeOption scheme : { ColorSchemeOption::light, ColorSchemeOption::dark }) {
        const std::string where = rawValue(scheme).toStdString();
        ScreenHarness harness;
        LookSettings &look = harness.settings().look();
        leaveWorkWithOnlyTheProfile(look, scheme);
        QQuickItem *root = harness.show(QStringLiteral("App/RootView.qml"));
        ASSERT_NE(root, nullptr) << harness.warningText();
        // Профиль → Настройки → Календари → Работа → Вкладки.
        for (const char *link : { "settingsLink", "link-CalendarsListSettingsView.qml", "calendar-work", "link-tabs" }) {
            const QString name = QString::fromLatin1(link);
            ASSERT_TRUE(QTest::qWaitFor([&] { return harness.named(name) != nullptr; })) << where << ": " << link;
            harness.tap(harness.named(name));
            harness.settle();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return harness.named(QStringLiteral("switch-home")) != nullptr; })) << where;
        QQuickItem *toggle = harness.named(QStringLiteral("switch-home"));
        ASSERT_NE(toggle, nullptr) << where;
        const QRectF before = sceneBox(toggle);
        harness.tap(toggle);
        harness.settle();
        ASSERT_TRUE(look.visibleTabs(AppContextID::work).contains(AppTab::home)) << where;
        harness.render(QStringLiteral("context-tab-back-on-%1").arg(rawValue(scheme)));
        QQuickItem *bar = harness.named(QStringLiteral("contextSwitcherBar"));
        EXPECT_TRUE(bar && harness.inWindow(bar)) << where << ": the strip went away";
        toggle = harness.named(QStringLiteral("switch-home"));
        ASSERT_NE(toggle, nullptr) << where;
        EXPECT_EQ(sceneBox(toggle), before) << where << ": the switch moved under the pointer";
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
    }
}

} // namespace
} // namespace tarvelo::test
