#pragma once

#include <QString>
#include <QUrl>

namespace tarvelo {

/// Where the account client talks to: the API origin with the two bases, and the web domain
/// of the sign-in pages and avatars. The app uses production(); tests hand in loopback
/// origins through the client's constructor.
struct VeltEndpoints {
    /// Scheme, host and port of both APIs, no path.
    QUrl apiOrigin;
    /// The maker's registrable web domain, lower case ("corvath.ru").
    QString webDomain;
    /// Scheme and host of the web pages (the avatar origin), no trailing slash.
    QUrl webOrigin;
    /// The host of the web sign-in page, below webDomain.
    QString signInHost;

    /// The compiled-in endpoints, all https.
    [[nodiscard]] static VeltEndpoints production();
    /// Both APIs and the web pages on one origin (tests).
    [[nodiscard]] static VeltEndpoints at(const QUrl &origin);

    /// The accounts API: apiOrigin + "/quillfox/v1".
    [[nodiscard]] QUrl accountsBaseURL() const;
    /// The app API: apiOrigin + "/tarvelo/v1".
    [[nodiscard]] QUrl appBaseURL() const;
    /// The web sign-in page on signInHost (webOrigin's scheme and port), asking the site to
    /// end any earlier session: "/auth?for=tarvelo&logout=1".
    [[nodiscard]] QUrl signInPageURL() const;
};

} // namespace tarvelo
