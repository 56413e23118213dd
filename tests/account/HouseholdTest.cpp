/*
 * Checks how the client service turns household replies into its household, member list and
 * rights, and what its household calls send and report. The first tests hand parsed JSON straight
 * to applyHouseholdReply on a service signed in as user 15, and the table tests run parseMember on
 * single members. The last fixture sets two services, the owner 7 and the member 8, against one
 * loopback server. Calls there are asynchronous, so a test waits on a Completion for the Outcome.
 * An Outcome that holds something is an error, which is why EXPECT_FALSE on it asserts success.
 */
#include "account/AccountWorld.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>

namespace tarvelo {
namespace {

using test::AccountWorld;
using test::Completion;
using test::json;
using test::textOf;
using Reply = test::LoopbackAccountServer::ScriptedReply;
using namespace std::chrono_literals;

using test::Outcome;

class HouseholdReply : public ::testing::Test {
protected:
    // Must stay above the service: the service's initializer calls world.makeService(), and
    // members are destroyed in reverse order, so the service goes before the world it came from.
    AccountWorld world;
    std::unique_ptr<VeltAuthService> service = world.makeService();

    // User 15 is the id that the owner and member ids in the replies below are matched against.
    void SetUp() override { AccountWorld::signIn(*service, QStringLiteral("15")); }
};

TEST_F(HouseholdReply, OnlySuccessAndNoMembersKeepsTheHouseholdAndEmptiesTheList)
{
    // Owned by 15, so that ownership still has a ground to stand on once the member list is gone.
    service->setHousehold(VeltHousehold { QStringLiteral("h1"), QStringLiteral("Дом"), QStringLiteral("15") });
    service->setMembers({ VeltMember { QStringLiteral("m1"), QStringLiteral("15"), QStringLiteral("Я"), {},
                                       QStringLiteral("owner"), QStringLiteral("active"), true, true, true } });
    // The reply has no household key, which leaves h1 in place. Its members array is present
    // though empty, and so replaces the list.
    service->applyHouseholdReply(json(R"({"success":true,"members":[]})"));
    ASSERT_TRUE(service->household());
    EXPECT_EQ(service->household()->id, QStringLiteral("h1"));
    EXPECT_TRUE(service->members().isEmpty());
    // The owner entry went with the list; the household's owner id still names this user.
    EXPECT_TRUE(service->isHouseholdOwner());
}

TEST_F(HouseholdReply, NumericHouseholdIdReadsAsText)
{
    // Both ids come as JSON numbers and are kept as text, 42 as "42" and 9 as "9". Owner 9 is not
    // the signed-in 15, hence no ownership.
    service->applyHouseholdReply(json(R"({"household":{"id":42,"name":"Дом","owner_user_id":9}})"));
    ASSERT_TRUE(service->household());
    EXPECT_EQ(service->household()->id, QStringLiteral("42"));
    EXPECT_EQ(service->household()->ownerId, QStringLiteral("9"));
    EXPECT_FALSE(service->isHouseholdOwner());
}

TEST_F(HouseholdReply, HouseholdWithoutNameIsNotApplied)
{
    // Without a name the household is dropped whole, even though its id and owner are readable.
    service->applyHouseholdReply(json(R"({"household":{"id":"h2","owner_user_id":"15"}})"));
    EXPECT_FALSE(service->household());
    service->setHousehold(VeltHousehold { QStringLiteral("h1"), QStringLiteral("Дом"), QStringLiteral("9") });
    // A name of the wrong type counts as missing too: the number 7 is not turned into text, unlike
    // a numeric id. The household already held stays as it was.
    service->applyHouseholdReply(json(R"({"household":{"id":"h2","name":7,"owner_user_id":"15"}})"));
    EXPECT_EQ(service->household()->id, QStringLiteral("h1"));
}

TEST_F(HouseholdReply, MixedTypeMembersArrayGivesNoMembers)
{
    // One entry that is not an object voids the whole array. The first entry alone would have made
    // user 15 an owner.
    service->applyHouseholdReply(json(R"({"members":[{"id":"a","user_id":"15","role":"owner"},"b"]})"));
    EXPECT_TRUE(service->members().isEmpty());
    EXPECT_FALSE(service->isHouseholdOwner());
}

TEST_F(HouseholdReply, PaddedUserIdMatchesTheCurrentUser)
{
    // The spaces around the id do not stop it from matching 15. The owner role is enough for
    // deleting as well, as the entry carries no can_delete.
    service->applyHouseholdReply(json(R"({"members":[{"id":"a","user_id":" 15 ","role":"owner"}]})"));
    EXPECT_TRUE(service->isHouseholdOwner());
    EXPECT_TRUE(service->canManageHousehold());
    EXPECT_TRUE(service->currentUserCanDelete());
}

// Ownership can rest on the permissions flag, on an owner entry in the list or on the household's
// owner id. A flag of "0" does not outweigh the other two.
TEST_F(HouseholdReply, IsOwnerYesMakesOwnerAndZeroClearsNothing)
{
    // Here the flag is the sole ground: there is no household and the list is empty.
    service->applyHouseholdReply(json(R"({"members":[],"permissions":{"is_owner":"yes"}})"));
    EXPECT_TRUE(service->isHouseholdOwner());
    // The flag says no, but the entry for user 15 has the owner role, so the user stays owner.
    service->applyHouseholdReply(json(R"({"members":[{"user_id":"15","role":"owner"}],"permissions":{"is_owner":"0"}})"));
    EXPECT_TRUE(service->isHouseholdOwner());
    // Now the list is empty and the household's owner id is what keeps the user owner.
    service->applyHouseholdReply(json(R"({"household":{"id":"h","name":"Дом","owner_user_id":"15"},"members":[],"permissions":{"is_owner":"0"}})"));
    EXPECT_TRUE(service->isHouseholdOwner());
    // With the household dropped, and the next reply bringing an empty list and a flag of "0", no
    // ground is left and ownership ends.
    service->setHousehold(std::nullopt);
    service->applyHouseholdReply(json(R"({"members":[],"permissions":{"is_owner":"0"}})"));
    EXPECT_FALSE(service->isHouseholdOwner());
}

// A household reply may take the known version down but not up: with 5 recorded, 7 is ignored and
// 3 is taken.
TEST_F(HouseholdReply, SnapshotMetaOnlyLowersTheVersion)
{
    service->recordSync(5, QStringLiteral("Данные актуальны"));
    // Moves the clock off the time of recordSync. Without this step the sync date would equal now
    // in any case, and the check below could not tell whether the reply had touched it.
    world.clock.advanceSeconds(60);
    service->applyHouseholdReply(json(R"({"snapshotMeta":{"version":7}})"));
    EXPECT_EQ(service->cloudVersion(), 5);
    EXPECT_NE(service->lastSyncDate(), world.clock.now());

    // The version is read from text as well. Lowering it also stamps the sync date with the
    // current time and writes the version to the defaults, while the status text reads as before.
    service->applyHouseholdReply(json(R"({"snapshotMeta":{"version":"3"}})"));
    EXPECT_EQ(service->cloudVersion(), 3);
    EXPECT_EQ(service->lastSyncDate(), world.clock.now());
    EXPECT_EQ(service->syncStatus(), QStringLiteral("Данные актуальны"));
    EXPECT_EQ(world.defaults->integerValue(QStringLiteral("veltCloudVersion")), 3);
}

// One row of the member table: a member as JSON and the display name and rights expected from it.
struct MemberCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores, as GoogleTest demands.
    const char *name;
    const char *member;
    // UTF-8 bytes, which is why the test converts them with fromUtf8 before comparing.
    const char *displayName;
    bool canAdd;
    bool canEdit;
    bool canDelete;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MemberCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const MemberCase &c, std::ostream *os)
{
    *os << c.name;
}

class MemberReading : public ::testing::TestWithParam<MemberCase> {};

TEST_P(MemberReading, NameAndRightsFollowTheFallbacks)
{
    // parseMember is called on the class, so these rows need no world, session or server.
    const VeltMember m = VeltAuthService::parseMember(json(GetParam().member));
    EXPECT_EQ(m.displayName, QString::fromUtf8(GetParam().displayName));
    EXPECT_EQ(m.canAdd, GetParam().canAdd);
    EXPECT_EQ(m.canEdit, GetParam().canEdit);
    EXPECT_EQ(m.canDelete, GetParam().canDelete);
}

// The name falls from display_name to invited_email, then to the user id, then to a fixed word,
// and blank text counts as missing. The add right follows can_add when that is readable and
// can_edit otherwise: false with "yes" gives no add but edit, while "maybe" with 1 gives both.
INSTANTIATE_TEST_SUITE_P(
    Table, MemberReading,
    ::testing::Values(
        MemberCase { "display_name", R"({"display_name":"  Оля ","invited_email":"o@x.ru","user_id":"7"})", "Оля", false, false, false },
        MemberCase { "blank_name_falls_to_email", R"({"display_name":"   ","invited_email":" o@x.ru ","user_id":"7"})", "o@x.ru", false, false, false },
        MemberCase { "user_id", R"({"user_id":7})", "Пользователь #7", false, false, false },
        MemberCase { "nothing", R"({})", "Участник", false, false, false },
        MemberCase { "edit_grants_add", R"({"can_edit":true,"can_delete":"1"})", "Участник", true, true, true },
        MemberCase { "add_false_beats_edit", R"({"can_add":false,"can_edit":"yes"})", "Участник", false, true, false },
        MemberCase { "unreadable_add_falls_to_edit", R"({"can_add":"maybe","can_edit":1})", "Участник", true, true, false }),
    [](const ::testing::TestParamInfo<MemberCase> &info) { return std::string(info.param.name); });

TEST(MemberReadingDefaults, MissingFieldsTakeTheirDefaults)
{
    const VeltMember a = VeltAuthService::parseMember(json(R"({"invited_email":"  "})"));
    const VeltMember b = VeltAuthService::parseMember(json(R"({})"));
    // A blank address is kept as present but empty, whereas a missing one leaves the optional
    // without a value.
    EXPECT_EQ(a.invitedEmail, QString());
    EXPECT_FALSE(b.invitedEmail);
    EXPECT_EQ(a.role, QStringLiteral("member"));
    EXPECT_EQ(a.status, QStringLiteral("active"));
    EXPECT_EQ(a.userId, QString());
    EXPECT_NE(a.id, b.id); // each missing id is a fresh one
    EXPECT_FALSE(a.id.isEmpty());
}

// --- Against the loopback server ---

class HouseholdServer : public ::testing::Test {
protected:
    AccountWorld world;
    std::unique_ptr<VeltAuthService> owner;
    std::unique_ptr<VeltAuthService> member;

    // User 8 joins the household of 7 before either service loads, so both see two members. The
    // three flags are add, edit and delete, so 8 starts with the add right alone.
    void SetUp() override
    {
        world.addAccount(QStringLiteral("8"));
        world.server.addMember(QStringLiteral("7"), QStringLiteral("8"), true, false, false);
        owner = world.makeService();
        AccountWorld::signIn(*owner);
        member = world.makeService();
        AccountWorld::signIn(*member, QStringLiteral("8"));
        ASSERT_FALSE(load(*owner));
        ASSERT_FALSE(load(*member));
        // Drops the requests made while loading, so that counts and indexes in a test begin with
        // its own first request.
        world.server.clearLog();
    }

    // Loads the household and waits for the result. EXPECT is used because ASSERT returns without
    // a value and cannot stand in a function that returns one. If no callback comes, the test
    // fails here and an empty Outcome is returned.
    static Outcome load(VeltAuthService &service)
    {
        Completion<Outcome> done;
        service.loadHousehold(done.callback());
        EXPECT_TRUE(done.wait());
        return done.value.value_or(Outcome());
    }

    // The same wait for any other call: the caller's lambda receives the callback and passes it on
    // to the service method under test.
    template <class Call> static Outcome run(Call call)
    {
        Completion<Outcome> done;
        call(done.callback());
        EXPECT_TRUE(done.wait());
        return done.value.value_or(Outcome());
    }

    // Gives null when nobody in the list has this user id. The result is a pointer and not a copy,
    // so look the entry up again after a call that reloads the list.
    const VeltMember *memberEntry(const VeltAuthService &service, const QString &userId)
    {
        for (const VeltMember &m : service.members())
            if (m.userId == userId)
                return &m;
        return nullptr;
    }
};

TEST_F(HouseholdServer, LoadGivesOwnerAndMemberTheirRights)
{
    EXPECT_TRUE(owner->canManageHousehold());
    EXPECT_TRUE(owner->currentUserCanDelete());
    EXPECT_FALSE(member->canManageHousehold());
    EXPECT_TRUE(member->currentUserCanAdd());
    EXPECT_FALSE(member->currentUserCanEdit());
    EXPECT_FALSE(member->currentUserCanDelete());
    // The add right alone is enough to write household data.
    EXPECT_TRUE(member->mayWriteHouseholdData());
    ASSERT_TRUE(member->household());
    EXPECT_EQ(member->household(), owner->household());
    EXPECT_EQ(member->members().size(), 2);
}

TEST_F(HouseholdServer, LoadWithoutSessionFailsUnauthorizedAndSendsNothing)
{
    // A third service that is never signed in. The refusal comes before the network, so the log
    // emptied in SetUp stays empty.
    auto signedOut = world.makeService();
    EXPECT_EQ(textOf(load(*signedOut)), QStringLiteral("Нужен вход в VeltID"));
    EXPECT_EQ(world.server.requestCount(), 0);
}

TEST_F(HouseholdServer, RefusedLoadKeepsTheStateAndSaysWhy)
{
    // Status 200 does not make a success: "success":"no" is read as a refusal. The empty members
    // array beside it must not be applied, so the list keeps its two entries.
    world.server.script(QStringLiteral("GET"), QStringLiteral("/tarvelo/v1/household"),
                        Reply::json(200, json(R"({"success":"no","members":[]})")));
    EXPECT_EQ(textOf(load(*owner)), QStringLiteral("Не удалось загрузить семью"));
    EXPECT_EQ(owner->members().size(), 2);
    // Valid JSON, but an array where an object is expected, which gives a different message from a
    // refusal.
    world.server.script(QStringLiteral("GET"), QStringLiteral("/tarvelo/v1/household"), Reply::raw(200, "[1]"));
    EXPECT_EQ(textOf(load(*owner)), QStringLiteral("Некорректный ответ сервера"));
}

TEST_F(HouseholdServer, NonOwnerInviteIsRefusedWithoutARequest)
{
    // The client refuses all three calls by itself. Inviting names the owner rule, while removing
    // and changing rights answer with the sign-in text even though this member is signed in.
    EXPECT_EQ(textOf(run([&](auto done) { member->inviteMember(QStringLiteral("x@y.ru"), true, true, true, done); })),
              QStringLiteral("Только владелец может приглашать"));
    EXPECT_EQ(textOf(run([&](auto done) { member->removeMember(QStringLiteral("m1"), done); })),
              QStringLiteral("Нужен вход в VeltID"));
    EXPECT_EQ(textOf(run([&](auto done) { member->updateMemberRights(QStringLiteral("m1"), true, true, true, done); })),
              QStringLiteral("Нужен вход в VeltID"));
    EXPECT_EQ(world.server.requestCount(), 0);
}

TEST_F(HouseholdServer, InviteSendsTheTrimmedAddressAndShowsItAsTyped)
{
    EXPECT_FALSE(run([&](auto done) { owner->inviteMember(QStringLiteral(" new@x.ru "), false, true, false, done); }));
    const auto requests = world.server.requests();
    // The invitation is followed by a household load, so at least two requests are logged, in that
    // order.
    ASSERT_GE(requests.size(), 2);
    EXPECT_EQ(requests[0].path, QStringLiteral("/tarvelo/v1/household/invite"));
    EXPECT_EQ(requests[0].jsonBody(), json(R"({"email":"new@x.ru","can_add":false,"can_edit":true,"can_delete":false})"));
    EXPECT_EQ(requests[1].path, QStringLiteral("/tarvelo/v1/household"));
    // The double space is intended: the status repeats the address as typed, with its leading and
    // trailing space, while the request body carried it trimmed.
    EXPECT_EQ(owner->syncStatus(), QStringLiteral("Приглашение отправлено на  new@x.ru "));
    const VeltMember *invited = nullptr;
    for (const VeltMember &m : owner->members())
        if (m.invitedEmail == QStringLiteral("new@x.ru"))
            invited = &m;
    ASSERT_TRUE(invited);
    EXPECT_EQ(invited->status, QStringLiteral("pending"));
    EXPECT_TRUE(invited->canAdd == false && invited->canEdit);
}

TEST_F(HouseholdServer, RightsChangeReachesTheServerAndTheReloadedList)
{
    const VeltMember *entry = memberEntry(*owner, QStringLiteral("8"));
    ASSERT_TRUE(entry);
    // Copied before the call, because the list is reloaded during it and the entry pointer must
    // not be relied on afterwards.
    const QString id = entry->id;
    EXPECT_FALSE(run([&](auto done) { owner->updateMemberRights(id, false, true, true, done); }));
    const auto requests = world.server.requests();
    ASSERT_GE(requests.size(), 1);
    EXPECT_EQ(requests[0].method, QStringLiteral("PATCH"));
    EXPECT_EQ(requests[0].jsonBody(), json(R"({"can_add":false,"can_edit":true,"can_delete":true})"));
    entry = memberEntry(*owner, QStringLiteral("8"));
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->canAdd);
    EXPECT_TRUE(entry->canEdit && entry->canDelete);
    // The member's own service picks up the new rights by loading again.
    ASSERT_FALSE(load(*member));
    EXPECT_TRUE(member->currentUserCanEdit());
    EXPECT_FALSE(member->currentUserCanAdd());
}

TEST_F(HouseholdServer, ServerEnforcesRightsTheClientBelievedIn)
{
    // A stale owner flag on the member's side: the server still says no.
    member->setIsHouseholdOwner(true);
    const VeltMember *entry = memberEntry(*member, QStringLiteral("7"));
    ASSERT_TRUE(entry);
    // With the flag set, the call gets past the client's check. The text shows that the server
    // answered, as the client's own refusal to remove is the sign-in text. For the invitation
    // below both sides use the same words.
    EXPECT_EQ(textOf(run([&](auto done) { member->removeMember(entry->id, done); })),
              QStringLiteral("Только владелец может менять участников"));
    EXPECT_EQ(textOf(run([&](auto done) { member->inviteMember(QStringLiteral("z@x.ru"), true, true, true, done); })),
              QStringLiteral("Только владелец может приглашать"));
    EXPECT_EQ(world.server.members(QStringLiteral("7")).size(), 2);
}

TEST_F(HouseholdServer, OwnerRemovesAMemberAndTheListFollows)
{
    const VeltMember *entry = memberEntry(*owner, QStringLiteral("8"));
    ASSERT_TRUE(entry);
    EXPECT_FALSE(run([&](auto done) { owner->removeMember(entry->id, done); }));
    // No load is made by the test, so the removal itself brings the list up to date.
    EXPECT_EQ(owner->members().size(), 1);
    EXPECT_FALSE(memberEntry(*owner, QStringLiteral("8")));
}

TEST_F(HouseholdServer, LeaveClearsTheHouseholdButNotTheSyncState)
{
    // A version, a status and an old error are planted first, so that the checks can tell what
    // leaving clears from what it keeps.
    member->recordSync(4, QStringLiteral("Данные актуальны"));
    member->setHouseholdLoadError(QStringLiteral("старая ошибка"));
    EXPECT_FALSE(run([&](auto done) { member->leaveHousehold(done); }));
    EXPECT_FALSE(member->household());
    EXPECT_TRUE(member->members().isEmpty());
    EXPECT_FALSE(member->isHouseholdOwner());
    EXPECT_FALSE(member->householdLoadError());
    EXPECT_EQ(member->cloudVersion(), 4);
    EXPECT_EQ(member->syncStatus(), QStringLiteral("Данные актуальны"));
    EXPECT_EQ(world.server.members(QStringLiteral("7")).size(), 1);
}

TEST_F(HouseholdServer, RefusedLeaveChangesNothing)
{
    // A success of 0 under status 200 is a refusal as well. With no message in the reply, a
    // general error text is reported.
    world.server.script(QStringLiteral("POST"), QStringLiteral("/tarvelo/v1/household/leave"),
                        Reply::json(200, json(R"({"success":0})")));
    EXPECT_EQ(textOf(run([&](auto done) { member->leaveHousehold(done); })), QStringLiteral("Ошибка операции"));
    EXPECT_TRUE(member->household());
    EXPECT_EQ(member->members().size(), 2);
}

TEST_F(HouseholdServer, ReplyArrivingAfterAnAccountSwitchAppliesNothing)
{
    // The reply is held back for 300 ms so that the account switch comes first. It names user 8 as
    // owner of another household, so applying it by mistake would show.
    world.server.script(QStringLiteral("GET"), QStringLiteral("/tarvelo/v1/household"),
                        Reply::json(200, json(R"({"household":{"id":"old","name":"Старая","owner_user_id":"8"},
                                                  "members":[{"user_id":"8","role":"owner"}]})"))
                            .after(300ms));
    Completion<Outcome> done;
    member->loadHousehold(done.callback());
    AccountWorld::signIn(*member, QStringLiteral("7"));
    // Taken after the switch, so that changes made by signing in are not mistaken for effects of
    // the late reply.
    const std::optional<VeltHousehold> before = member->household();
    const QList<VeltMember> membersBefore = member->members();
    ASSERT_TRUE(done.wait());
    // The callback still comes for the outdated request, but with the sign-in error.
    EXPECT_EQ(textOf(*done.value), QStringLiteral("Нужен вход в VeltID"));
    EXPECT_EQ(member->household(), before);
    EXPECT_EQ(member->members(), membersBefore);
}

} // namespace
} // namespace tarvelo
