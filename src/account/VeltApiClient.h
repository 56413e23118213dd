#pragma once

#include "account/AccountResult.h"
#include "account/VeltEndpoints.h"
#include "platform/network/BoundedReply.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QThread>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>

namespace tarvelo {

/// The HTTP side of the accounts API and the app API: the session cookie on every request, no
/// cookie jar, TLS checked by Qt and never waived, redirects followed only within the origin,
/// reply bodies capped on what they unpack to as they arrive, every request above a floor rate.
///
/// The network manager lives on a thread of the client's own: replies arrive, are unpacked and
/// are read there, so a large one never holds the window. Completions run on the thread that
/// made the client, exactly once while it lives, always after the call has returned.
class VeltApiClient final : public QObject {
    Q_OBJECT
public:
    struct Options {
        /// No data for this long ends a request.
        std::chrono::milliseconds timeout { 60000 };
        /// However steadily data comes, a request falling this far behind this rate ends.
        TransferFloor floor;
    };

    /// A request's JSON body: an object, written out on the network thread, or JSON text sent
    /// as it stands, in pieces sent one after another (a push's snapshot inside the object
    /// around it, never parsed, never joined into another copy).
    using Body = std::variant<QJsonObject, QByteArrayList>;

    /// An HTTP reply as it came: its status and its whole body.
    struct RawReply {
        int status = 0;
        QByteArray body;
    };
    using RawDone = std::function<void(const AccountResult<RawReply> &result)>;
    using BodyDone = std::function<void(const AccountResult<QByteArray> &result)>;

    /// Where a body is handled: a request's handed to the network, a reply's taken from the
    /// network as it arrives, or handed whole to the reader of requestRead().
    enum class BodyStep { Sent, Received, Read };
    /// Told of each piece of a body at each step, on the thread doing it, so it must be
    /// thread-safe. For tests and diagnostics.
    using BodyObserver = std::function<void(BodyStep step, qint64 bytes)>;

    /// Replies other than sync replies are at most this long.
    static constexpr qint64 smallReplyCap = qint64(1) << 20;
    /// Sync replies carry a whole snapshot: no more than the snapshot cap.
    [[nodiscard]] static qint64 syncReplyCap();

    explicit VeltApiClient(VeltEndpoints endpoints, QObject *parent = nullptr);
    VeltApiClient(VeltEndpoints endpoints, Options options, QObject *parent = nullptr);
    /// Ends the requests in flight without their completions and stops the network thread.
    ~VeltApiClient() override;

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
    /// адрес запроса"; transport failures, a cross-origin redirect, a body unpacking to more
    /// than `replyCap` or not unpacking, and a request below the floor rate fail as network
    /// errors; a reply that is not HTTP fails as "Нет ответа сервера".
    void send(const QUrl &url, const QString &method, const std::optional<Body> &body,
              const std::optional<QString> &userID, const std::optional<QString> &authToken, qint64 replyCap,
              RawDone done);

    /// A request to the app API: the body of a reply below 400; 401 is unauthorized; any
    /// other failure status is a server error with the reply's message, else
    /// "Ошибка сервера (<code>)".
    void request(const QString &path, const QString &method, const std::optional<Body> &body,
                 const std::optional<QString> &userID, const std::optional<QString> &authToken, BodyDone done,
                 qint64 replyCap = smallReplyCap);

    /// Looks at each piece of the body of a successful reply as it arrives, on the network
    /// thread, as BoundedReply::Look does: it may cut out what it has no use for, and Enough ends
    /// the transfer there.
    using Look = std::function<BoundedReply::Need(QByteArray &body, qsizetype from, bool ended)>;

    /// request() whose body is read by `read` off this object's thread, only its result coming
    /// back to `done`: for replies too large to go through the window's thread. `read` runs on a
    /// worker thread, gets the body as the only holder of its bytes (to cut down in place) and
    /// may use nothing but its argument and what it holds. The body `read` gets is what `look`
    /// kept of it, ending where it said Enough: what `look` found is for `read` to know through
    /// what both hold.
    template <class T>
    void requestRead(const QString &path, const QString &method, const std::optional<Body> &body,
                     const std::optional<QString> &userID, const std::optional<QString> &authToken, qint64 replyCap,
                     std::function<AccountResult<T>(QByteArray body)> read,
                     std::function<void(const AccountResult<T> &result)> done, Look look = {})
    {
        sendErased(
            appURL(path), method, body, userID, authToken, replyCap,
            [read = std::move(read)](AccountResult<RawReply> &raw) -> std::shared_ptr<void> {
                AccountResult<QByteArray> mapped = raw ? mapAppReply(raw.value()) : AccountResult<QByteArray>(raw.error());
                if (!mapped)
                    return std::make_shared<AccountResult<T>>(mapped.error());
                raw.value().body = QByteArray();
                return std::make_shared<AccountResult<T>>(read(std::move(mapped.value())));
            },
            true,
            [done = std::move(done)](const std::shared_ptr<void> &result) {
                done(*static_cast<const AccountResult<T> *>(result.get()));
            },
            std::move(look));
    }

    /// Watches where bodies are handled from the next piece on; none stops watching.
    void setBodyObserver(BodyObserver observer);

    /// The status mapping of request(), for a reply already received.
    [[nodiscard]] static AccountResult<QByteArray> mapAppReply(const RawReply &reply);
    /// Checks the reply of an operation that answers with a success flag: none when it
    /// succeeded, else the reason.
    [[nodiscard]] static std::optional<AccountError> checkOperationReply(const QByteArray &body);
    /// Any failure met while reading cloud data, as the client's own error.
    [[nodiscard]] static VeltAPIError cloudError(const AccountError &error);

private:
    class Transport;
    struct Link;
    /// Runs on a worker thread with the reply as it came; what it returns goes to the matching
    /// Deliver on this object's thread.
    using Read = std::function<std::shared_ptr<void>(AccountResult<RawReply> &raw)>;
    using Deliver = std::function<void(const std::shared_ptr<void> &result)>;

    /// send() with the reading of the reply left to `read`: on the network thread itself, or
    /// with `readAside` on the thread pool, for work that would keep other replies waiting.
    void sendErased(const QUrl &url, const QString &method, const std::optional<Body> &body,
                    const std::optional<QString> &userID, const std::optional<QString> &authToken, qint64 replyCap,
                    Read read, bool readAside, Deliver deliver, Look look = {});
    void deliver(quint64 id, const std::shared_ptr<void> &result);

    VeltEndpoints m_endpoints;
    Options m_options;
    std::shared_ptr<Link> m_link;
    QThread m_thread;
    Transport *m_transport = nullptr;
    /// The completions of the requests in flight, kept on this object's thread.
    std::unordered_map<quint64, Deliver> m_pending;
    quint64 m_nextId = 0;
};

} // namespace tarvelo
