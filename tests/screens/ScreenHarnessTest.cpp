/*
 * Shows the app's root view and single kit or frame components in an offscreen window and checks
 * what lands there: the right QML file, visible items, layout and an empty list of QML warnings.
 * Each test builds its own ScreenHarness and puts any settings in before show(), then reads the
 * loaded objects through their QObject properties. A table of routes drives the widest test, with
 * one run per context, tab and look. FeedbackCenter and Theme are shared by the whole process, so
 * their state is not tied to one harness by itself.
 */
#include "app/ScreenRoutes.h"
#include "app/UnreadSettingsNotice.h"
#include "screens/ScreenHarness.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/LookSettings.h"
#include "platform/feedback/FeedbackCenter.h"
#include "ui/theme/Theme.h"

#include <QQmlContext>
#include <QQmlExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

// One run of the route test. `width` comes last and has a default, so { context, tab, scheme }
// makes a route of the usual width and a fourth value overrides it.
struct Route {
    AppContextID context;
    AppTab tab;
    ColorSchemeOption scheme;
    int width = 390; ///< of the window
};

/// The narrowest phone the app fits: the window is not made narrower.
constexpr int narrowWidth = 320;

/// Every context and tab in both schemes, and once more in light on the narrowest phone (the
/// scheme changes no place or size).
std::vector<Route> everyRoute()
{
    // The result holds three routes per context and tab: light, dark and narrow. With 8 contexts
    // and 4 tabs, say, that would be 64 + 32 = 96 runs.
    std::vector<Route> routes;
    for (ColorSchemeOption scheme : { ColorSchemeOption::light, ColorSchemeOption::dark })
        for (AppContextID context : allAppContexts)
            for (AppTab tab : allAppTabs)
                routes.push_back({ context, tab, scheme });
    for (AppContextID context : allAppContexts)
        for (AppTab tab : allAppTabs)
            routes.push_back({ context, tab, ColorSchemeOption::light, narrowWidth });
    return routes;
}

// Serves as the PNG name and, with its hyphens replaced, as the test name, so it must differ for
// each route. Without the prefixes the light, dark and narrow runs of one tab would share a name,
// which GoogleTest rejects. Work and plan give work-plan, dark-work-plan and narrow-work-plan.
QString routeName(const Route &route)
{
    QString name = rawValue(route.context) + QLatin1Char('-') + rawValue(route.tab);
    if (route.scheme == ColorSchemeOption::dark)
        name.prepend(QStringLiteral("dark-"));
    if (route.width == narrowWidth)
        name.prepend(QStringLiteral("narrow-"));
    return name;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Route's namespace; a
// failure then names the route instead of dumping its bytes.
void PrintTo(const Route &route, std::ostream *os)
{
    *os << routeName(route).toStdString();
}

// The URL of the QML file whose context the object belongs to. Null, or an object without a QML
// context, gives an empty URL.
QUrl sourceOf(QObject *object)
{
    const QQmlContext *context = object ? QQmlEngine::contextForObject(object) : nullptr;
    return context ? context->baseUrl() : QUrl();
}

class EveryRouteTest : public ::testing::TestWithParam<Route> {};

// Every context and tab, shown in the whole shell as the user would reach it, on a phone of
// the usual width and on the narrowest.
TEST_P(EveryRouteTest, LoadsWithoutWarningsAndRenders)
{
    const Route route = GetParam();
    ScreenHarness harness;
    // Resized before show(), so that the screen is laid out at this width from its first frame.
    harness.window()->resize(route.width, harness.window()->height());
    harness.settings().look().setActiveContextID(route.context);
    harness.settings().look().setColorSchemeOption(route.scheme);
    QQuickItem *root = harness.show(QStringLiteral("App/RootView.qml"));
    ASSERT_NE(root, nullptr) << harness.warnings().join('\n').toStdString();
    QObject *shell = ScreenHarness::objectProperty(root, "content");
    ASSERT_NE(shell, nullptr);
    QObject *model = ScreenHarness::objectProperty(shell, "model");
    // The context is chosen in the settings before loading, the tab only now on the live shell, by
    // its raw string. settle() must follow, because the router's screen is read right after.
    model->setProperty("selectedTab", rawValue(route.tab));
    harness.settle();

    QObject *router = ScreenHarness::objectProperty(shell, "router");
    QObject *screen = ScreenHarness::objectProperty(router, "screen");
    ASSERT_NE(screen, nullptr) << harness.warnings().join('\n').toStdString();
    EXPECT_EQ(sourceOf(screen), ScreenRoutes::screen(route.context, route.tab));
    // When the route leads to the shared context frame, the file check above cannot tell one
    // context from another, so the view inside the frame is checked as well.
    if (ScreenRoutes::screen(route.context, route.tab) == ScreenRoutes::contextFrame()) {
        QObject *view = ScreenHarness::objectProperty(screen, "view");
        ASSERT_NE(view, nullptr) << harness.warnings().join('\n').toStdString();
        EXPECT_EQ(sourceOf(view), ScreenRoutes::contextView(route.context));
    }

    // The active context's chip shows whole, however far along the row it sits (the settings
    // tab has no row of chips).
    if (route.tab != AppTab::settings) {
        EXPECT_TRUE(harness.inWindow(harness.named(QStringLiteral("chip-") + rawValue(route.context))));
    }

    // render() also fails the test on layout faults, so the narrow routes check the layout too.
    // The warnings are checked after it so that those raised while drawing count.
    const QImage image = harness.render(routeName(route));
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryRouteTest, ::testing::ValuesIn(everyRoute()),
                         [](const ::testing::TestParamInfo<Route> &info) {
                             // GoogleTest allows only letters, digits and underscores in a
                             // parameter's name: dark-work-plan becomes dark_work_plan, while the
                             // PNG keeps its hyphens.
                             return routeName(info.param).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
                         });

// A toast of one test (the mood newcomer's "Момент сохранён") is not on the next test's screen
// in the same process.
TEST(HarnessStartTest, NoToastOfTheTestBefore)
{
    {
        // The inner scope ends this harness before the next one is built, as between two tests;
        // both messages go to the FeedbackCenter that the two harnesses share.
        ScreenHarness before;
        FeedbackCenter::shared()->showInAppNotification(QStringLiteral("Настроение"), QString());
        FeedbackCenter::shared()->showToast(QStringLiteral("Момент сохранён"));
    }
    ScreenHarness harness;
    EXPECT_FALSE(FeedbackCenter::shared()->toastVisible());
    EXPECT_FALSE(FeedbackCenter::shared()->notificationVisible());
    ASSERT_NE(harness.show(QStringLiteral("App/RootView.qml")), nullptr) << harness.warningText();
    EXPECT_EQ(harness.textItem(QStringLiteral("Момент сохранён")), nullptr);
}

TEST(WelcomeScreenTest, ShowsUntilPassedThenTheShell)
{
    ScreenHarness harness;
    // Without an active session the root view loads the welcome screen into `content` instead of
    // the shell.
    harness.settings().account().setVeltSessionActive(false);
    QQuickItem *root = harness.show(QStringLiteral("App/RootView.qml"));
    ASSERT_NE(root, nullptr) << harness.warnings().join('\n').toStdString();
    QObject *welcome = ScreenHarness::objectProperty(root, "content");
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(ScreenHarness::isOfType(welcome, "WelcomeView")) << welcome->metaObject()->className();
    harness.render(QStringLiteral("welcome"));

    QMetaObject::invokeMethod(ScreenHarness::objectProperty(welcome, "model"), "continueWithoutAccount");
    harness.settle();
    EXPECT_TRUE(harness.settings().account().veltSessionActive());
    // `content` is read again because the root has swapped its object; the `welcome` pointer must
    // not be used from here on.
    QObject *shell = ScreenHarness::objectProperty(root, "content");
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(ScreenHarness::isOfType(shell, "ContentView")) << shell->metaObject()->className();
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join('\n').toStdString();
}

// A settings file that could not be read brings the user back to the welcome screen: the
// notice of it shows there over the screen, in both schemes.
TEST(WelcomeScreenTest, ShowsTheNoticeOfUnreadSettingsInBothSchemes)
{
    for (const ColorSchemeOption scheme : { ColorSchemeOption::light, ColorSchemeOption::dark }) {
        SCOPED_TRACE(rawValue(scheme).toStdString());
        ScreenHarness harness;
        harness.useScheme(scheme);
        harness.settings().account().setVeltSessionActive(false);
        QQuickItem *root = harness.show(QStringLiteral("App/RootView.qml"));
        ASSERT_NE(root, nullptr) << harness.warningText();
        // The notice is posted by hand with the real title and body; no settings file is damaged
        // for it.
        FeedbackCenter::shared()->showInAppNotification(UnreadSettingsNotice::title(), UnreadSettingsNotice::body());
        QTest::qWait(300); // the card slides in
        QQuickItem *title = harness.textItem(UnreadSettingsNotice::title());
        ASSERT_NE(title, nullptr);
        // Measured in scene coordinates and only after the slide. The whole rectangle has to fit
        // the 390 by 844 window, so a title still at y = -10 would fail.
        const QRectF shown = title->mapRectToScene(title->boundingRect());
        EXPECT_TRUE(QRectF(0, 0, 390, 844).contains(shown)) << shown.y();
        EXPECT_NE(harness.textItem(UnreadSettingsNotice::body()), nullptr);
        harness.render(QStringLiteral("welcome-unread-settings-") + rawValue(scheme));
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
    }
    // useScheme() leaves the shared theme in the loop's last scheme, dark, so it is put back to
    // light for the tests that follow.
    Theme::shared()->setDark(false);
}

TEST(DarkScreensTest, TheShellRendersInTheDarkScheme)
{
    ScreenHarness harness;
    harness.settings().look().setColorSchemeOption(ColorSchemeOption::dark);
    ASSERT_NE(harness.show(QStringLiteral("App/RootView.qml")), nullptr);
    harness.render(QStringLiteral("dark-finance-home"));
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join('\n').toStdString();
}

// Uses findChild() rather than the harness's named(), which sees only visible items: the tests
// need to tell a hidden button from a missing one. A null root gives null.
QQuickItem *plusButton(QQuickItem *root)
{
    return root ? root->findChild<QQuickItem *>(QStringLiteral("plusButton")) : nullptr;
}

TEST(TitleRowTest, ThePlusButtonNeedsBothTheWishAndAnAction)
{
    ScreenHarness harness;
    QQuickItem *noAction = harness.show(QStringLiteral("Kit/TarveloTitleRow.qml"),
                                        { { "title", QStringLiteral("План") }, { "showsPlus", true } });
    ASSERT_NE(plusButton(noAction), nullptr);
    EXPECT_FALSE(plusButton(noAction)->isVisible());

    // The frame hands its action only with the button wished for: milestones home has both.
    QQuickItem *frame = harness.show(QStringLiteral("App/ContextModeScreen.qml"),
                                     { { "context", QStringLiteral("milestones") }, { "tab", QStringLiteral("home") } });
    ASSERT_NE(plusButton(frame), nullptr);
    EXPECT_TRUE(plusButton(frame)->isVisible());
    // Raises the button's signal directly, so neither its position nor a mouse event plays a part.
    QMetaObject::invokeMethod(plusButton(frame), "clicked");
    // The milestones view answers at once: the request is back to false and its editor is open.
    harness.settle();
    EXPECT_FALSE(ScreenHarness::objectProperty(frame, "frame")->property("addRequested").toBool());
    EXPECT_NE(frame->findChild<QObject *>(QStringLiteral("importantDateSheet")), nullptr);
    harness.render(QStringLiteral("frame-milestones-home"));

    QQuickItem *none = harness.show(QStringLiteral("App/ContextModeScreen.qml"),
                                    { { "context", QStringLiteral("work") }, { "tab", QStringLiteral("plan") } });
    EXPECT_FALSE(plusButton(none)->isVisible());
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join('\n').toStdString();
}

TEST(TitleRowTest, AnActionWithoutTheWishShowsNoButton)
{
    ScreenHarness harness;
    QQuickItem *row = harness.show(QStringLiteral("Kit/TarveloTitleRow.qml"), { { "title", QStringLiteral("План") } });
    ASSERT_NE(row, nullptr);
    // The function is assigned by a QML expression. With the row as scope object and its own
    // context, the bare name plusAction resolves to the row's property.
    QQmlExpression(qmlContext(row), row, QStringLiteral("plusAction = function() {}")).evaluate();
    harness.settle();
    EXPECT_FALSE(plusButton(row)->isVisible());
    // Adding the wish to the action already set must reveal the button on the living row, not just
    // at creation.
    QQmlExpression(qmlContext(row), row, QStringLiteral("showsPlus = true")).evaluate();
    harness.settle();
    EXPECT_TRUE(plusButton(row)->isVisible());
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join('\n').toStdString();
}

} // namespace
} // namespace tarvelo::test
