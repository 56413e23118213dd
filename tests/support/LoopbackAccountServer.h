#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace tarvelo::test {

/// A real HTTP server on 127.0.0.1 (a free port, its own threads) that plays the accounts API
/// and the app API for tests. Starts in the constructor, stops in the destructor. Plain HTTP, one
/// request a connection, unless told to serve as a server on the internet does (`Transport`).
///
/// Routes, each behind the cookie check ("userid" and "auth_token" must name a known account
/// and its token, else 401 {"success":false,"message":"Нужен вход"}):
///   GET    /quillfox/v1/auth/me                 {"success":true}
///   GET    /quillfox/v1/users/<id>              {"success":true,"user":{"id":<number>,"name",...}}, 404 unknown
///   GET    /tarvelo/v1/household                {"success","household":{"id","name","owner_user_id"},
///                                                "members":[...],"permissions":{"is_owner"},
///                                                "snapshotMeta":{"version"}}
///   POST   /tarvelo/v1/household/invite         {"email","can_add","can_edit","can_delete"}: owner only
///   PATCH  /tarvelo/v1/household/members/<id>   {"can_add","can_edit","can_delete"}: owner only
///   DELETE /tarvelo/v1/household/members/<id>   owner only; never the owner
///   POST   /tarvelo/v1/household/leave          the owner dissolves, a member leaves
///   GET    /tarvelo/v1/sync                     {"snapshot":{...}|null,"success":true,"version":N}, or
///                                                with the version first (setSyncOrder())
///   PUT    /tarvelo/v1/sync                     {"snapshot":{...},"base_version":N}: taken only when
///                                                N is the current version (reply {"success":true,
///                                                "version":N+1}), else {"success":false,"conflict":true};
///                                                a member without any right gets 403
/// The web sign-in page, without the cookie check:
///   GET    /auth?done=1 (or done=true)          the completion page (HTML)
///   GET    /auth (any other query)              for the account chosen with signInAs(): 302 to
///                                                http://127.0.0.1:<port>/auth?done=1, setting the
///                                                cookies "userid" and "auth_token" (HttpOnly) on
///                                                path "/"; with no account chosen, a plain page
/// Every account starts in a household of its own, as its owner. An invitation adds a pending
/// member; the invited account joins (and its own household, if it is alone there, goes away)
/// the next time it asks for its household. Operation errors answer {"success":false,"message"}.
///
/// Scripting: script(method, path, reply, times) makes the next `times` requests with that
/// method and decoded path (e.g. "/tarvelo/v1/sync") get the scripted reply instead of the
/// modelled one (times < 0: every one). A reply sets the status, headers and body (any bytes:
/// wrong types, invalid JSON), and may be delayed, dropped after its headers, oversized, endless,
/// dripped a byte at a time, a small compressed body that unpacks to a huge one, or a redirect.
/// Scripts skip the cookie check, except asModelled() ones (the modelled reply, delayed).
///
/// Request log: every request as it arrived (method, raw target, decoded path, headers with
/// lower-case names, body), in arrival order, also those that were scripted.
class LoopbackAccountServer {
public:
    struct Account {
        QString userId; ///< decimal digits: the accounts API sends it as a number
        QString token;
        QString email;
        std::optional<QString> name;
        std::optional<QString> surname;
        std::optional<QString> nick;
        std::optional<QString> avatar;
    };

    struct ScriptedReply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = QByteArrayLiteral("application/json");
        QList<std::pair<QByteArray, QByteArray>> headers;
        std::chrono::milliseconds delay { 0 };
        /// Headers (with a Content-Length of the body) go out, then the connection closes.
        bool dropAfterHeaders = false;
        /// Sends this many bytes of filler in place of the body.
        qint64 oversizedBytes = 0;
        /// Announce the length of the body, or of the oversized filler (else it goes chunked).
        bool announceLength = true;
        /// Sends filler in place of the body that never ends (chunked), until the client goes.
        bool neverEnds = false;
        /// Sends the body (its length announced unless told not to), or the endless filler, a byte
        /// (or `dripBytes`) at a time after this wait each. Both go as "application/octet-stream",
        /// never compressed, so each byte leaves as it is written.
        std::chrono::milliseconds drip { 0 };
        /// What each drip sends.
        qint64 dripBytes = 1;
        /// Answers as the modelled API would (cookie check included), after `delay`.
        bool modelled = false;

        [[nodiscard]] static ScriptedReply json(int status, const QJsonObject &body);
        [[nodiscard]] static ScriptedReply raw(int status, const QByteArray &body);
        [[nodiscard]] static ScriptedReply redirect(const QUrl &target, int status = 302);
        [[nodiscard]] static ScriptedReply dropped();
        [[nodiscard]] static ScriptedReply oversized(qint64 bytes, bool announceLength = true);
        /// A 200 whose body never ends.
        [[nodiscard]] static ScriptedReply endless();
        /// A 200 whose body goes out as it is, saying it is packed with `encoding` ("gzip",
        /// "deflate", …), as a type the server never packs again.
        [[nodiscard]] static ScriptedReply encoded(const QByteArray &body, const QByteArray &encoding);
        /// A 200 of `unpackedMiB` MiB of spaces, gzip-packed about a thousand to one ("Content-
        /// Encoding: gzip"): a GiB of them is about 1 MB on the wire.
        [[nodiscard]] static ScriptedReply compressed(qint64 unpackedMiB, bool announceLength = true);
        /// The modelled reply; with after(), a slow server that still does its work.
        [[nodiscard]] static ScriptedReply asModelled();
        /// The work done as modelled (a push taken), then the connection closes after the
        /// headers: a reply lost on its way.
        [[nodiscard]] static ScriptedReply doneThenDropped();
        [[nodiscard]] ScriptedReply after(std::chrono::milliseconds wait) const;
        /// This reply sent `bytes` at a time, every `every`: a slow server that never stops for long.
        [[nodiscard]] ScriptedReply dripping(std::chrono::milliseconds every, qint64 bytes = 1) const;
    };

    struct LoggedRequest {
        QString method;
        /// The client's port: the connection the request came on.
        int clientPort = 0;
        QByteArray target; ///< as sent, percent-encoding and query included
        QString path;      ///< decoded, without the query
        QMap<QByteArray, QByteArray> headers;
        QByteArray body;
        /// The bytes of the reply's body the client has taken so far, for a modelled GET "sync"
        /// sent uncompressed (setCompression(false)): it goes out in pieces, each counted once
        /// the connection has taken it.
        std::shared_ptr<std::atomic<qint64>> replySent = std::make_shared<std::atomic<qint64>>(0);

        [[nodiscard]] bool hasHeader(const QByteArray &name) const { return headers.contains(name.toLower()); }
        [[nodiscard]] QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
        [[nodiscard]] QJsonObject jsonBody() const;
    };

    struct Member {
        QString id;
        QString userId;
        QString displayName;
        QString invitedEmail;
        QString role;
        QString status;
        bool canAdd = false;
        bool canEdit = false;
        bool canDelete = false;
    };

    struct Transport {
        /// Over TLS, with a certificate of its own for 127.0.0.1 (certificate()).
        bool tls = false;
        /// Connections stay open for later requests (up to a thousand, idle up to a minute); else
        /// each is closed after one request, so stopping never waits for an idle one.
        bool keepAlive = false;
    };

    LoopbackAccountServer();
    explicit LoopbackAccountServer(Transport transport);
    ~LoopbackAccountServer();
    LoopbackAccountServer(const LoopbackAccountServer &) = delete;
    LoopbackAccountServer &operator=(const LoopbackAccountServer &) = delete;

    /// "http://127.0.0.1:<port>", or "https://…" over TLS.
    [[nodiscard]] QUrl origin() const;
    /// The certificate it serves TLS with (PEM); empty over plain HTTP.
    [[nodiscard]] QByteArray certificate() const;
    /// Qt's TLS in this process trusts `certificate` (PEM) from now on, for requests made after.
    static void trust(const QByteArray &certificate);
    /// The connections the logged requests came on.
    [[nodiscard]] qsizetype connectionCount() const;
    /// The TLS handshakes the server completed: in all, and those that resumed a session of
    /// an earlier one (a ticket or a session id) rather than doing it all again.
    struct Handshakes {
        qint64 all = 0;
        qint64 resumed = 0;
    };
    [[nodiscard]] Handshakes handshakes() const;

    void addAccount(const Account &account);
    /// The account the web sign-in page signs in from now on (an unknown id: none).
    void signInAs(const QString &userId);
    /// Whether JSON replies go compressed when the client accepts it (the default). A
    /// household's snapshot of tens of megabytes takes the library's brotli over a minute.
    void setCompression(bool compress);
    /// Where the modelled reply of GET "sync" has its snapshot: first (as a writer that sorts
    /// the keys puts it: the default), or after "success" and "version".
    enum class SyncOrder { SnapshotFirst, VersionFirst };
    void setSyncOrder(SyncOrder order);

    void script(const QString &method, const QString &path, const ScriptedReply &reply, int times = 1);
    void clearScripts();

    [[nodiscard]] QList<LoggedRequest> requests() const;
    [[nodiscard]] qsizetype requestCount() const;
    void clearLog();

    /// The members of the household the user belongs to (made on first use).
    [[nodiscard]] QList<Member> members(const QString &userId);
    /// Adds an active member with these rights to the owner's household.
    void addMember(const QString &ownerUserId, const QString &memberUserId, bool canAdd, bool canEdit, bool canDelete);
    /// The stored snapshot and its version in the user's household.
    [[nodiscard]] qint64 snapshotVersion(const QString &userId);
    [[nodiscard]] QJsonValue snapshot(const QString &userId);
    void setSnapshot(const QString &userId, qint64 version, const QJsonValue &snapshot);

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace tarvelo::test
