/*
 * Drives the sign-in screens with taps, as a user would, and checks the texts, sheets and saved
 * accounts that follow. LoopbackAccount joins the two sides: it builds the account service over
 * the harness's settings and a local server and publishes it as the shared service. Each test
 * therefore creates the harness first, marks the session inactive, builds the account with the
 * saved entries it needs, and then shows a screen. The parameterised tests run once in the light
 * and once in the dark scheme; the scripted run goes a single time from the welcome screen to the
 * shell.
 */
#include "account/SecretStore.h"
#include "account/VeltAuthService.h"
#include "account/VeltAuthSheetModel.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/network/NetworkMonitor.h"
#include "screens/ScreenHarness.h"
#include "support/LoopbackAccountServer.h"
#include "support/MemorySecretStore.h"
#include "support/TestSupport.h"
#include "ui/theme/Theme.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/LookSettings.h"

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tarvelo::test {
namespace {

/// The app's account service against a loopback server with the account "7" (Анна Петрова),
/// over the harness's settings; installed as the shared one while it lives.
struct LoopbackAccount {
    // Members are built in this order and destroyed in reverse: the service, declared last, goes
    // before the defaults, network, secrets and clock it was given, and the defaults go before the
    // directory that holds their file.
    LoopbackAccountServer server;
    QTemporaryDir dir;
    Defaults defaults { QDir(dir.path()).filePath(QStringLiteral("account-defaults.json")) };
    NetworkMonitor network { nullptr };
    MemorySecretStore secrets;
    // Starts at 20:00 UTC and moves when save() sets it, so the times do not depend on the day the
    // test runs.
    FixedClock clock { QDateTime(QDate(2026, 3, 10), QTime(20, 0), Qt::UTC) };
    std::unique_ptr<VeltAuthService> service;

    // The settings come from the caller's harness, which has to outlive this object. That is why
    // the tests declare the harness first.
    explicit LoopbackAccount(AppSettingsStore &settings)
    {
        // The same id and token are used when a test saves account 7, so the saved entry matches
        // what the server holds. Account 8 is not registered here and exists just in the saved
        // list.
        server.addAccount({ QStringLiteral("7"), QStringLiteral("tok-7"), QStringLiteral("anna@example.org"),
                            QStringLiteral("Анна"), QStringLiteral("Петрова"), {}, {} });
        // The endpoints are built from the loopback server's own origin, which ties the service to
        // this server.
        service = std::make_unique<VeltAuthService>(defaults, settings, network, secrets, clock,
                                                    VeltEndpoints::at(server.origin()));
        // Hands over a plain pointer; the unique_ptr keeps ownership, so the shared pointer has to
        // be cleared before the service goes.
        AccountService::setShared(service.get());
    }
    // A destructor's body runs before the members are destroyed, so the shared pointer is reset
    // while the service still exists.
    ~LoopbackAccount() { AccountService::setShared(nullptr); }
    LoopbackAccount(const LoopbackAccount &) = delete;
    LoopbackAccount &operator=(const LoopbackAccount &) = delete;

    /// Saves an account as an earlier sign-in on this device would have, a minute after the last.
    void save(const QString &id, const QString &name, const QString &email, const QString &token)
    {
        // The clock moves before the write: from 20:00 the first save happens at 20:01 and the
        // second at 20:02, so no two saves share a moment.
        clock.set(clock.now().addSecs(60));
        service->accountStore().upsert(id, token, name, email, std::nullopt);
    }
};

class SignInScreensTest : public ::testing::TestWithParam<ColorSchemeOption> {
protected:
    // The theme object is shared by the whole process, so a dark run has to put it back to light
    // for the tests that follow. TearDown runs after the test body has returned and its harness is
    // gone.
    void TearDown() override { Theme::shared()->setDark(false); }

    // Serves as the ending of the render names, which keeps the light and dark pictures of one
    // screen apart.
    [[nodiscard]] QString scheme() const { return rawValue(GetParam()); }
    void applyScheme(ScreenHarness &harness) const
    {
        // The scheme goes both to the stored setting and to the shared theme, so the two agree
        // before a screen is shown.
        harness.settings().look().setColorSchemeOption(GetParam());
        Theme::shared()->setDark(GetParam() == ColorSchemeOption::dark);
    }
};

// The welcome screen, the sheet on the picker (a current account, one without e-mail), the
// removal question and the empty picker of a switch, in the scheme, without a QML warning.
TEST_P(SignInScreensTest, WelcomePickerAndRemovalRenderWithoutWarnings)
{
    ScreenHarness harness;
    applyScheme(harness);
    // Set before the account service is built over these settings, so the service starts out with
    // no active session.
    harness.settings().account().setVeltSessionActive(false);
    LoopbackAccount account(harness.settings());
    // The empty e-mail is the point of this entry: its row is later expected to show "VeltID #8"
    // where the other row shows an address.
    account.save(QStringLiteral("8"), QStringLiteral("Борис"), QString(), QStringLiteral("tok-8"));
    account.save(QStringLiteral("7"), QStringLiteral("Анна Петрова"), QStringLiteral("anna@example.org"),
                 QStringLiteral("tok-7"));
    // Makes 7 the current account, which decides which of the two rows carries the badge checked
    // below.
    account.service->setUserID(QStringLiteral("7"));

    ASSERT_NE(harness.showInline("import Tarvelo.Account\nWelcomeView {}"), nullptr) << harness.warningText();
    ASSERT_NE(harness.textItem(QStringLiteral("Деньги по плану — без сюрпризов")), nullptr);
    ASSERT_NE(harness.textItem(QStringLiteral("Продолжить без входа")), nullptr);
    harness.render(QStringLiteral("welcome-") + scheme());

    harness.tapText(QStringLiteral("Войти с VeltID"));
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("signInSheet"), true));
    harness.settle();
    EXPECT_NE(harness.textItem(QStringLiteral("Вход")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Выберите аккаунт")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("VeltID #8")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("anna@example.org")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Войти в другой аккаунт")), nullptr);
    QQuickItem *current = harness.named(QStringLiteral("savedAccount-7"));
    QQuickItem *other = harness.named(QStringLiteral("savedAccount-8"));
    ASSERT_NE(current, nullptr);
    ASSERT_NE(other, nullptr);
    // The search is limited to one row. A search of the whole window would find the badge of
    // account 7 whichever row was meant.
    EXPECT_NE(harness.named(current, QStringLiteral("currentBadge")), nullptr);
    EXPECT_EQ(harness.named(other, QStringLiteral("currentBadge")), nullptr);
    harness.render(QStringLiteral("signin-picker-") + scheme());

    // The question is asked twice: cancelled first, when both accounts must remain, then
    // confirmed, when the count drops from 2 to 1 and the row disappears.
    harness.tap(harness.named(other, QStringLiteral("removeAccount")));
    harness.settle();
    EXPECT_NE(harness.textItem(QStringLiteral("Удалить аккаунт из списка?")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Борис больше не будет в быстром выборе. Данные в облаке не удаляются.")),
              nullptr);
    harness.render(QStringLiteral("signin-remove-") + scheme());
    harness.tapText(QStringLiteral("Отмена"));
    harness.settle();
    EXPECT_EQ(account.service->accountStore().accounts().size(), 2);
    // Uses the row found before the question, so cancelling must leave that item alive.
    harness.tap(harness.named(other, QStringLiteral("removeAccount")));
    harness.tapText(QStringLiteral("Удалить"));
    harness.settle();
    EXPECT_EQ(account.service->accountStore().accounts().size(), 1);
    EXPECT_EQ(harness.named(QStringLiteral("savedAccount-8")), nullptr);

    harness.tapText(QStringLiteral("Готово"));
    // Closing takes some turns of the event loop, so the test waits until the sheet can no longer
    // be found by name before it shows another screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !harness.named(QStringLiteral("signInSheet")); }));

    // From the account sheet: a switch with nothing saved stays on the empty picker.
    account.service->accountStore().remove(QStringLiteral("7"));
    // The last saved account has just been removed, so the list is empty here. The sheet sits
    // inside a plain Item and carries an objectName, by which it is found, opened and waited for.
    QQuickItem *host = harness.showInline("import QtQuick\nimport Tarvelo.Account\n"
                                          "Item { VeltAuthWebView { objectName: \"switchSheet\"; "
                                          "flow: VeltAuthFlow.SwitchAccount } }");
    ASSERT_NE(host, nullptr) << harness.warningText();
    // This host has no button that leads to the sheet, so its open method is called by name.
    QMetaObject::invokeMethod(ScreenHarness::find(host, QStringLiteral("switchSheet")), "open");
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("switchSheet"), true));
    harness.settle();
    EXPECT_NE(harness.textItem(QStringLiteral("Сменить аккаунт")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Сохранённых аккаунтов пока нет")), nullptr);
    harness.render(QStringLiteral("signin-switch-empty-") + scheme());
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
}

// Where the web engine cannot start, "Войти с VeltID" raises "Вход недоступен" over the
// welcome screen instead of ending the app, and "OK" leaves the user there.
TEST_P(SignInScreensTest, AWebEngineThatCannotStartRaisesTheAlert)
{
    // Declared first, so it is in place before the harness and any screen are built, and it is
    // destroyed after them.
    const WebEngineMissing noEngine;
    ScreenHarness harness;
    applyScheme(harness);
    harness.settings().account().setVeltSessionActive(false);
    // No account is saved this time, so there is no entry to pick and the tap leads towards the
    // web page that cannot start.
    LoopbackAccount account(harness.settings());
    ASSERT_NE(harness.showInline("import Tarvelo.Account\nWelcomeView {}"), nullptr) << harness.warningText();

    harness.tapText(QStringLiteral("Войти с VeltID"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.textItem(QStringLiteral("Вход недоступен")) != nullptr; }))
        << harness.warningText();
    // The expected text is taken from the labels object, so a change of wording there needs no
    // change here.
    EXPECT_NE(harness.textItem(VeltAuthSheetLabels().webUnavailableMessage), nullptr);
    harness.render(QStringLiteral("signin-web-unavailable-") + scheme());
    harness.tapText(QStringLiteral("OK"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !harness.named(QStringLiteral("signInSheet")); }));
    EXPECT_NE(harness.textItem(QStringLiteral("Продолжить без входа")), nullptr);
    // The one line in the log says why; nothing else went wrong.
    ASSERT_EQ(harness.warnings().size(), 1) << harness.warningText();
    // The size assertion above stops the test on an empty list, so first() has an element to
    // return.
    EXPECT_TRUE(harness.warnings().first().startsWith(QStringLiteral("The sign-in page cannot be shown")));
}

// The scheme's raw value becomes the end of the test name. GoogleTest requires such endings to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Schemes, SignInScreensTest, ::testing::Values(ColorSchemeOption::light, ColorSchemeOption::dark),
                         [](const auto &info) { return rawValue(info.param).toStdString(); });

// A returning user whose account is saved on this device: "Войти с VeltID", the account, and
// after the switch against the server the welcome screen makes way for the shell.
TEST(SignInScriptedRunTest, AReturningUserPicksTheirSavedAccountAndReachesTheShell)
{
    ScreenHarness harness;
    harness.settings().account().setVeltSessionActive(false);
    LoopbackAccount account(harness.settings());
    account.save(QStringLiteral("7"), QStringLiteral("Анна Петрова"), QStringLiteral("anna@example.org"),
                 QStringLiteral("tok-7"));

    QQuickItem *root = harness.show(QStringLiteral("App/RootView.qml"));
    ASSERT_NE(root, nullptr) << harness.warningText();
    // The type of the root's content object tells which screen is up; the same property is read
    // again after the switch.
    ASSERT_TRUE(ScreenHarness::isOfType(ScreenHarness::objectProperty(root, "content"), "WelcomeView"));
    harness.tapText(QStringLiteral("Войти с VeltID"));
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("signInSheet"), true));
    harness.tapText(QStringLiteral("Анна Петрова"));

    // The property is read afresh on each poll, because the content object is replaced when the
    // shell takes over. The wait allows up to 5000 ms for the exchange with the server.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ScreenHarness::isOfType(ScreenHarness::objectProperty(root, "content"), "ContentView"); },
                                5000))
        << harness.warningText();
    harness.settle();
    EXPECT_TRUE(account.service->isSignedIn());
    EXPECT_EQ(account.service->userID(), QStringLiteral("7"));
    // The id and the session flag are checked in the settings as well as in the service, since the
    // sign-in has to reach both.
    EXPECT_EQ(harness.settings().account().userID(), QStringLiteral("7"));
    EXPECT_TRUE(harness.settings().account().veltSessionActive());
    harness.render(QStringLiteral("signin-returning-user-shell"));
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
}

} // namespace
} // namespace tarvelo::test
