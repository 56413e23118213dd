#pragma once

#include "platform/network/BoundedReply.h"
#include "support/LoopbackAccountServer.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ostream>
#include <vector>

namespace tarvelo::test {

/// A reply that never ends, ends too late or unpacks to far too much, and how a request must
/// end all the same.
struct LongReply {
    const char *name;
    LoopbackAccountServer::ScriptedReply reply;
    /// The error the request ends with.
    QString error;
    /// The floor to give the request: a short grace where it must end it, a long one where the
    /// cap must.
    TransferFloor floor;
};

inline void PrintTo(const LongReply &c, std::ostream *os)
{
    *os << c.name;
}

/// `body` a byte every 50 ms (its length announced, whole only after seconds), a byte every
/// 20 ms for ever, filler for ever as fast as the client takes it, and a GiB of spaces packed to
/// about 1 MB. A byte comes well within any idle timeout, and far below the floor's 2 KiB/s.
inline std::vector<LongReply> longReplies(const QByteArray &body)
{
    using namespace std::chrono_literals;
    using Reply = LoopbackAccountServer::ScriptedReply;
    const QString tooSlow = QStringLiteral("Ответ сервера приходит слишком медленно.");
    const QString tooLarge = QStringLiteral("Ответ сервера слишком большой.");
    return {
        { "slow", Reply::raw(200, body).dripping(50ms), tooSlow, { .grace = 400ms } },
        { "slow_and_endless", Reply::endless().dripping(20ms), tooSlow, { .grace = 400ms } },
        { "endless", Reply::endless(), tooLarge, { .grace = 1min } },
        { "compressed", Reply::compressed(1024), tooLarge, { .grace = 1min } },
    };
}

/// The pieces a bounded reading took of a reply, from any thread: in all, and the largest; and
/// the most of the body it held, unpacked.
struct BodyTally {
    std::atomic<qint64> taken { 0 };
    std::atomic<qint64> largest { 0 };
    std::atomic<qint64> mostHeld { 0 };
    std::atomic<qint64> pieces { 0 };

    void add(qint64 piece, qint64 held = 0)
    {
        ++pieces;
        taken += piece;
        raise(largest, piece);
        raise(mostHeld, held);
    }

private:
    static void raise(std::atomic<qint64> &most, qint64 value)
    {
        qint64 seen = most;
        while (value > seen && !most.compare_exchange_weak(seen, value)) {
        }
    }
};

} // namespace tarvelo::test
