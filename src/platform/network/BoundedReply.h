#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>

#include <chrono>
#include <functional>

namespace tarvelo {

/// The slowest a request may go on: whatever it may carry, it is ended once what it has sent and
/// received falls `grace` behind `bytesPerSecond`. Running ahead earns at most `grace` to spend
/// later, so a burst never buys a long trickle after it. (Qt's transfer timeout only ends a
/// request with no data at all.)
struct TransferFloor {
    /// A tenth of a slow phone link's 20 KiB/s.
    qint64 bytesPerSecond = 2 * 1024;
    /// How far behind the floor a request may fall: its start, a server's thinking, a link's
    /// pause. As long as Qt's transfer timeout of the account client and the version check.
    std::chrono::milliseconds grace { 60'000 };
};

/// Takes a reply's body as it arrives, unpacking it (gzip or deflate) itself, within a cap on
/// what the body unpacks to and above a floor rate. Qt keeps about a chunk of the packed body
/// waiting, since it reads no further from the connection until that is taken, and the body
/// taken never passes the cap. Past the cap, below the floor or on a body that does not unpack,
/// the reply is aborted and nothing more is taken. The body is taken in large pieces: Qt frees
/// its buffer by what was taken, so taking each small piece as it came would keep Qt's thread
/// and this one waking each other for little while a body trickles in. A caller that has all it
/// needs before the end ends the transfer; when little is left to come, the rest is read and let
/// go instead, which costs less than the new connection an abort leaves the next request.
class BoundedReply {
public:
    /// Why the reply was cut short, if it was: a fault, or (Enough) the caller had all it needed.
    enum class Stop { None, TooLarge, TooSlow, Unreadable, Enough };
    /// What the caller needs of a body that has begun to come.
    enum class Need { More, Whole, Enough };
    struct Receipt {
        QByteArray body;
        Stop stop = Stop::None;
        /// The bytes that had come from the connection (packed, as sent) when the reply ended.
        qint64 received = 0;
        /// The reply was aborted, and its connection with it.
        bool aborted = false;
    };
    /// Told of each piece taken from Qt's buffer (how much was waiting there) and of the body
    /// held once it is unpacked, on the reply's thread.
    using Observer = std::function<void(qint64 piece, qint64 held)>;
    /// Runs once as the reply finishes, stopped or not, on the reply's thread; the body is the
    /// whole of it unless the reply was stopped. The reply is the caller's to delete.
    using Done = std::function<void(QNetworkReply &reply, Receipt &receipt)>;
    /// Makes the request on its network manager (get, post, a custom verb…).
    using Send = std::function<QNetworkReply *(const QNetworkRequest &request)>;
    /// Looks at each piece as it is taken, on the reply's thread: `body` holds what was kept of
    /// the pieces before and, from `from` on, the one just taken (unpacked); `ended` says it is
    /// the last. The look may cut out of the body what it has no use for; what the body holds at
    /// the end is what the caller gets. More asks again after the next piece, Whole never again
    /// (the rest kept as it comes), and Enough ends the transfer there (Stop::Enough), the body
    /// handed on as it stands.
    using Look = std::function<Need(const QNetworkReply &reply, QByteArray &body, qsizetype from, bool ended)>;

    /// Qt's buffer for a reply: it reads no further from the connection while this much waits
    /// to be taken. Over plain HTTP Qt reads the body from the connection as it came, so a larger
    /// buffer lets it hand over larger blocks.
    static constexpr qint64 chunkBytes = 256 * 1024;
    /// Qt's buffer for a reply over TLS: as much as Qt's TLS socket holds ahead of its HTTP
    /// reading (64 KiB). Once the reply's buffer is full that socket fills behind it, and when a
    /// piece is taken Qt hands over the socket's content in one block; with room to spare Qt
    /// hands over each few KiB the socket decrypts on its own, waking this thread for each
    /// (docs/benchmarks.md, "What receiving costs"). Qt may hand over a block or two past it.
    static constexpr qint64 tlsChunkBytes = 64 * 1024;
    /// What is left in Qt's buffer until this much waits there, or half the buffer when that is
    /// smaller (or the reply ends).
    static constexpr qint64 pieceBytes = chunkBytes / 2;
    /// The most of an announced body left to come that is read and let go after Enough rather
    /// than aborted: reading on costs less than a new TLS connection up to about this much
    /// (docs/benchmarks.md, "What a connection costs").
    static constexpr qint64 drainBytes = 512 * 1024;

    /// Makes `request` through `send`, asking for the body packed so that Qt leaves it packed,
    /// and watches its reply from then on, on the calling thread. Returns the reply.
    static QNetworkReply *start(QNetworkRequest request, const Send &send, qint64 cap, TransferFloor floor,
                                Done done, Observer observe = {}, Look look = {});

    /// What the user reads of a stop: "Ответ сервера слишком большой.", "Ответ сервера
    /// приходит слишком медленно." or "Не удалось распаковать ответ сервера."; nothing for
    /// Enough.
    [[nodiscard]] static QString stopText(Stop stop);
    /// What the user reads of a failure of the connection (refused, dropped, timed out, …).
    [[nodiscard]] static QString errorText(QNetworkReply::NetworkError error);
};

} // namespace tarvelo
