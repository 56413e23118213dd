#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// What the sign-in sheet needs of the web page: whether it has a history and a way to step
/// back in it, and whether the page could not be reached and a way to try again. Shared between the sheet and the web view; holds the attached
/// web view only weakly, so a discarded view leaves no history behind.
class AuthWebNavigation : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY canGoBackChanged)
    Q_PROPERTY(QObject *webView READ webView WRITE setWebView NOTIFY webViewChanged)
    /// The last load ended on the engine's own error page (or never finished): the sheet
    /// covers it with its own. Set by the web view; false again once a page loads.
    Q_PROPERTY(bool loadFailed READ loadFailed WRITE setLoadFailed NOTIFY loadFailedChanged)

public:
    explicit AuthWebNavigation(QObject *parent = nullptr);

    [[nodiscard]] bool canGoBack() const { return m_canGoBack; }
    /// The attached web view: any object with a `canGoBack` property and a `goBack()` method.
    [[nodiscard]] QObject *webView() const { return m_webView; }
    /// Notifies only when another view is attached; a new view starts without a failure.
    void setWebView(QObject *view);
    [[nodiscard]] bool loadFailed() const { return m_loadFailed; }
    void setLoadFailed(bool failed);

    /// Mirrors the attached view's back-history flag; false without a view.
    Q_INVOKABLE void refresh();
    /// Steps the attached view back one page; nothing without a view or history.
    Q_INVOKABLE void goBack();
    /// Loads the attached view's page again; the failure stays until a page loads.
    Q_INVOKABLE void reload();

signals:
    void canGoBackChanged();
    void webViewChanged();
    void loadFailedChanged();

private:
    QPointer<QObject> m_webView;
    bool m_canGoBack = false;
    bool m_loadFailed = false;
};

} // namespace tarvelo
