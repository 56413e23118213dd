#pragma once

#include "account/AuthWebRules.h"
#include "account/WebDataCleaner.h"

#include <QList>
#include <QNetworkCookie>
#include <QObject>

#include <memory>

class QQuickWebEngineProfile;

namespace tarvelo {

/// The one web profile of the sign-in, made on first use and kept for the process. It is off
/// the record, so no session of the maker's site reaches the disk; its cookie store is the one
/// the sign-in reads and the one clearing empties (it installs itself as the web-data cleaner).
class AuthWebProfile final : public QObject, public WebDataCleaner {
    Q_OBJECT

public:
    /// The profile, its cookie mirror and the cleaner; made on first use.
    [[nodiscard]] static AuthWebProfile &shared();
    /// The sign-in rules of the process: the maker's domain, and for tests one loopback origin.
    [[nodiscard]] static const AuthWebRules &rules();
    /// Replaces the rules (tests: a loopback sign-in server); the app keeps the compiled-in ones.
    static void setRules(const AuthWebRules &rules);

    [[nodiscard]] QQuickWebEngineProfile *profile() const { return m_profile; }
    /// Every cookie the store holds, in the order it reported them.
    [[nodiscard]] QList<AuthWebRules::Cookie> cookies() const;

    /// Deletes the maker's cookies and reports back once the store has dropped them (or after
    /// a short wait when it stays silent).
    void clearCorvathCookies(Done done) override;

private:
    AuthWebProfile();

    void onCookieAdded(const QNetworkCookie &cookie);
    void onCookieRemoved(const QNetworkCookie &cookie);
    void settleClearings();

    struct Clearing {
        QList<QNetworkCookie> waitingFor;
        Done done;
    };

    QQuickWebEngineProfile *m_profile = nullptr;
    QList<QNetworkCookie> m_cookies;
    QList<std::shared_ptr<Clearing>> m_clearings;
};

} // namespace tarvelo
