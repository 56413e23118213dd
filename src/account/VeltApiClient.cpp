#include "account/VeltApiClient.h"

#include "account/AccountLogging.h"
#include "account/LooseJson.h"
#include "account/VeltReplies.h"
#include "backup/BackupError.h"
#include "backup/SnapshotFormat.h"
#include "platform/network/BoundedReply.h"

#include <QHash>
#include <QJsonDocument>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QThreadPool>

#include <algorithm>
#include <cstring>
#include <utility>

namespace tarvelo {

namespace {

QUrl below(const QUrl &base, const QString &path)
{
    QUrl url = base;
    // Tolerant mode keeps the percent-encoding of the dynamic segments as it is.
    url.setPath(base.path() + u'/' + path, QUrl::TolerantMode);
    return url;
}

/// Failures of the connection itself (refused, dropped, timed out, a redirect refused) and of
/// the protocol, as opposed to the HTTP statuses Qt also reports as errors.
bool isTransportError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code >= 1 && code < 200) || error == QNetworkReply::ProtocolFailure;
}

/// JSON text in pieces, read as one body: sent without a copy that joins them.
class JoinedBytes final : public QIODevice {
public:
    explicit JoinedBytes(QByteArrayList pieces) : m_pieces(std::move(pieces))
    {
        for (const QByteArray &piece : m_pieces)
            m_size += piece.size();
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    [[nodiscard]] bool isSequential() const override { return false; }
    [[nodiscard]] qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 most) override
    {
        qint64 skip = pos();
        qint64 copied = 0;
        for (const QByteArray &piece : m_pieces) {
            if (copied == most)
                break;
            if (skip >= piece.size()) {
                skip -= piece.size();
                continue;
            }
            const qint64 n = std::min(piece.size() - skip, most - copied);
            std::memcpy(data + copied, piece.constData() + skip, std::size_t(n));
            copied += n;
            skip = 0;
        }
        return copied;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArrayList m_pieces;
    qint64 m_size = 0;
};

/// The server a TLS session is kept for.
QString serverOf(const QUrl &url)
{
    return url.host() + u':' + QString::number(url.port(443));
}

/// An empty, "." or ".." segment below the origin: the server would not read the path as meant.
bool hasAmbiguousSegment(const QUrl &url)
{
    const QStringList segments = url.path(QUrl::FullyEncoded).split(u'/');
    for (qsizetype i = 1; i < segments.size(); ++i)
        if (segments[i].isEmpty() || segments[i] == u"." || segments[i] == u"..")
            return true;
    return false;
}

} // namespace

/// What the network thread and the readers share with the client.
struct VeltApiClient::Link {
    QMutex mutex;
    /// None once the client is going: nothing is handed to it any more.
    VeltApiClient *client = nullptr;
    BodyObserver observer;

    void observe(BodyStep step, qint64 bytes)
    {
        const QMutexLocker lock(&mutex);
        if (observer)
            observer(step, bytes);
    }

    /// Hands the result of request `id` to the client's thread, while the client lives.
    void post(quint64 id, std::shared_ptr<void> result)
    {
        // Held while posting, so the client cannot be destroyed in between; what is posted
        // before it goes is dropped with it.
        const QMutexLocker lock(&mutex);
        if (!client)
            return;
        VeltApiClient *target = client;
        QMetaObject::invokeMethod(
            target, [target, id, result = std::move(result)] { target->deliver(id, result); }, Qt::QueuedConnection);
    }
};

/// The network manager and its replies, on the client's network thread: every reply is
/// received, unpacked and read there.
class VeltApiClient::Transport final : public QObject {
public:
    explicit Transport(std::shared_ptr<Link> link) : m_link(std::move(link)) {}

    void start(quint64 id, QNetworkRequest request, const QByteArray &verb, const std::optional<Body> &body,
               qint64 replyCap, TransferFloor floor, const Read &read, bool readAside, const Look &look);

private:
    QNetworkAccessManager &network();
    void finish(quint64 id, AccountResult<RawReply> raw, const Read &read, bool readAside);
    /// Notes a reply over TLS whose connection is not kept for the next request, and the TLS
    /// session it came on.
    void noteConnection(const QNetworkReply &reply, const BoundedReply::Receipt &receipt);
    /// Offers the TLS session kept to the connection `request` may make.
    void offerSession(QNetworkRequest &request) const;
    void replyGone();

    std::shared_ptr<Link> m_link;
    /// Made on first use, on this thread; a child, so the replies' connections to this object
    /// are gone before it and its replies are deleted.
    QNetworkAccessManager *m_network = nullptr;
    /// The replies made and not yet deleted.
    int m_replies = 0;
    /// Qt keeps a server's connections, and with them one TLS context that every connection made
    /// through it shares; the context keeps the session of each (the TLS library's cache of
    /// client sessions, each with the server's certificate: some 8 KiB, up to 20 480 of them).
    /// A connection that is not kept leaves its session behind for good: once no reply is left,
    /// the connections Qt keeps are let go, and the sessions with them.
    bool m_dropConnections = false;
    /// The session (its ticket) of the last reply over TLS from each server, offered to the
    /// connections made to it after: one that follows a connection let go resumes it instead of
    /// a whole handshake, on this device and on the server. One a server (the client talks to
    /// one or two), replaced by each reply's.
    QHash<QString, QByteArray> m_sessions;
};

QNetworkAccessManager &VeltApiClient::Transport::network()
{
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    }
    return *m_network;
}

void VeltApiClient::Transport::start(quint64 id, QNetworkRequest request, const QByteArray &verb,
                                     const std::optional<Body> &body, qint64 replyCap, TransferFloor floor,
                                     const Read &read, bool readAside, const Look &look)
{
    if (body)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    offerSession(request);
    const auto send = [this, verb, &body](const QNetworkRequest &prepared) -> QNetworkReply * {
        if (!body) {
            if (verb == "GET")
                return network().get(prepared);
            if (verb == "DELETE")
                return network().deleteResource(prepared);
            // An empty body, so POST and PUT still say "Content-Length: 0".
            return network().sendCustomRequest(prepared, verb, QByteArray());
        }
        if (const auto *object = std::get_if<QJsonObject>(&*body)) {
            const QByteArray bytes = QJsonDocument(*object).toJson(QJsonDocument::Compact);
            m_link->observe(BodyStep::Sent, bytes.size());
            return network().sendCustomRequest(prepared, verb, bytes);
        }
        auto *pieces = new JoinedBytes(std::get<QByteArrayList>(*body));
        m_link->observe(BodyStep::Sent, pieces->size());
        QNetworkReply *reply = network().sendCustomRequest(prepared, verb, pieces);
        pieces->setParent(reply);
        return reply;
    };

    const auto end = [this, id, read, readAside](AccountResult<RawReply> raw) {
        finish(id, std::move(raw), read, readAside);
    };
    QNetworkReply *reply = BoundedReply::start(
        request, send, replyCap, floor,
        [this, verb, end](QNetworkReply &reply, BoundedReply::Receipt &receipt) {
            reply.deleteLater();
            noteConnection(reply, receipt);
            const QString path = reply.url().path();
            if (receipt.stop == BoundedReply::Stop::Enough) {
                const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                qCDebug(lcAccount) << verb << path << status << "ended after" << receipt.body.size() << "bytes";
                return end(RawReply { status, std::exchange(receipt.body, QByteArray()) });
            }
            if (receipt.stop != BoundedReply::Stop::None) {
                qCDebug(lcAccount) << verb << path << "stopped:" << BoundedReply::stopText(receipt.stop);
                return end(VeltAPIError::network(BoundedReply::stopText(receipt.stop)));
            }
            const QNetworkReply::NetworkError error = reply.error();
            if (isTransportError(error)) {
                qCDebug(lcAccount) << verb << path << "failed:" << error;
                return end(VeltAPIError::network(BoundedReply::errorText(error)));
            }
            // Past the transport, any reply with a status is an HTTP reply, whatever Qt calls it.
            const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (!status.isValid()) {
                qCDebug(lcAccount) << verb << path << "failed: no HTTP reply";
                return end(VeltAPIError::server(QStringLiteral("Нет ответа сервера")));
            }
            qCDebug(lcAccount) << verb << path << status.toInt() << receipt.body.size() << "bytes";
            end(RawReply { status.toInt(), std::exchange(receipt.body, QByteArray()) });
        },
        [link = m_link](qint64 piece, qint64) { link->observe(BodyStep::Received, piece); },
        look ? BoundedReply::Look([look](const QNetworkReply &reply, QByteArray &body, qsizetype from, bool ended) {
            // Only a success may end early or be cut: a failure's text is read whole.
            const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            return status >= 200 && status < 300 ? look(body, from, ended) : BoundedReply::Need::Whole;
        })
             : BoundedReply::Look());
    ++m_replies;
    connect(reply, &QObject::destroyed, this, &Transport::replyGone);
}

void VeltApiClient::Transport::offerSession(QNetworkRequest &request) const
{
    if (request.url().scheme() != u"https")
        return;
    QSslConfiguration tls = request.sslConfiguration();
    // Qt hands out the session only when it may be kept past its connection.
    tls.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
    tls.setSessionTicket(m_sessions.value(serverOf(request.url())));
    request.setSslConfiguration(tls);
}

void VeltApiClient::Transport::noteConnection(const QNetworkReply &reply, const BoundedReply::Receipt &receipt)
{
    if (reply.url().scheme() != u"https")
        return;
    if (const QByteArray session = reply.sslConfiguration().sessionTicket(); !session.isEmpty()) {
        // Bounded whatever the servers: a redirect stays within its origin.
        if (m_sessions.size() >= 4 && !m_sessions.contains(serverOf(reply.url())))
            m_sessions.clear();
        m_sessions.insert(serverOf(reply.url()), session);
    }
    if (receipt.aborted || isTransportError(reply.error())
        || reply.rawHeader(QByteArrayLiteral("Connection")).toLower().contains("close"))
        m_dropConnections = true;
}

void VeltApiClient::Transport::replyGone()
{
    if (--m_replies > 0 || !m_dropConnections)
        return;
    m_dropConnections = false;
    qCDebug(lcAccount) << "the connections kept are let go, with their TLS sessions";
    m_network->clearConnectionCache();
}

void VeltApiClient::Transport::finish(quint64 id, AccountResult<RawReply> raw, const Read &read, bool readAside)
{
    if (!readAside)
        return m_link->post(id, read(raw));
    // The body goes with the job, and is freed there once read.
    QThreadPool::globalInstance()->start([link = m_link, id, raw = std::move(raw), read]() mutable {
        if (raw)
            link->observe(BodyStep::Read, raw.value().body.size());
        link->post(id, read(raw));
    });
}

VeltApiClient::VeltApiClient(VeltEndpoints endpoints, QObject *parent)
    : VeltApiClient(std::move(endpoints), Options {}, parent)
{
}

VeltApiClient::VeltApiClient(VeltEndpoints endpoints, Options options, QObject *parent)
    : QObject(parent), m_endpoints(std::move(endpoints)), m_options(options), m_link(std::make_shared<Link>())
{
    m_link->client = this;
    m_transport = new Transport(m_link);
    m_transport->moveToThread(&m_thread);
    // Deleted on its own thread as that ends, the network manager and its replies with it.
    connect(&m_thread, &QThread::finished, m_transport, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("tarvelo.network"));
    m_thread.start();
}

VeltApiClient::~VeltApiClient()
{
    {
        const QMutexLocker lock(&m_link->mutex);
        m_link->client = nullptr;
    }
    m_thread.quit();
    m_thread.wait();
}

void VeltApiClient::setBodyObserver(BodyObserver observer)
{
    const QMutexLocker lock(&m_link->mutex);
    m_link->observer = std::move(observer);
}

qint64 VeltApiClient::syncReplyCap()
{
    // The snapshot is nearly all of it: a reply past the snapshot cap could never be read.
    return SnapshotFormat::maxSnapshotBytes;
}

QUrl VeltApiClient::accountsURL(const QString &path) const
{
    return below(m_endpoints.accountsBaseURL(), path);
}

QUrl VeltApiClient::appURL(const QString &path) const
{
    return below(m_endpoints.appBaseURL(), path);
}

QString VeltApiClient::pathSegment(const QString &value)
{
    return QString::fromLatin1(value.toUtf8().toPercentEncoding());
}

bool VeltApiClient::isCookieValue(const QString &value)
{
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u < 0x21 || u > 0x7e || u == u'"' || u == u',' || u == u';' || u == u'\\')
            return false;
    }
    return true;
}

void VeltApiClient::send(const QUrl &url, const QString &method, const std::optional<Body> &body,
                         const std::optional<QString> &userID, const std::optional<QString> &authToken,
                         qint64 replyCap, RawDone done)
{
    sendErased(
        url, method, body, userID, authToken, replyCap,
        [](AccountResult<RawReply> &raw) -> std::shared_ptr<void> {
            return std::make_shared<AccountResult<RawReply>>(std::move(raw));
        },
        false,
        [done = std::move(done)](const std::shared_ptr<void> &result) {
            done(*static_cast<const AccountResult<RawReply> *>(result.get()));
        });
}

void VeltApiClient::sendErased(const QUrl &url, const QString &method, const std::optional<Body> &body,
                               const std::optional<QString> &userID, const std::optional<QString> &authToken,
                               qint64 replyCap, Read read, bool readAside, Deliver deliver, Look look)
{
    // Refused before anything is sent: the reading sees only the error, never a body.
    const auto failLater = [&](const VeltAPIError &error) {
        AccountResult<RawReply> failed(error);
        QMetaObject::invokeMethod(
            this, [deliver = std::move(deliver), result = read(failed)] { deliver(result); }, Qt::QueuedConnection);
    };
    if (!userID || !authToken || !isCookieValue(*userID) || !isCookieValue(*authToken)) {
        qCDebug(lcAccount) << method << url.path() << "not sent: no usable session";
        return failLater(VeltAPIError::unauthorized());
    }
    if (hasAmbiguousSegment(url)) {
        qCDebug(lcAccount) << method << "not sent: a path segment is empty, \".\" or \"..\"";
        return failLater(VeltAPIError::server(QStringLiteral("Некорректный адрес запроса")));
    }

    QNetworkRequest request(url);
    request.setTransferTimeout(int(m_options.timeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // The session travels only in the header below: no stored cookie goes out, none is kept.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setRawHeader(QByteArrayLiteral("Cookie"),
                         QByteArrayLiteral("userid=") + userID->toLatin1() + QByteArrayLiteral("; auth_token=")
                             + authToken->toLatin1());

    const quint64 id = ++m_nextId;
    m_pending.emplace(id, std::move(deliver));
    // The body is written to JSON there too: a push carries the whole snapshot.
    QMetaObject::invokeMethod(
        m_transport,
        [transport = m_transport, id, request, verb = method.toLatin1(), body, replyCap, floor = m_options.floor,
         read = std::move(read), readAside, look = std::move(look)] {
            transport->start(id, request, verb, body, replyCap, floor, read, readAside, look);
        },
        Qt::QueuedConnection);
}

void VeltApiClient::deliver(quint64 id, const std::shared_ptr<void> &result)
{
    auto pending = m_pending.extract(id);
    if (!pending.empty())
        pending.mapped()(result);
}

void VeltApiClient::request(const QString &path, const QString &method, const std::optional<Body> &body,
                            const std::optional<QString> &userID, const std::optional<QString> &authToken,
                            BodyDone done, qint64 replyCap)
{
    send(appURL(path), method, body, userID, authToken, replyCap,
         [done = std::move(done)](const AccountResult<RawReply> &result) {
             if (!result)
                 done(result.error());
             else
                 done(mapAppReply(result.value()));
         });
}

AccountResult<QByteArray> VeltApiClient::mapAppReply(const RawReply &reply)
{
    if (reply.status == 401)
        return VeltAPIError::unauthorized();
    if (reply.status < 400)
        return reply.body;
    const AccountResult<TarveloSimpleResponse> decoded = TarveloSimpleResponse::decode(reply.body);
    if (decoded && decoded.value().message)
        return VeltAPIError::server(*decoded.value().message);
    return VeltAPIError::server(QStringLiteral("Ошибка сервера (%1)").arg(reply.status));
}

std::optional<AccountError> VeltApiClient::checkOperationReply(const QByteArray &body)
{
    const AccountResult<QJsonValue> parsed = parseJson(body);
    if (!parsed)
        return parsed.error();
    if (!parsed.value().isObject())
        return VeltAPIError::server(QStringLiteral("Некорректный ответ сервера"));
    const QJsonObject reply = parsed.value().toObject();
    const std::optional<bool> success = looseBool(reply.value(QStringLiteral("success")));
    if (!success || *success)
        return std::nullopt;
    const QJsonValue message = reply.value(QStringLiteral("message"));
    if (message.isString())
        return VeltAPIError::server(message.toString());
    return VeltAPIError::server(QStringLiteral("Ошибка операции"));
}

VeltAPIError VeltApiClient::cloudError(const AccountError &error)
{
    if (const VeltAPIError *api = apiError(error))
        return *api;
    const auto &other = std::get<PassedOnError>(error);
    if (other.domain == BackupError::domain())
        return VeltAPIError::server(other.description);
    return VeltAPIError::server(QStringLiteral("Неверный формат данных из облака: ") + other.description);
}

} // namespace tarvelo
