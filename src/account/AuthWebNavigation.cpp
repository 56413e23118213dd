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
    refresh();
    if (m_canGoBack)
        QMetaObject::invokeMethod(m_webView.data(), "goBack");
}

} // namespace tarvelo
