#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// What the sign-in sheet's back button needs of the web page: whether it has a history and
/// a way to step back in it. Shared between the sheet and the web view; holds the attached
/// web view only weakly, so a discarded view leaves no history behind.
class AuthWebNavigation : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY canGoBackChanged)
    Q_PROPERTY(QObject *webView READ webView WRITE setWebView NOTIFY webViewChanged)

public:
    explicit AuthWebNavigation(QObject *parent = nullptr);

    [[nodiscard]] bool canGoBack() const { return m_canGoBack; }
    /// The attached web view: any object with a `canGoBack` property and a `goBack()` method.
    [[nodiscard]] QObject *webView() const { return m_webView; }
    /// Notifies only when another view is attached.
    void setWebView(QObject *view);

    /// Mirrors the attached view's back-history flag; false without a view.
    Q_INVOKABLE void refresh();
    /// Steps the attached view back one page; nothing without a view or history.
    Q_INVOKABLE void goBack();

signals:
    void canGoBackChanged();
    void webViewChanged();

private:
    QPointer<QObject> m_webView;
    bool m_canGoBack = false;
};

} // namespace tarvelo
