#include "platform/network/BoundedReply.h"
#include "support/LongReplies.h"
#include "support/LoopbackAccountServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <optional>

namespace tarvelo {
namespace {

using namespace std::chrono_literals;
using Reply = test::LoopbackAccountServer::ScriptedReply;
using Stop = BoundedReply::Stop;

/// `bytes` packed with a gzip (or, with `zlibHeader`, a zlib) wrapper.
QByteArray packed(const QByteArray &bytes, bool zlibHeader = false)
{
    z_stream z {};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, zlibHeader ? MAX_WBITS : 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(bytes.size()))) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

struct Outcome {
    Stop stop = Stop::None;
    QByteArray body;
    /// The pieces taken from Qt's buffer: in all and the largest; and the most of the body held.
    qint64 taken = 0;
    qint64 largest = 0;
    qint64 mostHeld = 0;
    qint64 pieces = 0;
    /// The bytes that had come when the reply ended, and whether it was aborted.
    qint64 received = 0;
    bool aborted = false;
};

/// Fetches what the host answers at "/reply" through BoundedReply, and waits for its end; through
/// `network` when given (its connections kept for the next request), else a manager of its own.
std::optional<Outcome> fetch(test::LoopbackAccountServer &host, const Reply &reply, qint64 cap, TransferFloor floor,
                             BoundedReply::Look look = {}, QNetworkAccessManager *network = nullptr)
{
    const QString path = QStringLiteral("/reply");
    host.script(QStringLiteral("GET"), path, reply);
    QNetworkRequest request(host.origin().resolved(QUrl(path)));
    request.setTransferTimeout(60'000);
    test::BodyTally tally;
    std::optional<Outcome> outcome;
    // Last, so a reply still running goes before what it reports to.
    QNetworkAccessManager own;
    QNetworkAccessManager &manager = network ? *network : own;
    BoundedReply::start(
        request, [&manager](const QNetworkRequest &prepared) { return manager.get(prepared); }, cap, floor,
        [&](QNetworkReply &finished, BoundedReply::Receipt &receipt) {
            finished.deleteLater();
            outcome = Outcome { receipt.stop,   receipt.body,     tally.taken,     tally.largest,
                                tally.mostHeld, tally.pieces,     receipt.received, receipt.aborted };
        },
        [&tally](qint64 piece, qint64 held) { tally.add(piece, held); }, std::move(look));
    if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 120'000))
        return std::nullopt;
    return outcome;
}

struct PackedCase {
    const char *name;
    Reply reply;
    Stop stop;
    /// The body taken, when the reply is not stopped.
    QByteArray body;
};

void PrintTo(const PackedCase &c, std::ostream *os)
{
    *os << c.name;
}

constexpr qint64 cap = 2 << 20;

std::vector<PackedCase> packedCases()
{
    const QByteArray text = QByteArrayLiteral("{\"ios\":{\"version\":\"1.4\"}}").repeated(40);
    const QByteArray atCap(cap, ' ');
    static_assert(cap == 2 << 20, "compressed() packs whole MiB");
    const QByteArray zlibStream = packed(text, true);
    return {
        { "plain", Reply::encoded(text, "identity"), Stop::None, text },
        // The server packs JSON itself for a client that asks for it.
        { "json_packed_by_the_server", Reply::raw(200, text), Stop::None, text },
        { "gzip", Reply::encoded(packed(text), "gzip"), Stop::None, text },
        { "deflate", Reply::encoded(zlibStream, "deflate"), Stop::None, text },
        { "two_gzip_members", Reply::encoded(packed(text) + packed("tail"), "gzip"), Stop::None, text + "tail" },
        { "exactly_the_cap", Reply::compressed(2), Stop::None, atCap },
        { "a_byte_past_the_cap", Reply::encoded(packed(atCap + ' '), "gzip"), Stop::TooLarge, {} },
        { "a_gib_of_spaces", Reply::compressed(1024), Stop::TooLarge, {} },
        { "a_gib_of_spaces_chunked", Reply::compressed(1024, false), Stop::TooLarge, {} },
        // Empty members unpack to nothing however many come: the packed bytes are capped too.
        { "empty_members_without_end", Reply::encoded(packed({}).repeated(cap / 16), "gzip"), Stop::TooLarge, {} },
        { "cut_short", Reply::encoded(packed(text).chopped(6), "gzip"), Stop::Unreadable, {} },
        { "not_packed_as_said", Reply::encoded(text, "gzip"), Stop::Unreadable, {} },
        { "junk_after_the_end", Reply::encoded(zlibStream + "junk", "deflate"), Stop::Unreadable, {} },
        { "an_encoding_never_asked_for", Reply::encoded(text, "br"), Stop::Unreadable, {} },
    };
}

class PackedBodies : public ::testing::TestWithParam<PackedCase> {
protected:
    test::LoopbackAccountServer host;
};

// A packed body is unpacked as it arrives and taken whole up to the cap; one that unpacks past
// it, or does not unpack, ends with its reason and nothing of it. Qt never holds more than a
// chunk of the packed bytes, the body never more than the cap, and a body unpacking far past
// the cap ends within its first chunk.
TEST_P(PackedBodies, AreUnpackedWithinTheCap)
{
    const PackedCase &c = GetParam();
    const std::optional<Outcome> outcome = fetch(host, c.reply, cap, {});
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->stop, c.stop);
    if (c.stop == Stop::None)
        EXPECT_EQ(outcome->body, c.body);
    else
        EXPECT_TRUE(outcome->body.isEmpty());
    EXPECT_LE(outcome->mostHeld, cap);
    EXPECT_LE(outcome->largest, BoundedReply::chunkBytes);
    EXPECT_LE(outcome->taken, BoundedReply::chunkBytes);
    // Asked for packed bodies, so Qt leaves them to this reading.
    EXPECT_EQ(host.requests().constLast().header("Accept-Encoding"), QByteArrayLiteral("gzip, deflate"));
}

INSTANTIATE_TEST_SUITE_P(Table, PackedBodies, ::testing::ValuesIn(packedCases()),
                         [](const ::testing::TestParamInfo<PackedCase> &info) { return std::string(info.param.name); });

const QByteArray paceBody = QByteArray("{\"success\":true}").leftJustified(150, ' ');

struct PaceCase {
    const char *name;
    Reply reply;
    Stop stop;
    /// The most of the body that comes before the floor ends it.
    qint64 mostReceived = paceBody.size() - 1;
};

void PrintTo(const PaceCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<PaceCase> paceCases()
{
    return {
        // A byte every 0.2 s, its length announced: whole only after half a minute.
        { "a_byte_every_fifth_of_a_second", Reply::raw(200, paceBody).dripping(200ms), Stop::TooSlow },
        // Nothing for 5 s after the headers, its length announced: the floor ends it before its
        // first byte, where the announced length, judged as a byte comes, would end it at that one.
        { "a_byte_every_five_seconds", Reply::raw(200, paceBody).dripping(5s), Stop::TooSlow, 0 },
        { "a_byte_every_fifth_of_a_second_for_ever", Reply::endless().dripping(200ms), Stop::TooSlow },
        { "a_byte_every_two_ms", Reply::raw(200, paceBody).dripping(2ms), Stop::None },
        { "after_a_pause_within_the_grace", Reply::raw(200, paceBody).after(500ms), Stop::None },
    };
}

class Pace : public ::testing::TestWithParam<PaceCase> {
protected:
    test::LoopbackAccountServer host;
};

// Against a floor of 50 bytes a second with a grace of 2 s, a reply dripping at 5 bytes a
// second, or still waiting for its first byte once the grace has passed, ends as too slow, with
// part of its body come at most and none of it kept, however steadily its bytes come and
// whatever the cap would allow; one at 500 bytes a second, or one after a pause shorter than the
// grace, is taken whole.
TEST_P(Pace, EndsARequestFallingBehindTheFloor)
{
    const PaceCase &c = GetParam();
    const std::optional<Outcome> outcome = fetch(host, c.reply, cap, { .bytesPerSecond = 50, .grace = 2s });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->stop, c.stop);
    if (c.stop == Stop::None) {
        EXPECT_EQ(outcome->body, paceBody);
    } else {
        EXPECT_TRUE(outcome->body.isEmpty());
        EXPECT_TRUE(outcome->aborted);
        EXPECT_LE(outcome->received, c.mostReceived);
        if (c.mostReceived > 0) {
            EXPECT_GT(outcome->received, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Pace, ::testing::ValuesIn(paceCases()),
                         [](const ::testing::TestParamInfo<PaceCase> &info) { return std::string(info.param.name); });

// A reply above a floor of 50 bytes a second only by its grace: 40 bytes a second, announcing
// 2000 bytes, whole after 50 s though its time (the grace and the length at the floor) is 42 s.
// Falling behind by 10 bytes a second, the floor would end it only some 10 s in; its pace
// since the headers tells once the grace has passed that it cannot arrive in time.
TEST(AnnouncedLength, ThatCannotArriveInTimeEndsTheReplyOnceTheGraceHasPassed)
{
    test::LoopbackAccountServer host;
    const QByteArray body = QByteArray("{\"success\":true}").leftJustified(2000, ' ');
    const std::optional<Outcome> outcome =
        fetch(host, Reply::raw(200, body).dripping(25ms), cap, { .bytesPerSecond = 50, .grace = 2s });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->stop, Stop::TooSlow);
    EXPECT_TRUE(outcome->body.isEmpty());
    // What 40 bytes a second bring in 5 s, twice the grace and more: the floor alone would end it
    // only once it had fallen the grace behind, some 10 s and 400 bytes in.
    EXPECT_GT(outcome->received, 0);
    EXPECT_LT(outcome->received, 200);
}

// A body that trickles in, a few KiB at a time, is still taken in large pieces, not each
// few KiB as it comes.
TEST(BoundedReplyPieces, ABodyTricklingInIsTakenInLargePieces)
{
    test::LoopbackAccountServer host;
    const QByteArray body = QByteArray("0123456789abcdef").repeated(64 * 1024);
    const std::optional<Outcome> outcome = fetch(host, Reply::raw(200, body).dripping(1ms, 4096), cap, {});
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->stop, Stop::None);
    EXPECT_EQ(outcome->body, body);
    EXPECT_LE(outcome->pieces, body.size() / BoundedReply::pieceBytes + 1);
}

// Over TLS Qt's buffer for the reply is smaller: a body coming in bursts is still taken whole, in
// pieces of half that buffer at least. Waiting for a piece larger than Qt lets wait would leave
// the reply standing until the floor ends it.
TEST(BoundedReplyPieces, OverTlsABodyIsTakenInPiecesOfHalfTheSmallerBuffer)
{
    test::LoopbackAccountServer host({ .tls = true });
    test::LoopbackAccountServer::trust(host.certificate());
    const QByteArray body = QByteArray("0123456789abcdef").repeated(64 * 1024);
    const std::optional<Outcome> outcome =
        fetch(host, Reply::raw(200, body).dripping(1ms, 16 * 1024), cap, { .bytesPerSecond = 1024, .grace = 10s });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->stop, Stop::None);
    EXPECT_EQ(outcome->body, body);
    EXPECT_LE(outcome->pieces, body.size() / (BoundedReply::tlsChunkBytes / 2) + 1);
}

struct LookCase {
    const char *name;
    BoundedReply::Need need;
    Stop stop;
    /// The look keeps only the first byte of each piece.
    bool cuts = false;
};

void PrintTo(const LookCase &c, std::ostream *os)
{
    *os << c.name;
}

class Looks : public ::testing::TestWithParam<LookCase> {};

// The caller looks at each piece as it is taken, the last one too: Enough ends the transfer there
// and hands on the body taken so far; Whole lets the rest come without asking again; More asks
// after each piece. What the look cuts out of the body never reaches the caller.
TEST_P(Looks, EndTheTransferOnlyWhenTheCallerHasEnough)
{
    const LookCase &c = GetParam();
    test::LoopbackAccountServer host;
    const QByteArray body = QByteArray("0123456789abcdef").repeated(256 * 1024);
    Reply reply = Reply::raw(200, body);
    reply.contentType = QByteArrayLiteral("application/octet-stream");
    int looks = 0;
    int lasts = 0;
    qint64 seen = 0;
    const std::optional<Outcome> outcome
        = fetch(host, reply, 8 << 20, {}, [&](const QNetworkReply &, QByteArray &kept, qsizetype from, bool ended) {
              ++looks;
              lasts += ended;
              EXPECT_EQ(kept.mid(from), body.mid(seen, kept.size() - from));
              seen += kept.size() - from;
              if (c.cuts)
                  kept.truncate(from + 1);
              return c.need;
          });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->stop, c.stop);
    switch (c.need) {
    case BoundedReply::Need::Enough:
        EXPECT_EQ(looks, 1);
        EXPECT_EQ(lasts, 0);
        EXPECT_EQ(outcome->body.size(), outcome->taken);
        EXPECT_LT(outcome->taken, body.size());
        EXPECT_TRUE(body.startsWith(outcome->body));
        break;
    case BoundedReply::Need::Whole:
        EXPECT_EQ(looks, 1);
        EXPECT_EQ(outcome->body, body);
        break;
    case BoundedReply::Need::More:
        // The end may come after the last piece, with nothing new.
        EXPECT_GT(looks, 1);
        EXPECT_GE(looks, outcome->pieces);
        EXPECT_LE(looks, outcome->pieces + 1);
        EXPECT_EQ(lasts, 1);
        EXPECT_EQ(seen, body.size());
        EXPECT_EQ(outcome->body.size(), c.cuts ? outcome->pieces : body.size());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Looks,
                         ::testing::Values(LookCase { "enough", BoundedReply::Need::Enough, Stop::Enough },
                                           LookCase { "whole", BoundedReply::Need::Whole, Stop::None },
                                           LookCase { "more", BoundedReply::Need::More, Stop::None },
                                           LookCase { "more_keeping_a_byte_a_piece", BoundedReply::Need::More,
                                                      Stop::None, true }),
                         [](const ::testing::TestParamInfo<LookCase> &info) { return std::string(info.param.name); });

struct RestCase {
    const char *name;
    qint64 bodyBytes;
    bool announceLength;
    /// The rest is read to its end, and the connection kept for the next request.
    bool kept;
};

void PrintTo(const RestCase &c, std::ostream *os)
{
    *os << c.name;
}

class EnoughBeforeTheEnd : public ::testing::TestWithParam<RestCase> {};

// A caller with enough after the first piece, against a server that keeps connections open: a
// short rest announced is read and let go, so the next request goes on the same connection; a
// long one, or one of unknown length, is aborted and the next request needs a connection of
// its own. Either way the caller gets the first piece only.
TEST_P(EnoughBeforeTheEnd, ReadsAShortRestToKeepTheConnection)
{
    const RestCase &c = GetParam();
    test::LoopbackAccountServer host({ .keepAlive = true });
    // In drips, so that a rest is still to come after the first piece.
    Reply reply = Reply::raw(200, QByteArray(c.bodyBytes, 'x')).dripping(20ms, 64 * 1024);
    reply.announceLength = c.announceLength;
    QNetworkAccessManager network;
    const std::optional<Outcome> outcome = fetch(
        host, reply, 8 << 20, {}, [](const QNetworkReply &, QByteArray &, qsizetype, bool) { return BoundedReply::Need::Enough; },
        &network);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->stop, Stop::Enough);
    EXPECT_EQ(outcome->body.size(), outcome->taken);
    EXPECT_LT(outcome->taken, c.bodyBytes);
    EXPECT_EQ(outcome->aborted, !c.kept);
    if (c.kept) {
        EXPECT_EQ(outcome->received, c.bodyBytes);
    }
    const std::optional<Outcome> next = fetch(host, Reply::raw(200, "{}"), cap, {}, {}, &network);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->stop, Stop::None);
    EXPECT_EQ(host.connectionCount(), c.kept ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EnoughBeforeTheEnd,
    ::testing::Values(RestCase { "short_rest", BoundedReply::chunkBytes + BoundedReply::drainBytes / 2, true, true },
                      RestCase { "long_rest", 4 * BoundedReply::chunkBytes + BoundedReply::drainBytes, true, false },
                      RestCase { "rest_of_unknown_length", 4 * BoundedReply::chunkBytes + BoundedReply::drainBytes,
                                 false, false }),
    [](const ::testing::TestParamInfo<RestCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvelo
