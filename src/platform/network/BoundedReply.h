#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <chrono>
#include <functional>

namespace tarvelo {

/// How long a request may take in all, however steadily data comes: long enough for a slow
/// phone network to carry all the request may carry, short enough that a server keeping it
/// open a byte at a time lets go. (Qt's transfer timeout only ends a reply with no data at all.)
struct TransferDeadline {
    /// What every request may take, whatever it carries.
    std::chrono::milliseconds base { 120'000 };
    /// What it may take more for each MiB it may carry, sent or received: 32 KiB/s.
    std::chrono::milliseconds perMiB { 32'000 };

    /// The deadline of a request that may carry `bytes` in all.
    [[nodiscard]] std::chrono::milliseconds forBytes(qint64 bytes) const;
};

/// Takes a reply's body as it arrives, within a cap and a deadline. Qt keeps at most a chunk
/// of it waiting, since it reads no further from the connection until that is taken; the body
/// taken never passes the cap. Past the cap or the deadline the reply is aborted and
/// nothing more is taken.
class BoundedReply {
public:
    /// Why the reply was cut short, if it was.
    enum class Stop { None, TooLarge, PastDeadline };
    struct Receipt {
        QByteArray body;
        Stop stop = Stop::None;
    };
    /// Told of each piece taken from Qt's buffer (how much was waiting there), on the reply's
    /// thread.
    using Observer = std::function<void(qint64 piece)>;
    /// Runs once as the reply finishes, stopped or not, on the reply's thread; the body is the
    /// whole of it unless the reply was stopped. The reply is the caller's to delete.
    using Done = std::function<void(QNetworkReply &reply, Receipt &receipt)>;

    /// Qt's buffer for a reply: it reads no further from the connection while this much waits
    /// to be taken.
    static constexpr qint64 chunkBytes = 256 * 1024;

    /// Watches `reply` from now on; call it right after the request is made, on its thread.
    static void receive(QNetworkReply *reply, qint64 cap, std::chrono::milliseconds deadline, Done done,
                        Observer observe = {});

    /// What the user reads of a stop: "Время ожидания запроса истекло." or "Ответ сервера
    /// слишком большой.".
    [[nodiscard]] static QString stopText(Stop stop);
    /// What the user reads of a failure of the connection (refused, dropped, timed out, …).
    [[nodiscard]] static QString errorText(QNetworkReply::NetworkError error);
};

} // namespace tarvelo
