// Over TLS, as the app talks to its server: every connection made leaves its TLS session with the
// connections Qt keeps for the server, until those are let go.
#include "account/AccountWorld.h"
#include "account/VeltApiClient.h"
#include "support/ResidentPeak.h"

#include <QEventLoop>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarvelo {
namespace {

using test::LoopbackAccountServer;
using Reply = LoopbackAccountServer::ScriptedReply;

/// The bytes the allocator has handed out and not had back, in all its arenas and mappings.
qint64 heapInUse()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#else
    return 0;
#endif
}

struct RestCase {
    const char *name;
    /// The reply's length: the rest after the first piece longer than the client reads on, or
    /// short enough to read and let go.
    qint64 bytes;
    bool readOn;
};

void PrintTo(const RestCase &c, std::ostream *os)
{
    *os << c.name;
}

const RestCase restCases[] = {
    { "long_rest", 2 << 20, false },
    { "short_rest", 512 << 10, true },
};

class TlsConnections : public ::testing::TestWithParam<RestCase> {};

// An automatic pull that has all it needs after the first piece of a long reply aborts it, and its
// connection with it: at rest the next pull makes a new one. A short rest is read and let go
// instead, so every pull goes on the one connection. A thousand such replies leave the memory in
// use where it was, either way: a session left behind with each would be some 8 MiB.
TEST_P(TlsConnections, RepliesEndedEarlyLeaveNoSessionBehind)
{
    if (test::underAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator keeps no count of what is in use";
    const RestCase &c = GetParam();
    ASSERT_GT(c.bytes, BoundedReply::tlsChunkBytes) << "the first piece would be all of it";
    ASSERT_EQ(c.bytes - BoundedReply::tlsChunkBytes / 2 <= BoundedReply::drainBytes, c.readOn);
    LoopbackAccountServer server({ .tls = true, .keepAlive = true });
    LoopbackAccountServer::trust(server.certificate());
    Reply reply = Reply::raw(200, QByteArray(c.bytes, 'x'));
    reply.contentType = QByteArrayLiteral("application/octet-stream");
    server.script(QStringLiteral("GET"), QStringLiteral("/tarvelo/v1/sync"), reply, -1);
    VeltApiClient client(VeltEndpoints::at(server.origin()));
    QSet<int> connections;
    const auto endEarly = [&] {
        // Waited for in a loop of its own: a thousand polls' sleeps would be most of the test.
        QEventLoop loop;
        std::optional<AccountResult<qint64>> result;
        client.requestRead<qint64>(
            QStringLiteral("sync"), QStringLiteral("GET"), std::nullopt, QStringLiteral("7"), QStringLiteral("tok-7"),
            VeltApiClient::syncReplyCap(), [](QByteArray body) -> AccountResult<qint64> { return body.size(); },
            [&](const AccountResult<qint64> &done) {
                result = done;
                loop.quit();
            },
            [](QByteArray &, qsizetype, bool) { return BoundedReply::Need::Enough; });
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(60'000);
        if (!result)
            loop.exec();
        ASSERT_TRUE(result);
        ASSERT_TRUE(*result) << errorText(result->error()).toStdString();
        // Taken whole only when it all came at once (a short one may), with nothing to read on.
        if (!c.readOn)
            ASSERT_LT(result->value(), reply.body.size());
        // The server's log goes as it comes: it is this process's memory too.
        connections.insert(server.requests().constLast().clientPort);
        server.clearLog();
    };
    for (int i = 0; i < 20; ++i)
        endEarly();
    const qint64 before = heapInUse();
    for (int i = 0; i < 1000; ++i)
        endEarly();
    const qint64 grown = heapInUse() - before;
    // The server ends a connection after a thousand requests.
    if (c.readOn)
        EXPECT_LE(connections.size(), 2) << "a short rest was not read on: the connection went with it";
    else
        EXPECT_GT(connections.size(), 500) << "each took its connection with it";
    EXPECT_LT(grown, 1 << 20) << grown << " bytes more in use";
}

INSTANTIATE_TEST_SUITE_P(Rests, TlsConnections, ::testing::ValuesIn(restCases),
                         [](const ::testing::TestParamInfo<RestCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvelo
