/*
 * Mirrors the cookies of the sign-in profile and deletes the maker's cookies on request. The
 * store's signals keep m_cookies up to date, and both cookies() and clearCorvathCookies() read
 * that list instead of asking the store. A clearing lists the cookies it still waits for,
 * onCookieRemoved() strikes them off, and settleClearings() takes out clearings with nothing left
 * and schedules their callbacks.
 */
#include "AuthWebProfile.h"

#include "account/VeltEndpoints.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickWebEngineProfile>
#include <QTimer>
#include <QWebEngineCookieStore>

#include <memory>
#include <optional>

namespace tarvelo {

namespace {

// A store that never confirms a deletion must not hold a sign-in up for long.
constexpr int clearingWaitMs = 2000;

std::optional<AuthWebRules> &configuredRules()
{
    static std::optional<AuthWebRules> rules;
    return rules;
}

AuthWebProfile *&instance()
{
    static AuthWebProfile *profile = nullptr;
    return profile;
}

AuthWebRules::Cookie plain(const QNetworkCookie &cookie)
{
    return { QString::fromUtf8(cookie.name()), QString::fromUtf8(cookie.value()), cookie.domain() };
}

// The store reports a replaced cookie as one removal and one addition; the value tells them apart.
bool sameCookie(const QNetworkCookie &a, const QNetworkCookie &b)
{
    return a.name() == b.name() && a.domain() == b.domain() && a.path() == b.path() && a.value() == b.value();
}

bool removeOne(QList<QNetworkCookie> &cookies, const QNetworkCookie &cookie)
{
    for (qsizetype i = 0; i < cookies.size(); ++i) {
        if (sameCookie(cookies[i], cookie)) {
            cookies.removeAt(i);
            return true;
        }
    }
    return false;
}

} // namespace

AuthWebProfile &AuthWebProfile::shared()
{
    AuthWebProfile *&profile = instance();
    if (!profile) {
        // The constructor takes the application object as parent, so that object must exist before
        // the first call and deletes the profile when it goes.
        profile = new AuthWebProfile;
        WebDataCleaner::setShared(profile);
    }
    return *profile;
}

const AuthWebRules &AuthWebProfile::rules()
{
    std::optional<AuthWebRules> &rules = configuredRules();
    // Filled on first use only, so rules given to setRules() beforehand are kept.
    if (!rules)
        rules.emplace(VeltEndpoints::production().webDomain);
    return *rules;
}

void AuthWebProfile::setRules(const AuthWebRules &rules)
{
    configuredRules() = rules;
}

AuthWebProfile::AuthWebProfile() : QObject(QCoreApplication::instance())
{
    // A profile without a storage name is off the record: cookies and cache live in memory.
    m_profile = new QQuickWebEngineProfile(this);
    m_profile->setHttpCacheType(QQuickWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QQuickWebEngineProfile::NoPersistentCookies);
    // The store has no "all cookies" query: it announces every change, which the mirror follows.
    QWebEngineCookieStore *store = m_profile->cookieStore();
    // Connected before loadAllCookies(), so that the cookies it makes the store report reach the
    // mirror.
    connect(store, &QWebEngineCookieStore::cookieAdded, this, &AuthWebProfile::onCookieAdded);
    connect(store, &QWebEngineCookieStore::cookieRemoved, this, &AuthWebProfile::onCookieRemoved);
    store->loadAllCookies();
    // Going away with the application: nothing may clear through a dangling cleaner.
    connect(this, &QObject::destroyed, [] {
        instance() = nullptr;
        WebDataCleaner::setShared(nullptr);
    });
}

QList<AuthWebRules::Cookie> AuthWebProfile::cookies() const
{
    QList<AuthWebRules::Cookie> result;
    result.reserve(m_cookies.size());
    for (const QNetworkCookie &cookie : m_cookies)
        result.append(plain(cookie));
    return result;
}

void AuthWebProfile::onCookieAdded(const QNetworkCookie &cookie)
{
    // An identical cookie announced again moves to the end instead of appearing twice. One with a
    // new value is no match: when value 1 becomes 2, the removal report for 1 takes out the old
    // entry, whichever report comes first.
    removeOne(m_cookies, cookie);
    m_cookies.append(cookie);
}

void AuthWebProfile::onCookieRemoved(const QNetworkCookie &cookie)
{
    removeOne(m_cookies, cookie);
    for (const std::shared_ptr<Clearing> &clearing : std::as_const(m_clearings))
        removeOne(clearing->waitingFor, cookie);
    settleClearings();
}

void AuthWebProfile::clearCorvathCookies(Done done)
{
    auto clearing = std::make_shared<Clearing>();
    clearing->done = std::move(done);
    const AuthWebRules &signInRules = rules();
    for (const QNetworkCookie &cookie : std::as_const(m_cookies))
        if (signInRules.isMakerCookieDomain(cookie.domain()))
            clearing->waitingFor.append(cookie);
    for (const QNetworkCookie &cookie : std::as_const(clearing->waitingFor))
        m_profile->cookieStore()->deleteCookie(cookie);
    m_clearings.append(clearing);
    // The timer holds only a weak pointer: a clearing that settled earlier is gone and lock()
    // gives null. One still waiting has its list emptied, which makes it count as finished.
    QTimer::singleShot(clearingWaitMs, this, [this, weak = std::weak_ptr<Clearing>(clearing)] {
        if (const std::shared_ptr<Clearing> late = weak.lock())
            late->waitingFor.clear();
        settleClearings();
    });
    // With no maker cookie in the mirror the list starts empty, and this call finishes the
    // clearing without waiting for the store.
    settleClearings();
}

void AuthWebProfile::settleClearings()
{
    QList<std::shared_ptr<Clearing>> finished;
    m_clearings.removeIf([&finished](const std::shared_ptr<Clearing> &clearing) {
        if (!clearing->waitingFor.isEmpty())
            return false;
        finished.append(clearing);
        return true;
    });
    // Callbacks run from the event loop, never inside clearCorvathCookies() or a store signal
    // handler.
    for (const std::shared_ptr<Clearing> &clearing : std::as_const(finished))
        if (clearing->done)
            QTimer::singleShot(0, this, std::move(clearing->done));
}

} // namespace tarvelo
