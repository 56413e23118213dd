/*
 * Runs the sign-in web view in a real window for tests, turning the Qt event loop while it waits
 * instead of blocking. The constructor sets the rules and empties the shared cookie store before
 * it builds the engine and window; show() or showView() then adds content. Recorder objects pass
 * signals into lists the world owns, and the wait functions poll through spinUntil(). Loads are
 * recorded only once waitForBrowser() has attached to the browser: showView() calls it, while
 * after show() the caller must. The second class keeps a loopback port closed until listen() makes
 * it a small HTTP server.
 */
#include "AuthWebWorld.h"

#include "account/AuthWebNavigation.h"
#include "account/AuthWebRules.h"
#include "app/TarveloApp.h"
#include "account/web/AuthWebProfile.h"

#include <QCoreApplication>
#include <QNetworkCookie>
#include <QQmlComponent>
#include <QQuickWebEngineProfile>
#include <QTcpSocket>
#include <QThread>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>

#include <gtest/gtest.h>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvelo::test {

namespace {

/// Collects the reports of one view and the pages its browser finished loading.
class ViewRecorder : public QObject {
    Q_OBJECT
public:
    // Keeps references to the world's lists, so these must outlive the recorder. As a child of the
    // object it listens to, it goes when the world deletes its content.
    ViewRecorder(QList<AuthWebWorld::Report> &reports, QList<QUrl> &loaded, QObject *parent)
        : QObject(parent), m_reports(reports), m_loaded(loaded)
    {
    }

public slots:
    void record(const QString &userId, const QString &authToken) { m_reports.append({ userId, authToken }); }
    void loading(const QWebEngineLoadingInfo &info)
    {
        // A load reports its start and its failure through the same signal; only a success counts
        // as a loaded page.
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            m_loaded.append(info.url());
    }

private:
    QList<AuthWebWorld::Report> &m_reports;
    QList<QUrl> &m_loaded;
};

QString bareDomain(QString domain)
{
    if (domain.startsWith(u'.'))
        domain.remove(0, 1);
    return domain;
}

/// The browser below `item`, through the visual tree (items placed from C++, popups) and the
/// object tree (items a QML file declares).
QObject *findBrowser(QQuickItem *item)
{
    const QString name = QStringLiteral("authWebEngineView");
    if (item->objectName() == name)
        return item;
    // Searches all QObject descendants first; the loop below then repeats the search for each
    // visual child, whose QObject parent may lie elsewhere.
    if (auto *found = item->findChild<QObject *>(name))
        return found;
    for (QQuickItem *child : item->childItems())
        if (QObject *found = findBrowser(child))
            return found;
    return nullptr;
}

} // namespace

// The condition is tested before the clock, so one that came true during the last turn still
// counts. The timeout is checked between turns and can be overrun by a slow event handler.
bool spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void spinFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // The limit lies a second beyond the wanted time, so the condition ends the wait, not the
    // timeout: 300 ms gets a limit of 1300.
    spinUntil([&] { return timer.elapsed() >= ms; }, ms + 1000);
}

AuthWebWorld::AuthWebWorld()
{
    // The server member is built before this body runs, so its origin is already known here.
    AuthWebProfile::setRules(AuthWebRules(QStringLiteral("corvath.test"), server.origin()));
    // The profile lives for the process: each test starts with an empty cookie store.
    AuthWebProfile &profile = AuthWebProfile::shared();
    profile.profile()->cookieStore()->deleteAllCookies();
    // Deletion is asynchronous, so the event loop must turn until the profile's own list is empty.
    EXPECT_TRUE(spinUntil([&] { return profile.cookies().isEmpty(); })) << "cookies of an earlier test stay";

    m_engine = std::make_unique<QQmlEngine>();
    TarveloApp::prepareEngine(*m_engine);
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, m_engine.get(), [this](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors)
            m_warnings << error.toString();
    });
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(390, 844);
    m_window->show();
}

// Content goes first, while its window and engine still exist: a visual parent does not own its
// items. Resetting the engine here also ends its warnings handler before m_warnings is destroyed.
AuthWebWorld::~AuthWebWorld()
{
    delete m_content;
    m_window.reset();
    m_engine.reset();
}

QUrl AuthWebWorld::page(const QString &pathAndQuery) const
{
    return QUrl(server.origin().toString() + pathAndQuery);
}

QUrl AuthWebWorld::elsewhere(const QString &pathAndQuery) const
{
    return QUrl(QStringLiteral("http://localhost:%1%2").arg(server.origin().port()).arg(pathAndQuery));
}

QQuickItem *AuthWebWorld::show(const QByteArray &qml, const QVariantMap &properties)
{
    delete m_content;
    // Cleared at once, because a failed creation returns early and the destructor would otherwise
    // delete the old item twice.
    m_content = nullptr;
    m_loaded.clear();
    // Reset together with the list it indexes; a stale index would skip the first loads of the new
    // content.
    m_seenLoads = 0;
    QQmlComponent component(m_engine.get());
    component.setData(qml, QUrl(QStringLiteral("qrc:/AuthWebWorld.qml")));
    // Creation is split so that the initial properties and the visual parent are in place before
    // bindings are finished and completion handlers run.
    QObject *object = component.beginCreate(m_engine->rootContext());
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        for (const QQmlError &error : component.errors())
            m_warnings << error.toString();
        delete object;
        return nullptr;
    }
    component.setInitialProperties(item, properties);
    item->setParentItem(m_window->contentItem());
    component.completeCreate();
    m_content = item;
    return item;
}

QQuickItem *AuthWebWorld::showView(const QUrl &url, bool clearCookiesBeforeLoad)
{
    auto navigation = std::make_unique<AuthWebNavigation>();
    QQuickItem *item = show("import Tarvelo.Account.Web\nAuthWebView {}\n",
                            { { QStringLiteral("url"), url },
                              { QStringLiteral("clearCookiesBeforeLoad"), clearCookiesBeforeLoad },
                              { QStringLiteral("webNavigation"), QVariant::fromValue(navigation.get()) } });
    if (!item)
        return nullptr;
    // Until here the unique_ptr frees the navigation object if creation fails; from here the item
    // owns it, so both live equally long.
    navigation.release()->setParent(item);
    auto *recorder = new ViewRecorder(m_reports, m_loaded, item);
    QObject::connect(item, SIGNAL(authenticated(QString, QString)), recorder, SLOT(record(QString, QString)));
    // The first load starts on a later turn, so nothing is missed.
    EXPECT_TRUE(waitForBrowser());
    return item;
}

bool AuthWebWorld::waitForBrowser(int timeoutMs)
{
    if (!spinUntil([this] { return browser() != nullptr; }, timeoutMs))
        return false;
    QObject *view = browser();
    // A second wait on the same browser must not add another recorder, or each load would be
    // listed twice. The QPointer turns null when the browser is destroyed, so a successor is
    // followed even at the same address.
    if (m_followed != view) {
        m_followed = view;
        auto *recorder = new ViewRecorder(m_reports, m_loaded, view);
        QObject::connect(view, SIGNAL(loadingChanged(QWebEngineLoadingInfo)), recorder,
                         SLOT(loading(QWebEngineLoadingInfo)));
    }
    return true;
}

QObject *AuthWebWorld::browser() const
{
    return findBrowser(m_window->contentItem());
}

void AuthWebWorld::servePage(const QString &path, const QByteArray &html, int times)
{
    LoopbackAccountServer::ScriptedReply reply = LoopbackAccountServer::ScriptedReply::raw(200, html);
    reply.contentType = QByteArrayLiteral("text/html; charset=utf-8");
    server.script(QStringLiteral("GET"), path, reply, times);
}

// Returns void because the ASSERT macros need it. The script runs asynchronously, so callers wait
// for its effect.
void AuthWebWorld::runJavaScript(const QString &script)
{
    QObject *view = browser();
    ASSERT_TRUE(view);
    ASSERT_TRUE(QMetaObject::invokeMethod(view, "runJavaScript", Q_ARG(QString, script)));
}

bool AuthWebWorld::waitForPage(const QUrl &url, int timeoutMs)
{
    return spinUntil(
        [&] {
            // Loads that don't match are consumed too. With loads A, B, A, a first wait for A
            // leaves the index at 1; a second skips B, matches the last A and leaves it at 3.
            for (; m_seenLoads < m_loaded.size(); ++m_seenLoads)
                if (m_loaded[m_seenLoads] == url) {
                    // The return bypasses the loop's own increment, so the matched load is stepped
                    // over here.
                    ++m_seenLoads;
                    return true;
                }
            return false;
        },
        timeoutMs);
}

qsizetype AuthWebWorld::hits(const QString &path) const
{
    qsizetype count = 0;
    for (const LoopbackAccountServer::LoggedRequest &request : server.requests())
        if (request.path == path)
            ++count;
    return count;
}

bool AuthWebWorld::setCookie(const QByteArray &name, const QByteArray &value, const QString &domain)
{
    QNetworkCookie cookie(name, value);
    cookie.setDomain(domain);
    cookie.setPath(QStringLiteral("/"));
    const QString host = bareDomain(domain);
    const QUrl origin = host == server.origin().host() ? server.origin() : QUrl(QStringLiteral("https://") + host);
    AuthWebProfile::shared().profile()->cookieStore()->setCookie(cookie, origin);
    const QString wanted = QString::fromUtf8(name) + u'@' + host;
    return spinUntil([&] { return cookieNames().contains(wanted); });
}

QStringList AuthWebWorld::cookieNames() const
{
    QStringList names;
    for (const AuthWebRules::Cookie &cookie : AuthWebProfile::shared().cookies())
        names << cookie.name + u'@' + bareDomain(cookie.domain);
    return names;
}

ComebackServer::ComebackServer()
{
    // The port is held by a socket that is bound but not listening: connections to it are
    // refused, and no other test's server can be given it before listen() answers there.
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zeroed, so the port is 0 and the system picks a free one; getsockname() then reads which.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    EXPECT_EQ(::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length), 0);
    m_port = ntohs(address.sin_port);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        // One signal may stand for several waiting connections, so the queue is drained.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            auto request = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                request->append(socket->readAll());
                // A request can arrive in pieces; the answer waits for the blank line that ends
                // the headers.
                if (!request->contains("\r\n\r\n"))
                    return;
                request->clear();
                const QByteArray body = "<!DOCTYPE html><html><body><p>Вход</p></body></html>";
                // Content-Length counts bytes, not characters: the four Cyrillic letters take
                // eight bytes in UTF-8.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
                              "Content-Length: "
                              + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                // Closes only after the pending bytes are written, so the answer is not cut off.
                socket->disconnectFromHost();
                ++m_answered;
            });
        }
    });
}

QUrl ComebackServer::origin() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

ComebackServer::~ComebackServer()
{
    // Once the server listens it owns the descriptor, and closing it here as well would close it
    // twice.
    if (!m_server.isListening())
        ::close(m_socket);
}

// The socket must already listen when the server adopts it, hence the order; if the first call
// fails, the second is not made.
bool ComebackServer::listen()
{
    // The server takes the socket over and closes it when it goes.
    return ::listen(m_socket, SOMAXCONN) == 0 && m_server.setSocketDescriptor(m_socket);
}

} // namespace tarvelo::test

#include "AuthWebWorld.moc"
