#include "platform/network/BoundedReply.h"

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QTimer>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace tarvelo {

namespace {

/// Unpacks a gzip or deflate body piece by piece onto the body, never past the cap.
class Unpacker {
public:
    enum class Result { Taken, TooLarge, Unreadable };

    // MAX_WBITS + 32: a gzip or a zlib header, whichever the server sent.
    Unpacker() { m_ready = inflateInit2(&m_stream, MAX_WBITS + 32) == Z_OK; }
    ~Unpacker()
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    Unpacker(const Unpacker &) = delete;
    Unpacker &operator=(const Unpacker &) = delete;

    Result feed(const QByteArray &packed, QByteArray &body, qint64 cap);
    /// Whether all that was fed ends where a packed stream ends.
    [[nodiscard]] bool complete() const { return m_ended || !m_fed; }

private:
    z_stream m_stream {};
    bool m_ready = false;
    bool m_fed = false;
    bool m_ended = false;
};

Unpacker::Result Unpacker::feed(const QByteArray &packed, QByteArray &body, qint64 cap)
{
    if (packed.isEmpty())
        return Result::Taken;
    if (!m_ready)
        return Result::Unreadable;
    m_fed = true;
    // A piece is at most a chunk: it fits zlib's 32-bit counts.
    m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    m_stream.avail_in = uInt(packed.size());
    constexpr qint64 step = 64 * 1024;
    // The last pass filled all the room it had: more may come of what was fed already.
    bool filled = false;
    while (m_stream.avail_in > 0 || filled) {
        if (m_ended) {
            // Another gzip member follows the one that ended.
            if (inflateReset(&m_stream) != Z_OK)
                return Result::Unreadable;
            m_ended = false;
        }
        const qint64 room = std::min(cap - qint64(body.size()), step);
        const qsizetype before = body.size();
        char probe = 0;
        if (room > 0) {
            body.resize(before + room);
            m_stream.next_out = reinterpret_cast<Bytef *>(body.data() + before);
            m_stream.avail_out = uInt(room);
        } else {
            // At the cap, a single byte more is too large.
            m_stream.next_out = reinterpret_cast<Bytef *>(&probe);
            m_stream.avail_out = 1;
        }
        const int state = inflate(&m_stream, Z_NO_FLUSH);
        if (room > 0)
            body.resize(before + room - m_stream.avail_out);
        else if (m_stream.avail_out == 0)
            return Result::TooLarge;
        filled = m_stream.avail_out == 0;
        if (state == Z_STREAM_END) {
            m_ended = true;
            filled = false;
        } else if (state == Z_BUF_ERROR) {
            break; // all that was fed is out
        } else if (state != Z_OK) {
            return Result::Unreadable;
        }
    }
    return Result::Taken;
}

/// A failure of the connection, which may cut a body short; any other reply came whole.
bool isConnectionFailure(QNetworkReply::NetworkError error)
{
    return int(error) > 0 && int(error) < 200;
}

/// One reply being watched: its body as it is taken and unpacked, and its pace.
struct Watch {
    QNetworkReply *reply = nullptr;
    qint64 cap = 0;
    TransferFloor floor;
    BoundedReply::Done done;
    BoundedReply::Observer observe;
    BoundedReply::Look look;
    BoundedReply::Receipt receipt;
    /// Set while the body comes packed.
    std::unique_ptr<Unpacker> unpacker;
    /// What was taken from Qt's buffer, packed or not: the one copy, reused.
    QByteArray piece;
    qint64 taken = 0;
    QElapsedTimer clock;
    /// When (on the clock, ms) the request will have fallen its grace behind the floor: a
    /// fraction, as a byte may earn less than a ms.
    double due = 0;
    qint64 sent = 0;
    qint64 received = 0;
    /// The length the body announced on the wire; -1 when it did not.
    qint64 announced = -1;
    /// What was read and let go after Enough.
    qint64 skipped = 0;
    /// When (on the clock, ms) the reply's headers came; -1 before.
    qint64 headersAt = -1;
    /// After Enough, the short rest is read and let go.
    bool draining = false;
    QTimer *pace = nullptr;

    /// Ends the reply for `why`; a rest being read after Enough ends there too, still Enough.
    void stop(BoundedReply::Stop why)
    {
        if (receipt.stop == BoundedReply::Stop::None)
            receipt.stop = why;
        else if (!draining)
            return;
        draining = false;
        // Set first: aborting finishes the reply at once.
        receipt.aborted = true;
        reply->abort();
    }

    /// The caller has all it needs: a short rest announced is read and let go, so the connection
    /// stays for the next request; a longer one, or one of unknown length, is aborted.
    void enough()
    {
        if (announced >= 0 && announced - taken - reply->bytesAvailable() <= BoundedReply::drainBytes) {
            receipt.stop = BoundedReply::Stop::Enough;
            draining = true;
            return;
        }
        stop(BoundedReply::Stop::Enough);
    }

    /// The most the body may take on the wire: a packed body may be a little longer than it
    /// unpacks to (zlib's bound, and room for a gzip header's name and comment).
    [[nodiscard]] qint64 wireCap() const
    {
        return unpacker ? qint64(compressBound(uLong(cap))) + 1024 : cap;
    }

    void headers()
    {
        // A redirect's headers may come first; the body comes with the last ones.
        if (taken == 0) {
            unpacker.reset();
            const QByteArray encoding = reply->rawHeader(QByteArrayLiteral("Content-Encoding")).trimmed().toLower();
            if (encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate")
                unpacker = std::make_unique<Unpacker>();
            else if (!encoding.isEmpty() && encoding != "identity")
                return stop(BoundedReply::Stop::Unreadable);
        }
        headersAt = clock.elapsed();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid())
            return;
        announced = length.toLongLong();
        if (length.toLongLong() > wireCap())
            stop(BoundedReply::Stop::TooLarge);
        else if (!unpacker && receipt.body.isEmpty() && !look)
            receipt.body.reserve(qsizetype(length.toLongLong()));
    }

    [[nodiscard]] double msPerByte() const { return 1000.0 / double(std::max<qint64>(floor.bytesPerSecond, 1)); }

    /// Counts bytes sent or received towards the floor.
    void moved(qint64 bytes)
    {
        const double now = double(clock.elapsed());
        due = std::min(due + double(bytes) * msPerByte(), now + double(floor.grace.count()));
    }

    void checkPace()
    {
        const double left = due - double(clock.elapsed());
        if (left <= 0)
            return stop(BoundedReply::Stop::TooSlow);
        pace->start(int(std::min(std::ceil(left), double(std::numeric_limits<int>::max()))));
    }

    void uploaded(qint64 bytes)
    {
        moved(std::max<qint64>(bytes - sent, 0));
        sent = std::max(sent, bytes);
    }

    void downloaded(qint64 bytes, qint64 total)
    {
        moved(std::max<qint64>(bytes - received, 0));
        received = std::max(received, bytes);
        if (received > wireCap())
            return stop(BoundedReply::Stop::TooLarge);
        // An announced length it cannot reach in its time (the grace, and the length at the
        // floor) at its pace since the headers: judged once the grace has passed since them, as
        // a pace over less says little.
        if (total <= 0 || headersAt < 0)
            return;
        const double elapsed = double(clock.elapsed() - headersAt);
        const double grace = double(floor.grace.count());
        if (elapsed < grace)
            return;
        const double time = grace + double(total) * msPerByte();
        if (double(received) * time < double(total) * elapsed)
            stop(BoundedReply::Stop::TooSlow);
    }

    /// Moves what has arrived into the body, unpacking it if it is packed: a large piece at a
    /// time, or all that is left once the reply has ended.
    void take(bool ended = false)
    {
        const qint64 available = reply->bytesAvailable();
        if (receipt.aborted)
            return;
        // Qt stops reading at its buffer's size, so half of it always comes; taking it then lets
        // Qt fill the other half meanwhile.
        const qint64 least = std::min(BoundedReply::pieceBytes, std::max<qint64>(reply->readBufferSize() / 2, 1));
        if (!ended && (available <= 0 || available < least))
            return;
        if (draining) {
            skipped += std::max<qint64>(reply->skip(available), 0);
            return;
        }
        if (receipt.stop != BoundedReply::Stop::None)
            return;
        QByteArray &body = receipt.body;
        const qsizetype before = body.size();
        Unpacker::Result result = Unpacker::Result::Taken;
        qint64 read = 0;
        // The end may bring nothing new: the look still hears of it.
        if (available > 0 && !unpacker) {
            if (body.size() + available > cap)
                return stop(BoundedReply::Stop::TooLarge);
            body.resize(before + available);
            read = std::max<qint64>(reply->read(body.data() + before, available), 0);
            body.resize(before + read);
        } else if (available > 0) {
            piece.resize(available);
            read = std::max<qint64>(reply->read(piece.data(), available), 0);
            piece.resize(read);
            result = unpacker->feed(piece, body, cap);
        }
        taken += read;
        if (observe && read > 0)
            observe(read, body.size());
        if (result == Unpacker::Result::TooLarge)
            return stop(BoundedReply::Stop::TooLarge);
        if (result == Unpacker::Result::Unreadable)
            return stop(BoundedReply::Stop::Unreadable);
        if (look) {
            const BoundedReply::Need need = look(*reply, body, before, ended);
            if (need != BoundedReply::Need::More)
                look = nullptr;
            if (need == BoundedReply::Need::Enough && !ended)
                enough();
        }
    }

    void finish()
    {
        pace->stop();
        take(true);
        if (receipt.stop == BoundedReply::Stop::None && unpacker && !unpacker->complete()
            && !isConnectionFailure(reply->error()))
            receipt.stop = BoundedReply::Stop::Unreadable;
        if (receipt.stop != BoundedReply::Stop::None && receipt.stop != BoundedReply::Stop::Enough)
            receipt.body.clear();
        receipt.received = std::max(received, taken + skipped);
        piece.clear();
        done(*reply, receipt);
    }
};

} // namespace

QNetworkReply *BoundedReply::start(QNetworkRequest request, const Send &send, qint64 cap, TransferFloor floor,
                                   Done done, Observer observe, Look look)
{
    // Qt unpacks only what it asked for itself, and then a whole piece at once, however far
    // past the cap: asked for here, the body comes as it was packed and is unpacked below.
    request.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("gzip, deflate"));
    QNetworkReply *reply = send(request);

    auto watch = std::make_shared<Watch>();
    watch->reply = reply;
    watch->cap = cap;
    watch->floor = floor;
    watch->done = std::move(done);
    watch->observe = std::move(observe);
    watch->look = std::move(look);
    watch->clock.start();
    watch->due = double(floor.grace.count());
    // Qt stops reading from the connection while this much waits to be taken.
    const qint64 buffer = request.url().scheme() == u"https" ? tlsChunkBytes : chunkBytes;
    reply->setReadBufferSize(std::min(watch->wireCap() + 1, buffer));

    watch->pace = new QTimer(reply);
    watch->pace->setSingleShot(true);
    QObject::connect(watch->pace, &QTimer::timeout, reply, [watch] { watch->checkPace(); });
    watch->pace->start(floor.grace);

    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [watch] { watch->headers(); });
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                     [watch](qint64 sent, qint64) { watch->uploaded(sent); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [watch](qint64 received, qint64 total) { watch->downloaded(received, total); });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [watch] { watch->take(); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [watch] { watch->finish(); });
    return reply;
}

QString BoundedReply::stopText(Stop stop)
{
    switch (stop) {
    case Stop::TooLarge:
        return QStringLiteral("Ответ сервера слишком большой.");
    case Stop::TooSlow:
        return QStringLiteral("Ответ сервера приходит слишком медленно.");
    case Stop::Unreadable:
        return QStringLiteral("Не удалось распаковать ответ сервера.");
    case Stop::None:
    case Stop::Enough:
        break;
    }
    return {};
}

QString BoundedReply::errorText(QNetworkReply::NetworkError error)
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

} // namespace tarvelo
