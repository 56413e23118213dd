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

/// A server over TLS keeping connections open, whose GET "sync" answers `body`, and the account
/// client talking to it.
class TlsClient : public ::testing::Test {
protected:
    LoopbackAccountServer server { { .tls = true, .keepAlive = true } };
    std::unique_ptr<VeltApiClient> client;
    Reply reply;

    void serve(qsizetype bytes)
    {
        LoopbackAccountServer::trust(server.certificate());
        reply = Reply::raw(200, QByteArray(bytes, 'x'));
        reply.contentType = QByteArrayLiteral("application/octet-stream");
        server.script(QStringLiteral("GET"), QStringLiteral("/tarvelo/v1/sync"), reply, -1);
        client = std::make_unique<VeltApiClient>(VeltEndpoints::at(server.origin()));
    }

    /// GETs "sync", ending it after the first piece when `early`; the bytes read, and the
    /// connection it came on. The server's log goes as it comes: it is this process's memory too.
    std::pair<qint64, int> get(bool early)
    {
        // Waited for in a loop of its own: a thousand polls' sleeps would be most of the test.
        QEventLoop loop;
        std::optional<AccountResult<qint64>> result;
        VeltApiClient::Look look;
        if (early)
            look = [](QByteArray &, qsizetype, bool) { return BoundedReply::Need::Enough; };
        client->requestRead<qint64>(
            QStringLiteral("sync"), QStringLiteral("GET"), std::nullopt, QStringLiteral("7"), QStringLiteral("tok-7"),
            VeltApiClient::syncReplyCap(), [](QByteArray body) -> AccountResult<qint64> { return body.size(); },
            [&](const AccountResult<qint64> &done) {
                result = done;
                loop.quit();
            },
            look);
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(60'000);
        if (!result)
            loop.exec();
        EXPECT_TRUE(result && *result) << (result ? errorText(result->error()).toStdString() : "no reply");
        const int port = server.requests().constLast().clientPort;
        server.clearLog();
        return { result && *result ? result->value() : -1, port };
    }
};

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

class TlsConnections : public TlsClient, public ::testing::WithParamInterface<RestCase> {};

// An automatic pull that has all it needs after the first piece of a long reply aborts it, and its
// connection with it: at rest the next pull makes a new one, which resumes the TLS session of the
// last, on the server too, rather than doing the whole handshake again. A short rest is read and
// let go instead, so every pull goes on the one connection. A thousand such replies leave the
// memory in use where it was, either way: a session left behind with each would be some 8 MiB.
TEST_P(TlsConnections, RepliesEndedEarlyResumeTheSessionAndLeaveNoneBehind)
{
    if (test::underAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator keeps no count of what is in use";
    const RestCase &c = GetParam();
    ASSERT_GT(c.bytes, BoundedReply::tlsChunkBytes) << "the first piece would be all of it";
    ASSERT_EQ(c.bytes - BoundedReply::tlsChunkBytes / 2 <= BoundedReply::drainBytes, c.readOn);
    serve(c.bytes);
    QSet<int> connections;
    const auto endEarly = [&] {
        const auto [read, port] = get(true);
        ASSERT_GE(read, 0);
        // Taken whole only when it all came at once (a short one may), with nothing to read on.
        if (!c.readOn) {
            ASSERT_LT(read, reply.body.size());
        }
        connections.insert(port);
    };
    for (int i = 0; i < 20; ++i)
        endEarly();
    const qint64 before = heapInUse();
    for (int i = 0; i < 1000; ++i)
        endEarly();
    const qint64 grown = heapInUse() - before;
    const LoopbackAccountServer::Handshakes handshakes = server.handshakes();
    if (c.readOn) {
        // The server ends a connection after a thousand requests.
        EXPECT_LE(connections.size(), 2) << "a short rest was not read on: the connection went with it";
    } else {
        // Each took its connection with it, and only the first did the whole handshake.
        EXPECT_GT(connections.size(), 500) << "each took its connection with it";
        EXPECT_GE(handshakes.all, connections.size());
        EXPECT_EQ(handshakes.all - handshakes.resumed, 1) << handshakes.resumed << " of " << handshakes.all << " resumed";
    }
    EXPECT_LT(grown, 1 << 20) << grown << " bytes more in use";
}

INSTANTIATE_TEST_SUITE_P(Rests, TlsConnections, ::testing::ValuesIn(restCases),
                         [](const ::testing::TestParamInfo<RestCase> &info) { return std::string(info.param.name); });

// Replies read whole leave their connection for the next request: the session offered to each
// request changes nothing there.
TEST_F(TlsClient, RepliesReadWholeKeepTheirConnection)
{
    serve(4 << 10);
    QSet<int> connections;
    for (int i = 0; i < 20; ++i) {
        const auto [read, port] = get(false);
        EXPECT_EQ(read, reply.body.size());
        connections.insert(port);
    }
    EXPECT_EQ(connections.size(), 1);
    EXPECT_EQ(server.handshakes().all, 1);
}

} // namespace
} // namespace tarvelo
