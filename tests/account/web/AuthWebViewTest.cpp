/*
 * Drives the sign-in web view against a loopback server and watches what it reports, follows,
 * requests and sends. A test builds an AuthWebWorld, prepares pages, cookies or scripted answers,
 * and only then opens the view, since loading starts with it. Results are read from the view's
 * reports, the server's request log, the cookie store and the view's navigation object. Where
 * something must not happen there is no event to wait for, so the tests first wait for a sign that
 * the page got far enough and then let a fixed time pass. The data cleaner is also tested
 * directly, without a view.
 */
#include "AuthWebWorld.h"

#include "account/AuthWebNavigation.h"
#include "account/VeltEndpoints.h"
#include "account/WebDataCleaner.h"
#include "account/web/AuthWebProfile.h"

#include <QNetworkCookie>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Signing in as "42" must end in a report of exactly this id and token.
LoopbackAccountServer::Account account42()
{
    LoopbackAccountServer::Account account;
    account.userId = QStringLiteral("42");
    account.token = QStringLiteral("tok-42");
    account.email = QStringLiteral("anna@example.org");
    return account;
}

// Takes the address from the same endpoints class the client uses, applied to this world's server,
// so the view starts where a real sign-in would.
QUrl signInPage(const AuthWebWorld &world)
{
    return VeltEndpoints::at(world.server.origin()).signInPageURL();
}

// The charset is declared and the bytes are UTF-8 because some bodies hold Cyrillic text. The body
// goes in through the only arg call, so percent signs within it are left alone.
QByteArray html(const QString &body)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>%1</body></html>")
        .arg(body)
        .toUtf8();
}

/// The Cookie header of the last request for `path`.
QByteArray cookieHeaderOf(const AuthWebWorld &world, const QString &path)
{
    QByteArray header;
    // Runs through the whole log so that the last match wins. The result is also empty when no
    // request for the path was logged, so a caller has to wait for the page first.
    for (const LoopbackAccountServer::LoggedRequest &request : world.server.requests())
        if (request.path == path)
            header = request.header("Cookie");
    return header;
}

} // namespace

TEST(AuthWebView, ReportsTheSessionOnceUserIdFirstAlsoWhenTheCompletionPageLoadsAgain)
{
    AuthWebWorld world;
    world.server.addAccount(account42());
    world.server.signInAs(QStringLiteral("42"));
    ASSERT_TRUE(world.showView(signInPage(world))) << world.warnings().join(u'\n').toStdString();

    ASSERT_TRUE(spinUntil([&] { return !world.reports().isEmpty(); }));
    ASSERT_EQ(world.reports().size(), 1);
    // The id comes first in the pair; swapped values would fail here.
    EXPECT_EQ(world.reports().first(), AuthWebWorld::Report(QStringLiteral("42"), QStringLiteral("tok-42")));
    // The first load has to be over before the hits are counted, or a late request of its own
    // could pass for the reload.
    ASSERT_TRUE(world.waitForPage(world.page(QStringLiteral("/auth?done=1"))));

    // The same completion page finishes loading once more.
    const qsizetype before = world.hits(QStringLiteral("/auth"));
    ASSERT_TRUE(QMetaObject::invokeMethod(world.browser(), "reload"));
    // The address is the same before and after the reload, so the rise in hits is what tells the
    // second load from the first.
    ASSERT_TRUE(spinUntil([&] { return world.hits(QStringLiteral("/auth")) > before; }));
    ASSERT_TRUE(world.waitForPage(world.page(QStringLiteral("/auth?done=1"))));
    // Gives a second report time to arrive; one that came later than this would go unnoticed.
    spinFor(300);
    EXPECT_EQ(world.reports().size(), 1);
    EXPECT_TRUE(world.warnings().isEmpty()) << world.warnings().join(u'\n').toStdString();
}

/// A completion page reached with only part of the session in the cookies.
struct PartialSessionCase {
    // Becomes the end of the test's name, so it must be unique within its list and made of letters
    // and digits.
    const char *name;
    // One complete Set-Cookie value per entry, attributes included.
    QList<QByteArray> setCookies;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case type. Without it a failure would print the parameter as raw bytes.
void PrintTo(const PartialSessionCase &c, std::ostream *os)
{
    *os << c.name;
}

class AuthWebViewPartialSession : public ::testing::TestWithParam<PartialSessionCase> {};

TEST_P(AuthWebViewPartialSession, ReportsNothingUntilALaterCompletionPageFindsBothCookies)
{
    AuthWebWorld world;
    world.server.addAccount(account42());
    // Stands in for the server's own answer to the sign-in page: it goes straight to the
    // completion page with only the case's cookies set.
    LoopbackAccountServer::ScriptedReply partial =
        LoopbackAccountServer::ScriptedReply::redirect(world.page(QStringLiteral("/auth?done=1")));
    // Each cookie needs a header of its own, since Set-Cookie values cannot be joined into one.
    for (const QByteArray &cookie : GetParam().setCookies)
        partial.headers.append({ QByteArrayLiteral("Set-Cookie"), cookie });
    world.server.script(QStringLiteral("GET"), QStringLiteral("/auth"), partial);
    ASSERT_TRUE(world.showView(signInPage(world)));

    // Silence counts only once the completion page has loaded; before that there would be nothing
    // to report in any case.
    ASSERT_TRUE(world.waitForPage(world.page(QStringLiteral("/auth?done=1"))));
    spinFor(300);
    EXPECT_TRUE(world.reports().isEmpty());

    // A second try of the sign-in, in the same view, now sets both.
    world.server.signInAs(QStringLiteral("42"));
    // Navigates the open view instead of making a new one, which shows that finding half a session
    // does not stop it from looking again on the next completion page.
    world.runJavaScript(QStringLiteral("location.href = '/auth?for=tarvelo'"));
    ASSERT_TRUE(spinUntil([&] { return !world.reports().isEmpty(); }));
    spinFor(300);
    // One report in all: the first, partial try must not add a late one of its own.
    ASSERT_EQ(world.reports().size(), 1);
    EXPECT_EQ(world.reports().first(), AuthWebWorld::Report(QStringLiteral("42"), QStringLiteral("tok-42")));
}

// Each cookie is tried both absent and present with an empty value, because "auth_token=" still
// creates a cookie by that name. In TokenEmpty the id "42" is there and the token is empty, so
// nothing may be reported.
INSTANTIATE_TEST_SUITE_P(
    Cookies, AuthWebViewPartialSession,
    ::testing::Values(PartialSessionCase { "TokenMissing", { "userid=42; Path=/" } },
                      PartialSessionCase { "TokenEmpty", { "userid=42; Path=/", "auth_token=; Path=/" } },
                      PartialSessionCase { "UserIdMissing", { "auth_token=tok-42; Path=/" } },
                      PartialSessionCase { "UserIdEmpty", { "userid=; Path=/", "auth_token=tok-42; Path=/" } }),
    [](const ::testing::TestParamInfo<PartialSessionCase> &info) { return std::string(info.param.name); });

/// A page of the sign-in that leads somewhere, and whether the view follows.
struct LeaveCase {
    const char *name;
    bool sameOrigin;
    bool followed;
};

void PrintTo(const LeaveCase &c, std::ostream *os)
{
    *os << c.name;
}

class AuthWebViewLinks : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(AuthWebViewLinks, FollowsLinksOnlyWithinTheSignInDomain)
{
    AuthWebWorld world;
    // Both targets have the path /auth/next, which leaves the origin as the difference between the
    // two cases.
    const QUrl target = GetParam().sameOrigin ? world.page(QStringLiteral("/auth/next")) : world.elsewhere(QStringLiteral("/auth/next"));
    world.servePage(QStringLiteral("/auth/links"),
                    html(QStringLiteral("<a id=\"go\" href=\"%1\">Дальше</a>").arg(target.toString())));
    world.servePage(QStringLiteral("/auth/next"), html(QStringLiteral("<p>next</p>")));
    QQuickItem *view = world.showView(world.page(QStringLiteral("/auth/links")));
    ASSERT_TRUE(view);
    ASSERT_TRUE(world.waitForPage(world.page(QStringLiteral("/auth/links"))));

    // Clicked from script, so the test depends neither on the link's position nor on the page
    // having been drawn.
    world.runJavaScript(QStringLiteral("document.getElementById('go').click()"));
    if (GetParam().followed) {
        EXPECT_TRUE(world.waitForPage(target));
    } else {
        // A refused link gives no signal, so the view gets 1.5 seconds in which it could still
        // leave, and must then show the same address.
        spinFor(1500);
        EXPECT_EQ(world.browser()->property("url").toUrl(), world.page(QStringLiteral("/auth/links")));
    }
    // Checked on the server as well: a refused link must not even send the request, and a followed
    // one sends it once.
    EXPECT_EQ(world.hits(QStringLiteral("/auth/next")), GetParam().followed ? 1 : 0);
    // A refused link leaves the page as it was: nothing failed to load.
    EXPECT_FALSE(view->property("webNavigation").value<AuthWebNavigation *>()->loadFailed());
}

INSTANTIATE_TEST_SUITE_P(Targets, AuthWebViewLinks,
                         ::testing::Values(LeaveCase { "SameOrigin", true, true },
                                           LeaveCase { "AnotherDomain", false, false }),
                         [](const ::testing::TestParamInfo<LeaveCase> &info) { return std::string(info.param.name); });

/// Where the first page comes from, and whether the sheet is to cover it with its own page.
struct ReachCase {
    const char *name;
    int status; ///< the server's answer; 0: nothing listens on the port
    // The expected state of the navigation's loadFailed().
    bool failed;
};

void PrintTo(const ReachCase &c, std::ostream *os)
{
    *os << c.name;
}

class AuthWebViewReach : public ::testing::TestWithParam<ReachCase> {};

TEST_P(AuthWebViewReach, FlagsAnUnreachablePageButNotAServersOwnAnswer)
{
    AuthWebWorld world;
    ComebackServer closed;
    QUrl url = world.page(QStringLiteral("/auth"));
    if (GetParam().status == 0) {
        // Set before the view opens and for the closed origin, so that the load is tried and fails
        // at the connection instead of being turned away by the rules.
        AuthWebProfile::setRules(AuthWebRules(QStringLiteral("corvath.test"), closed.origin()));
        url = QUrl(closed.origin().toString() + QStringLiteral("/auth"));
    } else {
        LoopbackAccountServer::ScriptedReply reply =
            LoopbackAccountServer::ScriptedReply::raw(GetParam().status, html(QStringLiteral("<p>Сервер ответил</p>")));
        reply.contentType = QByteArrayLiteral("text/html; charset=utf-8");
        world.server.script(QStringLiteral("GET"), QStringLiteral("/auth"), reply);
    }
    QQuickItem *view = world.showView(url);
    ASSERT_TRUE(view);
    auto *navigation = view->property("webNavigation").value<AuthWebNavigation *>();
    ASSERT_TRUE(navigation);
    if (GetParam().failed) {
        EXPECT_TRUE(spinUntil([&] { return navigation->loadFailed(); }));
    } else {
        // A page with an error status may end its load as failed: wait for the answer.
        ASSERT_TRUE(spinUntil([&] { return world.hits(QStringLiteral("/auth")) > 0; }));
        // The hit only shows that the request arrived. The view still has to take in the answer,
        // and a wrongly raised flag would appear during this wait.
        spinFor(1500);
        EXPECT_FALSE(navigation->loadFailed());
    }
}

// What counts is whether an answer came, not its status: 500 with a page leaves the flag down just
// as 200 does, while status 0, with no server behind the address, raises it.
INSTANTIATE_TEST_SUITE_P(Origins, AuthWebViewReach,
                         ::testing::Values(ReachCase { "NothingListens", 0, true },
                                           ReachCase { "Page", 200, false },
                                           ReachCase { "ServerErrorWithItsPage", 500, false }),
                         [](const ::testing::TestParamInfo<ReachCase> &info) { return std::string(info.param.name); });

TEST(AuthWebView, GivesTheSheetItsHistoryToStepBackThrough)
{
    AuthWebWorld world;
    // The link is a block 600 px high so that the click at (195, 300) below lands on it.
    world.servePage(QStringLiteral("/auth/links"),
                    html(QStringLiteral("<a href=\"/auth/next\" style=\"display:block;height:600px\">Дальше</a>")), 2);
    world.servePage(QStringLiteral("/auth/next"), html(QStringLiteral("<p>next</p>")), -1);
    QQuickItem *view = world.showView(world.page(QStringLiteral("/auth/links")));
    ASSERT_TRUE(view);
    auto *navigation = qobject_cast<AuthWebNavigation *>(view->property("webNavigation").value<QObject *>());
    ASSERT_TRUE(navigation);
    // The navigation object must steer the very browser item the test watches, or the history
    // checks below would say nothing about the page shown.
    EXPECT_EQ(navigation->webView(), world.browser());
    ASSERT_TRUE(world.waitForPage(world.page(QStringLiteral("/auth/links"))));
    EXPECT_FALSE(navigation->canGoBack());

    // A click of the user's: a page the script left on its own would not count as history.
    // The page takes clicks once it has been drawn: click again while no request came.
    ASSERT_TRUE(spinUntil([&] {
        // One click, then up to a second for its request. If none came, the outer wait runs this
        // again, and the first hit ends both.
        QTest::mouseClick(&world.window(), Qt::LeftButton, {}, QPoint(195, 300));
        return spinUntil([&] { return world.hits(QStringLiteral("/auth/next")) > 0; }, 1000);
    }));
    ASSERT_TRUE(world.waitForPage(world.page(QStringLiteral("/auth/next"))));
    // Polled, not read once, because the history flag may change a little after the page has
    // finished loading.
    EXPECT_TRUE(spinUntil([&] { return navigation->canGoBack(); }));

    navigation->goBack();
    ASSERT_TRUE(world.waitForPage(world.page(QStringLiteral("/auth/links"))));
    // The first page is the start of the history, so stepping back to it must take the way back
    // away again.
    EXPECT_TRUE(spinUntil([&] { return !navigation->canGoBack(); }));
}

TEST(AuthWebView, LoadsSubFramesOnlyFromTheSignInDomain)
{
    AuthWebWorld world;
    // Both frames stand in one page, so the allowed one acts as the control for the other. No page
    // is served here for either: the requests alone are counted.
    world.servePage(QStringLiteral("/auth/frames"),
                    html(QStringLiteral("<iframe src=\"%1\"></iframe><iframe src=\"%2\"></iframe>")
                             .arg(world.page(QStringLiteral("/auth/frame-here")).toString(),
                                  world.elsewhere(QStringLiteral("/auth/frame-elsewhere")).toString())),
                    2);
    ASSERT_TRUE(world.showView(world.page(QStringLiteral("/auth/frames"))));
    ASSERT_TRUE(world.waitForPage(world.page(QStringLiteral("/auth/frames"))));
    // Seeing this request first proves that the view is loading frames at all; only then does a
    // count of 0 for the other one mean a refusal.
    ASSERT_TRUE(spinUntil([&] { return world.hits(QStringLiteral("/auth/frame-here")) == 1; }));
    spinFor(1500);
    EXPECT_EQ(world.hits(QStringLiteral("/auth/frame-elsewhere")), 0);
}

/// Cookies of the maker left from an earlier sign-in, and whether the first request of a new
/// view still carries them.
struct ClearBeforeLoadCase {
    const char *name;
    bool clearCookiesBeforeLoad;
};

void PrintTo(const ClearBeforeLoadCase &c, std::ostream *os)
{
    *os << c.name;
}

class AuthWebViewClearBeforeLoad : public ::testing::TestWithParam<ClearBeforeLoadCase> {};

TEST_P(AuthWebViewClearBeforeLoad, RemovesTheMakersCookiesBeforeTheFirstRequestOnlyWhenAsked)
{
    AuthWebWorld world;
    const QString host = world.server.origin().host();
    // Set for the server's own host, so the view's request would carry them if nothing removed
    // them.
    ASSERT_TRUE(world.setCookie("userid", "7", host));
    ASSERT_TRUE(world.setCookie("auth_token", "tok-7", host));
    world.servePage(QStringLiteral("/auth/probe"), html(QStringLiteral("<p>probe</p>")));

    ASSERT_TRUE(world.showView(world.page(QStringLiteral("/auth/probe")), GetParam().clearCookiesBeforeLoad));
    ASSERT_TRUE(world.waitForPage(world.page(QStringLiteral("/auth/probe"))));
    // Read after the page has loaded, so the request is certain to be in the log.
    const QByteArray sent = cookieHeaderOf(world, QStringLiteral("/auth/probe"));
    if (GetParam().clearCookiesBeforeLoad) {
        EXPECT_EQ(sent, QByteArray());
        // An empty header alone could mean that the cookies were held back; the empty store shows
        // that they were removed.
        EXPECT_TRUE(world.cookieNames().isEmpty()) << world.cookieNames().join(u' ').toStdString();
    } else {
        // Each pair is looked for separately, so their order in the header does not matter.
        EXPECT_TRUE(sent.contains("userid=7")) << sent.toStdString();
        EXPECT_TRUE(sent.contains("auth_token=tok-7")) << sent.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Flag, AuthWebViewClearBeforeLoad,
                         ::testing::Values(ClearBeforeLoadCase { "Cleared", true }, ClearBeforeLoadCase { "Kept", false }),
                         [](const ::testing::TestParamInfo<ClearBeforeLoadCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(AuthWebDataCleaner, RemovesOnlyTheMakersCookiesAndReportsOnALaterTurn)
{
    AuthWebWorld world;
    // The cookies pick out how the domain is matched: the server's host, the whole domain with its
    // leading dot, and a subdomain must all go. "notcorvath.test" ends in the same letters without
    // being a subdomain, so a bare suffix comparison would wrongly remove it. The names "userid"
    // and "auth_token" also occur on cookies that stay, so the name cannot decide.
    ASSERT_TRUE(world.setCookie("userid", "7", world.server.origin().host()));
    ASSERT_TRUE(world.setCookie("auth_token", "tok-7", QStringLiteral(".corvath.test")));
    ASSERT_TRUE(world.setCookie("session", "s", QStringLiteral("id.corvath.test")));
    ASSERT_TRUE(world.setCookie("userid", "8", QStringLiteral("notcorvath.test")));
    ASSERT_TRUE(world.setCookie("auth_token", "tok-8", QStringLiteral("elsewhere.test")));

    bool done = false;
    WebDataCleaner::shared().clearCorvathCookies([&] { done = true; });
    // Still false right after the call: the callback must not run inside it, even if the work
    // could be finished at once.
    EXPECT_FALSE(done);
    ASSERT_TRUE(spinUntil([&] { return done; }));
    QStringList left = world.cookieNames();
    // The store promises no order, so the names are sorted before they are compared.
    left.sort();
    EXPECT_EQ(left, QStringList({ QStringLiteral("auth_token@elsewhere.test"), QStringLiteral("userid@notcorvath.test") }));

    // Nothing of the maker's left: the report still comes, on a later turn.
    done = false;
    // With no cookie to remove, a cleaner that reported only upon a removal would never call back,
    // and the wait below would run out.
    WebDataCleaner::shared().clearCorvathCookies([&] { done = true; });
    EXPECT_FALSE(done);
    EXPECT_TRUE(spinUntil([&] { return done; }));
}
