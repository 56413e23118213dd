/*
 * Drives the account HTTP client against a loopback server that logs requests and plays scripted
 * replies, then checks what went on the wire and which error came back. The fixture's request()
 * starts an asynchronous call, turns the event loop until the completion has run and returns the
 * result as a plain value. A user ID and a token have to be stored on the service first, since a
 * call without both is refused before sending. Cases that need their own timeout, floor rate or
 * lifetime build another service or a bare client. The last groups need no server: they feed bytes
 * to the reply readers or compare URLs and error texts.
 */
#include "account/SyncPullReply.h"
#include "account/VeltApiClient.h"
#include "account/VeltAuthService.h"
#include "account/VeltReplies.h"
#include "backup/BackupError.h"
#include "platform/network/BoundedReply.h"
#include "support/LongReplies.h"
#include "support/TestSupport.h"
#include "account/AccountWorld.h"

#include <QJsonArray>
#include <QSemaphore>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

using test::AccountWorld;
using test::Completion;
using test::LoopbackAccountServer;
using Reply = LoopbackAccountServer::ScriptedReply;

/// A signed-in pair stored on the service, talking to the world's server.
class ApiClientTest : public ::testing::Test {
protected:
    // Has to stay declared before `service`, which is built from its stores, network monitor,
    // clock and server origin. Members are destroyed in reverse order, so the service also goes
    // first.
    AccountWorld world;
    std::unique_ptr<VeltAuthService> service = world.makeService();

    // Either half may be nullopt, which is how a test sets up an incomplete session. Both values
    // are overwritten, so nothing of an earlier pair is left when a loop calls this again.
    void useSession(const std::optional<QString> &userID, const std::optional<QString> &token)
    {
        service->setUserID(userID);
        service->setAuthToken(token);
    }

    // Turns the callback interface into a blocking call: the completion stores its result in
    // `done` while waitUntil() keeps the event loop running. It goes through `service`, so a test
    // with other client options has to make the call itself.
    AccountResult<QByteArray> request(const QString &path, const QString &method = QStringLiteral("GET"),
                                      const std::optional<QJsonObject> &body = std::nullopt,
                                      qint64 cap = VeltApiClient::smallReplyCap)
    {
        Completion<AccountResult<QByteArray>> done;
        service->request(path, method, body, done.callback(), cap);
        EXPECT_TRUE(done.wait());
        // After a timeout the EXPECT above has already failed the test; the substitute error only
        // spares callers from reading an empty optional.
        return done.value ? *done.value : AccountResult<QByteArray>(VeltAPIError::notConfigured());
    }
};

// Gives assertions something readable to print. The result is tested first because an error is
// there to read only when the call failed.
QString textOf(const AccountResult<QByteArray> &result)
{
    return result ? QStringLiteral("<success>") : errorText(result.error());
}

TEST_F(ApiClientTest, MissingSessionValueFailsAsUnauthorizedAndSendsNothing)
{
    using Pair = std::pair<std::optional<QString>, std::optional<QString>>;
    // The three ways in which a pair can be incomplete: no token, no user ID, neither.
    const Pair pairs[] = { { QStringLiteral("7"), std::nullopt }, { std::nullopt, QStringLiteral("tok-7") }, { std::nullopt, std::nullopt } };
    for (const auto &[userID, token] : pairs) {
        useSession(userID, token);
        const auto result = request(QStringLiteral("household"));
        ASSERT_FALSE(result);
        EXPECT_EQ(apiError(result.error())->kind(), VeltAPIError::Kind::Unauthorized);
        EXPECT_EQ(errorText(result.error()), QStringLiteral("Нужен вход в VeltID"));
    }
    // Counted once after the loop, so a request sent for any of the three pairs would show here.
    EXPECT_EQ(world.server.requestCount(), 0);
}

// In each row just one of the two values breaks the cookie rule and the other is ordinary, so a
// refusal can be put down to that value. The name becomes the test's suffix, which GoogleTest
// wants unique and made of letters, digits and underscores.
struct CookieCase {
    const char *name;
    QString userID;
    QString token;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in place
// of the struct's raw bytes.
void PrintTo(const CookieCase &c, std::ostream *os)
{
    *os << c.name;
}

class CookieRefusal : public ApiClientTest, public ::testing::WithParamInterface<CookieCase> {};

// The refusal looks the same to the caller as a missing session: kind Unauthorized. The request
// count of zero shows that the value was judged before anything was sent.
TEST_P(CookieRefusal, ValueOutsideTheCookieOctetsIsRefusedBeforeAnyRequest)
{
    useSession(GetParam().userID, GetParam().token);
    const auto result = request(QStringLiteral("household"));
    ASSERT_FALSE(result);
    EXPECT_EQ(apiError(result.error())->kind(), VeltAPIError::Kind::Unauthorized);
    EXPECT_EQ(world.server.requestCount(), 0);
}

// Each value holds something a cookie value may not carry: a control character, space, quote,
// comma, semicolon or non-ASCII text. A semicolon would end the value, so `tok; userid=8` would
// read as a second userid cookie, and CR LF would end the Cookie line and begin a header of its
// own. The user ID is covered too, as both values share one header.
INSTANTIATE_TEST_SUITE_P(
    Table, CookieRefusal,
    ::testing::Values(CookieCase { "token_with_crlf", QStringLiteral("7"), QStringLiteral("tok\r\nX-Evil: 1") },
                      CookieCase { "token_with_lf", QStringLiteral("7"), QStringLiteral("tok\n") },
                      CookieCase { "token_with_semicolon", QStringLiteral("7"), QStringLiteral("tok; userid=8") },
                      CookieCase { "token_with_comma", QStringLiteral("7"), QStringLiteral("tok,x") },
                      CookieCase { "token_with_space", QStringLiteral("7"), QStringLiteral("tok 7") },
                      CookieCase { "token_with_del", QStringLiteral("7"), QStringLiteral("tok\x7f") },
                      CookieCase { "token_with_tab", QStringLiteral("7"), QStringLiteral("tok\t") },
                      CookieCase { "token_with_quote", QStringLiteral("7"), QStringLiteral("t\"ok") },
                      CookieCase { "token_not_ascii", QStringLiteral("7"), QStringLiteral("токен") },
                      CookieCase { "user_id_with_semicolon", QStringLiteral("7;auth_token=x"), QStringLiteral("tok-7") },
                      CookieCase { "user_id_with_nul", QStringLiteral("7") + QChar(0), QStringLiteral("tok-7") }),
    [](const ::testing::TestParamInfo<CookieCase> &info) { return std::string(info.param.name); });

// Passing "sync" and finding "/tarvelo/v1/sync" in the log shows that callers give paths relative
// to the app's base. The cookie is compared as a whole, so the order, userid before auth_token, is
// fixed as well.
TEST_F(ApiClientTest, GetCarriesTheCookieAndNoContentType)
{
    useSession(QStringLiteral("7"), QStringLiteral("tok-7"));
    const auto result = request(QStringLiteral("sync"));
    ASSERT_TRUE(result) << textOf(result).toStdString();
    const auto log = world.server.requests();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].method, QStringLiteral("GET"));
    EXPECT_EQ(log[0].path, QStringLiteral("/tarvelo/v1/sync"));
    EXPECT_EQ(log[0].header("Cookie"), QByteArrayLiteral("userid=7; auth_token=tok-7"));
    EXPECT_FALSE(log[0].hasHeader("Content-Type"));
    EXPECT_TRUE(log[0].body.isEmpty());
}

// The body is compared as a parsed object, so the order of keys does not matter. Compactness is
// checked by looking for a space: no key or value here contains one, so any space would come from
// formatting. A new field with a space in its text would break that check.
TEST_F(ApiClientTest, BodyGoesAsCompactJsonWithItsContentType)
{
    useSession(QStringLiteral("7"), QStringLiteral("tok-7"));
    const QJsonObject body { { QStringLiteral("email"), QStringLiteral("b@example.org") },
                             { QStringLiteral("can_add"), true },
                             { QStringLiteral("can_edit"), false },
                             { QStringLiteral("can_delete"), false } };
    const auto result = request(QStringLiteral("household/invite"), QStringLiteral("POST"), body);
    ASSERT_TRUE(result) << textOf(result).toStdString();
    // checkOperationReply() returns the error, so an empty optional is the good outcome.
    EXPECT_FALSE(VeltAuthService::checkOperationReply(result.value()).has_value());
    const auto log = world.server.requests();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].header("Content-Type"), QByteArrayLiteral("application/json"));
    EXPECT_EQ(log[0].jsonBody(), body);
    EXPECT_FALSE(log[0].body.contains(' '));
}

// Each ID has characters that mean something in a URL, and all of them must reach the server as
// data. The literal "a%2Fb" needs its percent sign escaped again, as a%252Fb: one decoding then
// gives back "a%2Fb", while an unescaped one would turn into "a/b".
TEST_F(ApiClientTest, DynamicSegmentStaysOneSegment)
{
    useSession(QStringLiteral("7"), QStringLiteral("tok-7"));
    for (const QString &id : { QStringLiteral("a/b"), QStringLiteral("../.."), QStringLiteral("x?y#z"), QStringLiteral("я 1"),
                               QStringLiteral("a%2Fb") }) {
        // Leaves the log with this ID's request alone, so that log[0] below belongs to it.
        world.server.clearLog();
        (void)request(QStringLiteral("household/members/") + VeltApiClient::pathSegment(id), QStringLiteral("DELETE"));
        const auto log = world.server.requests();
        ASSERT_EQ(log.size(), 1) << id.toStdString();
        // The raw request target is used because the test has to see the escapes before they are
        // decoded.
        const QByteArray target = log[0].target;
        const QByteArray prefix = "/tarvelo/v1/household/members/";
        ASSERT_TRUE(target.startsWith(prefix)) << target.toStdString();
        const QByteArray segment = target.mid(prefix.size());
        EXPECT_FALSE(segment.contains('/')) << target.toStdString();
        EXPECT_FALSE(segment.contains('?')) << target.toStdString();
        // Decoding once must restore the ID exactly, which also catches characters dropped or
        // escaped twice.
        EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(segment)), id);
    }
}

// Escaping cannot help here: a dot is an unreserved character, so URL resolution removes "." and
// ".." as path steps. "household/members/.." would become "household/", and the DELETE would go to
// another resource. An empty ID would likewise address the member list instead of one member. The
// request therefore fails with a bad-address error and nothing is sent.
TEST_F(ApiClientTest, SegmentThatWouldBeResolvedAwayIsNotSent)
{
    useSession(QStringLiteral("7"), QStringLiteral("tok-7"));
    for (const QString &id : { QString(), QStringLiteral("."), QStringLiteral("..") }) {
        const auto result = request(QStringLiteral("household/members/") + VeltApiClient::pathSegment(id),
                                    QStringLiteral("DELETE"));
        ASSERT_FALSE(result) << id.toStdString();
        EXPECT_EQ(errorText(result.error()), QStringLiteral("Некорректный адрес запроса"));
    }
    EXPECT_EQ(world.server.requestCount(), 0);
}

/// A scripted failure status and body, and the error text the helper must give.
struct StatusCase {
    const char *name;
    int status;
    QByteArray body;
    std::optional<VeltAPIError::Kind> kind; ///< none: success
    // Compared only when `kind` is set; rows that succeed leave it empty and are checked against
    // `body`.
    QString text;
};

void PrintTo(const StatusCase &c, std::ostream *os)
{
    *os << c.name;
}

class StatusMapping : public ApiClientTest, public ::testing::WithParamInterface<StatusCase> {};

// A success must hand back the scripted bytes unchanged. The user reads the text of a failure, so
// both its kind and its exact wording are compared.
TEST_P(StatusMapping, StatusBecomesTheBodyOrItsError)
{
    const StatusCase &c = GetParam();
    useSession(QStringLiteral("7"), QStringLiteral("tok-7"));
    world.server.script(QStringLiteral("GET"), QStringLiteral("/tarvelo/v1/household"), Reply::raw(c.status, c.body));
    const auto result = request(QStringLiteral("household"));
    if (!c.kind) {
        ASSERT_TRUE(result) << textOf(result).toStdString();
        EXPECT_EQ(result.value(), c.body);
        return;
    }
    ASSERT_FALSE(result);
    EXPECT_EQ(apiError(result.error())->kind(), *c.kind);
    EXPECT_EQ(errorText(result.error()), c.text);
}

// A 401 has a fixed text and ignores the message in its body. For the other failures the server's
// message is shown only if `success` is a JSON boolean and `message` a string. The flag's value
// does not matter: the 404 row says true and its message is still used. An empty message is kept
// as it is. Anything else, such as message 5 or success "false" as text, falls back to the wording
// with the status number, as in "(422)". A 304 with no body counts as success.
INSTANTIATE_TEST_SUITE_P(
    Table, StatusMapping,
    ::testing::Values(
        StatusCase { "ok", 200, R"({"success":true})", std::nullopt, {} },
        StatusCase { "not_modified_without_body", 304, {}, std::nullopt, {} },
        StatusCase { "unauthorized", 401, R"({"success":false,"message":"x"})", VeltAPIError::Kind::Unauthorized,
                     QStringLiteral("Нужен вход в VeltID") },
        StatusCase { "forbidden_with_message", 403, R"({"success":false,"message":"Нет доступа"})",
                     VeltAPIError::Kind::Server, QStringLiteral("Нет доступа") },
        StatusCase { "server_error_without_success", 500, R"({"message":"boom"})", VeltAPIError::Kind::Server,
                     QStringLiteral("Ошибка сервера (500)") },
        StatusCase { "not_found_with_success_and_message", 404, R"({"success":true,"message":"Нет семьи"})",
                     VeltAPIError::Kind::Server, QStringLiteral("Нет семьи") },
        StatusCase { "empty_message_kept", 400, R"({"success":false,"message":""})", VeltAPIError::Kind::Server, QString() },
        StatusCase { "message_of_wrong_type", 422, R"({"success":false,"message":5})", VeltAPIError::Kind::Server,
                     QStringLiteral("Ошибка сервера (422)") },
        StatusCase { "success_as_text", 400, R"({"success":"false","message":"x"})", VeltAPIError::Kind::Server,
                     QStringLiteral("Ошибка сервера (400)") },
        StatusCase { "invalid_json", 502, "<html>bad gateway</html>", VeltAPIError::Kind::Server,
                     QStringLiteral("Ошибка сервера (502)") }),
    [](const ::testing::TestParamInfo<StatusCase> &info) { return std::string(info.param.name); });

// A second loopback server has another port and so another origin. Finding no request there is
// stronger than finding one without a cookie: the redirect is not followed at all, and the caller
// gets a Network error.
TEST_F(ApiClientTest, CrossOriginRedirectNeverCarriesTheCookie)
{
    LoopbackAccountServer other;
    useSession(QStringLiteral("7"), QStringLiteral("tok-7"));
    QUrl elsewhere = other.origin();
    elsewhere.setPath(QStringLiteral("/tarvelo/v1/household"));
    world.server.script(QStringLiteral("GET"), QStringLiteral("/tarvelo/v1/household"), Reply::redirect(elsewhere));
    const auto result = request(QStringLiteral("household"));
    ASSERT_FALSE(result);
    EXPECT_EQ(apiError(result.error())->kind(), VeltAPIError::Kind::Network);
    EXPECT_EQ(other.requestCount(), 0);

    // The same host under another name is another origin too.
    QUrl renamed = world.server.origin();
    renamed.setHost(QStringLiteral("localhost"));
    renamed.setPath(QStringLiteral("/tarvelo/v1/sync"));
    // The first half already left a request in this log, which would spoil the count below.
    world.server.clearLog();
    world.server.script(QStringLiteral("GET"), QStringLiteral("/tarvelo/v1/household"), Reply::redirect(renamed));
    EXPECT_FALSE(request(QStringLiteral("household")));
    // "localhost" leads back to this same server, so a followed redirect would show up as a second
    // request.
    EXPECT_EQ(world.server.requestCount(), 1);
}

// The counterpart of the cross-origin case: with scheme, host and port unchanged, the redirect is
// followed and the cookie is sent again. The log holds both steps, the redirected request first
// and the new target second.
TEST_F(ApiClientTest, SameOriginRedirectIsFollowed)
{
    useSession(QStringLiteral("7"), QStringLiteral("tok-7"));
    QUrl target = world.server.origin();
    target.setPath(QStringLiteral("/tarvelo/v1/sync"));
    world.server.script(QStringLiteral("GET"), QStringLiteral("/tarvelo/v1/household"), Reply::redirect(target, 307));
    const auto result = request(QStringLiteral("household"));
    ASSERT_TRUE(result) << textOf(result).toStdString();
    const auto log = world.server.requests();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[1].path, QStringLiteral("/tarvelo/v1/sync"));
    EXPECT_EQ(log[1].header("Cookie"), QByteArrayLiteral("userid=7; auth_token=tok-7"));
}

// The reply is 8 MiB against a cap of 1 MiB, once with its size announced and once without. The
// second round matters because the cap must also hold when only the arriving bytes can tell the
// size.
TEST_F(ApiClientTest, OversizedBodyIsRefused)
{
    useSession(QStringLiteral("7"), QStringLiteral("tok-7"));
    for (const bool announced : { true, false }) {
        world.server.script(QStringLiteral("GET"), QStringLiteral("/tarvelo/v1/sync"), Reply::oversized(8 << 20, announced));
        const auto result = request(QStringLiteral("sync"), QStringLiteral("GET"), std::nullopt, 1 << 20);
        ASSERT_FALSE(result) << "announced " << announced;
        EXPECT_EQ(apiError(result.error())->kind(), VeltAPIError::Kind::Network);
        EXPECT_EQ(errorText(result.error()), QStringLiteral("Ответ сервера слишком большой."));
    }
    // Within a larger cap the same reply comes through.
    world.server.script(QStringLiteral("GET"), QStringLiteral("/tarvelo/v1/sync"), Reply::oversized(2 << 20));
    const auto result = request(QStringLiteral("sync"), QStringLiteral("GET"), std::nullopt, 4 << 20);
    ASSERT_TRUE(result) << textOf(result).toStdString();
    // 2 << 20 is 2097152 bytes, below the cap of 4194304; the full size shows that nothing was cut
    // off.
    EXPECT_EQ(result.value().size(), 2 << 20);
}

TEST_F(ApiClientTest, DroppedConnectionAndTimeoutAreNetworkErrors)
{
    useSession(QStringLiteral("7"), QStringLiteral("tok-7"));
    world.server.script(QStringLiteral("GET"), QStringLiteral("/tarvelo/v1/sync"), Reply::dropped());
    auto result = request(QStringLiteral("sync"));
    ASSERT_FALSE(result);
    EXPECT_EQ(apiError(result.error())->kind(), VeltAPIError::Kind::Network);

    // The limit of 200 ms runs out long before the reply, which the server holds back for 1500 ms.
    // The call is made directly on `quick`, as the fixture's request() would use `service` and its
    // default options.
    auto quick = world.makeService({ std::chrono::milliseconds(200) });
    quick->setUserID(QStringLiteral("7"));
    quick->setAuthToken(QStringLiteral("tok-7"));
    world.server.script(QStringLiteral("GET"), QStringLiteral("/tarvelo/v1/sync"),
                        Reply::json(200, {}).after(std::chrono::milliseconds(1500)));
    Completion<AccountResult<QByteArray>> done;
    quick->request(QStringLiteral("sync"), QStringLiteral("GET"), std::nullopt, done.callback());
    ASSERT_TRUE(done.wait());
    ASSERT_FALSE(*done.value);
    EXPECT_EQ(apiError(done.value->error())->kind(), VeltAPIError::Kind::Network);
    EXPECT_EQ(errorText(done.value->error()), QStringLiteral("Время ожидания запроса истекло."));
}

// Rows come from test::longReplies(); each brings a scripted reply, the floor rate to set on the
// client and the error text to expect.
class LongReplies : public ApiClientTest, public ::testing::WithParamInterface<test::LongReply> {};

// A server that keeps sending, a byte at a time, as fast as it can or packed a thousand to one,
// never keeps a request once it falls behind the floor rate nor has the client hold more of the
// body than the cap. The idle timeout stays long: a byte comes well within it.
TEST_P(LongReplies, EndTheRequestWithItsErrorHoldingNoMoreThanTheCap)
{
    constexpr qint64 cap = VeltApiClient::smallReplyCap;
    // With an idle timeout of 60 seconds and a wait of at most twenty, the idle timeout cannot be
    // what ends a passing case.
    auto quick = world.makeService({ std::chrono::seconds(60), GetParam().floor });
    quick->setUserID(QStringLiteral("7"));
    quick->setAuthToken(QStringLiteral("tok-7"));
    // Shared with the observer, which keeps its own reference, so the tally exists for as long as
    // the client may still report to it.
    auto tally = std::make_shared<test::BodyTally>();
    quick->client().setBodyObserver([tally](VeltApiClient::BodyStep step, qint64 bytes) {
        // Steps other than Received are skipped, so bytes are counted once, as they come in.
        if (step == VeltApiClient::BodyStep::Received)
            tally->add(bytes);
    });
    world.server.script(QStringLiteral("GET"), QStringLiteral("/tarvelo/v1/household"), GetParam().reply);
    Completion<AccountResult<QByteArray>> done;
    quick->request(QStringLiteral("household"), QStringLiteral("GET"), std::nullopt, done.callback(), cap);
    ASSERT_TRUE(done.wait());
    ASSERT_FALSE(*done.value);
    EXPECT_EQ(apiError(done.value->error())->kind(), VeltAPIError::Kind::Network);
    EXPECT_EQ(errorText(done.value->error()), GetParam().error);
    EXPECT_LE(tally->taken, cap);
    // Qt read no further while a chunk waited to be taken.
    EXPECT_LE(tally->largest, BoundedReply::chunkBytes);
}

// The JSON is 33 bytes long and is padded to 150 with trailing spaces. JSON allows whitespace
// after the value, so the body stays well formed and a failure cannot be blamed on its syntax.
INSTANTIATE_TEST_SUITE_P(Table, LongReplies,
                         ::testing::ValuesIn(test::longReplies(
                             QByteArray(R"({"success":true,"household":null})").leftJustified(150, ' '))),
                         [](const ::testing::TestParamInfo<test::LongReply> &info) { return std::string(info.param.name); });

// A port that was just in use and has been given up is the simplest address at which nothing
// listens.
TEST_F(ApiClientTest, RefusedConnectionIsANetworkError)
{
    QUrl closed;
    {
        // The server must be destroyed before the request is made; only its origin is kept, by
        // value, in `closed`.
        LoopbackAccountServer gone;
        closed = gone.origin();
    }
    AccountWorld &w = world;
    // makeService() points at the world's running server, so this service is put together by hand
    // with the same stores and the closed address.
    VeltAuthService elsewhere(*w.defaults, *w.settings, w.network, w.secrets, w.clock, VeltEndpoints::at(closed));
    elsewhere.setUserID(QStringLiteral("7"));
    elsewhere.setAuthToken(QStringLiteral("tok-7"));
    Completion<AccountResult<QByteArray>> done;
    elsewhere.request(QStringLiteral("sync"), QStringLiteral("GET"), std::nullopt, done.callback());
    ASSERT_TRUE(done.wait());
    ASSERT_FALSE(*done.value);
    EXPECT_EQ(apiError(done.value->error())->kind(), VeltAPIError::Kind::Network);
    EXPECT_EQ(errorText(done.value->error()), QStringLiteral("Не удалось подключиться к серверу."));
}

// Callers may rely on their own code after request() running before the completion. No session is
// stored here, so the call is refused without any network traffic, the very path on which an
// immediate callback would be easiest to make.
TEST_F(ApiClientTest, CompletionNeverRunsBeforeTheCallReturns)
{
    bool returned = false;
    bool ranEarly = false;
    bool ran = false;
    service->request(QStringLiteral("sync"), QStringLiteral("GET"), std::nullopt, [&](const AccountResult<QByteArray> &) {
        // `returned` is still false while request() is on the stack, so a completion called from
        // inside it records true here.
        ranEarly = !returned;
        ran = true;
    });
    returned = true;
    ASSERT_TRUE(test::waitUntil([&] { return ran; }));
    EXPECT_FALSE(ranEarly);
}

// A client that goes (the app quitting) with a request on the wire and another one being read
// calls neither completion and waits for neither; the reading it left finishes on its own.
// This thread turns no event between the two requests and the client's end.
TEST_F(ApiClientTest, ClientGoneMidRequestCallsNothingAndWaitsForNothing)
{
    // The delay of 300 ms keeps this reply outstanding while the second request is read and the
    // client is destroyed.
    world.server.script(QStringLiteral("GET"), QStringLiteral("/tarvelo/v1/household"),
                        Reply::json(200, { { QStringLiteral("success"), true } }).after(std::chrono::milliseconds(300)));
    // The three semaphores fix the order: `reading` reports that the reader has started, `release`
    // holds it there, and `readDone` reports that it got through. They and the counter are
    // declared outside the block because the lambdas capture them by reference and the reader
    // outlives the client.
    QSemaphore reading;
    QSemaphore release;
    QSemaphore readDone;
    int completions = 0;
    {
        VeltApiClient client(VeltEndpoints::at(world.server.origin()));
        const std::optional<QString> userID = QStringLiteral("7");
        const std::optional<QString> token = QStringLiteral("tok-7");
        client.request(QStringLiteral("household"), QStringLiteral("GET"), std::nullopt, userID, token,
                       [&](const AccountResult<QByteArray> &) { ++completions; });
        // The read function has to run on another thread: this one is blocked in tryAcquire()
        // below, and the function waits for a release that only this thread gives.
        client.requestRead<int>(
            QStringLiteral("sync"), QStringLiteral("GET"), std::nullopt, userID, token, VeltApiClient::smallReplyCap,
            [&](const QByteArray &) -> AccountResult<int> {
                reading.release();
                release.acquire();
                readDone.release();
                return 1;
            },
            [&](const AccountResult<int> &) { ++completions; });
        // A plain blocking wait, not waitUntil(), which would turn the event loop and could
        // deliver a completion before the client ends.
        ASSERT_TRUE(reading.tryAcquire(1, 20000));
    }
    // Given only after the client's destructor has returned. A destructor that waited for the
    // reader would never get here.
    release.release();
    ASSERT_TRUE(readDone.tryAcquire(1, 20000));
    // Whatever was left for this thread would run now.
    QTest::qWait(100);
    EXPECT_EQ(completions, 0);
}

// The sign-in host must end in a dot followed by the web domain, which makes it a true sub-domain
// and not just a name with the same ending. The client is built only to compose URLs; nothing is
// sent.
TEST(ApiEndpoints, ProductionIsHttpsAndTheBasesEndAsTheApisExpect)
{
    const VeltEndpoints endpoints = VeltEndpoints::production();
    EXPECT_EQ(endpoints.apiOrigin.scheme(), QStringLiteral("https"));
    EXPECT_EQ(endpoints.webOrigin.scheme(), QStringLiteral("https"));
    EXPECT_TRUE(endpoints.signInHost.endsWith(QStringLiteral(".") + endpoints.webDomain));
    EXPECT_TRUE(endpoints.accountsBaseURL().path().endsWith(QStringLiteral("/quillfox/v1")));
    EXPECT_TRUE(endpoints.appBaseURL().path().endsWith(QStringLiteral("/tarvelo/v1")));
    const VeltApiClient client(endpoints);
    EXPECT_EQ(client.appURL(QStringLiteral("household/leave")).toString(),
              endpoints.apiOrigin.toString() + QStringLiteral("/tarvelo/v1/household/leave"));
    EXPECT_EQ(client.accountsURL(QStringLiteral("auth/me")).toString(),
              endpoints.apiOrigin.toString() + QStringLiteral("/quillfox/v1/auth/me"));
}

TEST(ApiEndpoints, SignInPageIsTheAuthPageOfTheSignInHostAskingForALogout)
{
    const VeltEndpoints production = VeltEndpoints::production();
    const QUrl page = production.signInPageURL();
    EXPECT_EQ(page.scheme(), QStringLiteral("https"));
    EXPECT_EQ(page.host(), production.signInHost);
    // QUrl returns -1 when the URL names no port, so the page uses the default one for https.
    EXPECT_EQ(page.port(), -1);
    EXPECT_EQ(page.path(), QStringLiteral("/auth"));
    EXPECT_EQ(page.query(), QStringLiteral("for=tarvelo&logout=1"));
    // The loopback server of the tests keeps its scheme and port.
    const VeltEndpoints loopback = VeltEndpoints::at(QUrl(QStringLiteral("http://127.0.0.1:4711")));
    EXPECT_EQ(loopback.signInPageURL().toString(), QStringLiteral("http://127.0.0.1:4711/auth?for=tarvelo&logout=1"));
}

/// An operation reply and what the check makes of it (none: success).
struct OperationCase {
    const char *name;
    QByteArray body;
    std::optional<QString> error;
};

void PrintTo(const OperationCase &c, std::ostream *os)
{
    *os << c.name;
}

// Needs no world or server, because checkOperationReply() is static and works on the bytes alone.
class OperationReply : public ::testing::TestWithParam<OperationCase> {};

TEST_P(OperationReply, SuccessUnlessTheFlagSaysNo)
{
    const auto error = VeltApiClient::checkOperationReply(GetParam().body);
    // Comparing presence first, with an ASSERT, makes sure that both optionals are filled when
    // they are read below.
    ASSERT_EQ(error.has_value(), GetParam().error.has_value());
    if (error) {
        EXPECT_EQ(errorText(*error), *GetParam().error);
    }
}

// Only a flag that reads as "no" makes an operation fail. A missing flag or an unreadable one,
// such as "perhaps", counts as success. Text is accepted here, so "0" and "no" are failures,
// unlike in the status table, where a flag given as text makes the message unusable. The message
// keeps its outer spaces; one that is not text gives way to the general wording. A body that is
// JSON but not an object is an error of its own.
INSTANTIATE_TEST_SUITE_P(
    Table, OperationReply,
    ::testing::Values(OperationCase { "success_true", R"({"success":true})", std::nullopt },
                      OperationCase { "success_missing", R"({"message":"ignored"})", std::nullopt },
                      OperationCase { "success_unreadable", R"({"success":"perhaps","message":"x"})", std::nullopt },
                      OperationCase { "success_text_zero_with_message", R"({"success":"0","message":" Нельзя "})",
                                      QStringLiteral(" Нельзя ") },
                      OperationCase { "success_text_no_without_message", R"({"success":"no"})",
                                      QStringLiteral("Ошибка операции") },
                      OperationCase { "success_false_message_not_text", R"({"success":false,"message":3})",
                                      QStringLiteral("Ошибка операции") },
                      OperationCase { "not_an_object", R"([true])", QStringLiteral("Некорректный ответ сервера") }),
    [](const ::testing::TestParamInfo<OperationCase> &info) { return std::string(info.param.name); });

TEST(OperationReplyParse, BodyThatIsNotJsonFailsWithTheReadersError)
{
    const auto error = VeltApiClient::checkOperationReply("not json");
    ASSERT_TRUE(error.has_value());
    // A null pointer means that the error is not one of the API's own; std::get below would throw
    // if it held something other than a passed-on error.
    ASSERT_EQ(apiError(*error), nullptr);
    EXPECT_EQ(std::get<PassedOnError>(*error).domain, jsonErrorDomain);
}

// Both readers of replies (Qt's for the small ones, RapidJSON's for the sync reply) name what
// is wrong in Russian: their own texts are English.
TEST(ReplyParse, WhatIsWrongWithABodyReadsInRussian)
{
    // Each body breaks JSON in its own way: a trailing comma, a missing separator, a byte that is
    // not UTF-8, text after the value, a leading zero, an unfinished number, a bad escape, or 2000
    // open brackets for the nesting depth. The \xff stands in an ordinary literal because a raw
    // string would keep the backslash as text.
    const QByteArray bodies[] = {
        "not json", "", "{", R"({"a":1,})", "[1 2]", R"({"a" 1})", "{\"a\":\"\xff\"}",
        "{} x", "01", R"("open)", R"({"a":1e})", R"({"a":1.})", R"({"a":"\u12G4"})", QByteArray(2000, '['),
    };
    // Qt's reader lets a few of them by ("1.").
    int refusedBySmall = 0;
    for (const QByteArray &body : bodies) {
        // Cut to 40 bytes so that the row of 2000 brackets does not flood the output.
        SCOPED_TRACE(body.left(40).toStdString());
        if (const auto small = VeltApiClient::checkOperationReply(body)) {
            ++refusedBySmall;
            EXPECT_TRUE(test::readsInRussian(errorText(*small))) << errorText(*small).toStdString();
        }
        // The sync reader is held to more than the small one: it has to refuse each of the bodies.
        const AccountResult<SyncReplyTop> sync = SyncReplyTop::read(body);
        ASSERT_FALSE(sync);
        EXPECT_TRUE(test::readsInRussian(errorText(sync.error()))) << errorText(sync.error()).toStdString();
    }
    // There are 14 bodies. Without a lower bound the test would also pass if the small reader
    // accepted them all and no text of its were ever checked.
    EXPECT_GE(refusedBySmall, 10);
}

// An API error comes back equal to itself. For others the domain decides: a backup error's
// description already begins with the "wrong format" wording and is kept, while a decoding error
// carries only the detail, "поле «x»", and gets that wording put in front. Treating both alike
// would double the prefix or lose it.
TEST(CloudError, KeepsApiErrorsAndWordsEverythingElse)
{
    EXPECT_EQ(VeltApiClient::cloudError(VeltAPIError::unauthorized()), VeltAPIError::unauthorized());
    const BackupError backup(QStringLiteral("Неверный формат данных из облака: нет поля"));
    EXPECT_EQ(VeltApiClient::cloudError(PassedOnError { BackupError::domain(), backup.description() }).text(),
              backup.description());
    EXPECT_EQ(VeltApiClient::cloudError(PassedOnError { decodingErrorDomain, QStringLiteral("поле «x»") }).text(),
              QStringLiteral("Неверный формат данных из облака: поле «x»"));
}

// Server and network texts pass through untouched, down to the trailing space; the other two kinds
// have fixed wording.
TEST(ApiErrorTexts, EachCaseHasItsUserText)
{
    EXPECT_EQ(VeltAPIError::notConfigured().text(), QStringLiteral("VeltAPI не настроен"));
    EXPECT_EQ(VeltAPIError::unauthorized().text(), QStringLiteral("Нужен вход в VeltID"));
    EXPECT_EQ(VeltAPIError::server(QStringLiteral("Как есть ")).text(), QStringLiteral("Как есть "));
    EXPECT_EQ(VeltAPIError::network(QStringLiteral("Сеть")).text(), QStringLiteral("Сеть"));
}

} // namespace
} // namespace tarvelo
