/*
 * Drives the sign-in sheet model, its account picker and the welcome model through user flows
 * against a loopback account server, with test doubles for cookie cleaning and the notification
 * prompt. A test prepares the stored state, builds a sheet on the shared services, calls
 * appeared() where the opening matters, and waits for deferred work before reading results. Both
 * sides are then checked: what the sheet shows (step, title, alerts, page key) and what the
 * service, settings and cookie cleaner recorded. Behaviour that varies by case is laid out in
 * parameter tables, so a new case is usually one more row.
 */
#include "account/SignInWorld.h"
#include "account/VeltAuthSheetModel.h"
#include "account/WelcomeViewModel.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/NotificationSettings.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

namespace tarvelo {
namespace {

using test::SignInWorld;
using Reply = test::LoopbackAccountServer::ScriptedReply;
using namespace std::chrono_literals;

using test::mePath;

/// A page with a history, as the sheet's back button sees a web view through AuthWebNavigation.
class PageHistory : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canGoBack MEMBER canGoBack)
public:
    // Exposed without a NOTIFY signal, so changing it tells nobody; SheetBack sets it before
    // attaching the page and then calls refresh().
    bool canGoBack = false;
    // Lets SheetBack tell a step back inside the page from a closed sheet or a return to the
    // picker.
    int backSteps = 0;
    Q_INVOKABLE void goBack() { ++backSteps; }
};

// GoogleTest builds a new fixture for each test, so accounts, settings and call counters don't
// carry over from one test to the next.
class SignInSheet : public ::testing::Test {
protected:
    // Sheets are built on services taken from here. Tests hold them as locals, so they are
    // destroyed before this member.
    SignInWorld w;

    // Sets the flow but leaves appeared() to the caller, so a test can still save accounts, attach
    // spies or note the page ID before the opening logic runs.
    std::unique_ptr<VeltAuthSheetModel> makeSheet(VeltAuthFlow::Value flow = VeltAuthFlow::Login)
    {
        auto sheet = std::make_unique<VeltAuthSheetModel>(w.services());
        sheet->setFlow(flow);
        return sheet;
    }
    /// Runs deferred work until the sheet is idle.
    static bool settle(const VeltAuthSheetModel &sheet)
    {
        // busy() covers both clearing cookies and connecting, and is already true when the call
        // that starts the work returns, so waiting right after such a call does not end early.
        return test::waitUntil([&] { return !sheet.busy(); });
    }
};

// --- Appearing ---

struct Opening {
    // Used in failure output and as the test name's suffix, so it must be unique within the table
    // and hold only ASCII letters, digits and underscores.
    const char *name;
    VeltAuthFlow::Value flow;
    bool savedAccount;
    // The step expected once deferred work is done, not the one right after appeared().
    VeltAuthSheetModel::Step step;
    const char *title;
    bool clearsCookies; ///< "Готовим вход…" while the cookies go, before the page
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const Opening &c, std::ostream *os)
{
    *os << c.name;
}

// Joins the shared fixture with the parameter interface, which lets a TEST_P body use w and
// makeSheet() next to GetParam().
class SheetOpening : public SignInSheet, public ::testing::WithParamInterface<Opening> {};

TEST_P(SheetOpening, StartsOnTheRightStepWithItsTitle)
{
    const Opening &c = GetParam();
    // The account must be stored before appeared(), because that is where the login flow picks its
    // first step.
    if (c.savedAccount)
        w.saveAccount(QStringLiteral("7"), QStringLiteral("Анна"), QStringLiteral("anna@example.org"));
    auto sheet = makeSheet(c.flow);
    // Taken before appeared(), as the ID is expected to be replaced there even when the sheet
    // lands on the picker.
    const QString firstPage = sheet->webLoginSessionID();
    sheet->appeared();
    // These checks must run before settle(): the clearing state exists only until the deferred
    // work has run.
    if (c.clearsCookies) {
        EXPECT_TRUE(sheet->isPreparingWebLogin());
        EXPECT_TRUE(sheet->busy());
        EXPECT_EQ(sheet->progressText(), QStringLiteral("Готовим вход…"));
    }
    ASSERT_TRUE(settle(*sheet));
    EXPECT_EQ(sheet->step(), c.step);
    EXPECT_EQ(sheet->title(), QString::fromUtf8(c.title));
    // For login_without_accounts the count is 1. The three rows that open on the picker leave
    // cookies alone, so it stays 0.
    EXPECT_EQ(w.cleaner.calls, c.clearsCookies ? 1 : 0);
    EXPECT_NE(sheet->webLoginSessionID(), firstPage); // every opening is a fresh page
    // The key is empty exactly when the picker is showing, so a page gets a key only on the web
    // step.
    EXPECT_EQ(sheet->webStepKey().isEmpty(), c.step == VeltAuthSheetModel::Picker);
    EXPECT_EQ(sheet->picker()->isEmpty(), !c.savedAccount);
}

// The login flow depends on stored accounts: none leads to the page, one leads to the picker. The
// switch flow opens the picker in both cases, even when it has no rows to offer.
INSTANTIATE_TEST_SUITE_P(
    Table, SheetOpening,
    ::testing::Values(
        Opening { "login_without_accounts", VeltAuthFlow::Login, false, VeltAuthSheetModel::WebLogin, "Новый аккаунт", true },
        Opening { "login_with_accounts", VeltAuthFlow::Login, true, VeltAuthSheetModel::Picker, "Вход", false },
        Opening { "switch_without_accounts", VeltAuthFlow::SwitchAccount, false, VeltAuthSheetModel::Picker,
                  "Сменить аккаунт", false },
        Opening { "switch_with_accounts", VeltAuthFlow::SwitchAccount, true, VeltAuthSheetModel::Picker,
                  "Сменить аккаунт", false }),
    [](const ::testing::TestParamInfo<Opening> &info) { return std::string(info.param.name); });

// No appeared() here: the texts and the page address must be available from a sheet that has just
// been built.
TEST_F(SignInSheet, FixedTextsAreTheSheetsOwn)
{
    auto sheet = makeSheet();
    EXPECT_EQ(sheet->labels().back, QStringLiteral("Назад"));
    EXPECT_EQ(sheet->labels().done, QStringLiteral("Готово"));
    EXPECT_EQ(sheet->labels().alertTitle, QStringLiteral("Не удалось войти"));
    EXPECT_EQ(sheet->labels().connectionTitle, QStringLiteral("Нет соединения"));
    EXPECT_EQ(sheet->labels().retry, QStringLiteral("Повторить"));
    // The connecting text is also what an idle sheet returns; the cookie text takes its place
    // while clearing runs.
    EXPECT_EQ(sheet->progressText(), QStringLiteral("Подключаем VeltID…"));
    const VeltAccountPickerLabels picker;
    EXPECT_EQ(picker.heading, QStringLiteral("Выберите аккаунт"));
    EXPECT_EQ(picker.empty, QStringLiteral("Сохранённых аккаунтов пока нет"));
    EXPECT_EQ(picker.addAccount, QStringLiteral("Войти в другой аккаунт"));
    // The page of the service's own endpoints (here the loopback server's).
    EXPECT_EQ(sheet->signInPageURL().host(), w.service->client().endpoints().signInHost);
    EXPECT_EQ(sheet->signInPageURL().path(), QStringLiteral("/auth"));
    // Compared as one string, so the order of the two parameters counts as well as their values.
    EXPECT_EQ(sheet->signInPageURL().query(), QStringLiteral("for=tarvelo&logout=1"));
    EXPECT_EQ(VeltEndpoints::production().signInPageURL().scheme(), QStringLiteral("https"));
}

TEST_F(SignInSheet, AnotherAccountClearsCookiesThenShowsAFreshPageWithANewHistory)
{
    w.saveAccount(QStringLiteral("7"), QStringLiteral("Анна"), QStringLiteral("anna@example.org"));
    auto sheet = makeSheet();
    // With a saved account the sheet opens on the picker without clearing cookies, so the single
    // cleaner call counted below belongs to addAccount() alone.
    sheet->appeared();
    ASSERT_TRUE(settle(*sheet));
    // Kept only to compare with the later pointer. A new history means that back steps from an
    // earlier page cannot leak into the new one.
    AuthWebNavigation *firstHistory = sheet->webNavigation();
    const QString firstPage = sheet->webLoginSessionID();
    sheet->picker()->addAccount();
    EXPECT_EQ(sheet->progressText(), QStringLiteral("Готовим вход…"));
    EXPECT_EQ(sheet->step(), VeltAuthSheetModel::Picker); // the page waits for the cookies
    ASSERT_TRUE(settle(*sheet));
    EXPECT_EQ(w.cleaner.calls, 1);
    EXPECT_EQ(sheet->step(), VeltAuthSheetModel::WebLogin);
    EXPECT_EQ(sheet->title(), QStringLiteral("Новый аккаунт"));
    EXPECT_NE(sheet->webLoginSessionID(), firstPage);
    // On the web step the key is the session ID itself, so a new ID also gives the view a new key.
    EXPECT_EQ(sheet->webStepKey(), sheet->webLoginSessionID());
    EXPECT_NE(sheet->webNavigation(), firstHistory);
}

// --- The picker's rows ---

TEST_F(SignInSheet, PickerRowsNewestFirstWithTheirSecondLineAndTheCurrentBadge)
{
    // Saved first, so it ends up in row 1 below the account saved after it. Its empty address
    // makes the second line fall back to the ID, giving "VeltID #8".
    w.saveAccount(QStringLiteral("8"), QStringLiteral("Борис"), QString());
    w.saveAccount(QStringLiteral("7"), QStringLiteral("Анна"), QStringLiteral("anna@example.org"));
    auto sheet = makeSheet();
    SavedAccountListModel &rows = *sheet->picker()->accounts();
    // Watches the model until the end of the test, so the updates caused by the later sign-in are
    // checked for consistency too.
    QAbstractItemModelTester tester(&rows);
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.row(0).key, QStringLiteral("7"));
    EXPECT_EQ(rows.row(0).detailText, QStringLiteral("anna@example.org"));
    EXPECT_EQ(rows.row(1).displayName, QStringLiteral("Борис"));
    EXPECT_EQ(rows.row(1).detailText, QStringLiteral("VeltID #8"));
    // Nobody signed in: no badge.
    EXPECT_FALSE(rows.row(0).isCurrent);
    EXPECT_FALSE(rows.row(1).isCurrent);

    // Signs in through the service, not the sheet, after the rows were built: the badge has to
    // follow the account state live and move to row 1, whose key is 8.
    test::AccountWorld::signIn(*w.service, QStringLiteral("8"));
    EXPECT_FALSE(rows.row(0).isCurrent);
    EXPECT_TRUE(rows.row(1).isCurrent);
    EXPECT_EQ(sheet->picker()->labels().current, QStringLiteral("Текущий"));
}

// --- Removal ---

TEST_F(SignInSheet, RemovalAsksFirstAndCancelKeepsTheAccount)
{
    w.saveAccount(QStringLiteral("7"), QStringLiteral("Анна"), QStringLiteral("anna@example.org"));
    auto sheet = makeSheet();
    VeltAccountPickerModel &picker = *sheet->picker();
    // Only opens the question, and the account is still listed after cancelling. The message is
    // built from the name of the account asked about.
    picker.askToRemove(QStringLiteral("7"));
    EXPECT_TRUE(picker.confirmingRemoval());
    EXPECT_EQ(picker.labels().removalTitle, QStringLiteral("Удалить аккаунт из списка?"));
    EXPECT_EQ(picker.removalMessage(),
              QStringLiteral("Анна больше не будет в быстром выборе. Данные в облаке не удаляются."));
    picker.cancelRemoval();
    EXPECT_FALSE(picker.confirmingRemoval());
    EXPECT_EQ(picker.accounts()->count(), 1);
}

struct Removal {
    const char *name;
    bool signedInAsRemoved; ///< the removed account is the signed-in one
};

void PrintTo(const Removal &c, std::ostream *os)
{
    *os << c.name;
}

class SheetRemoval : public SignInSheet, public ::testing::WithParamInterface<Removal> {};

// The removed account is 7 in both cases; what changes is who is signed in. Removing the signed-in
// account must also sign out and clear cookies, while removing another must leave the session as
// it was.
TEST_P(SheetRemoval, RemovesAndSignsOutOnlyOfTheCurrentAccount)
{
    w.saveAccount(QStringLiteral("8"), QStringLiteral("Борис"), QString());
    w.saveAccount(QStringLiteral("7"), QStringLiteral("Анна"), QStringLiteral("anna@example.org"));
    test::AccountWorld::signIn(*w.service, GetParam().signedInAsRemoved ? QStringLiteral("7") : QStringLiteral("8"));
    auto sheet = makeSheet(VeltAuthFlow::SwitchAccount);
    sheet->appeared();
    QSignalSpy closing(sheet.get(), &VeltAuthSheetModel::closeRequested);
    sheet->picker()->askToRemove(QStringLiteral("7"));
    // The dialog closes before it reports the choice.
    sheet->picker()->cancelRemoval();
    // The key is passed in again because cancelRemoval() has already ended the pending question,
    // so the model can't be expected to remember which account was meant.
    sheet->picker()->confirmRemoval(QStringLiteral("7"));
    // Stops the test on a wrong count, since reading row 0 makes sense only if a row is left.
    ASSERT_EQ(sheet->picker()->accounts()->count(), 1);
    EXPECT_EQ(sheet->picker()->accounts()->row(0).key, QStringLiteral("8"));
    // The account must be gone from the store as well, not just from the visible rows.
    EXPECT_FALSE(w.service->accountStore().account(QStringLiteral("7")));
    if (GetParam().signedInAsRemoved) {
        // Cookies are cleared in deferred work, so the call has to be waited for and not read at
        // once.
        ASSERT_TRUE(test::waitUntil([&] { return w.cleaner.calls == 1; }));
        EXPECT_FALSE(w.service->isSignedIn());
        EXPECT_FALSE(w.service->userID());
    } else {
        // There is no event to wait for when nothing should happen. Two turns of the event loop
        // give a wrongly queued clearing the chance to run before the count is read.
        test::endTurn();
        test::endTurn();
        EXPECT_EQ(w.cleaner.calls, 0);
        EXPECT_EQ(w.service->userID(), QStringLiteral("8"));
    }
    // In both cases the sheet stays open on the picker, even when the removal signed the user out.
    EXPECT_EQ(sheet->step(), VeltAuthSheetModel::Picker);
    EXPECT_EQ(closing.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SheetRemoval,
                         ::testing::Values(Removal { "signed_in_account", true }, Removal { "another_account", false }),
                         [](const ::testing::TestParamInfo<Removal> &info) { return std::string(info.param.name); });

// --- Switch and sign-in ---

TEST_F(SignInSheet, SwitchToASavedAccountSignsInThenClosesAndCompletes)
{
    // Marks the permission as already asked. Otherwise the first sign-in would stop at the prompt,
    // which nobody answers here, and completed would not arrive.
    w.settings().notifications().setNotificationsPermissionAsked(true);
    w.saveAccount(QStringLiteral("7"), QStringLiteral("Анна"), QStringLiteral("anna@example.org"));
    auto sheet = makeSheet();
    sheet->appeared();
    // One list fed by both signals records their relative order, which two separate spies would
    // not show.
    QStringList order;
    QObject::connect(sheet.get(), &VeltAuthSheetModel::closeRequested, [&] { order << QStringLiteral("close"); });
    QObject::connect(sheet.get(), &VeltAuthSheetModel::completed, [&] { order << QStringLiteral("completed"); });
    sheet->picker()->select(QStringLiteral("7"));
    // Read without waiting: connecting must be visible as soon as the row is chosen.
    EXPECT_TRUE(sheet->isConnecting());
    EXPECT_EQ(sheet->progressText(), QStringLiteral("Подключаем VeltID…"));
    ASSERT_TRUE(test::waitUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (QStringList { QStringLiteral("close"), QStringLiteral("completed") }));
    EXPECT_TRUE(w.service->isSignedIn());
    EXPECT_EQ(w.service->userID(), QStringLiteral("7"));
    EXPECT_TRUE(w.settings().account().veltSessionActive());
    EXPECT_FALSE(sheet->isConnecting());
    EXPECT_FALSE(sheet->showsError());
}

TEST_F(SignInSheet, FailedSwitchShowsTheAlertAndTheSamePageWithoutClearingCookies)
{
    // The last argument takes the place of a working token such as "tok-7" and makes the switch
    // fail. SheetWithoutEngine uses the same value for its failing row.
    w.saveAccount(QStringLiteral("7"), QStringLiteral("Анна"), QStringLiteral("anna@example.org"),
                  QStringLiteral("revoked"));
    auto sheet = makeSheet();
    sheet->appeared();
    // Read after appeared(), which replaces the ID. From here the page and its history must stay
    // the same through the failed switch.
    const QString page = sheet->webLoginSessionID();
    AuthWebNavigation *history = sheet->webNavigation();
    QSignalSpy closing(sheet.get(), &VeltAuthSheetModel::closeRequested);
    sheet->selectSavedAccount(QStringLiteral("7"));
    ASSERT_TRUE(settle(*sheet));
    EXPECT_EQ(sheet->errorMessage(), QStringLiteral("Нужен вход в VeltID"));
    EXPECT_TRUE(sheet->showsError());
    EXPECT_EQ(sheet->step(), VeltAuthSheetModel::WebLogin);
    EXPECT_EQ(sheet->title(), QStringLiteral("Новый аккаунт"));
    // Unlike addAccount(), which clears cookies and makes a new page, a failed switch moves to the
    // page already prepared, so the ID, the history and the cookies are untouched.
    EXPECT_EQ(sheet->webLoginSessionID(), page);
    EXPECT_EQ(sheet->webNavigation(), history);
    EXPECT_EQ(w.cleaner.calls, 0);
    EXPECT_EQ(closing.count(), 0);
    EXPECT_FALSE(w.service->isSignedIn());
    sheet->dismissError();
    EXPECT_FALSE(sheet->showsError());
}

TEST_F(SignInSheet, PairFromThePageSignsInAndASecondReportWhileConnectingIsIgnored)
{
    w.settings().notifications().setNotificationsPermissionAsked(true);
    // The 300 ms delay keeps the first sign-in in flight, so that the second report really arrives
    // while the sheet is connecting.
    w.world.server.script(QStringLiteral("GET"), mePath, Reply::asModelled().after(300ms));
    auto sheet = makeSheet();
    sheet->appeared();
    // With no saved account the opening clears cookies first; the pair is handed over once that is
    // finished.
    ASSERT_TRUE(settle(*sheet));
    QSignalSpy completed(sheet.get(), &VeltAuthSheetModel::completed);
    sheet->handleAuthenticated(QStringLiteral("7"), QStringLiteral("tok-7"));
    EXPECT_TRUE(sheet->isConnecting());
    EXPECT_TRUE(sheet->busy());
    EXPECT_EQ(sheet->progressText(), QStringLiteral("Подключаем VeltID…"));
    // Same user but a different token, so the stored token shows which report won. One request and
    // "tok-7" mean the second was dropped, not queued.
    sheet->handleAuthenticated(QStringLiteral("7"), QStringLiteral("other"));
    ASSERT_TRUE(test::waitUntil([&] { return completed.count() == 1; }));
    EXPECT_EQ(w.requestsTo(mePath), 1);
    EXPECT_EQ(w.service->authToken(), QStringLiteral("tok-7"));
    EXPECT_TRUE(w.service->isSignedIn());
    EXPECT_EQ(w.settings().account().userID(), QStringLiteral("7"));
}

TEST_F(SignInSheet, FailedSignInShowsTheServersTextAndStaysOnThePage)
{
    auto sheet = makeSheet();
    sheet->appeared();
    ASSERT_TRUE(settle(*sheet));
    // Scripted before the pair is handed over, so the profile request of this sign-in gets the
    // 500.
    w.world.server.script(QStringLiteral("GET"), QStringLiteral("/quillfox/v1/users/7"), Reply::json(500, {}));
    QSignalSpy completed(sheet.get(), &VeltAuthSheetModel::completed);
    sheet->handleAuthenticated(QStringLiteral("7"), QStringLiteral("tok-7"));
    ASSERT_TRUE(settle(*sheet));
    EXPECT_EQ(sheet->errorMessage(), QStringLiteral("Не удалось загрузить профиль"));
    EXPECT_EQ(sheet->step(), VeltAuthSheetModel::WebLogin);
    EXPECT_EQ(completed.count(), 0);
    EXPECT_FALSE(w.service->isSignedIn());
    // A failed sign-in must not use up the one-time question, so a later successful one can still
    // ask it.
    EXPECT_FALSE(w.settings().notifications().notificationsPermissionAsked());
}

// --- The notification permission ---

TEST_F(SignInSheet, FirstSignInAsksThePermissionOnceAndClosesAfterTheAnswer)
{
    auto sheet = makeSheet();
    sheet->appeared();
    ASSERT_TRUE(settle(*sheet));
    QSignalSpy completed(sheet.get(), &VeltAuthSheetModel::completed);
    sheet->handleAuthenticated(QStringLiteral("7"), QStringLiteral("tok-7"));
    // The prompt comes up during the sign-in's deferred work, and the sheet stays in its
    // connecting state behind it.
    ASSERT_TRUE(test::waitUntil([&] { return w.center.isPromptPending(); }));
    // The flag is set when the prompt appears, before any answer, so an unanswered prompt already
    // counts as asked.
    EXPECT_TRUE(w.settings().notifications().notificationsPermissionAsked());
    EXPECT_TRUE(sheet->isConnecting()); // the sheet waits for the answer
    EXPECT_EQ(completed.count(), 0);
    // A refusal must not block the sign-in: completed follows whatever the answer was in
    // substance, here a "no".
    w.center.answerPrompt(false);
    ASSERT_TRUE(test::waitUntil([&] { return completed.count() == 1; }));

    // A later switch on this device is not asked again, even with the decision undone.
    w.center.setAuthorization(NotificationAuthorization::notDetermined);
    // The test never saved this account itself; the sign-in above put it in the store, which is
    // what makes the switch below possible.
    const SavedVeltAccount saved = *w.service->accountStore().account(QStringLiteral("7"));
    auto again = makeSheet(VeltAuthFlow::SwitchAccount);
    again->appeared();
    QSignalSpy switched(again.get(), &VeltAuthSheetModel::completed);
    again->selectSavedAccount(saved.id);
    // Nobody answers a prompt from here on, so reaching completed already shows that the sheet was
    // not waiting for one.
    ASSERT_TRUE(test::waitUntil([&] { return switched.count() == 1; }));
    EXPECT_FALSE(w.center.isPromptPending());
}

// --- "Назад" ---

struct BackCase {
    const char *name;
    // The step the sheet must be on before "Назад" is pressed, not the one expected afterwards.
    VeltAuthSheetModel::Step step;
    bool pageHistory;
    bool savedAccount;
    const char *outcome; ///< "page back", "picker" or "closed"
};

void PrintTo(const BackCase &c, std::ostream *os)
{
    *os << c.name;
}

class SheetBack : public SignInSheet, public ::testing::WithParamInterface<BackCase> {};

TEST_P(SheetBack, GoesBackInThePageThenToThePickerThenOut)
{
    const BackCase &c = GetParam();
    if (c.savedAccount)
        w.saveAccount(QStringLiteral("7"), QStringLiteral("Анна"), QStringLiteral("anna@example.org"));
    auto sheet = makeSheet();
    sheet->appeared();
    ASSERT_TRUE(settle(*sheet));
    // A saved account makes the sheet open on the picker, so rows that start on the page have to
    // go there first. Without an account the sheet is on the page already and this is skipped.
    if (c.step == VeltAuthSheetModel::WebLogin && sheet->step() != VeltAuthSheetModel::WebLogin) {
        sheet->addAnotherAccount();
        ASSERT_TRUE(settle(*sheet));
    }
    ASSERT_EQ(sheet->step(), c.step);
    PageHistory page;
    page.canGoBack = c.pageHistory;
    // Attached only after the step is reached, because adding an account replaces the navigation
    // object and a page given to the old one would be left behind.
    sheet->webNavigation()->setWebView(&page);
    sheet->webNavigation()->refresh();
    QSignalSpy closing(sheet.get(), &VeltAuthSheetModel::closeRequested);

    sheet->goBackOrClose();
    // Names the first effect found, looking at the page before the sheet. "nothing" matches no row
    // of the table, so a press without effect fails the test.
    const QString outcome = page.backSteps == 1                          ? QStringLiteral("page back")
        : closing.count() == 1                                           ? QStringLiteral("closed")
        : sheet->step() == VeltAuthSheetModel::Picker                    ? QStringLiteral("picker")
                                                                         : QStringLiteral("nothing");
    EXPECT_EQ(outcome, QString::fromUtf8(c.outcome));
    // Rules out two effects from one press. "page back" and "closed" must add up to 1 (1 + 0 or 0
    // + 1), and going to the picker to 0, since it neither steps the page nor closes the sheet.
    EXPECT_EQ(page.backSteps + closing.count(), outcome == QStringLiteral("picker") ? 0 : 1);
}

// The last row has page history but still closes: on the picker the web view's history must not
// catch the press.
INSTANTIATE_TEST_SUITE_P(
    Table, SheetBack,
    ::testing::Values(BackCase { "page_with_history", VeltAuthSheetModel::WebLogin, true, true, "page back" },
                      BackCase { "first_page_with_saved_accounts", VeltAuthSheetModel::WebLogin, false, true, "picker" },
                      BackCase { "first_page_without_saved_accounts", VeltAuthSheetModel::WebLogin, false, false, "closed" },
                      BackCase { "picker", VeltAuthSheetModel::Picker, true, true, "closed" }),
    [](const ::testing::TestParamInfo<BackCase> &info) { return std::string(info.param.name); });

// --- A web engine that cannot start ---

struct NoEngineCase {
    const char *name;
    bool savedAccount;
    bool switchFails; ///< a saved account's switch fails and would show the page
    bool closesOnOk;  ///< "OK" on "Вход недоступен" closes the sheet (else: the picker)
};

void PrintTo(const NoEngineCase &c, std::ostream *os)
{
    *os << c.name;
}

class SheetWithoutEngine : public SignInSheet, public ::testing::WithParamInterface<NoEngineCase> {};

TEST_P(SheetWithoutEngine, RaisesTheAlertInsteadOfThePageAndThenLeavesItOrGoesToThePicker)
{
    const NoEngineCase &c = GetParam();
    // Has to be a named object: a temporary would be destroyed at the end of its own statement.
    // Declared before the sheet, it also outlives it.
    const test::WebEngineMissing noEngine;
    if (c.savedAccount)
        w.saveAccount(QStringLiteral("7"), QStringLiteral("Анна"), QStringLiteral("anna@example.org"),
                      c.switchFails ? QStringLiteral("revoked") : QStringLiteral("tok-7"));
    auto sheet = makeSheet();
    // Attached before appeared(), so a close during the opening itself would be counted too.
    QSignalSpy closing(sheet.get(), &VeltAuthSheetModel::closeRequested);
    sheet->appeared();
    ASSERT_TRUE(settle(*sheet));
    // Three ways to the missing page: a failed switch, a request for another account or, with
    // nothing saved, appeared() alone, where neither branch runs.
    if (c.switchFails)
        sheet->selectSavedAccount(QStringLiteral("7"));
    else if (c.savedAccount)
        sheet->addAnotherAccount();
    ASSERT_TRUE(settle(*sheet));
    if (c.switchFails) {
        // The sign-in's own alert comes first; the engine's follows once it is closed.
        EXPECT_TRUE(sheet->showsError());
        // Two alerts must not show at once, so the engine's waits until dismissError() has closed
        // the first.
        EXPECT_FALSE(sheet->showsWebUnavailable());
        sheet->dismissError();
    }
    EXPECT_TRUE(sheet->showsWebUnavailable());
    EXPECT_TRUE(sheet->webStepKey().isEmpty()) << "no page may load";
    EXPECT_FALSE(sheet->showsConnectionError());
    EXPECT_EQ(closing.count(), 0);

    sheet->dismissWebUnavailable();
    EXPECT_FALSE(sheet->showsWebUnavailable());
    // The step is the picker even when the sheet also asks to close, so the page step is left
    // behind in all three cases.
    EXPECT_EQ(sheet->step(), VeltAuthSheetModel::Picker);
    EXPECT_TRUE(sheet->webStepKey().isEmpty());
    EXPECT_EQ(closing.count(), c.closesOnOk ? 1 : 0);
}

// Closing depends on whether the picker has something to offer: with no saved account "OK" closes
// the sheet, while the two rows with one return to the list.
INSTANTIATE_TEST_SUITE_P(
    Table, SheetWithoutEngine,
    ::testing::Values(NoEngineCase { "first_sign_in", false, false, true },
                      NoEngineCase { "another_account", true, false, false },
                      NoEngineCase { "failed_switch", true, true, false }),
    [](const ::testing::TestParamInfo<NoEngineCase> &info) { return std::string(info.param.name); });

// --- The welcome screen ---

TEST_F(SignInSheet, WelcomeGoesOnWithoutAccountAndAsksThePermissionOnlyOnce)
{
    WelcomeViewModel welcome(w.services());
    EXPECT_EQ(welcome.labels().title, QStringLiteral("Tarvelo"));
    EXPECT_EQ(welcome.labels().tagline, QStringLiteral("Деньги по плану — без сюрпризов"));
    EXPECT_EQ(welcome.labels().signIn, QStringLiteral("Войти с VeltID"));
    EXPECT_EQ(welcome.labels().continueWithoutAccount, QStringLiteral("Продолжить без входа"));
    welcome.continueWithoutAccount();
    // The flag is also set when going on without an account, so it alone does not mean that
    // somebody is signed in.
    EXPECT_TRUE(w.settings().account().veltSessionActive());
    EXPECT_TRUE(w.settings().notifications().notificationsPermissionAsked());
    ASSERT_TRUE(test::waitUntil([&] { return w.center.isPromptPending(); }));
    // The answer is given before the authorization is put back to undecided, which leaves the
    // stored flag as the thing that keeps the second prompt away.
    w.center.answerPrompt(true);

    // Signing in later does not ask again.
    w.center.setAuthorization(NotificationAuthorization::notDetermined);
    auto sheet = makeSheet();
    sheet->appeared();
    ASSERT_TRUE(settle(*sheet));
    QSignalSpy completed(sheet.get(), &VeltAuthSheetModel::completed);
    sheet->handleAuthenticated(QStringLiteral("7"), QStringLiteral("tok-7"));
    ASSERT_TRUE(test::waitUntil([&] { return completed.count() == 1; }));
    EXPECT_FALSE(w.center.isPromptPending());
}

TEST_F(SignInSheet, WelcomeOpensTheSheetAndHearsItClose)
{
    WelcomeViewModel welcome(w.services());
    QSignalSpy showing(&welcome, &WelcomeViewModel::showingAuthChanged);
    EXPECT_FALSE(welcome.showingAuth());
    welcome.signIn();
    EXPECT_TRUE(welcome.showingAuth());
    // Called by hand in place of the closing sheet, as no sheet is built in this test.
    welcome.authClosed();
    EXPECT_FALSE(welcome.showingAuth());
    // One change for opening and one for closing.
    EXPECT_EQ(showing.count(), 2);
    // Opening and closing the sheet without signing in must not start a session, unlike
    // continueWithoutAccount().
    EXPECT_FALSE(w.settings().account().veltSessionActive());
}

} // namespace
} // namespace tarvelo

#include "SignInSheetTest.moc"
