#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWebEngineProfile>
#include <QTimer>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// What one sign-in web view decides: which navigations it follows, when the sign-in is
/// done, and the one report of the session it found. One per view; a new sign-in attempt
/// makes a new view and with it a new coordinator.
class AuthWebCoordinator : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// The sign-in's own off-the-record profile, shared by every view of the process.
    Q_PROPERTY(QQuickWebEngineProfile *profile READ profile CONSTANT)
    /// The web view this coordinator drives (loads, stops, reads the address of).
    Q_PROPERTY(QObject *webView READ webView WRITE setWebView NOTIFY webViewChanged)
    /// The sheet's navigation state: gets the web view attached and its back flag refreshed.
    Q_PROPERTY(QObject *webNavigation READ webNavigation WRITE setWebNavigation NOTIFY webNavigationChanged)

public:
    explicit AuthWebCoordinator(QObject *parent = nullptr);

    [[nodiscard]] QQuickWebEngineProfile *profile() const;
    [[nodiscard]] QObject *webView() const { return m_webView; }
    void setWebView(QObject *view);
    [[nodiscard]] QObject *webNavigation() const { return m_webNavigation; }
    void setWebNavigation(QObject *navigation);

    /// The first load, once per coordinator: after clearing the maker's cookies when asked,
    /// on a later turn, and stopped when it has not finished within a minute.
    Q_INVOKABLE void start(const QUrl &url, bool clearCookiesFirst);
    /// Lets a navigation of any frame through only when the sign-in rules allow its address.
    Q_INVOKABLE void decideNavigation(QObject *request);
    /// Follows the view's loads: the history flag on every change, the failure flag when a
    /// load ends, the completion check on every page that finished loading.
    Q_INVOKABLE void handleLoading(const QWebEngineLoadingInfo &info);
    /// The view committed a new page (its address or history changed).
    Q_INVOKABLE void handleCommit();

signals:
    void webViewChanged();
    void webNavigationChanged();
    /// The session found on the completion page: once per coordinator, on a later turn.
    void authenticated(const QString &userId, const QString &authToken);

private:
    void loadFirstPage(const QUrl &url);
    void attachAndRefresh();
    void captureAuthCookies();
    void reportLoadFailed(bool failed);

    QPointer<QObject> m_webView;
    QPointer<QObject> m_webNavigation;
    QTimer m_firstLoadTimeout;
    bool m_didStartInitialLoad = false;
    bool m_firstLoadRunning = false;
    bool m_didReportAuth = false;
};

} // namespace tarvelo
