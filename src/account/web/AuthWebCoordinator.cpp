#include "AuthWebCoordinator.h"

#include "AuthWebProfile.h"

#include <QVariant>
#include <QWebEngineNavigationRequest>

namespace tarvelo {

namespace {

// The platform's request timeout for the sign-in page.
constexpr int firstLoadTimeoutMs = 60'000;
// The engine's code for a navigation that was cancelled (refused by decideNavigation, or
// replaced by the next one): the page stays as it was, so nothing failed.
constexpr int abortedErrorCode = -3;

} // namespace

AuthWebCoordinator::AuthWebCoordinator(QObject *parent) : QObject(parent)
{
    m_firstLoadTimeout.setSingleShot(true);
    m_firstLoadTimeout.setInterval(firstLoadTimeoutMs);
    connect(&m_firstLoadTimeout, &QTimer::timeout, this, [this] {
        if (m_firstLoadRunning && m_webView) {
            QMetaObject::invokeMethod(m_webView.data(), "stop");
            // A page that never came is shown as one that could not be reached.
            reportLoadFailed(true);
        }
        m_firstLoadRunning = false;
    });
}

QQuickWebEngineProfile *AuthWebCoordinator::profile() const
{
    return AuthWebProfile::shared().profile();
}

void AuthWebCoordinator::setWebView(QObject *view)
{
    if (m_webView == view)
        return;
    m_webView = view;
    emit webViewChanged();
    attachAndRefresh();
}

void AuthWebCoordinator::setWebNavigation(QObject *navigation)
{
    if (m_webNavigation == navigation)
        return;
    m_webNavigation = navigation;
    emit webNavigationChanged();
    attachAndRefresh();
}

void AuthWebCoordinator::attachAndRefresh()
{
    if (!m_webNavigation)
        return;
    if (m_webView)
        m_webNavigation->setProperty("webView", QVariant::fromValue<QObject *>(m_webView.data()));
    QMetaObject::invokeMethod(m_webNavigation.data(), "refresh");
}

void AuthWebCoordinator::start(const QUrl &url, bool clearCookiesFirst)
{
    if (m_didStartInitialLoad)
        return;
    m_didStartInitialLoad = true;
    QPointer<AuthWebCoordinator> self(this);
    if (clearCookiesFirst) {
        WebDataCleaner &cleaner = AuthWebProfile::shared();
        cleaner.clearCorvathCookies([self, url] {
            if (self)
                self->loadFirstPage(url);
        });
        return;
    }
    QMetaObject::invokeMethod(
        this, [self, url] {
            if (self)
                self->loadFirstPage(url);
        },
        Qt::QueuedConnection);
}

void AuthWebCoordinator::loadFirstPage(const QUrl &url)
{
    if (!m_webView)
        return;
    m_firstLoadRunning = true;
    m_firstLoadTimeout.start();
    m_webView->setProperty("url", url);
}

void AuthWebCoordinator::decideNavigation(QObject *request)
{
    auto *navigation = qobject_cast<QWebEngineNavigationRequest *>(request);
    if (!navigation)
        return;
    // A refused navigation is dropped without a word: the page stays where it was.
    if (AuthWebProfile::rules().allowsNavigation(navigation->url()))
        navigation->accept();
    else
        navigation->reject();
}

void AuthWebCoordinator::handleCommit()
{
    attachAndRefresh();
}

void AuthWebCoordinator::handleLoading(const QWebEngineLoadingInfo &info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return;
    m_firstLoadRunning = false;
    m_firstLoadTimeout.stop();
    attachAndRefresh();
    // The engine's own error page (English, on white) is never left in sight: an unreachable
    // page and one the engine replaced by its error page count as failed; a server's own
    // answer, even an error status, is the page.
    const bool failed = info.isErrorPage()
        || (info.status() == QWebEngineLoadingInfo::LoadFailedStatus
            && info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain
            && info.errorCode() != abortedErrorCode);
    if (failed)
        reportLoadFailed(true);
    else if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
        reportLoadFailed(false);
    if (failed || info.status() != QWebEngineLoadingInfo::LoadSucceededStatus || m_didReportAuth || !m_webView)
        return;
    const QUrl current = m_webView->property("url").toUrl();
    if (current.isValid() && AuthWebProfile::rules().isAuthCompletionURL(current))
        captureAuthCookies();
}

void AuthWebCoordinator::reportLoadFailed(bool failed)
{
    if (m_webNavigation)
        m_webNavigation->setProperty("loadFailed", failed);
}

void AuthWebCoordinator::captureAuthCookies()
{
    const auto pair = AuthWebProfile::rules().chooseAuthCookies(AuthWebProfile::shared().cookies());
    // Without both values the user stays on the page; a later completion page tries again.
    if (!pair)
        return;
    m_didReportAuth = true;
    QMetaObject::invokeMethod(
        this, [self = QPointer<AuthWebCoordinator>(this), userId = pair->first, token = pair->second] {
            if (self)
                emit self->authenticated(userId, token);
        },
        Qt::QueuedConnection);
}

} // namespace tarvelo
