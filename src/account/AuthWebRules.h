#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace tarvelo {

/// The rules of the web sign-in: which pages it may show, which page ends it, which cookies
/// carry the session and which ones a clearing removes. Pure, so they are checked without a
/// browser.
class AuthWebRules {
public:
    struct Cookie {
        QString name;
        QString value;
        QString domain;
    };

    /// `webDomain` is the maker's registrable domain; `testOrigin`, when valid, is one plain-http
    /// loopback origin that is let through as well (the tests' sign-in server).
    explicit AuthWebRules(QString webDomain, QUrl testOrigin = {});

    /// The host, lower-cased, is the domain itself or a host below it at any depth.
    [[nodiscard]] bool isAllowedAuthHost(const QString &host) const;
    /// A navigation the sign-in view may follow: https to an allowed host, or the test origin.
    [[nodiscard]] bool allowsNavigation(const QUrl &url) const;
    /// The page that marks a finished sign-in: an allowed page whose path ends with "/auth" and
    /// whose query has an item "done" of "1" or "true".
    [[nodiscard]] bool isAuthCompletionURL(const QUrl &url) const;
    /// A cookie domain of the maker: lower-cased, without its leading full stop, the domain
    /// itself or one below it (or the test origin's host).
    [[nodiscard]] bool isMakerCookieDomain(const QString &domain) const;
    /// The values of the first "userid" and the first "auth_token" cookie of the maker's
    /// domain, in that order; none when either is missing or empty.
    [[nodiscard]] std::optional<std::pair<QString, QString>> chooseAuthCookies(const QList<Cookie> &cookies) const;
    /// The cookies a clearing removes: every cookie of the maker's domain.
    [[nodiscard]] QList<Cookie> cookiesToClear(const QList<Cookie> &cookies) const;

private:
    [[nodiscard]] bool isTestOrigin(const QUrl &url) const;

    QString m_webDomain;
    QUrl m_testOrigin;
};

} // namespace tarvelo
