/*
 * Keeps the sign-in page's back-history and failure flags as notifying properties. The view is
 * reached by property and method name alone, so no web engine type is needed here.
 */
#include "account/AuthWebNavigation.h"

#include <QVariant>

namespace tarvelo {

AuthWebNavigation::AuthWebNavigation(QObject *parent) : QObject(parent) {}

void AuthWebNavigation::setWebView(QObject *view)
{
    if (m_webView == view)
        return;
    m_webView = view;
    emit webViewChanged();
    setLoadFailed(false);
}

void AuthWebNavigation::setLoadFailed(bool failed)
{
    if (failed == m_loadFailed)
        return;
    m_loadFailed = failed;
    emit loadFailedChanged();
}

void AuthWebNavigation::refresh()
{
    const bool canGoBack = m_webView && m_webView->property("canGoBack").toBool();
    if (canGoBack == m_canGoBack)
        return;
    m_canGoBack = canGoBack;
    emit canGoBackChanged();
}

void AuthWebNavigation::goBack()
{
    // The stored flag is as old as the last refresh(), so the view is asked again before stepping
    // back.
    refresh();
    if (m_canGoBack)
        QMetaObject::invokeMethod(m_webView.data(), "goBack");
}

void AuthWebNavigation::reload()
{
    if (m_webView)
        QMetaObject::invokeMethod(m_webView.data(), "reload");
}

} // namespace tarvelo
