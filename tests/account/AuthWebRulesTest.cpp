/*
 * Checks the rules that decide which hosts, pages and cookies count during a web sign-in.
 * Everything runs on one constant rules object with no browser or network, so each case is a plain
 * question and answer. The tables go from the host alone to whole URLs and then to the completion
 * URL, which needs the right host as well as its path and marker; the cookie tests apply the
 * domain rule to lists.
 */
#include "account/AuthWebRules.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tarvelo {
namespace {

// The second argument is one exact origin that is let through although it is plain http on a
// loopback address; the tables below test it with its own port and with another.
const AuthWebRules rules(QStringLiteral("corvath.ru"), QUrl(QStringLiteral("http://127.0.0.1:8123")));

struct HostCase {
    const char *name;
    const char *host;
    bool allowed;
};

void PrintTo(const HostCase &c, std::ostream *os)
{
    *os << c.name;
}

class HostRule : public ::testing::TestWithParam<HostCase> {};

// A host matches if it equals the domain or ends in a dot plus the domain, ignoring case. The dot
// is what tells "id.corvath.ru" from "evilcorvath.ru", and matching at the end is what rules out
// "corvath.ru.evil.com".
TEST_P(HostRule, AllowsTheDomainAndItsSubDomainsOnly)
{
    EXPECT_EQ(rules.isAllowedAuthHost(QString::fromUtf8(GetParam().host)), GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostRule,
                         ::testing::Values(HostCase { "Domain", "corvath.ru", true },
                                           HostCase { "SubDomain", "id.corvath.ru", true },
                                           HostCase { "DeepSubDomain", "a.b.id.corvath.ru", true },
                                           HostCase { "UpperCase", "ID.CORVATH.RU", true },
                                           HostCase { "LookAlikeWithoutDot", "evilcorvath.ru", false },
                                           HostCase { "DomainAsPrefix", "corvath.ru.evil.com", false },
                                           HostCase { "OtherDomain", "example.org", false },
                                           HostCase { "NoHost", "", false }),
                         [](const auto &info) { return std::string(info.param.name); });

// Shared by the navigation and completion tables; `expected` is the answer of whichever rule the
// table is for.
struct UrlCase {
    const char *name;
    const char *url;
    bool expected;
};

void PrintTo(const UrlCase &c, std::ostream *os)
{
    *os << c.name;
}

class Navigation : public ::testing::TestWithParam<UrlCase> {};

TEST_P(Navigation, FollowsOnlySecurePagesOfTheDomain)
{
    EXPECT_EQ(rules.allowsNavigation(QUrl(QString::fromUtf8(GetParam().url))), GetParam().expected);
}

// Pages of the domain need https. The test origin is compared with its port, so 8123 passes and
// 9999 does not.
INSTANTIATE_TEST_SUITE_P(
    Urls, Navigation,
    ::testing::Values(UrlCase { "HttpsSignInPage", "https://id.corvath.ru/auth?logout=1", true },
                      UrlCase { "PlainHttp", "http://id.corvath.ru/auth", false },
                      UrlCase { "OtherDomain", "https://example.org/", false },
                      UrlCase { "BlankPage", "about:blank", false },
                      UrlCase { "DataUrl", "data:text/html,hi", false },
                      UrlCase { "TestOrigin", "http://127.0.0.1:8123/auth", true },
                      UrlCase { "TestHostOtherPort", "http://127.0.0.1:9999/auth", false }),
    [](const auto &info) { return std::string(info.param.name); });

class CompletionRule : public ::testing::TestWithParam<UrlCase> {};

TEST_P(CompletionRule, NeedsTheAuthPathAndDoneMarker)
{
    EXPECT_EQ(rules.isAuthCompletionURL(QUrl(QString::fromUtf8(GetParam().url))), GetParam().expected);
}

// The path only has to end in "/auth", in any case, so "/x/AUTH" passes and "/auth/x" does not.
// The query is stricter: the name must be "done" and the value "1" or "true", both in lower case.
// With `done=2&done=1` the second value is enough, so all values of a repeated name count.
INSTANTIATE_TEST_SUITE_P(
    Urls, CompletionRule,
    ::testing::Values(UrlCase { "DoneOne", "https://id.corvath.ru/auth?done=1", true },
                      UrlCase { "DoneTrue", "https://id.corvath.ru/auth?done=true", true },
                      UrlCase { "LongerPath", "https://id.corvath.ru/x/AUTH?done=1", true },
                      UrlCase { "DoneZero", "https://id.corvath.ru/auth?done=0", false },
                      UrlCase { "DoneTrueInCapitals", "https://id.corvath.ru/auth?done=TRUE", false },
                      UrlCase { "NameInCapitals", "https://id.corvath.ru/auth?DONE=1", false },
                      UrlCase { "PathContinues", "https://id.corvath.ru/auth/x?done=1", false },
                      UrlCase { "SecondDoneCounts", "https://id.corvath.ru/auth?done=2&done=1", true },
                      UrlCase { "DoneWithoutValue", "https://id.corvath.ru/auth?done", false },
                      UrlCase { "NoQuery", "https://id.corvath.ru/auth", false },
                      UrlCase { "OtherDomain", "https://example.org/auth?done=1", false },
                      UrlCase { "PlainHttp", "http://id.corvath.ru/auth?done=1", false },
                      UrlCase { "TestOrigin", "http://127.0.0.1:8123/auth?done=1", true }),
    [](const auto &info) { return std::string(info.param.name); });

using Cookie = AuthWebRules::Cookie;

Cookie cookie(const char *name, const char *value, const char *domain)
{
    return Cookie { QString::fromUtf8(name), QString::fromUtf8(value), QString::fromUtf8(domain) };
}

// The first two cookies have foreign domains and are passed over, although they come first. "tok"
// is then taken despite the leading dot and capitals in its domain, and "7" wins over the later
// "8". The pair is user ID first, whatever the order in the list.
TEST(AuthCookies, FirstOfEachNameOnTheDomainUserIdFirst)
{
    const auto pair = rules.chooseAuthCookies({ cookie("auth_token", "evil", "evilcorvath.ru"),
                                                cookie("userid", "99", "corvath.ru.evil.com"),
                                                cookie("auth_token", "tok", ".CORVATH.ru"),
                                                cookie("userid", "7", "id.corvath.ru"),
                                                cookie("userid", "8", "corvath.ru") });
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->first, QStringLiteral("7"));
    EXPECT_EQ(pair->second, QStringLiteral("tok"));
}

// Half a pair is no sign-in: the result is empty if the token is absent or blank, and also if both
// cookies are there but belong to another domain.
TEST(AuthCookies, MissingOrEmptyTokenReportsNothing)
{
    EXPECT_FALSE(rules.chooseAuthCookies({ cookie("userid", "7", "corvath.ru") }));
    EXPECT_FALSE(rules.chooseAuthCookies({ cookie("userid", "7", "corvath.ru"), cookie("auth_token", "", "corvath.ru") }));
    EXPECT_FALSE(rules.chooseAuthCookies({ cookie("userid", "7", "example.org"), cookie("auth_token", "t", "example.org") }));
}

// Uses the same domain match as the sign-in pair, with a leading dot and capitals accepted, but
// ignores cookie names. Input order is kept, which the list comparison relies on.
TEST(AuthCookies, ClearingTakesTheDomainsCookiesOnly)
{
    const auto cleared = rules.cookiesToClear({ cookie("a", "1", ".corvath.ru"), cookie("b", "2", "ID.Corvath.RU"),
                                                cookie("c", "3", "notcorvath.ru"), cookie("d", "4", "example.org"),
                                                cookie("e", "5", "corvath.ru.example.org") });
    QStringList names;
    for (const Cookie &c : cleared)
        names << c.name;
    EXPECT_EQ(names, (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
}

} // namespace
} // namespace tarvelo
