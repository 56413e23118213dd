#pragma once

#include "support/LoopbackAccountServer.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ostream>
#include <vector>

namespace tarvelo::test {

/// A reply that never ends, or ends too late, and how a request must end all the same.
struct LongReply {
    const char *name;
    LoopbackAccountServer::ScriptedReply reply;
    /// The error the request ends with.
    QString error;
    /// The deadline to give the request: short where it must end it, long where the cap must.
    std::chrono::milliseconds deadline;
};

inline void PrintTo(const LongReply &c, std::ostream *os)
{
    *os << c.name;
}

/// `body` a byte every 50 ms (whole only after seconds), a byte every 20 ms for ever, and
/// filler for ever as fast as the client takes it. A byte comes well within any idle timeout.
inline std::vector<LongReply> longReplies(const QByteArray &body)
{
    using namespace std::chrono_literals;
    using Reply = LoopbackAccountServer::ScriptedReply;
    const QString timedOut = QStringLiteral("Время ожидания запроса истекло.");
    return {
        { "slow", Reply::raw(200, body).dripping(50ms), timedOut, 400ms },
        { "slow_and_endless", Reply::endless().dripping(20ms), timedOut, 400ms },
        { "endless", Reply::endless(), QStringLiteral("Ответ сервера слишком большой."), 1min },
    };
}

/// The pieces a bounded reading took of a reply, from any thread: in all, and the largest.
struct BodyTally {
    std::atomic<qint64> taken { 0 };
    std::atomic<qint64> largest { 0 };

    void add(qint64 piece)
    {
        taken += piece;
        qint64 seen = largest;
        while (piece > seen && !largest.compare_exchange_weak(seen, piece)) {
        }
    }
};

} // namespace tarvelo::test
