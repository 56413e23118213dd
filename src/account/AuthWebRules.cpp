/*
 * Judges the web sign-in's addresses and cookies against one lower-cased domain and an optional
 * test origin. The address checks build on each other: completion first asks allowsNavigation(),
 * which tries the test origin and then the host. Choosing and clearing cookies share
 * isMakerCookieDomain(), which ends in the same host check.
 */
#include "account/AuthWebRules.h"

#include <QUrlQuery>

namespace tarvelo {

AuthWebRules::AuthWebRules(QString webDomain, QUrl testOrigin)
    : m_webDomain(std::move(webDomain).toLower()), m_testOrigin(std::move(testOrigin))
{
}

bool AuthWebRules::isAllowedAuthHost(const QString &host) const
{
    // Without this, an empty domain would equal an empty host, and the suffix "." would match a
    // host ending in a full stop.
    if (m_webDomain.isEmpty())
        return false;
    const QString lower = host.toLower();
    // The full stop belongs to the suffix: for "example.org", "login.example.org" passes and
    // "badexample.org" does not.
    return lower == m_webDomain || lower.endsWith(QLatin1Char('.') + m_webDomain);
}

bool AuthWebRules::isTestOrigin(const QUrl &url) const
{
    // port() is -1 when the address names none, so an explicit port 80 does not equal a left-out
    // one.
    return m_testOrigin.isValid() && !m_testOrigin.host().isEmpty() && url.scheme() == m_testOrigin.scheme()
        && url.host() == m_testOrigin.host() && url.port() == m_testOrigin.port();
}

bool AuthWebRules::allowsNavigation(const QUrl &url) const
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (isTestOrigin(url))
        return true;
    // The session cookies must never travel in clear.
    return url.scheme() == QLatin1String("https") && isAllowedAuthHost(url.host());
}

bool AuthWebRules::isAuthCompletionURL(const QUrl &url) const
{
    if (!allowsNavigation(url))
        return false;
    if (!url.path().toLower().endsWith(QLatin1String("/auth")))
        return false;
    if (!url.hasQuery())
        return false;
    const QUrlQuery query(url);
    // One matching item is enough: "done=0&done=1" counts as finished.
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name == QLatin1String("done") && (value == QLatin1String("1") || value == QLatin1String("true")))
            return true;
    }
    return false;
}

bool AuthWebRules::isMakerCookieDomain(const QString &domain) const
{
    QString lower = domain.toLower();
    if (lower.startsWith(QLatin1Char('.')))
        lower.remove(0, 1);
    if (m_testOrigin.isValid() && !lower.isEmpty() && lower == m_testOrigin.host().toLower())
        return true;
    return isAllowedAuthHost(lower);
}

std::optional<std::pair<QString, QString>> AuthWebRules::chooseAuthCookies(const QList<Cookie> &cookies) const
{
    const Cookie *userid = nullptr;
    const Cookie *token = nullptr;
    for (const Cookie &cookie : cookies) {
        if (!isMakerCookieDomain(cookie.domain))
            continue;
        // The first match stays even when its value is empty; a later filled one does not replace
        // it, and the result is then none.
        if (!userid && cookie.name == QLatin1String("userid"))
            userid = &cookie;
        if (!token && cookie.name == QLatin1String("auth_token"))
            token = &cookie;
    }
    if (!userid || !token || userid->value.isEmpty() || token->value.isEmpty())
        return std::nullopt;
    return std::pair(userid->value, token->value);
}

QList<AuthWebRules::Cookie> AuthWebRules::cookiesToClear(const QList<Cookie> &cookies) const
{
    QList<Cookie> matched;
    for (const Cookie &cookie : cookies)
        if (isMakerCookieDomain(cookie.domain))
            matched.append(cookie);
    return matched;
}

} // namespace tarvelo
