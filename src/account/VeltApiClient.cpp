#include "account/VeltApiClient.h"

#include "account/AccountLogging.h"
#include "account/LooseJson.h"
#include "account/VeltReplies.h"
#include "backup/BackupError.h"
#include "backup/SnapshotFormat.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace tarvelo {

namespace {

QUrl below(const QUrl &base, const QString &path)
{
    QUrl url = base;
    // Tolerant mode keeps the percent-encoding of the dynamic segments as it is.
    url.setPath(base.path() + u'/' + path, QUrl::TolerantMode);
    return url;
}

/// The transport's failure in the user's words.
QString transportText(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Не удалось подключиться к серверу.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Сетевое соединение было потеряно.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Не удалось найти сервер с указанным именем узла.");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("Время ожидания запроса истекло.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Произошла ошибка SSL, безопасное подключение к серверу невозможно.");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("Похоже, нет подключения к интернету.");
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("Сервер перенаправил запрос на другой адрес.");
    default:
        return QStringLiteral("Ошибка сети (%1).").arg(int(error));
    }
}

/// Failures of the connection itself (refused, dropped, timed out, a redirect refused) and of
/// the protocol (a body that does not decompress), as opposed to the HTTP statuses Qt also
/// reports as errors.
bool isTransportError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code >= 1 && code < 200) || error == QNetworkReply::ProtocolFailure;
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

QString tooLargeText()
{
    return QStringLiteral("Ответ сервера слишком большой.");
}

template <class Result, class Done> void finishLater(QObject *context, Done done, Result result)
{
    QMetaObject::invokeMethod(
        context, [done = std::move(done), result = std::move(result)] { done(result); }, Qt::QueuedConnection);
}

} // namespace

VeltApiClient::VeltApiClient(VeltEndpoints endpoints, QObject *parent)
    : VeltApiClient(std::move(endpoints), Options {}, parent)
{
}

VeltApiClient::VeltApiClient(VeltEndpoints endpoints, Options options, QObject *parent)
    : QObject(parent), m_endpoints(std::move(endpoints)), m_options(options)
{
    m_network.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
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

void VeltApiClient::send(const QUrl &url, const QString &method, const std::optional<QJsonObject> &body,
                         const std::optional<QString> &userID, const std::optional<QString> &authToken,
                         qint64 replyCap, RawDone done)
{
    if (!userID || !authToken || !isCookieValue(*userID) || !isCookieValue(*authToken)) {
        qCDebug(lcAccount) << method << url.path() << "not sent: no usable session";
        finishLater(this, std::move(done), AccountResult<RawReply>(VeltAPIError::unauthorized()));
        return;
    }

    if (hasAmbiguousSegment(url)) {
        qCDebug(lcAccount) << method << "not sent: a path segment is empty, \".\" or \"..\"";
        finishLater(this, std::move(done), AccountResult<RawReply>(VeltAPIError::server(QStringLiteral("Некорректный адрес запроса"))));
        return;
    }

    QNetworkRequest request(url);
    request.setTransferTimeout(int(m_options.timeout.count()));
    // The reply cap below bounds the decompressed body; Qt's own ratio check would refuse a
    // large, very regular snapshot the cap allows.
    request.setDecompressedSafetyCheckThreshold(-1);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // The session travels only in the header below: no stored cookie goes out, none is kept.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setRawHeader(QByteArrayLiteral("Cookie"),
                         QByteArrayLiteral("userid=") + userID->toLatin1() + QByteArrayLiteral("; auth_token=")
                             + authToken->toLatin1());

    QNetworkReply *reply = nullptr;
    const QByteArray verb = method.toLatin1();
    if (body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        reply = m_network.sendCustomRequest(request, verb, QJsonDocument(*body).toJson(QJsonDocument::Compact));
    } else if (verb == "GET") {
        reply = m_network.get(request);
    } else if (verb == "DELETE") {
        reply = m_network.deleteResource(request);
    } else {
        // An empty body, so POST and PUT still say "Content-Length: 0".
        reply = m_network.sendCustomRequest(request, verb, QByteArray());
    }

    auto tooLarge = std::make_shared<bool>(false);
    auto refuseBeyondCap = [reply, tooLarge, replyCap](qint64 size) {
        if (size > replyCap && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refuseBeyondCap] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            refuseBeyondCap(length.toLongLong());
    });
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [refuseBeyondCap](qint64 received, qint64) { refuseBeyondCap(received); });
    // A chunked body may be all there before its progress is told: what is buffered counts too.
    connect(reply, &QNetworkReply::readyRead, reply, [reply, refuseBeyondCap] { refuseBeyondCap(reply->bytesAvailable()); });
    connect(reply, &QNetworkReply::finished, this, [reply, tooLarge, replyCap, method, done = std::move(done)] {
        reply->deleteLater();
        const QString path = reply->url().path();
        if (*tooLarge || reply->bytesAvailable() > replyCap) {
            qCDebug(lcAccount) << method << path << "refused: reply too large";
            done(VeltAPIError::network(tooLargeText()));
            return;
        }
        const QNetworkReply::NetworkError error = reply->error();
        if (isTransportError(error)) {
            qCDebug(lcAccount) << method << path << "failed:" << error;
            done(VeltAPIError::network(transportText(error)));
            return;
        }
        // Past the transport, any reply with a status is an HTTP reply, whatever Qt calls it.
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            qCDebug(lcAccount) << method << path << "failed: no HTTP reply";
            done(VeltAPIError::server(QStringLiteral("Нет ответа сервера")));
            return;
        }
        qCDebug(lcAccount) << method << path << status.toInt() << reply->bytesAvailable() << "bytes";
        done(RawReply { status.toInt(), reply->readAll() });
    });
}

void VeltApiClient::request(const QString &path, const QString &method, const std::optional<QJsonObject> &body,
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
