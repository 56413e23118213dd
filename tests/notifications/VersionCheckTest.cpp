/*
 * Drives the version check from an HTTP reply to its three visible results: the offer held by the
 * service, the notice pending in the centre and the last announced build in the defaults. A test
 * sets the server's reply, builds a service for a given running build, runs a check through the
 * event loop and reads those results. The centre and defaults outlive a single service, so loops
 * that reuse them clear the notice and the stored build between passes. The last test covers the
 * parsing of build numbers alone.
 */
#include "notifications/AppNotifications.h"
#include "notifications/LocalHttpServer.h"
#include "notifications/NotificationCenter.h"
#include "notifications/RemoteVersionPayload.h"
#include "notifications/VersionCheckService.h"
#include "platform/Defaults.h"
#include "support/LongReplies.h"
#include "support/TestSupport.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace tarvelo::test {
namespace {

// `notes` is raw JSON, quotes included, so callers can also pass null or a wrong type.
// manifest(28) yields an ios entry with version 1.4 and build 28, beside an android entry with
// build 1 that must not be picked up.
QByteArray manifest(qint64 build, const QByteArray &installUrl = "https://tarvelo.example/install",
                    const QByteArray &notes = "\"Исправления\"")
{
    // isNull() rather than isEmpty(): a null array leaves the member out, while the text "null"
    // writes a JSON null. Both cases are tested.
    QByteArray notesMember = notes.isNull() ? QByteArray() : ",\"release_notes\":" + notes;
    return "{\"android\":{\"build\":1},\"ios\":{\"version\":\"1.4\",\"build\":" + QByteArray::number(build)
        + ",\"install_url\":\"" + installUrl + "\"" + notesMember + ",\"min_os\":\"17\"}}";
}

/// The version check against a server of the test, a real centre and real defaults.
class VersionCheckTest : public ::testing::Test {
protected:
    std::unique_ptr<VersionCheckService> make(const QString &runningBuild)
    {
        return std::make_unique<VersionCheckService>(server.url(QStringLiteral("/version.json")), runningBuild,
                                                     defaults, &center);
    }
    /// Runs one check; a prompt that comes up gets `answer`.
    void check(VersionCheckService &service, bool answer = true)
    {
        // A check that needs permission does not finish until the prompt is answered, so the first
        // wait ends on either event. Waiting for completion alone would time out there.
        bool done = false;
        service.check([&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done || center.isPromptPending(); }, 5000));
        // Still not done means the wait ended because of the prompt. An ASSERT failure leaves just
        // this helper, and the calling test carries on.
        if (!done) {
            center.answerPrompt(answer);
            ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
        }
    }
    void serve(QByteArray body, int status = 200)
    {
        // The reply stays in force until it is replaced, so one call can serve several checks.
        server.setReply({ .status = status, .body = std::move(body) });
    }
    [[nodiscard]] std::optional<qint64> lastNotified() const
    {
        // Empty when no build is stored, which the tests tell apart from a stored number.
        return defaults.integerValue(QStringLiteral("lastNotifiedUpdateBuild"));
    }
    [[nodiscard]] int updateNotices() const
    {
        int n = 0;
        // Each comparison adds 0 or 1, so the result also reveals a duplicate, which a plain found
        // flag would hide.
        for (const NotificationRequest &r : center.pendingRequests())
            n += r.identifier == QLatin1String("tarvelo-app-update-available");
        return n;
    }
    [[nodiscard]] QString noticeBody() const
    {
        for (const NotificationRequest &r : center.pendingRequests())
            if (r.identifier == QLatin1String("tarvelo-app-update-available"))
                return r.body;
        // An empty body can also mean that there is no notice, so check updateNotices() first
        // where that matters.
        return {};
    }

    LocalHttpServer server;
    // Comes before the centre and the defaults because both build their file paths from it in
    // their initialisers.
    QTemporaryDir dir;
    FixedClock clock { QDateTime(QDate(2026, 3, 10), QTime(9, 0), QTimeZone::utc()) };
    NotificationCenter center { dir.filePath(QStringLiteral("tarvelo-notifications.json")), clock };
    Defaults defaults { dir.filePath(QStringLiteral("defaults.json")) };
};

TEST_F(VersionCheckTest, ANewerBuildIsOfferedAndAnnouncedOnce)
{
    serve(manifest(28));
    auto service = make(QStringLiteral("27"));
    QSignalSpy changed(service.get(), &AppUpdateService::availableUpdateChanged);
    // The centre is new and has no permission yet, so this check brings up the prompt and the
    // helper answers yes.
    check(*service, true);

    ASSERT_TRUE(service->availableUpdate());
    EXPECT_EQ(*service->availableUpdate(), (AppUpdateInfo { QStringLiteral("1.4"), 28,
                                                            QUrl(QStringLiteral("https://tarvelo.example/install")),
                                                            QStringLiteral("Исправления") }));
    EXPECT_TRUE(service->hasUpdate());
    EXPECT_EQ(service->updateBuild(), 28);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(updateNotices(), 1);
    EXPECT_EQ(noticeBody(), QStringLiteral("Исправления"));
    // The clock is fixed, so the fire time can be compared exactly: two seconds after 09:00:00.
    EXPECT_EQ(center.fireTime(QStringLiteral("tarvelo-app-update-available")), clock.now().addSecs(2));
    EXPECT_EQ(lastNotified(), 28);

    // With the old notice gone, a repeated announcement would show as a count of 1. Build 28 is
    // already stored, so none comes, and the unchanged offer emits no second signal. The two
    // requests prove that the second check did ask the server.
    removeAllAppNotifications(center);
    check(*service);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(updateNotices(), 0);
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(VersionCheckTest, WithPermissionDeniedTheUpdateIsOfferedButNotAnnounced)
{
    serve(manifest(28));
    auto service = make(QStringLiteral("27"));
    check(*service, false);
    EXPECT_TRUE(service->hasUpdate());
    EXPECT_EQ(updateNotices(), 0);
    // A refused notice does not mark build 28 as announced.
    EXPECT_FALSE(lastNotified());

    // Later checks ask again and hear the stored answer, with no prompt.
    check(*service);
    EXPECT_FALSE(center.isPromptPending());
    EXPECT_EQ(updateNotices(), 0);
    EXPECT_FALSE(lastNotified());
}

TEST_F(VersionCheckTest, TheSameOrAnOlderBuildClearsTheOfferAndStoresTheRunningBuild)
{
    serve(manifest(28));
    auto service = make(QStringLiteral("27"));
    check(*service, true);
    ASSERT_TRUE(service->hasUpdate());

    // Running build 28 against manifest build 28: equal is not newer, so there is no offer.
    auto current = make(QStringLiteral("28"));
    check(*current);
    EXPECT_FALSE(current->hasUpdate());
    EXPECT_EQ(lastNotified(), 28);

    // The stored value was already 28, which cannot show whether the check wrote anything.
    // Starting from 30 shows that it does, even when that lowers the number.
    defaults.setInteger(QStringLiteral("lastNotifiedUpdateBuild"), 30);
    check(*current);
    EXPECT_EQ(lastNotified(), 28);

    serve(manifest(27));
    // This service still holds the offer of build 28 from its first check, so the result shows an
    // existing offer being withdrawn.
    check(*service);
    EXPECT_FALSE(service->hasUpdate());
    EXPECT_EQ(lastNotified(), 27);
}

TEST_F(VersionCheckTest, AnInstallAddressThatIsNotAnAbsoluteHttpsAddressMeansNoUpdate)
{
    center.setAuthorization(NotificationAuthorization::authorized);
    // In turn: empty, not https, no host, another scheme, relative, and a host with a space in it.
    for (const QByteArray &address : { QByteArray(""), QByteArray("http://tarvelo.example/install"),
                                       QByteArray("https:///install"), QByteArray("javascript:alert(1)"),
                                       QByteArray("/install"), QByteArray("https://exa mple.org/") }) {
        SCOPED_TRACE(address.toStdString());
        serve(manifest(28));
        auto service = make(QStringLiteral("27"));
        removeAllAppNotifications(center);
        defaults.remove(QStringLiteral("lastNotifiedUpdateBuild"));
        // A valid offer comes first, so the later expectation shows that it is cleared and not
        // merely that none was made.
        check(*service);
        ASSERT_TRUE(service->hasUpdate());

        // Build 29 is newer than 27, which leaves the address as the sole reason to refuse. The
        // check above stored 28 and left a notice, so both are removed before looking again.
        serve(manifest(29, address));
        defaults.remove(QStringLiteral("lastNotifiedUpdateBuild"));
        removeAllAppNotifications(center);
        check(*service);
        EXPECT_FALSE(service->hasUpdate());
        EXPECT_EQ(updateNotices(), 0);
        EXPECT_FALSE(lastNotified());
    }
}

TEST_F(VersionCheckTest, ARunningBuildThatIsNoIntegerCountsAsZero)
{
    center.setAuthorization(NotificationAuthorization::authorized);
    // Build 1 separates the readings: taken as 0, "1.0.3" is older and gets the offer, whereas a
    // leading 1 would count as equal and get none.
    serve(manifest(1));
    auto service = make(QStringLiteral("1.0.3"));
    check(*service);
    EXPECT_TRUE(service->hasUpdate());
    EXPECT_EQ(lastNotified(), 1);
}

TEST_F(VersionCheckTest, MissingNullOrEmptyNotesGiveTheVersionLine)
{
    center.setAuthorization(NotificationAuthorization::authorized);
    const QString versionLine = QStringLiteral("Версия 1.4 (28). Открой профиль и нажми «Обновить».");
    // Notes that are missing, null or empty fall back to the version line. Two spaces are not
    // empty and stay untrimmed, and markup reaches the notice as literal text.
    for (const auto &[notes, body] : std::vector<std::pair<QByteArray, QString>> {
             { QByteArray(), versionLine },
             { QByteArray("null"), versionLine },
             { QByteArray("\"\""), versionLine },
             { QByteArray("\"  \""), QStringLiteral("  ") },
             { QByteArray("\"<b>Жирный</b>\""), QStringLiteral("<b>Жирный</b>") } }) {
        SCOPED_TRACE(notes.toStdString());
        // Without this, build 28 would count as already announced from the second pass on and no
        // notice would appear.
        defaults.remove(QStringLiteral("lastNotifiedUpdateBuild"));
        serve(manifest(28, "https://tarvelo.example/install", notes));
        auto service = make(QStringLiteral("27"));
        check(*service);
        ASSERT_EQ(updateNotices(), 1);
        EXPECT_EQ(noticeBody(), body);
        removeAllAppNotifications(center);
    }
}

TEST_F(VersionCheckTest, FailuresLeaveEverythingAsItWas)
{
    center.setAuthorization(NotificationAuthorization::authorized);
    serve(manifest(28));
    auto service = make(QStringLiteral("27"));
    // Milliseconds. Keeps the silent reply below well within the five seconds that check() waits.
    service->setTimeoutForTesting(300);
    check(*service);
    ASSERT_TRUE(service->hasUpdate());
    const AppUpdateInfo offered = *service->availableUpdate();
    removeAllAppNotifications(center);
    // 5 is neither the running build nor a build from the manifests, so any write by a failed
    // check would be noticed.
    defaults.setInteger(QStringLiteral("lastNotifiedUpdateBuild"), 5);

    struct Failure {
        const char *name;
        LocalHttpServer::Reply reply;
    };
    // The manifests name build 40, newer than the running 27, so accepting one by mistake would
    // change the offer. The status cases carry a complete manifest and fail on the status alone.
    // In the last case the notes alone fill the size limit and the JSON around them goes past it.
    const std::vector<Failure> failures {
        { "304", { .status = 304, .body = manifest(40) } },
        { "404", { .status = 404, .body = manifest(40) } },
        { "500", { .status = 500, .body = manifest(40) } },
        { "timeout", { .body = manifest(40), .silent = true } },
        { "not JSON", { .body = "<html>oops</html>", .contentType = "text/html" } },
        { "string build", { .body = "{\"ios\":{\"version\":\"2\",\"build\":\"40\",\"install_url\":\"https://a.example/\"}}" } },
        { "fractional build", { .body = "{\"ios\":{\"version\":\"2\",\"build\":40.5,\"install_url\":\"https://a.example/\"}}" } },
        { "missing version", { .body = "{\"ios\":{\"build\":40,\"install_url\":\"https://a.example/\"}}" } },
        { "numeric notes", { .body = "{\"ios\":{\"version\":\"2\",\"build\":40,\"install_url\":\"https://a.example/\",\"release_notes\":5}}" } },
        { "other platform only", { .body = "{\"android\":{\"version\":\"2\",\"build\":40,\"install_url\":\"https://a.example/\"}}" } },
        { "too large", { .body = manifest(40, "https://tarvelo.example/install",
                                          "\"" + QByteArray(VersionCheckService::maxManifestBytes, 'a') + "\"") } },
    };
    for (const Failure &f : failures) {
        SCOPED_TRACE(f.name);
        server.setReply(f.reply);
        check(*service);
        // Must be an ASSERT, since the next line dereferences the optional.
        ASSERT_TRUE(service->availableUpdate());
        EXPECT_EQ(*service->availableUpdate(), offered);
        EXPECT_EQ(lastNotified(), 5);
        EXPECT_EQ(updateNotices(), 0);
        EXPECT_FALSE(service->lastFailure().isEmpty());
    }
}

// A host that keeps sending, a byte at a time, as fast as it can or packed a thousand to one,
// ends the check by its floor rate or its cap, holding no more of the manifest than the cap; the
// check asked for meanwhile ends with it, after it, and the next one asks the host anew.
TEST_F(VersionCheckTest, ASlowOrEndlessManifestEndsTheCheckAndTheOneWaitingOnIt)
{
    LoopbackAccountServer host;
    const QString path = QStringLiteral("/version.json");
    for (const LongReply &c : longReplies(manifest(28))) {
        SCOPED_TRACE(c.name);
        // The log is emptied for each case so that the request count at the end covers this pass
        // alone.
        host.clearLog();
        auto service = std::make_unique<VersionCheckService>(host.origin().resolved(QUrl(path)), QStringLiteral("27"),
                                                             defaults, &center);
        service->setFloorForTesting(c.floor);
        BodyTally tally;
        // Receives the size of each piece and the amount held, which the tally turns into a total,
        // a largest piece and a peak.
        service->setBodyObserverForTesting([&tally](qint64 piece, qint64 held) { tally.add(piece, held); });
        host.script(QStringLiteral("GET"), path, c.reply);
        QStringList ended;
        // Both are asked before the event loop runs, so the second joins the first one's request.
        // The list records the order in which they end, which a counter could not show.
        service->check([&] { ended << QStringLiteral("first"); });
        service->check([&] { ended << QStringLiteral("second"); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended.size() == 2; }, 20000));
        EXPECT_EQ(ended, (QStringList { QStringLiteral("first"), QStringLiteral("second") }));
        EXPECT_EQ(service->lastFailure(), c.error);
        EXPECT_FALSE(service->hasUpdate());
        // Read before the next check, because the observer stays installed and would add that
        // check's bytes to the tally.
        EXPECT_LE(tally.taken, VersionCheckService::maxManifestBytes);
        EXPECT_LE(tally.mostHeld, VersionCheckService::maxManifestBytes);
        EXPECT_LE(tally.largest, BoundedReply::chunkBytes);

        // The next check asks anew, at the usual floor: a busy machine may take the short
        // grace to answer.
        service->setFloorForTesting({});
        host.script(QStringLiteral("GET"), path, LoopbackAccountServer::ScriptedReply::raw(200, manifest(28)));
        check(*service);
        // Holds on later passes too, when build 28 is already stored as announced: the stored
        // build holds back the notice, not the offer.
        EXPECT_TRUE(service->hasUpdate());
        EXPECT_TRUE(service->lastFailure().isEmpty());
        // One request shared by the two overlapping checks and one for the check after them.
        EXPECT_EQ(host.requestCount(), 2);
    }
}

TEST_F(VersionCheckTest, TheRequestCarriesNoCookieAndBypassesCaches)
{
    serve(manifest(27));
    auto service = make(QStringLiteral("27"));
    QNetworkCookie cookie("auth_token", "secret");
    cookie.setDomain(QStringLiteral("127.0.0.1"));
    cookie.setPath(QStringLiteral("/"));
    // Placed in the service's own jar with a path that covers /version.json, so leaving it out has
    // to be the request's doing and not a lack of matching cookies.
    service->network().cookieJar()->insertCookie(cookie);
    check(*service);

    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray request = server.requests().first();
    EXPECT_TRUE(request.startsWith("GET /version.json HTTP/1.1\r\n")) << request.toStdString();
    // Header names ignore case, hence toLower(). The leading line break ties the match to the
    // start of a header line.
    EXPECT_FALSE(request.toLower().contains("\r\ncookie:")) << request.toStdString();
    EXPECT_TRUE(request.toLower().contains("cache-control: no-cache")) << request.toStdString();
}

TEST_F(VersionCheckTest, OverlappingChecksShareOneRequest)
{
    // The manifest names the running build, so no permission prompt appears. This test bypasses
    // the helper, and nothing here would answer one.
    serve(manifest(27));
    auto service = make(QStringLiteral("27"));
    int done = 0;
    service->check([&] { ++done; });
    service->check([&] { ++done; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done == 2; }, 5000));
    EXPECT_EQ(server.requests().size(), 1);
}

// The whole text has to be an integer with an optional sign; anything else gives 0 instead of an
// error. Spaces are not trimmed, a lone sign is no number, and digits outside ASCII are refused.
// The twenty nines exceed the 64-bit range and also give 0, not a clamped or wrapped value.
TEST(RemoteVersionPayloadTest, ReadsBuildNumbersAsTheyAreWritten)
{
    EXPECT_EQ(buildNumberValue(QStringLiteral("27")), 27);
    EXPECT_EQ(buildNumberValue(QStringLiteral("+27")), 27);
    EXPECT_EQ(buildNumberValue(QStringLiteral("-3")), -3);
    EXPECT_EQ(buildNumberValue(QStringLiteral("")), 0);
    EXPECT_EQ(buildNumberValue(QStringLiteral(" 27")), 0);
    EXPECT_EQ(buildNumberValue(QStringLiteral("27 ")), 0);
    EXPECT_EQ(buildNumberValue(QStringLiteral("1.0")), 0);
    EXPECT_EQ(buildNumberValue(QStringLiteral("+")), 0);
    EXPECT_EQ(buildNumberValue(QStringLiteral("99999999999999999999")), 0);
    EXPECT_EQ(buildNumberValue(QStringLiteral("٢٧")), 0);
}

} // namespace
} // namespace tarvelo::test
