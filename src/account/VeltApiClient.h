#pragma once

#include "account/AccountResult.h"
#include "account/VeltEndpoints.h"

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

namespace tarvelo {

/// The HTTP side of the accounts API and the app API: one network manager on the GUI thread,
/// the session cookie on every request, no cookie jar, TLS checked by Qt and never waived,
/// redirects followed only within the origin, reply bodies capped before anything reads them.
///
/// Completions run on the GUI thread, exactly once, always after the call has returned.
class VeltApiClient final : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::chrono::milliseconds timeout { 60000 };
    };

    /// An HTTP reply as it came: its status and its whole body.
    struct RawReply {
        int status = 0;
        QByteArray body;
    };
    using RawDone = std::function<void(const AccountResult<RawReply> &result)>;
    using BodyDone = std::function<void(const AccountResult<QByteArray> &result)>;

    /// Replies other than sync replies are at most this long.
    static constexpr qint64 smallReplyCap = qint64(1) << 20;
    /// Sync replies carry a whole snapshot: no more than the snapshot cap.
    [[nodiscard]] static qint64 syncReplyCap();

    explicit VeltApiClient(VeltEndpoints endpoints, QObject *parent = nullptr);
    VeltApiClient(VeltEndpoints endpoints, Options options, QObject *parent = nullptr);

    [[nodiscard]] const VeltEndpoints &endpoints() const { return m_endpoints; }

    /// `path` below the accounts base; its dynamic segments already through pathSegment().
    [[nodiscard]] QUrl accountsURL(const QString &path) const;
    /// `path` below the app base; its dynamic segments already through pathSegment().
    [[nodiscard]] QUrl appURL(const QString &path) const;
    /// One dynamic path segment (a user or member id), percent-encoded whole, "/" included.
    [[nodiscard]] static QString pathSegment(const QString &value);
    /// Whether a text may stand as a cookie value: printable ASCII without space, '"', ',',
    /// ';' and '\'.
    [[nodiscard]] static bool isCookieValue(const QString &value);

    /// Sends one request with the cookies "userid" and "auth_token" and hands back the HTTP
    /// reply whatever its status. A missing or malformed session value fails as unauthorized
    /// before anything is built, a path with an empty, "." or ".." segment as "Некорректный
    /// адрес запроса"; transport failures, a cross-origin redirect and a body over
    /// `replyCap` fail as network errors; a reply that is not HTTP fails as "Нет ответа сервера".
    void send(const QUrl &url, const QString &method, const std::optional<QJsonObject> &body,
              const std::optional<QString> &userID, const std::optional<QString> &authToken, qint64 replyCap,
              RawDone done);

    /// A request to the app API: the body of a reply below 400; 401 is unauthorized; any
    /// other failure status is a server error with the reply's message, else
    /// "Ошибка сервера (<code>)".
    void request(const QString &path, const QString &method, const std::optional<QJsonObject> &body,
                 const std::optional<QString> &userID, const std::optional<QString> &authToken, BodyDone done,
                 qint64 replyCap = smallReplyCap);

    /// The status mapping of request(), for a reply already received.
    [[nodiscard]] static AccountResult<QByteArray> mapAppReply(const RawReply &reply);
    /// Checks the reply of an operation that answers with a success flag: none when it
    /// succeeded, else the reason.
    [[nodiscard]] static std::optional<AccountError> checkOperationReply(const QByteArray &body);
    /// Any failure met while reading cloud data, as the client's own error.
    [[nodiscard]] static VeltAPIError cloudError(const AccountError &error);

private:
    VeltEndpoints m_endpoints;
    Options m_options;
    QNetworkAccessManager m_network;
};

} // namespace tarvelo
