#include "AuthWebWorld.h"

#include "account/VeltAuthService.h"
#include "account/VeltAuthSheetModel.h"
#include "account/web/AuthWebProfile.h"
#include "model/ModelSchema.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/ColorSchemeOption.h"
#include "model/settings/LookSettings.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/network/NetworkMonitor.h"
#include "platform/store/ModelContext.h"
#include "screens/LayoutCheck.h"
#include "support/MemorySecretStore.h"
#include "support/QuietServices.h"
#include "ui/theme/Theme.h"

#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// The QML type an object was declared as ("WelcomeView" for WelcomeView_QMLTYPE_12).
bool isOfType(QObject *object, const char *type)
{
    return object
        && QString::fromLatin1(object->metaObject()->className()).startsWith(QLatin1String(type) + QLatin1Char('_'));
}

/// The item named `name` in the visual tree below `item` (list rows are not QObject children).
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : walkedChildItems(item))
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

QObject *contentOf(QQuickItem *root)
{
    return root ? root->property("content").value<QObject *>() : nullptr;
}

/// The app's root over a settings store, an account service against the world's loopback
/// server and a scratch store, in the world's window.
struct SignInApp {
    QuietServices quiet;
    QTemporaryDir dir;
    Defaults defaults { QDir(dir.path()).filePath(QStringLiteral("defaults.json")) };
    AppSettingsStore settings { defaults };
    NetworkMonitor network { nullptr };
    MemorySecretStore secrets;
    FixedClock clock { QDateTime(QDate(2026, 3, 10), QTime(20, 0), Qt::UTC) };
    std::unique_ptr<VeltAuthService> account;
    std::unique_ptr<ModelContext> store = ModelContext::openInMemory(modelSchema());
    std::unique_ptr<QObject> object;
    QQuickItem *root = nullptr;

    /// Signs in at `origin`, by default the world's loopback server.
    explicit SignInApp(AuthWebWorld &world, const QUrl &origin = {})
    {
        AppSettingsStore::setShared(&settings);
        account = std::make_unique<VeltAuthService>(defaults, settings, network, secrets, clock,
                                                    VeltEndpoints::at(origin.isValid() ? origin : world.server.origin()));
        AccountService::setShared(account.get());
    }
    ~SignInApp()
    {
        object.reset();
        AccountService::setShared(nullptr);
        AppSettingsStore::setShared(nullptr);
    }
    SignInApp(const SignInApp &) = delete;
    SignInApp &operator=(const SignInApp &) = delete;

    /// Shows the root view; true once it shows the welcome screen.
    bool show(AuthWebWorld &world)
    {
        QQmlComponent component(&world.engine(), QUrl(QStringLiteral("qrc:/Tarvelo/App/RootView.qml")));
        object.reset(component.createWithInitialProperties(
            { { QStringLiteral("modelContext"), QVariant::fromValue<QObject *>(store.get()) } }));
        root = qobject_cast<QQuickItem *>(object.get());
        if (!root) {
            ADD_FAILURE() << component.errorString().toStdString();
            return false;
        }
        root->setParentItem(world.window().contentItem());
        root->setSize(world.window().size());
        return spinUntil([&] { return isOfType(contentOf(root), "WelcomeView"); });
    }
    [[nodiscard]] bool showsShell() const { return isOfType(contentOf(root), "ContentView"); }
};

/// The visible text item showing exactly `text` below `item`; null when there is none.
QQuickItem *visibleText(QQuickItem *item, const QString &text)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->inherits("QQuickText") && item->property("text").toString() == text)
        return item;
    for (QQuickItem *child : walkedChildItems(item))
        if (QQuickItem *found = visibleText(child, text))
            return found;
    return nullptr;
}

} // namespace

// A new user on a new device: "Войти с VeltID", the maker's page (on the loopback server)
// signs them in, and the welcome screen makes way for the shell, signed in.
TEST(SignInWebRun, ANewUserSignsInThroughTheWebPageAndReachesTheShell)
{
    AuthWebWorld world;
    world.server.addAccount({ QStringLiteral("7"), QStringLiteral("tok-7"), QStringLiteral("anna@example.org"),
                              QStringLiteral("Анна"), QStringLiteral("Петрова"), {}, {} });
    world.server.signInAs(QStringLiteral("7"));
    SignInApp app(world);
    ASSERT_TRUE(app.show(world)) << world.warnings().join(u'\n').toStdString();

    QMetaObject::invokeMethod(contentOf(app.root)->findChild<QObject *>(QStringLiteral("signInWithVeltID")), "clicked");

    ASSERT_TRUE(spinUntil([&] { return app.showsShell(); }, 30000)) << world.warnings().join(u'\n').toStdString();
    EXPECT_GE(world.hits(QStringLiteral("/auth")), 1);
    EXPECT_TRUE(app.account->isSignedIn());
    EXPECT_EQ(app.account->userID(), QStringLiteral("7"));
    EXPECT_EQ(app.settings.account().userID(), QStringLiteral("7"));
    EXPECT_TRUE(app.account->accountStore().account(QStringLiteral("7")));
    spinFor(300);
    EXPECT_TRUE(world.warnings().isEmpty()) << world.warnings().join(u'\n').toStdString();
}

// A saved account whose session the server no longer accepts: the switch fails with the
// alert, the sheet shows the web page, and signing in there brings the user to the shell.
TEST(SignInWebRun, AFailedSwitchShowsTheAlertAndThePageWhichThenSignsIn)
{
    AuthWebWorld world;
    world.server.addAccount({ QStringLiteral("7"), QStringLiteral("tok-7"), QStringLiteral("anna@example.org"),
                              QStringLiteral("Анна"), QStringLiteral("Петрова"), {}, {} });
    world.server.signInAs(QStringLiteral("7"));
    SignInApp app(world);
    app.account->accountStore().upsert(QStringLiteral("7"), QStringLiteral("revoked"), QStringLiteral("Анна Петрова"),
                                       QStringLiteral("anna@example.org"), std::nullopt);
    ASSERT_TRUE(app.show(world)) << world.warnings().join(u'\n').toStdString();

    QObject *welcome = contentOf(app.root);
    QMetaObject::invokeMethod(welcome->findChild<QObject *>(QStringLiteral("signInWithVeltID")), "clicked");
    auto *sheet = welcome->findChild<QObject *>(QStringLiteral("signInSheet"));
    ASSERT_NE(sheet, nullptr);
    auto *model = qobject_cast<VeltAuthSheetModel *>(sheet->property("model").value<QObject *>());
    ASSERT_NE(model, nullptr);
    QStringList alerts;
    QList<VeltAuthSheetModel::Step> steps;
    QObject::connect(model, &VeltAuthSheetModel::changed, [&] {
        if (model->showsError() && !alerts.contains(model->errorMessage()))
            alerts << model->errorMessage();
        if (steps.isEmpty() || steps.last() != model->step())
            steps << model->step();
    });
    QQuickItem *windowContent = world.window().contentItem();
    ASSERT_TRUE(spinUntil([&] { return findItem(windowContent, QStringLiteral("savedAccount-7")); }));
    QMetaObject::invokeMethod(findItem(findItem(windowContent, QStringLiteral("savedAccount-7")),
                                       QStringLiteral("selectAccount")),
                              "clicked");

    ASSERT_TRUE(spinUntil([&] { return app.showsShell(); }, 30000)) << world.warnings().join(u'\n').toStdString();
    EXPECT_EQ(alerts, QStringList { QStringLiteral("Нужен вход в VeltID") });
    EXPECT_TRUE(steps.contains(VeltAuthSheetModel::WebLogin));
    EXPECT_GE(world.hits(QStringLiteral("/auth")), 1);
    EXPECT_TRUE(app.account->isSignedIn());
    EXPECT_EQ(app.account->authToken(), QStringLiteral("tok-7"));
    spinFor(300);
    EXPECT_TRUE(world.warnings().isEmpty()) << world.warnings().join(u'\n').toStdString();
}

// A first sign-in while the sign-in page cannot be reached: the sheet covers the engine's
// error page with "Нет соединения" in the scheme's own colours, and "Повторить" loads the page
// once it answers again.
class SignInWithoutConnection : public ::testing::TestWithParam<ColorSchemeOption> {
protected:
    void TearDown() override { Theme::shared()->setDark(false); }
};

TEST_P(SignInWithoutConnection, ShowsItsOwnPageAndRetryLoadsTheSignInPage)
{
    const QString scheme = rawValue(GetParam());
    AuthWebWorld world;
    ComebackServer signInServer;
    AuthWebProfile::setRules(AuthWebRules(QStringLiteral("corvath.test"), signInServer.origin()));
    SignInApp app(world, signInServer.origin());
    app.settings.look().setColorSchemeOption(GetParam());
    Theme::shared()->setDark(GetParam() == ColorSchemeOption::dark);
    ASSERT_TRUE(app.show(world)) << world.warnings().join(u'\n').toStdString();

    QMetaObject::invokeMethod(contentOf(app.root)->findChild<QObject *>(QStringLiteral("signInWithVeltID")), "clicked");
    QQuickItem *windowContent = world.window().contentItem();
    ASSERT_TRUE(world.waitForBrowser());
    QQuickItem *page = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        page = findItem(windowContent, QStringLiteral("connectionErrorPage"));
        return page && page->isVisible();
    })) << world.warnings().join(u'\n').toStdString();
    EXPECT_TRUE(visibleText(windowContent, QStringLiteral("Нет соединения")));
    EXPECT_TRUE(visibleText(windowContent, VeltAuthSheetLabels().connectionMessage));

    spinFor(600); // the sheet's opening has run its course
    const QImage image = world.window().grabWindow();
    const QDir output(QStringLiteral(TARVELO_TEST_OUTPUT_DIR "/screens"));
    output.mkpath(QStringLiteral("."));
    image.save(output.filePath(QStringLiteral("signin-no-connection-%1.png").arg(scheme)));
    EXPECT_EQ(layoutProblems(world.window(), image), QStringList());
    // Drawn in the scheme's background, not on the engine's white page.
    const qreal ratio = image.devicePixelRatio();
    const QPoint corner = (page->mapToScene(QPointF(8, 8)) * ratio).toPoint();
    EXPECT_EQ(image.pixelColor(corner).rgb(), Theme::shared()->screenBackground().rgb());

    // The page answers again: "Повторить" loads it and the sheet's own page goes.
    ASSERT_TRUE(signInServer.listen());
    EXPECT_EQ(signInServer.answered(), 0);
    QMetaObject::invokeMethod(findItem(windowContent, QStringLiteral("retryWebPage")), "clicked");
    EXPECT_TRUE(spinUntil([&] { return signInServer.answered() > 0 && !page->isVisible(); }));
    EXPECT_TRUE(visibleText(windowContent, QStringLiteral("Новый аккаунт")));
    spinFor(300);
    EXPECT_TRUE(world.warnings().isEmpty()) << world.warnings().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Schemes, SignInWithoutConnection,
                         ::testing::Values(ColorSchemeOption::light, ColorSchemeOption::dark),
                         [](const auto &info) { return rawValue(info.param).toStdString(); });
