#pragma once

#include "support/LoopbackAccountServer.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <utility>

namespace tarvelo::test {

/// The real web sign-in view in a shown window, against a loopback sign-in server whose
/// origin the sign-in rules let through (the maker's domain is "corvath.test"). For the tests
/// of the web view and for scripted sign-ins that reach the web page; the program runs under
/// an X server (xvfb-run) with the browser engine set up by WebTestMain.cpp.
class AuthWebWorld {
public:
    /// A session the view reported.
    using Report = std::pair<QString, QString>;

    AuthWebWorld();
    ~AuthWebWorld();
    AuthWebWorld(const AuthWebWorld &) = delete;
    AuthWebWorld &operator=(const AuthWebWorld &) = delete;

    LoopbackAccountServer server;

    [[nodiscard]] QQmlEngine &engine() { return *m_engine; }
    [[nodiscard]] QQuickWindow &window() { return *m_window; }
    /// A page of the loopback server ("/auth/links" -> "http://127.0.0.1:<port>/auth/links").
    [[nodiscard]] QUrl page(const QString &pathAndQuery) const;
    /// The same server under another host name, which the sign-in rules refuse.
    [[nodiscard]] QUrl elsewhere(const QString &pathAndQuery) const;

    /// Creates inline QML (with its own imports) as the window's content, replacing the last,
    /// with these initial properties: a sheet that reaches the web page on its own. Null, with
    /// the errors in warnings(), on failure.
    QQuickItem *show(const QByteArray &qml, const QVariantMap &properties = {});
    /// Makes a new AuthWebView (a new sign-in attempt) filling the window, replacing the last
    /// content; its reports land in reports().
    QQuickItem *showView(const QUrl &url, bool clearCookiesBeforeLoad = false);
    /// The browser item of the sign-in view, wherever in the window it is; null without one.
    [[nodiscard]] QObject *browser() const;
    /// Waits until a sign-in view shows up in the window (a sheet reached its web step) and
    /// follows its loads for waitForPage().
    bool waitForBrowser(int timeoutMs = 20000);
    [[nodiscard]] const QList<Report> &reports() const { return m_reports; }

    /// Serves `html` as the next answer to GET `path`.
    void servePage(const QString &path, const QByteArray &html, int times = 1);
    /// Runs script in the shown page (a click, a navigation).
    void runJavaScript(const QString &script);
    /// Waits until the browser has finished loading a page whose address is `url`, after the
    /// loads an earlier wait has seen.
    bool waitForPage(const QUrl &url, int timeoutMs = 20000);
    /// Requests the server has seen for a path (query ignored).
    [[nodiscard]] qsizetype hits(const QString &path) const;

    /// Sets a cookie in the sign-in profile's store and waits until the store reports it.
    bool setCookie(const QByteArray &name, const QByteArray &value, const QString &domain);
    /// The names and domains of the cookies the sign-in profile holds, "name@domain".
    [[nodiscard]] QStringList cookieNames() const;

    /// QML warnings and errors seen so far.
    [[nodiscard]] const QStringList &warnings() const { return m_warnings; }

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_content = nullptr;
    QList<Report> m_reports;
    QList<QUrl> m_loaded;
    QPointer<QObject> m_followed;
    qsizetype m_seenLoads = 0;
    QStringList m_warnings;
};

/// A port on 127.0.0.1 where nothing listens until listen() is called, then a server that
/// answers every request with one small page: a sign-in page that is unreachable at first and
/// comes back when asked.
class ComebackServer {
public:
    ComebackServer();
    ~ComebackServer();
    ComebackServer(const ComebackServer &) = delete;
    ComebackServer &operator=(const ComebackServer &) = delete;
    /// "http://127.0.0.1:<port>".
    [[nodiscard]] QUrl origin() const;
    /// Starts answering on the port.
    bool listen();
    /// Requests answered so far.
    [[nodiscard]] int answered() const { return m_answered; }

private:
    QTcpServer m_server;
    int m_socket = -1;
    quint16 m_port = 0;
    int m_answered = 0;
};

/// Runs the event loop until `done` holds or the time is up.
bool spinUntil(const std::function<bool()> &done, int timeoutMs = 20000);
/// Runs the event loop for a while (lets late, unwanted reports show up).
void spinFor(int ms);

} // namespace tarvelo::test
