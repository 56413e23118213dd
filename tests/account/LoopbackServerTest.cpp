/*
 * Plays whole exchanges with the loopback account server, covering households, invitations,
 * rights, snapshot versions and scripted replies, and then checks the JSON form of the account
 * records. One service stands in for several users, since the helper as() switches its user id and
 * token before sending. The server keeps its state between the calls of a test, so steps such as
 * inviting, joining and pushing build on each other and their order matters.
 */
#include "account/AccountWorld.h"
#include "account/LooseJson.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

using test::AccountWorld;

/// The loopback server's household model, driven through the real client: what the sync,
/// session and account-sheet tests build on.
class LoopbackServer : public ::testing::Test {
protected:
    AccountWorld world;
    std::unique_ptr<VeltAuthService> service = world.makeService();

    // Adds the second user. The token has to be "tok-" followed by the user id, because as()
    // builds it that way.
    LoopbackServer()
    {
        world.server.addAccount({ QStringLiteral("8"), QStringLiteral("tok-8"), QStringLiteral("boris@example.org"),
                                  QStringLiteral("Борис"), {}, {}, {} });
    }

    // Sends one request as the given user and waits for the answer. It returns the request's
    // error, or the body as an object, which is empty if the body is not a JSON object. The
    // service stays signed in as that user afterwards.
    AccountResult<QJsonObject> as(const QString &userID, const QString &method, const QString &path,
                                  const std::optional<QJsonObject> &body = std::nullopt)
    {
        service->setUserID(userID);
        service->setAuthToken(QStringLiteral("tok-") + userID);
        test::Completion<AccountResult<QByteArray>> done;
        // The path is relative: "sync" here reaches the server as /tarvelo/v1/sync, the form that
        // scripted replies are keyed by.
        service->request(path, method, body, done.callback());
        EXPECT_TRUE(done.wait());
        if (!*done.value)
            return done.value->error();
        return QJsonDocument::fromJson(done.value->value()).object();
    }
};

TEST_F(LoopbackServer, EveryAccountOwnsAHouseholdOfItsOwn)
{
    const auto reply = as(QStringLiteral("7"), QStringLiteral("GET"), QStringLiteral("household"));
    ASSERT_TRUE(reply);
    const QJsonObject household = reply.value().value(QStringLiteral("household")).toObject();
    EXPECT_EQ(household.value(QStringLiteral("owner_user_id")).toString(), QStringLiteral("7"));
    // Compared with true and not just tested, as looseBool gives an optional: a readable false
    // would otherwise pass as a value that is present.
    EXPECT_EQ(looseBool(reply.value().value(QStringLiteral("permissions")).toObject().value(QStringLiteral("is_owner"))), true);
    const QJsonArray members = reply.value().value(QStringLiteral("members")).toArray();
    ASSERT_EQ(members.size(), 1);
    EXPECT_EQ(members[0].toObject().value(QStringLiteral("role")).toString(), QStringLiteral("owner"));
}

TEST_F(LoopbackServer, BadCookieIsRefusedWith401)
{
    service->setUserID(QStringLiteral("7"));
    // The user exists and the token alone is wrong. The request is made by hand because as() would
    // set the matching token.
    service->setAuthToken(QStringLiteral("wrong"));
    test::Completion<AccountResult<QByteArray>> done;
    service->request(QStringLiteral("household"), QStringLiteral("GET"), std::nullopt, done.callback());
    ASSERT_TRUE(done.wait());
    ASSERT_FALSE(*done.value);
    EXPECT_EQ(apiError(done.value->error())->kind(), VeltAPIError::Kind::Unauthorized);
}

TEST_F(LoopbackServer, InvitationIsPendingUntilTheInviteeAsksThenRightsHold)
{
    // The capital B differs from the address of account 8, so the invitation has to find its
    // account without regard to case.
    const QJsonObject invite { { QStringLiteral("email"), QStringLiteral("Boris@example.org") },
                               { QStringLiteral("can_add"), false },
                               { QStringLiteral("can_edit"), false },
                               { QStringLiteral("can_delete"), false } };
    ASSERT_TRUE(as(QStringLiteral("7"), QStringLiteral("POST"), QStringLiteral("household/invite"), invite));
    ASSERT_EQ(world.server.members(QStringLiteral("7")).size(), 2);
    // The owner is entry 0, so the invited user is entry 1.
    EXPECT_EQ(world.server.members(QStringLiteral("7"))[1].status, QStringLiteral("pending"));

    // The invited user's own load is what accepts the invitation: it turns the entry active and
    // answers with the household of 7 instead of one owned by 8.
    const auto joined = as(QStringLiteral("8"), QStringLiteral("GET"), QStringLiteral("household"));
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined.value().value(QStringLiteral("household")).toObject().value(QStringLiteral("owner_user_id")).toString(),
              QStringLiteral("7"));
    EXPECT_EQ(world.server.members(QStringLiteral("7"))[1].status, QStringLiteral("active"));

    // Without any right the member may neither push nor manage.
    const QJsonObject push { { QStringLiteral("snapshot"), QJsonObject {} }, { QStringLiteral("base_version"), 0 } };
    // Nothing has been pushed yet, so base version 0 is current and the refusal is about rights,
    // not about a version conflict.
    auto refused = as(QStringLiteral("8"), QStringLiteral("PUT"), QStringLiteral("sync"), push);
    ASSERT_FALSE(refused);
    EXPECT_EQ(errorText(refused.error()), QStringLiteral("Нет права сохранять семейные данные"));
    refused = as(QStringLiteral("8"), QStringLiteral("POST"), QStringLiteral("household/invite"), invite);
    ASSERT_FALSE(refused);
    EXPECT_EQ(errorText(refused.error()), QStringLiteral("Только владелец может приглашать"));

    // The owner gives the add right; the push goes through.
    const QString memberId = world.server.members(QStringLiteral("7"))[1].id;
    const QJsonObject rights { { QStringLiteral("can_add"), true },
                               { QStringLiteral("can_edit"), false },
                               { QStringLiteral("can_delete"), false } };
    ASSERT_TRUE(as(QStringLiteral("7"), QStringLiteral("PATCH"), QStringLiteral("household/members/") + memberId, rights));
    // The very same body as the refused push. The add right alone lets it through, and the version
    // goes from 0 to 1.
    const auto pushed = as(QStringLiteral("8"), QStringLiteral("PUT"), QStringLiteral("sync"), push);
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed.value().value(QStringLiteral("version")).toInteger(), 1);
}

TEST_F(LoopbackServer, SnapshotIsTakenOnlyOnTheCurrentVersion)
{
    const QJsonObject snapshot { { QStringLiteral("incomes"), QJsonArray {} } };
    // Pushes the same snapshot on a chosen base version, so the base is all that differs between
    // the two attempts.
    auto put = [&](qint64 base) {
        return as(QStringLiteral("7"), QStringLiteral("PUT"), QStringLiteral("sync"),
                  QJsonObject { { QStringLiteral("snapshot"), snapshot }, { QStringLiteral("base_version"), base } });
    };
    auto first = put(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.value().value(QStringLiteral("version")).toInteger(), 1);
    // The server is at version 1 by now, so base 0 is out of date. This comes back as an ordinary
    // reply with a conflict flag and not as an error, and the stored version stays 1.
    auto stale = put(0);
    ASSERT_TRUE(stale);
    EXPECT_EQ(looseBool(stale.value().value(QStringLiteral("conflict"))), true);
    EXPECT_EQ(world.server.snapshotVersion(QStringLiteral("7")), 1);

    const auto pulled = as(QStringLiteral("7"), QStringLiteral("GET"), QStringLiteral("sync"));
    ASSERT_TRUE(pulled);
    EXPECT_EQ(pulled.value().value(QStringLiteral("version")).toInteger(), 1);
    EXPECT_EQ(pulled.value().value(QStringLiteral("snapshot")).toObject(), snapshot);
}

TEST_F(LoopbackServer, OwnerRemovesAMemberAndDissolvesTheHousehold)
{
    world.server.addMember(QStringLiteral("7"), QStringLiteral("8"), true, true, false);
    // Entry ids are given out by the server, so the id is read back before it goes into the path.
    const QString memberId = world.server.members(QStringLiteral("7"))[1].id;
    ASSERT_TRUE(as(QStringLiteral("7"), QStringLiteral("DELETE"), QStringLiteral("household/members/") + memberId));
    EXPECT_EQ(world.server.members(QStringLiteral("7")).size(), 1);
    const auto unknown = as(QStringLiteral("7"), QStringLiteral("DELETE"), QStringLiteral("household/members/999"));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(errorText(unknown.error()), QStringLiteral("Участник не найден"));

    // Version 4 is planted so that the fall to 0 after leaving can be seen.
    world.server.setSnapshot(QStringLiteral("7"), 4, QJsonObject {});
    ASSERT_TRUE(as(QStringLiteral("7"), QStringLiteral("POST"), QStringLiteral("household/leave")));
    // A fresh household of its own, starting again at version 0.
    EXPECT_EQ(world.server.snapshotVersion(QStringLiteral("7")), 0);
}

TEST_F(LoopbackServer, ScriptedRepliesRunOutAndTheLogKeepsEveryRequest)
{
    // The last argument limits the scripted reply to one use. It gives the version as the text
    // "7", while the server's own model answers with the number 0, so the two replies cannot be
    // confused.
    world.server.script(QStringLiteral("GET"), QStringLiteral("/tarvelo/v1/sync"),
                        test::LoopbackAccountServer::ScriptedReply::raw(200, R"({"version":"7"})"), 1);
    auto scripted = as(QStringLiteral("7"), QStringLiteral("GET"), QStringLiteral("sync"));
    ASSERT_TRUE(scripted);
    EXPECT_EQ(scripted.value().value(QStringLiteral("version")).toString(), QStringLiteral("7"));
    auto modelled = as(QStringLiteral("7"), QStringLiteral("GET"), QStringLiteral("sync"));
    ASSERT_TRUE(modelled);
    EXPECT_EQ(modelled.value().value(QStringLiteral("version")).toInteger(), 0);
    // Scripted and modelled replies are both counted.
    EXPECT_EQ(world.server.requestCount(), 2);
}

TEST(AccountRecords, JsonFormUsesTheFieldNamesAndLeavesOutMissingOptionals)
{
    // The missing avatar must leave its key out of the JSON, and reading that JSON back must give
    // an equal record.
    const VeltUser user { QStringLiteral("7"), QStringLiteral("a@x"), QStringLiteral("Анна"), std::nullopt };
    EXPECT_FALSE(user.toJson().contains(QStringLiteral("avatarURL")));
    EXPECT_EQ(VeltUser::fromJson(user.toJson()), user);
    const VeltMember member { QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("Анна"), QStringLiteral("a@x"),
                              QStringLiteral("owner"), QStringLiteral("active"), true, false, true };
    // The records use camel-case keys of their own, such as invitedEmail, where server replies
    // write invited_email.
    EXPECT_EQ(member.toJson().value(QStringLiteral("invitedEmail")).toString(), QStringLiteral("a@x"));
    EXPECT_EQ(VeltMember::fromJson(member.toJson()), member);
    const VeltHousehold household { QStringLiteral("h1"), QStringLiteral("Семья"), QStringLiteral("7") };
    EXPECT_EQ(VeltHousehold::fromJson(household.toJson()), household);
    QJsonObject broken = member.toJson();
    // Reading a record back is strict: text in place of a boolean makes the whole record fail,
    // whereas parseMember accepts "yes" for a right.
    broken.insert(QStringLiteral("canAdd"), QStringLiteral("yes"));
    EXPECT_FALSE(VeltMember::fromJson(broken));
}

} // namespace
} // namespace tarvelo
