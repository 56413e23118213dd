/*
 * Exercises the account sheet's model, along with the settings tab's account row and the account
 * picker, over a real service that talks to a scripted loopback server. SheetWorld owns the
 * pieces: a test signs in on the service, scripts the replies it needs, builds the sheet, lets it
 * appear, acts, and waits for the state to change. Results are read from the model's texts and
 * flags, from the service or the store, and from the server's request log. Requests run
 * asynchronously, so a reply has to be scripted before the action that asks for it, and a claim
 * that nothing happens needs a fixed wait first.
 */
#include "account/AccountMembersModel.h"
#include "account/AccountSheetModel.h"
#include "account/AccountWarnings.h"
#include "account/AccountWorld.h"
#include "account/SyncCopies.h"
#include "account/SyncWorld.h"
#include "account/VeltAccountPickerModel.h"
#include "settings/SettingsAccountRowModel.h"
#include "support/TestSupport.h"
#include "model/settings/AccountSettings.h"
#include "ui/screen/TextStart.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>

namespace tarvelo {
namespace {

using test::AccountWorld;
using test::json;
using test::waitUntil;
using Reply = test::LoopbackAccountServer::ScriptedReply;
using namespace std::chrono_literals;

// The GET route that loads the household. The invite, leave and member routes used further down
// extend this path.
const QString householdRoute = QStringLiteral("/tarvelo/v1/household");

/// A real service against the loopback server, a real store, and the sheet over both.
class SheetWorld {
public:
    // Has to stay the first member: the service below is built from it, and members are destroyed
    // in reverse order, so the service goes before the server, clock and settings that belong to
    // the world.
    AccountWorld world;
    std::unique_ptr<VeltAuthService> service = world.makeService();
    std::unique_ptr<ModelContext> store = test::memoryStore();
    // A fixed zone keeps texts with a time of day independent of the machine. A test that wants
    // another zone assigns it before calling sheet(), because env() reads it at that call.
    Calendar calendar = test::calendarIn(QByteArrayLiteral("Europe/Moscow"));

    // Gives the server a second account, so that tests can sign in as "8" or put it into a
    // household.
    SheetWorld() { world.addAccount(QStringLiteral("8")); }

    // Lends the sheet raw pointers to the store, clock and settings owned here, so a sheet must
    // not outlive its SheetWorld. The tests declare the world before the sheet, which destroys the
    // two in the right order.
    [[nodiscard]] ScreenEnvironment env()
    {
        ScreenEnvironment e;
        e.store = store.get();
        e.clock = &world.clock;
        e.calendar = calendar;
        e.settings = world.settings.get();
        return e;
    }

    // Builds a sheet over the current service and puts a model tester on its member list. The
    // tester runs in Fatal mode, so a row change announced wrongly ends the run where it happens
    // and not in a later comparison.
    [[nodiscard]] std::unique_ptr<AccountSheetModel> sheet()
    {
        auto model = std::make_unique<AccountSheetModel>(env(), service.get());
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            model->members(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        return model;
    }

    /// Opens the sheet as the user would and waits for its household load.
    bool appear(AccountSheetModel &sheet)
    {
        sheet.appear();
        // A loaded household and a load error both end the wait, so a caller that needs the
        // household checks householdLoadError() afterwards. The flags belong to the service, not
        // the sheet: one still set from an earlier load ends the wait early.
        return waitUntil([this] { return service->householdLoaded() || service->householdLoadError(); });
    }

    // Totals run from the last clearLog(), or from the start of the world when the log was not
    // cleared.
    [[nodiscard]] int count(const QString &method, const QString &path) const
    {
        return test::countRequests(world.server, method, path);
    }

    // Kept here because a tester checks only as long as it lives. It may outlive its list: Qt
    // drops the connections when the list is destroyed, as happens in the tests that reset the
    // sheet.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

/// Each member row as "name|caption|remove|rights", "x" where the control shows.
QStringList rowsOf(const AccountSheetModel &sheet)
{
    QStringList out;
    // All four texts go into one arg() call, which replaces the markers in a single pass, so a
    // name that itself holds "%2" is left as it is.
    for (const AccountMemberRow &row : sheet.members()->rows())
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(row.name, row.caption, row.showsRemove ? QStringLiteral("x") : QStringLiteral("-"),
                        row.showsRights ? QStringLiteral("x") : QStringLiteral("-"));
    return out;
}

// --- The header: name and status line -------------------------------------------------------

enum class StoredSession {
    None,          ///< nothing stored
    PairOnly,      ///< a stored token and user id whose profile is not loaded yet
    SignedIn,      ///< token, user id and profile
};

// The five fields after the name set up the settings and the session; the last four are the
// expected results. The e-mail and display name are used only when the session is SignedIn.
struct HeaderCase {
    const char *name;
    StoredSession session;
    bool localMode;                       ///< veltSessionActive
    std::optional<const char *> userName; ///< the settings' userName
    const char *email;                    ///< the profile's e-mail
    const char *displayName;              ///< the profile's display name
    bool signedIn;
    const char *headerName;
    const char *subtitle;
    const char *rowSubtitle; ///< the settings tab's account row
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be reported
// as the raw bytes of the struct.
void PrintTo(const HeaderCase &c, std::ostream *os)
{
    *os << c.name;
}

class AccountSheetHeader : public ::testing::TestWithParam<HeaderCase> {};

// Brings settings and session into the case's state, then reads the sheet and the settings row
// side by side. Both must show the same name; in this table their status lines differ only when
// the user is signed out and local mode is off.
TEST_P(AccountSheetHeader, NameAndStatusLineFollowTheSessionAndTheSettings)
{
    const HeaderCase &c = GetParam();
    SheetWorld w;
    w.world.settings->account().setVeltSessionActive(c.localMode);
    // An absent name and an empty one are different: nullopt makes the header fall back to
    // "Гость", while "" counts as a set name and is shown empty.
    w.world.settings->account().setUserName(c.userName ? std::optional<QString>(QString::fromUtf8(*c.userName)) : std::nullopt);
    // Token and user id alone are not a signed-in session: the PairOnly case still expects
    // signedIn to be false and the name from the settings. The profile set below is what makes the
    // difference.
    if (c.session != StoredSession::None) {
        w.service->setAuthToken(QStringLiteral("tok-7"));
        w.service->setUserID(QStringLiteral("7"));
    }
    if (c.session == StoredSession::SignedIn)
        w.service->setCurrentUser(VeltUser { QStringLiteral("7"), QString::fromUtf8(c.email),
                                             QString::fromUtf8(c.displayName), std::nullopt });

    auto sheet = w.sheet();
    SettingsAccountRowModel row(*w.world.settings, w.service.get());
    EXPECT_EQ(sheet->signedIn(), c.signedIn);
    EXPECT_EQ(sheet->headerName(), QString::fromUtf8(c.headerName));
    EXPECT_EQ(sheet->headerSubtitle(), QString::fromUtf8(c.subtitle));
    EXPECT_EQ(row.displayName(), QString::fromUtf8(c.headerName));
    EXPECT_EQ(row.subtitle(), QString::fromUtf8(c.rowSubtitle));

    // Without a loaded profile the appearance asks the server nothing.
    sheet->appear();
    // No signal tells that a request was not sent, so the event loop runs for 50 ms to let a wrong
    // one reach the server before the count.
    QTest::qWait(50);
    // Signed-in cases are left out because their appearance does send requests: it refreshes the
    // profile and loads the household.
    if (!c.signedIn) {
        EXPECT_EQ(w.world.server.requestCount(), 0);
    }
}

// The profile's display name wins over the settings' name even when it is empty, as the last case
// shows with "Оля" in the settings and an empty header. The e-mail is shown trimmed, and one of
// white space alone gives "VeltID подключён". Without a profile, local mode decides the status
// line.
INSTANTIATE_TEST_SUITE_P(
    Table, AccountSheetHeader,
    ::testing::Values(
        HeaderCase { "fresh_guest", StoredSession::None, false, std::nullopt, "", "", false, "Гость",
                     "Войди, чтобы синхронизировать", "Нажми, чтобы войти" },
        HeaderCase { "local_mode_with_name", StoredSession::None, true, "Оля", "", "", false, "Оля", "Локальный режим",
                     "Локальный режим" },
        HeaderCase { "empty_settings_name_is_kept", StoredSession::None, false, "", "", "", false, "",
                     "Войди, чтобы синхронизировать", "Нажми, чтобы войти" },
        HeaderCase { "stored_pair_without_profile_is_signed_out", StoredSession::PairOnly, true, "Анна", "", "", false,
                     "Анна", "Локальный режим", "Локальный режим" },
        HeaderCase { "signed_in_padded_email", StoredSession::SignedIn, false, "Старое имя", " anna@example.org \n",
                     "Анна Петрова", true, "Анна Петрова", "anna@example.org", "anna@example.org" },
        HeaderCase { "signed_in_blank_email", StoredSession::SignedIn, true, std::nullopt, " \n\t ", "Анна", true, "Анна",
                     "VeltID подключён", "VeltID подключён" },
        HeaderCase { "signed_in_empty_display_name", StoredSession::SignedIn, false, "Оля", "a@b.ru", "", true, "",
                     "a@b.ru", "a@b.ru" }),
    [](const ::testing::TestParamInfo<HeaderCase> &info) { return std::string(info.param.name); });

// The row is made before the sign-in and is not rebuilt, so it must pick up both the sign-in and
// the sign-out from the service by itself.
TEST(AccountSheetRowTest, FollowsTheSessionLive)
{
    SheetWorld w;
    SettingsAccountRowModel row(*w.world.settings, w.service.get());
    // A spy records only what is emitted after its creation, so it has to precede signIn(). The
    // check asks for at least one signal; several during one sign-in are fine.
    QSignalSpy changed(&row, &SettingsAccountRowModel::changed);
    AccountWorld::signIn(*w.service, QStringLiteral("7"));
    EXPECT_GT(changed.count(), 0);
    EXPECT_EQ(row.subtitle(), QStringLiteral("user7@example.org"));
    // This test puts no user name into the settings, so with the profile gone the name falls back
    // to "Гость".
    w.service->signOut();
    EXPECT_EQ(row.displayName(), QStringLiteral("Гость"));
    EXPECT_EQ(row.subtitle(), QStringLiteral("Нажми, чтобы войти"));
    row.openAccount();
    EXPECT_TRUE(row.showingAccount());
}

// --- The household card as the server describes it ------------------------------------------

struct HouseholdCase {
    const char *name;
    const char *viewer; ///< the signed-in user id
    const char *reply;  ///< the household reply
    const char *rightsText;
    bool showsInvite;
    bool showsLeave;
    const char *leaveText;
    const char *leaveTitle;
    const char *rows; ///< rowsOf() joined with ";"
    // False only for a member who has none of the three rights; any one of them is enough to push.
    // Pulling is expected in each case and therefore has no field.
    bool pushEnabled;
};

void PrintTo(const HouseholdCase &c, std::ostream *os)
{
    *os << c.name;
}

class AccountSheetHousehold : public ::testing::TestWithParam<HouseholdCase> {};

// Signs in as the viewer, loads the scripted household and compares the whole card. An owner sees
// the invitation and the leave button only while nobody else is active; a plain member sees no
// invitation but can leave, whatever the rights.
TEST_P(AccountSheetHousehold, CardFollowsTheOwnerRuleTheRightsAndTheMemberStatuses)
{
    const HouseholdCase &c = GetParam();
    SheetWorld w;
    AccountWorld::signIn(*w.service, QString::fromUtf8(c.viewer));
    w.world.server.script(QStringLiteral("GET"), householdRoute, Reply::json(200, json(c.reply)));
    auto sheet = w.sheet();
    ASSERT_TRUE(w.appear(*sheet));
    // Stops here with the server's text, since the checks below would only report a missing
    // household. The streamed part is evaluated just when the assertion fails, that is when the
    // optional holds a value.
    ASSERT_FALSE(w.service->householdLoadError()) << w.service->householdLoadError()->toStdString();

    EXPECT_EQ(sheet->householdTitle(), QStringLiteral("Дом"));
    EXPECT_EQ(sheet->rightsText(), QString::fromUtf8(c.rightsText));
    EXPECT_EQ(sheet->showsInvite(), c.showsInvite);
    EXPECT_EQ(sheet->showsLeave(), c.showsLeave);
    EXPECT_EQ(sheet->leaveText(), QString::fromUtf8(c.leaveText));
    EXPECT_EQ(sheet->leaveConfirmTitle(), QString::fromUtf8(c.leaveTitle));
    EXPECT_EQ(rowsOf(*sheet).join(u';'), QString::fromUtf8(c.rows));
    EXPECT_EQ(sheet->pushEnabled(), c.pushEnabled);
    EXPECT_TRUE(sheet->pullEnabled());
}

// Owner "7" ("Анна"); "8" is the second account.
#define HOUSE R"("household":{"id":"h1","name":"Дом","owner_user_id":"7"})"
// The compiler joins neighbouring string literals, so "{" HOUSE ... OWNER ... becomes one JSON
// text. Macros are not expanded inside a raw literal, which is why each case closes its literal
// around them.
#define OWNER R"({"id":"m1","user_id":"7","display_name":"Анна","role":"owner","status":"active","can_add":true,"can_edit":true,"can_delete":true})"

// The rights text depends on edit first: edit with delete is "Редактирование и удаление", edit
// alone "Только редактирование", and without edit it is "Только просмотр" even when add and delete
// are set. Statuses are compared exactly: "Active" is not "active", so that member gets no rights
// control and does not stop the owner from inviting or dissolving.
INSTANTIATE_TEST_SUITE_P(
    Table, AccountSheetHousehold,
    ::testing::Values(
        HouseholdCase { "owner_alone", "7", "{" HOUSE R"(,"members":[)" OWNER R"(],"permissions":{"is_owner":true}})",
                        "Владелец", true, true, "Распустить семью", "Распустить семью?", "Анна|Владелец|-|-", true },
        HouseholdCase { "owner_with_second_active_member", "7",
                        "{" HOUSE R"(,"members":[)" OWNER
                        R"(,{"id":"m2","user_id":"8","display_name":"Олег","role":"member","status":"active","can_add":true,"can_edit":false,"can_delete":false}]})",
                        "Владелец", false, false, "Распустить семью", "Распустить семью?",
                        "Анна|Владелец|-|-;Олег|Участник|x|x", true },
        HouseholdCase { "owner_with_pending_member", "7",
                        "{" HOUSE R"(,"members":[)" OWNER
                        R"(,{"id":"m3","invited_email":"oleg@example.org","role":"member","status":"pending","can_add":true,"can_edit":true,"can_delete":false}]})",
                        "Владелец", true, true, "Распустить семью", "Распустить семью?",
                        "Анна|Владелец|-|-;oleg@example.org|Ожидает входа|x|-", true },
        HouseholdCase { "status_differing_in_case_is_not_active", "7",
                        "{" HOUSE R"(,"members":[)" OWNER
                        R"(,{"id":"m2","user_id":"8","display_name":"Олег","role":"member","status":"Active","can_add":true,"can_edit":true,"can_delete":true}]})",
                        "Владелец", true, true, "Распустить семью", "Распустить семью?",
                        "Анна|Владелец|-|-;Олег|Участник|x|-", true },
        HouseholdCase { "member_may_edit", "8",
                        "{" HOUSE R"(,"members":[)" OWNER
                        R"(,{"id":"m2","user_id":"8","display_name":"Олег","role":"member","status":"active","can_add":false,"can_edit":true,"can_delete":false}],"permissions":{"is_owner":false}})",
                        "Только редактирование", false, true, "Выйти из семьи", "Выйти из семьи?",
                        "Анна|Владелец|-|-;Олег|Участник|-|-", true },
        HouseholdCase { "member_may_edit_and_delete", "8",
                        "{" HOUSE R"(,"members":[)" OWNER
                        R"(,{"id":"m2","user_id":"8","display_name":"Олег","role":"member","status":"active","can_add":false,"can_edit":true,"can_delete":true}]})",
                        "Редактирование и удаление", false, true, "Выйти из семьи", "Выйти из семьи?",
                        "Анна|Владелец|-|-;Олег|Участник|-|-", true },
        HouseholdCase { "member_add_right_plays_no_part_in_the_summary", "8",
                        "{" HOUSE R"(,"members":[)" OWNER
                        R"(,{"id":"m2","user_id":"8","display_name":"Олег","role":"member","status":"active","can_add":true,"can_edit":false,"can_delete":true}]})",
                        "Только просмотр", false, true, "Выйти из семьи", "Выйти из семьи?",
                        "Анна|Владелец|-|-;Олег|Участник|-|-", true },
        HouseholdCase { "member_without_rights_cannot_push", "8",
                        "{" HOUSE R"(,"members":[)" OWNER
                        R"(,{"id":"m2","user_id":"8","display_name":"Олег","role":"member","status":"active","can_add":false,"can_edit":false,"can_delete":false}]})",
                        "Только просмотр", false, true, "Выйти из семьи", "Выйти из семьи?",
                        "Анна|Владелец|-|-;Олег|Участник|-|-", false },
        HouseholdCase { "second_owner_row_has_no_controls", "7",
                        "{" HOUSE R"(,"members":[)" OWNER
                        R"(,{"id":"m4","user_id":"9","display_name":"Ира","role":"owner","status":"active","can_add":true,"can_edit":true,"can_delete":true}]})",
                        "Владелец", false, false, "Распустить семью", "Распустить семью?",
                        "Анна|Владелец|-|-;Ира|Владелец|-|-", true }),
    [](const ::testing::TestParamInfo<HouseholdCase> &info) { return std::string(info.param.name); });

#undef OWNER
#undef HOUSE

/// A household reply naming `count` members, owner "7" first.
QJsonObject replyWithMembers(int count)
{
    // Names are numbered from 0, so the last kept name shows where the list was cut: of 1001
    // members the last one kept is "Участник 999".
    QJsonArray members;
    for (int i = 0; i < count; ++i)
        members.append(QJsonObject { { "id", QStringLiteral("m%1").arg(i) },
                                     { "user_id", i == 0 ? QStringLiteral("7") : QStringLiteral("u%1").arg(i) },
                                     { "display_name", QStringLiteral("Участник %1").arg(i) },
                                     { "role", i == 0 ? "owner" : "member" },
                                     { "status", "active" } });
    return { { "success", true },
             { "household", QJsonObject { { "id", "h1" }, { "name", "Дом" }, { "owner_user_id", "7" } } },
             { "members", members } };
}

// `kept` is the smaller of `members` and 1000.
struct MemberCountCase {
    const char *name;
    int members;
    int kept;
};

void PrintTo(const MemberCountCase &c, std::ostream *os)
{
    *os << c.name;
}

class AccountSheetMemberCount : public ::testing::TestWithParam<MemberCountCase> {};

// A megabyte of reply names thousands of members: the first thousand are kept, in the reply's
// order, and the sheet lists those; a larger reply is logged.
TEST_P(AccountSheetMemberCount, TheFirstThousandMembersAreKept)
{
    const MemberCountCase &c = GetParam();
    // Has to exist before the load, whose warning is counted at the end of the test.
    test::AccountWarnings warnings;
    SheetWorld w;
    AccountWorld::signIn(*w.service, QStringLiteral("7"));
    w.world.server.script(QStringLiteral("GET"), householdRoute, Reply::json(200, replyWithMembers(c.members)));
    auto sheet = w.sheet();
    ASSERT_TRUE(w.appear(*sheet));
    ASSERT_FALSE(w.service->householdLoadError());

    // Ends the test on a wrong size, because first() and last() below need a list that is not
    // empty.
    ASSERT_EQ(w.service->members().size(), c.kept);
    EXPECT_EQ(sheet->members()->count(), c.kept);
    EXPECT_EQ(w.service->members().first().displayName, QStringLiteral("Участник 0"));
    EXPECT_EQ(w.service->members().last().displayName, QStringLiteral("Участник %1").arg(c.kept - 1));
    // The reply carries no permissions object, so ownership has to come from the household's owner
    // id or the member list.
    EXPECT_TRUE(w.service->isHouseholdOwner());
    // One warning covers the whole reply, not each dropped member: 5000 members leave out 4000 and
    // still give a single line.
    EXPECT_EQ(warnings.naming(QStringLiteral("household reply names")).size(), c.members > c.kept ? 1 : 0);
}

// 1000 and 1001 stand on the two sides of the limit: the first is kept whole without a warning,
// the second loses one member and logs it.
INSTANTIATE_TEST_SUITE_P(Table, AccountSheetMemberCount,
                         ::testing::Values(MemberCountCase { "a_thousand", 1000, 1000 },
                                           MemberCountCase { "one_past_a_thousand", 1001, 1000 },
                                           MemberCountCase { "five_thousand", 5000, 1000 }),
                         [](const ::testing::TestParamInfo<MemberCountCase> &info) { return std::string(info.param.name); });

TEST(AccountSheetTest, NoHouseholdReadsSemyaAndAFailedLoadShowsItsText)
{
    SheetWorld w;
    AccountWorld::signIn(*w.service);
    // The body is still read on a 500: the sheet shows its "message" text and no general wording
    // for the status.
    w.world.server.script(QStringLiteral("GET"), householdRoute,
                          Reply::json(500, json(R"({"success":false,"message":"Сервер занят"})")));
    auto sheet = w.sheet();
    EXPECT_EQ(sheet->householdTitle(), QStringLiteral("Семья"));
    ASSERT_TRUE(w.appear(*sheet));
    ASSERT_TRUE(sheet->hasHouseholdLoadError());
    EXPECT_EQ(sheet->householdLoadError(), QStringLiteral("Сервер занят"));
    EXPECT_EQ(w.service->householdLoadError(), QStringLiteral("Сервер занят"));
    // The appearance refreshed the profile first.
    EXPECT_EQ(sheet->headerName(), QStringLiteral("Анна Петрова"));
    EXPECT_EQ(w.count(QStringLiteral("GET"), QStringLiteral("/quillfox/v1/auth/me")), 1);
}

// Names, an e-mail and an error text of a few hundred kilobytes, as the settings or the
// account server may hand them: the account sheet, the settings tab's account row and the
// account picker show only their start; the settings keep the name whole.
TEST(AccountSheetTest, LongNamesAndTextsShowOnlyTheirStart)
{
    // Five characters times 60,000 make a name of 300,000. Each of the six texts has a different
    // beginning, so a label that shows the wrong one fails as well.
    const QString name = QStringLiteral("Анна/").repeated(60'000);
    const QString email = QStringLiteral("anna.").repeated(50'000) + QStringLiteral("@example.org");
    const QString household = QStringLiteral("Дом/").repeated(70'000);
    const QString member = QStringLiteral("Олег/").repeated(60'000);
    const QString saved = QStringLiteral("Борис/").repeated(50'000);
    const QString error = QStringLiteral("Сервер занят/").repeated(25'000);
    SheetWorld w;
    w.world.settings->account().setUserName(name);
    auto sheet = w.sheet();
    SettingsAccountRowModel row(*w.world.settings, w.service.get());
    // Copied now, because the same sheet and row are signed in a few lines further down; the table
    // at the end compares these strings with the later ones.
    const QString signedOutName = sheet->headerName();
    const QString signedOutRowName = row.displayName();

    AccountWorld::signIn(*w.service);
    w.service->setCurrentUser(VeltUser { QStringLiteral("7"), email, name, std::nullopt });
    // Read before the sheet appears, since the appearance refreshes the profile from the server
    // and the long name and e-mail would be replaced.
    const QString sheetName = sheet->headerName();
    const QString sheetSubtitle = sheet->headerSubtitle();
    w.world.server.script(QStringLiteral("GET"), householdRoute,
                          Reply::json(500, QJsonObject { { "success", false }, { "message", error } }));
    ASSERT_TRUE(w.appear(*sheet));
    // Taken before the second load, whose success clears the error.
    const QString loadError = sheet->householdLoadError();
    // Both names go in through one arg() call. They hold no quote or backslash, so they need no
    // JSON escaping. In UTF-8 they take 7 bytes times 70,000 plus 9 times 60,000, together
    // 1,030,000 bytes.
    const QString reply = QStringLiteral(
        R"({"household":{"id":"h1","name":"%1","owner_user_id":"7"},"members":[)"
        R"({"id":"m1","user_id":"7","display_name":"Анна","role":"owner","status":"active"},)"
        R"({"id":"m2","user_id":"8","display_name":"%2","role":"member","status":"active"}]})").arg(household, member);
    w.world.server.script(QStringLiteral("GET"), householdRoute, Reply::json(200, json(reply.toUtf8().constData())));
    sheet->appear(); // the last load's error stands until this one ends
    // w.appear() would return at once here, as it also accepts the old error that is still
    // standing. The second member row can only come from the new reply.
    ASSERT_TRUE(waitUntil([&] { return sheet->members()->count() == 2; }));

    // Puts "8" among the saved accounts before the picker is made, so that the picker has it to
    // list.
    w.service->accountStore().upsert(QStringLiteral("8"), QStringLiteral("tok-8"), saved, email, std::nullopt);
    VeltAccountPickerModel picker(w.service.get());
    // The position is looked up and not assumed, since the signed-in account may be listed too.
    const int savedRow = picker.accounts()->indexOfKey(QStringLiteral("8"));
    ASSERT_GE(savedRow, 0);
    // Only raises the question. The account stays saved, which the last check of the test relies
    // on when it reads "8" from the account store.
    picker.askToRemove(QStringLiteral("8"));

    // The expected side calls textStart() itself, so the test demands that each label is cut
    // without fixing how long the start is. Only the removal question adds more: its fixed
    // sentence follows the cut name whole.
    const struct {
        const char *where;
        QString shown;
        QString expected;
    } cases[] = {
        { "sheet's name signed out", signedOutName, textStart(name) },
        { "account row's name signed out", signedOutRowName, textStart(name) },
        { "sheet's name", sheetName, textStart(name) },
        { "sheet's e-mail", sheetSubtitle, textStart(email) },
        { "household load error", loadError, textStart(error) },
        { "household", sheet->householdTitle(), textStart(household) },
        { "member row", sheet->members()->row(1).name, textStart(member) },
        { "saved account's name", picker.accounts()->row(savedRow).displayName, textStart(saved) },
        { "saved account's e-mail", picker.accounts()->row(savedRow).detailText, textStart(email) },
        { "removal question", picker.removalMessage(),
          textStart(saved) + QStringLiteral(" больше не будет в быстром выборе. Данные в облаке не удаляются.") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(c.shown, c.expected);
    }
    // The cut is made for display only: the service and the account store still hold the full
    // names.
    EXPECT_EQ(w.service->members().at(1).displayName, member);
    EXPECT_EQ(w.service->accountStore().account(QStringLiteral("8"))->displayName, saved);
}

TEST(AccountSheetTest, ALoadEndingAfterTheSheetWentAwayWritesNothing)
{
    SheetWorld w;
    AccountWorld::signIn(*w.service);
    // The 300 ms delay leaves time to close the sheet while its request is still under way.
    w.world.server.script(QStringLiteral("GET"), householdRoute,
                          Reply::json(500, json(R"({"success":false,"message":"Сервер занят"})")).after(300ms));
    {
        auto sheet = w.sheet();
        sheet->appear();
        // Goes on only when the server has received the request; a sheet closed earlier might not
        // have sent it at all.
        ASSERT_TRUE(waitUntil([&] { return w.count(QStringLiteral("GET"), householdRoute) == 1; }));
        sheet->disappear();
        // One second is well beyond the 300 ms delay, so a reply that wrote its error would have
        // done so before the check.
        QTest::qWait(1000);
        EXPECT_FALSE(w.service->householdLoadError());
    }
    // A sheet closed for good: the late reply finds nothing to touch.
    w.world.server.script(QStringLiteral("GET"), householdRoute,
                          Reply::json(500, json(R"({"success":false,"message":"Сервер занят"})")).after(300ms));
    auto sheet = w.sheet();
    sheet->appear();
    // The log was not cleared after the first part, so the second sheet's load brings the total to
    // 2.
    ASSERT_TRUE(waitUntil([&] { return w.count(QStringLiteral("GET"), householdRoute) == 2; }));
    // Destroys the model with its request still open. Whatever handles the reply must not reach
    // into the deleted sheet.
    sheet.reset();
    QTest::qWait(1000);
    EXPECT_FALSE(w.service->householdLoadError());
}

TEST(AccountSheetTest, ALoadOfASessionSwitchedAwayLeavesTheNewSessionAlone)
{
    SheetWorld w;
    AccountWorld::signIn(*w.service);
    // asModelled() lets the server answer from its own state, here only later. The reply itself is
    // therefore good, and an error could come only from the change of session.
    w.world.server.script(QStringLiteral("GET"), householdRoute, Reply::asModelled().after(300ms));
    auto sheet = w.sheet();
    sheet->appear();
    ASSERT_TRUE(waitUntil([&] { return w.count(QStringLiteral("GET"), householdRoute) == 1; }));
    // Switches to "8" while the load for "7" is still open. Its late end must not appear as a load
    // error of the new session.
    AccountWorld::signIn(*w.service, QStringLiteral("8"));
    QTest::qWait(1000);
    EXPECT_FALSE(w.service->householdLoadError());
}

// --- Invitations ------------------------------------------------------------------------------

TEST(AccountSheetTest, InvitationSendsTheTrimmedAddressWithTheRightsAndEmptiesTheField)
{
    SheetWorld w;
    AccountWorld::signIn(*w.service);
    auto sheet = w.sheet();
    ASSERT_TRUE(w.appear(*sheet));
    ASSERT_TRUE(sheet->showsInvite());
    // The rights of an untouched invitation: adding and editing allowed, deleting not.
    EXPECT_TRUE(sheet->inviteCanAdd());
    EXPECT_TRUE(sheet->inviteCanEdit());
    EXPECT_FALSE(sheet->inviteCanDelete());

    for (const char *blank : { "", "   ", " \n\t" }) {
        sheet->setInviteEmail(QString::fromUtf8(blank));
        EXPECT_FALSE(sheet->canSendInvite()) << '"' << blank << '"';
        // Called although canSendInvite() is false: the model itself has to refuse a blank address
        // and cannot leave that to a disabled button.
        sheet->sendInvite();
    }
    QTest::qWait(50);
    EXPECT_EQ(w.count(QStringLiteral("POST"), QStringLiteral("/tarvelo/v1/household/invite")), 0);

    sheet->setInviteEmail(QStringLiteral("  user8@example.org \n"));
    // Delete and add are turned against their defaults, so the body checked below can only match
    // if the chosen rights are sent.
    sheet->setInviteCanDelete(true);
    sheet->setInviteCanAdd(false);
    ASSERT_TRUE(sheet->canSendInvite());
    sheet->sendInvite();
    // Waits for either outcome, so that a refused invitation fails at once in the checks below and
    // does not run into the time limit.
    ASSERT_TRUE(waitUntil([&] { return sheet->hasHouseholdActionMessage() || sheet->hasHouseholdActionError(); }));
    EXPECT_EQ(sheet->householdActionMessage(), QStringLiteral("Приглашение отправлено"));
    EXPECT_FALSE(sheet->hasHouseholdActionError());
    // Success empties the address but keeps the chosen rights, which then apply to the next
    // invitation as well.
    EXPECT_EQ(sheet->inviteEmail(), QString());
    EXPECT_FALSE(sheet->inviteCanAdd());
    EXPECT_TRUE(sheet->inviteCanEdit());
    EXPECT_TRUE(sheet->inviteCanDelete());

    // Held in a local because begin() and end() have to come from the same list. The log also
    // contains the sheet's GET requests, so the invitation is searched for by its method.
    const auto log = w.world.server.requests();
    const auto invite = std::find_if(log.begin(), log.end(), [](const auto &r) { return r.method == u"POST"; });
    // Guards the line below, which would otherwise dereference the end iterator.
    ASSERT_NE(invite, log.end());
    EXPECT_EQ(invite->jsonBody(), json(R"({"email":"user8@example.org","can_add":false,"can_edit":true,"can_delete":true})"));
    // The reloaded household lists the invitation.
    EXPECT_EQ(rowsOf(*sheet).join(u';'),
              QStringLiteral("Анна Петрова|Владелец|-|-;user8@example.org|Ожидает входа|x|-"));
}

TEST(AccountSheetTest, AFailedInvitationReplacesTheMessageWithTheError)
{
    SheetWorld w;
    AccountWorld::signIn(*w.service);
    auto sheet = w.sheet();
    ASSERT_TRUE(w.appear(*sheet));
    // The first invitation succeeds and leaves a message standing, which the failing one then has
    // to remove.
    sheet->setInviteEmail(QStringLiteral("a@b.ru"));
    sheet->sendInvite();
    ASSERT_TRUE(waitUntil([&] { return sheet->hasHouseholdActionMessage(); }));

    // Scripted only now, after the first invitation has been answered, so that the refusal meets
    // the second one.
    w.world.server.script(QStringLiteral("POST"), QStringLiteral("/tarvelo/v1/household/invite"),
                          Reply::json(400, json(R"({"success":false,"message":"Адрес уже приглашён"})")));
    sheet->setInviteEmail(QStringLiteral("a@b.ru"));
    sheet->sendInvite();
    ASSERT_TRUE(waitUntil([&] { return sheet->hasHouseholdActionError(); }));
    EXPECT_EQ(sheet->householdActionError(), QStringLiteral("Адрес уже приглашён"));
    EXPECT_FALSE(sheet->hasHouseholdActionMessage());
    // After a failure the address stays in the field, unlike after a success, so the user can
    // correct it or send it again.
    EXPECT_EQ(sheet->inviteEmail(), QStringLiteral("a@b.ru"));
}

// --- Member rights and removal ----------------------------------------------------------------

/// Owner "7" with the active member "8" (add and edit), loaded through the sheet.
struct OwnerWithMember : SheetWorld {
    // Destroyed before the SheetWorld base, whose store, service and settings the model points to.
    std::unique_ptr<AccountSheetModel> model;
    // The id of the membership, not the user id "8". It is read from the loaded household because
    // the server assigns it.
    QString memberId;

    OwnerWithMember()
    {
        // The flags are add, edit and delete in that order. The expected bodies of the RightCase
        // table start from this state.
        world.server.addMember(QStringLiteral("7"), QStringLiteral("8"), true, true, false);
        AccountWorld::signIn(*service);
        model = sheet();
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions return from the function
        // and cannot be used in a constructor. A failed setup is recorded and the test body still
        // runs.
        EXPECT_TRUE(appear(*model));
        for (const VeltMember &m : service->members())
            if (m.userId == u"8")
                memberId = m.id;
        EXPECT_FALSE(memberId.isEmpty());
    }

    // Looked up afresh at each call, because a reload may replace the rows; do not keep the
    // pointer while the event loop runs. Null once the member is gone.
    [[nodiscard]] const AccountMemberRow *row() const { return model->members()->find(memberId); }
};

struct RightCase {
    const char *name;
    AccountSheetModel::Right right;
    bool on;
    // Holds all three rights, and serves twice: as the request expected and as the state the row
    // must show after the reload.
    const char *body; ///< the PATCH body
};

void PrintTo(const RightCase &c, std::ostream *os)
{
    *os << c.name;
}

class AccountSheetRights : public ::testing::TestWithParam<RightCase> {};

// The request carries the two untouched rights along with the changed one. For "add_off" the
// member starts with true, true, false, so the body is false, true, false.
TEST_P(AccountSheetRights, ToggleSendsTheOneChangedRightAndShowsItOnceReloaded)
{
    const RightCase &c = GetParam();
    OwnerWithMember w;
    ASSERT_NE(w.row(), nullptr);
    ASSERT_TRUE(w.row()->showsRights);
    // Drops the requests made while the sheet opened, so the log checked below holds only what the
    // toggle caused.
    w.world.server.clearLog();
    // A copy and not the pointer, since the comparison needs the values from before the call.
    const AccountMemberRow before = *w.row();
    w.model->setMemberRight(w.memberId, c.right, c.on);
    // The row keeps the service's flags until the reloaded household arrives.
    EXPECT_EQ(*w.row(), before);
    const QJsonObject sent = json(c.body);
    // A missing row counts as not yet shown, which covers a moment in which the reload has taken
    // the rows out.
    const auto shown = [&] {
        const AccountMemberRow *row = w.row();
        return row && row->canAdd == sent.value(QStringLiteral("can_add")).toBool()
               && row->canEdit == sent.value(QStringLiteral("can_edit")).toBool()
               && row->canDelete == sent.value(QStringLiteral("can_delete")).toBool();
    };
    ASSERT_TRUE(waitUntil(shown));

    const auto log = w.world.server.requests();
    // Exactly two requests in this order: the change, then the reload that makes it visible. The
    // size is asserted first because both entries are read by index.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].method, QStringLiteral("PATCH"));
    EXPECT_EQ(log[0].path, QStringLiteral("/tarvelo/v1/household/members/") + w.memberId);
    EXPECT_EQ(log[0].jsonBody(), sent);
    EXPECT_EQ(log[1].method, QStringLiteral("GET"));
    EXPECT_EQ(log[1].path, householdRoute);
    EXPECT_FALSE(w.model->hasHouseholdActionError());
}

INSTANTIATE_TEST_SUITE_P(
    Table, AccountSheetRights,
    ::testing::Values(RightCase { "add_off", AccountSheetModel::Add, false,
                                  R"({"can_add":false,"can_edit":true,"can_delete":false})" },
                      RightCase { "edit_off", AccountSheetModel::Edit, false,
                                  R"({"can_add":true,"can_edit":false,"can_delete":false})" },
                      RightCase { "delete_on", AccountSheetModel::Delete, true,
                                  R"({"can_add":true,"can_edit":true,"can_delete":true})" }),
    [](const ::testing::TestParamInfo<RightCase> &info) { return std::string(info.param.name); });

TEST(AccountSheetTest, ARightsChangeAfterLosingOwnershipFailsWithoutARequest)
{
    // Takes away the ownership without a request by handing the service a household owned by "9".
    // The member keeps its id, so the call below names an existing row and fails for the owner
    // alone.
    OwnerWithMember w;
    // The household was reloaded meanwhile: someone else owns it now.
    w.service->applyHouseholdReply(QJsonObject {
        { QStringLiteral("household"),
          QJsonObject { { QStringLiteral("id"), QStringLiteral("h") }, { QStringLiteral("name"), QStringLiteral("Дом") },
                        { QStringLiteral("owner_user_id"), QStringLiteral("9") } } },
        { QStringLiteral("members"),
          QJsonArray { QJsonObject { { QStringLiteral("id"), w.memberId }, { QStringLiteral("user_id"), QStringLiteral("8") },
                                     { QStringLiteral("role"), QStringLiteral("member") },
                                     { QStringLiteral("status"), QStringLiteral("active") },
                                     { QStringLiteral("can_add"), true }, { QStringLiteral("can_edit"), true } } } } });
    ASSERT_FALSE(w.model->isOwner());
    w.world.server.clearLog();
    // The refusal is made on this side: the error text appears while the log stays empty. An error
    // that came from the server would have left a request there.
    w.model->setMemberRight(w.memberId, AccountSheetModel::Delete, true);
    ASSERT_TRUE(waitUntil([&] { return w.model->hasHouseholdActionError(); }));
    EXPECT_EQ(w.model->householdActionError(), QStringLiteral("Нужен вход в VeltID"));
    EXPECT_EQ(w.world.server.requestCount(), 0);
}

TEST(AccountSheetTest, AFailedRightsChangeKeepsTheFlagAndShowsTheError)
{
    OwnerWithMember w;
    // The status is 200 and only the body says success is false, so the body's flag has to decide
    // whether the change took place.
    w.world.server.script(QStringLiteral("PATCH"), QStringLiteral("/tarvelo/v1/household/members/") + w.memberId,
                          Reply::json(200, json(R"({"success":false,"message":"Нельзя"})")));
    w.model->setMemberRight(w.memberId, AccountSheetModel::Delete, true);
    ASSERT_TRUE(waitUntil([&] { return w.model->hasHouseholdActionError(); }));
    EXPECT_EQ(w.model->householdActionError(), QStringLiteral("Нельзя"));
    EXPECT_FALSE(w.row()->canDelete);
    // The one request counted is the load made by OwnerWithMember's constructor, as the log is not
    // cleared in this test.
    EXPECT_EQ(w.count(QStringLiteral("GET"), householdRoute), 1); // no reload after the refusal
}

TEST(AccountSheetTest, MemberIdsArePercentEncodedInThePath)
{
    SheetWorld w;
    AccountWorld::signIn(*w.service);
    // Scripted for two requests: the sheet's first load and the reload that follows the rights
    // change.
    w.world.server.script(QStringLiteral("GET"), householdRoute,
                          Reply::json(200, json(R"({"household":{"id":"h","name":"Дом","owner_user_id":"7"},
                              "members":[{"id":"../m 1?x=#","user_id":"8","display_name":"Олег","role":"member",
                              "status":"active","can_add":true,"can_edit":true,"can_delete":false}]})")),
                          2);
    auto sheet = w.sheet();
    ASSERT_TRUE(w.appear(*sheet));
    const QString id = QStringLiteral("../m 1?x=#");
    // The reply is scripted under the decoded path, while the log's target checked below holds the
    // bytes as they were sent.
    w.world.server.script(QStringLiteral("PATCH"), QStringLiteral("/tarvelo/v1/household/members/") + id,
                          Reply::json(200, json(R"({"success":true})")));
    w.world.server.clearLog();
    sheet->setMemberRight(id, AccountSheetModel::Add, false);
    ASSERT_TRUE(waitUntil([&] { return w.count(QStringLiteral("GET"), householdRoute) == 1; }));
    const auto log = w.world.server.requests();
    ASSERT_GE(log.size(), 1);
    EXPECT_EQ(log[0].method, QStringLiteral("PATCH"));
    // Slash, space, question mark, equals sign and hash become %2F, %20, %3F, %3D and %23; the
    // dots stay. Left as they are, "?" would begin a query, "#" a fragment, and "../" would lead
    // out of the members path.
    EXPECT_EQ(log[0].target, QByteArrayLiteral("/tarvelo/v1/household/members/..%2Fm%201%3Fx%3D%23"));
    EXPECT_FALSE(sheet->hasHouseholdActionError()) << sheet->householdActionError().toStdString();
}

TEST(AccountSheetTest, RemovingAMemberDropsItsRowAndAFailureKeepsTheMessage)
{
    OwnerWithMember w;
    // The invitation prepares the second half of the test: it adds a pending third member and
    // leaves a success message standing.
    w.model->setInviteEmail(QStringLiteral("x@y.ru"));
    w.model->sendInvite();
    ASSERT_TRUE(waitUntil([&] { return w.model->hasHouseholdActionMessage(); }));
    // The owner, the active member "8" and the invited address.
    ASSERT_EQ(w.model->members()->count(), 3);

    w.model->removeMember(w.memberId);
    ASSERT_TRUE(waitUntil([&] { return w.model->members()->count() == 2; }));
    EXPECT_EQ(w.row(), nullptr);
    EXPECT_FALSE(w.model->hasHouseholdActionError());

    // The invited member is found by its status, because its id is assigned by the server.
    QString pendingId;
    for (const VeltMember &m : w.service->members())
        if (m.status == u"pending")
            pendingId = m.id;
    w.world.server.script(QStringLiteral("DELETE"), QStringLiteral("/tarvelo/v1/household/members/") + pendingId,
                          Reply::json(404, json(R"({"success":false,"message":"Участник не найден"})")));
    w.model->removeMember(pendingId);
    ASSERT_TRUE(waitUntil([&] { return w.model->hasHouseholdActionError(); }));
    EXPECT_EQ(w.model->householdActionError(), QStringLiteral("Участник не найден"));
    // A failed removal adds its error beside the standing message, whereas a failed invitation
    // clears the message. Both texts show at the same time here.
    EXPECT_EQ(w.model->householdActionMessage(), QStringLiteral("Приглашение отправлено"));
}

// --- Leaving -----------------------------------------------------------------------------------

struct LeaveCase {
    const char *name;
    const char *viewer;
    bool fails;
    const char *message; ///< the green text, or the red one when the leave fails
};

void PrintTo(const LeaveCase &c, std::ostream *os)
{
    *os << c.name;
}

class AccountSheetLeave : public ::testing::TestWithParam<LeaveCase> {};

// Whether the user dissolves or leaves has to be settled when the call begins: after a success the
// members are gone and the title is back to "Семья", so ownership can no longer be read from the
// household.
TEST_P(AccountSheetLeave, ConfirmedLeaveReportsByTheOwnerTestAtItsStart)
{
    const LeaveCase &c = GetParam();
    SheetWorld w;
    // Both viewers see the same household, "7" as its owner and "8" as a member; only the
    // signed-in user differs between the first two cases.
    w.world.server.addMember(QStringLiteral("7"), QStringLiteral("8"), true, true, false);
    AccountWorld::signIn(*w.service, QString::fromUtf8(c.viewer));
    if (c.fails)
        w.world.server.script(QStringLiteral("POST"), QStringLiteral("/tarvelo/v1/household/leave"),
                              Reply::json(500, json(R"({"success":false,"message":"Попробуйте позже"})")));
    auto sheet = w.sheet();
    ASSERT_TRUE(w.appear(*sheet));
    sheet->askLeave();
    EXPECT_TRUE(sheet->showingLeaveConfirm());
    sheet->leaveOrDissolve();
    // The question closes with the call itself, before the server has answered.
    EXPECT_FALSE(sheet->showingLeaveConfirm());
    ASSERT_TRUE(waitUntil([&] { return sheet->hasHouseholdActionMessage() || sheet->hasHouseholdActionError(); }));
    if (c.fails) {
        EXPECT_EQ(sheet->householdActionError(), QString::fromUtf8(c.message));
        EXPECT_FALSE(sheet->hasHouseholdActionMessage());
        // A refused leave keeps the household as it was, with both members still listed.
        EXPECT_EQ(sheet->members()->count(), 2);
    } else {
        EXPECT_EQ(sheet->householdActionMessage(), QString::fromUtf8(c.message));
        EXPECT_FALSE(sheet->hasHouseholdActionError());
        EXPECT_EQ(sheet->members()->count(), 0);
        EXPECT_EQ(sheet->householdTitle(), QStringLiteral("Семья"));
    }
}

// The two success texts are the application's own and depend on the viewer; the failure shows the
// message from the server's reply.
INSTANTIATE_TEST_SUITE_P(Table, AccountSheetLeave,
                         ::testing::Values(LeaveCase { "owner_dissolves", "7", false, "Семья распущена" },
                                           LeaveCase { "member_leaves", "8", false, "Вы вышли из семьи" },
                                           LeaveCase { "failure", "8", true, "Попробуйте позже" }),
                         [](const ::testing::TestParamInfo<LeaveCase> &info) { return std::string(info.param.name); });

// --- Push and pull ------------------------------------------------------------------------------

TEST(AccountSheetTest, PushRunsOnceAtATimeAndTheServiceSetsTheStatus)
{
    SheetWorld w;
    AccountWorld::signIn(*w.service);
    auto sheet = w.sheet();
    ASSERT_TRUE(w.appear(*sheet));
    test::addItem(*w.store, QStringLiteral("Хлеб"), w.world.clock);
    // Holds the push open for 200 ms. Without the delay it could end before the checks of the busy
    // state.
    w.world.server.script(QStringLiteral("PUT"), test::syncRoute, Reply::asModelled().after(200ms));
    ASSERT_TRUE(sheet->pushEnabled());
    sheet->pushToCloud();
    // The flag is set within pushToCloud(), so it can be read without waiting.
    EXPECT_TRUE(sheet->isPushing());
    EXPECT_EQ(sheet->pushText(), QStringLiteral("Сохранение…"));
    EXPECT_FALSE(sheet->pushEnabled());
    EXPECT_FALSE(sheet->pullEnabled());
    // Pulling is locked during a push, and asking for it must not even open the question.
    sheet->askPull();
    EXPECT_FALSE(sheet->showingPullConfirm());
    ASSERT_TRUE(waitUntil([&] { return !sheet->isPushing(); }));
    EXPECT_FALSE(sheet->hasSyncError()) << sheet->syncError().toStdString();
    EXPECT_EQ(sheet->pushText(), QStringLiteral("Сохранить в облако"));
    // Reads the server's copy for "7", which shows that the item really arrived and not just that
    // the busy flag went away.
    EXPECT_EQ(test::namesIn(w.world.server.snapshot(QStringLiteral("7"))), QStringList { QStringLiteral("Хлеб") });
    EXPECT_EQ(sheet->syncStatus(), w.service->syncStatus());
    EXPECT_TRUE(sheet->showsLastSync());
}

TEST(AccountSheetTest, FailedPushShowsTheErrorUntilTheNextPushOrPull)
{
    SheetWorld w;
    AccountWorld::signIn(*w.service);
    auto sheet = w.sheet();
    ASSERT_TRUE(w.appear(*sheet));
    // A push reads the cloud's data before it writes, so a failing GET is enough to make it fail.
    // The script answers this one request; the pull further down gets the server's normal reply.
    w.world.server.script(QStringLiteral("GET"), test::syncRoute,
                          Reply::json(500, json(R"({"success":false,"message":"Сервер недоступен"})")));
    sheet->pushToCloud();
    ASSERT_TRUE(waitUntil([&] { return !sheet->isPushing(); }));
    ASSERT_TRUE(sheet->hasSyncError());
    EXPECT_EQ(sheet->syncError(), QStringLiteral("Сервер недоступен"));

    sheet->askPull();
    ASSERT_TRUE(sheet->showingPullConfirm());
    sheet->pullFromCloud();
    // The old error goes when the pull starts, before its outcome is known.
    EXPECT_FALSE(sheet->hasSyncError());
    EXPECT_EQ(sheet->pullText(), QStringLiteral("Загрузка…"));
    ASSERT_TRUE(waitUntil([&] { return !sheet->isPulling(); }));
    EXPECT_FALSE(sheet->hasSyncError()) << sheet->syncError().toStdString();
    EXPECT_EQ(sheet->pullText(), QStringLiteral("Получить из облака"));
}

TEST(AccountSheetTest, ConfirmedPullReplacesTheStoreWithTheCloudData)
{
    SheetWorld w;
    AccountWorld::signIn(*w.service);
    // The cloud and this device hold different items, so the result shows which side was kept.
    w.world.server.setSnapshot(QStringLiteral("7"), 4,
                               test::snapshotOf({ QStringLiteral("Молоко"), QStringLiteral("Сыр") }, w.world.clock));
    test::addItem(*w.store, QStringLiteral("Хлеб"), w.world.clock);
    auto sheet = w.sheet();
    ASSERT_TRUE(w.appear(*sheet));
    sheet->askPull();
    sheet->pullFromCloud();
    ASSERT_TRUE(waitUntil([&] { return !sheet->isPulling(); }));
    EXPECT_FALSE(sheet->hasSyncError()) << sheet->syncError().toStdString();
    // "Хлеб" existed only on this device and is gone, so a confirmed pull replaces and does not
    // merge. The extra brackets keep the comma in the list from splitting the macro's arguments.
    EXPECT_EQ(test::namesIn(*w.store), (QStringList { QStringLiteral("Молоко"), QStringLiteral("Сыр") }));
}

TEST(AccountSheetTest, APushEndingAfterTheSheetClosedTouchesNothing)
{
    SheetWorld w;
    AccountWorld::signIn(*w.service);
    w.world.server.script(QStringLiteral("PUT"), test::syncRoute, Reply::asModelled().after(200ms));
    auto sheet = w.sheet();
    ASSERT_TRUE(w.appear(*sheet));
    sheet->pushToCloud();
    ASSERT_TRUE(sheet->isPushing());
    // Closes the sheet while its push is open. The push is the service's work and has to run to
    // its end without the sheet.
    sheet.reset();
    ASSERT_TRUE(waitUntil([&] { return w.count(QStringLiteral("PUT"), test::syncRoute) == 1; }));
    // The PUT is counted when it arrives, but its answer comes 200 ms later, so the end of the
    // sync is waited for separately.
    ASSERT_TRUE(waitUntil([&] { return !w.service->sync().isBusy(); }));
    QTest::qWait(50);
    // Version 1 shows that the push was stored once, although nobody was left to see it end.
    EXPECT_EQ(w.world.server.snapshotVersion(QStringLiteral("7")), 1);
}

class AccountSheetLastSync : public ::testing::TestWithParam<QByteArray> {};

TEST_P(AccountSheetLastSync, RowShowsTheRecordedSyncInTheDeviceZone)
{
    SheetWorld w;
    // Replaced before sheet() is called, because the sheet gets its calendar through env() at that
    // moment.
    w.calendar = test::calendarIn(GetParam());
    AccountWorld::signIn(*w.service);
    auto sheet = w.sheet();
    // Nothing has been synchronised yet, so there is no time to show and the row stays hidden.
    EXPECT_FALSE(sheet->showsLastSync());
    EXPECT_EQ(sheet->syncStatus(), w.service->syncStatus());
    // 10 March 2026 20:00 UTC.
    w.service->recordSync(3, QStringLiteral("Данные актуальны"));
    EXPECT_TRUE(sheet->showsLastSync());
    // 20:00 UTC is 23:00 in Moscow, three hours ahead, and 16:00 in a zone four hours behind. A
    // zone with another offset added to testZones() needs its own text here.
    const QString expected = GetParam() == "Europe/Moscow" ? QStringLiteral("Обновлено 10.03.26 в 23:00")
                                                            : QStringLiteral("Обновлено 10.03.26 в 16:00");
    EXPECT_EQ(sheet->lastSyncText(), expected);
    EXPECT_EQ(sheet->syncStatus(), QStringLiteral("Данные актуальны"));
}

INSTANTIATE_TEST_SUITE_P(Zones, AccountSheetLastSync, ::testing::ValuesIn(test::testZones()), test::ZoneName());

// --- Signing in, switching and out ----------------------------------------------------------------

TEST(AccountSheetTest, SignInKeepsTheSheetAndASwitchClosesIt)
{
    SheetWorld w;
    auto sheet = w.sheet();
    QSignalSpy closing(sheet.get(), &AccountSheetModel::closeRequested);
    sheet->openSignIn();
    EXPECT_TRUE(sheet->showingAuth());
    EXPECT_EQ(sheet->authFlow(), VeltAuthFlow::Login);
    // The sign-in page is hidden before its completion is reported, so the chosen flow must
    // outlast it: authCompleted() goes by that flow when it decides whether to close the sheet.
    sheet->setShowingAuth(false);
    sheet->authCompleted();
    EXPECT_EQ(closing.count(), 0);

    sheet->openSwitchAccount();
    EXPECT_TRUE(sheet->showingAuth());
    EXPECT_EQ(sheet->authFlow(), VeltAuthFlow::SwitchAccount);
    sheet->setShowingAuth(false);
    sheet->authCompleted();
    // The spy counts from the start of the test, so a total of 1 means the plain sign-in asked for
    // no closing.
    EXPECT_EQ(closing.count(), 1);
}

TEST(AccountSheetTest, SignOutForgetsTheSessionClearsTheWebDataAndCloses)
{
    SheetWorld w;
    AccountWorld::signIn(*w.service);
    // Turns local mode on, so that the sign-out has something to clear: were it left on, the
    // subtitle below would read "Локальный режим".
    w.world.settings->account().setVeltSessionActive(true);
    auto sheet = w.sheet();
    ASSERT_TRUE(sheet->signedIn());
    QSignalSpy closing(sheet.get(), &AccountSheetModel::closeRequested);
    QSignalSpy clearing(w.service.get(), &VeltAuthService::webDataClearRequested);
    sheet->signOutAndClose();
    EXPECT_EQ(closing.count(), 1);
    EXPECT_FALSE(w.service->isSignedIn());
    EXPECT_FALSE(w.world.settings->account().veltSessionActive());
    EXPECT_FALSE(sheet->signedIn());
    EXPECT_EQ(sheet->headerSubtitle(), QStringLiteral("Войди, чтобы синхронизировать"));
    // The request to clear the web data may come after signOutAndClose() has returned, so it is
    // waited for, while the other results are read at once.
    EXPECT_TRUE(waitUntil([&] { return clearing.count() == 1; }));
}

// --- Kept copies ---------------------------------------------------------------------------

/// Each copy row as "title|account|contents|caption".
QStringList copiesOf(const AccountSheetModel &sheet)
{
    QStringList out;
    for (const SyncCopyRow &row : sheet.copies()->rows())
        out << QStringLiteral("%1|%2|%3|%4").arg(row.title, row.account, row.contents, row.caption);
    return out;
}

TEST(AccountSheetCopies, RowsSayWhenWhoseWhyAndHowMuchAndRestoreAsksFirst)
{
    SheetWorld w;
    // Pulls directly through the service, without the sheet's question. True means that the
    // callback came and that the optional it delivered holds no error text.
    auto pull = [&w] {
        test::Completion<std::optional<QString>> done;
        w.service->pullSnapshot(*w.store, false, done.callback());
        return done.wait() && !*done.value;
    };
    AccountWorld::signIn(*w.service, QStringLiteral("7"));
    auto sheet = w.sheet();
    EXPECT_FALSE(sheet->showsCopies());
    EXPECT_EQ(sheet->copiesDroppedText(), QString());
    // Two items that the cloud does not have: the pull that follows replaces them, and they become
    // the first kept copy.
    for (const char *name : { "Хлеб", "Сыр" })
        test::addItem(*w.store, QString::fromUtf8(name), w.world.clock);
    w.world.server.setSnapshot(QStringLiteral("7"), 1, test::snapshotOf({ QStringLiteral("Молоко") }, w.world.clock));
    ASSERT_TRUE(pull());
    // Another account, whose household has nothing yet: the data here is parked.
    w.world.clock.advanceSeconds(90 * 60);
    AccountWorld::signIn(*w.service, QStringLiteral("8"));
    ASSERT_TRUE(pull());
    EXPECT_TRUE(test::namesIn(*w.store).isEmpty());

    EXPECT_TRUE(sheet->showsCopies());
    // The clock stands at 23:00 Moscow time for the first copy and 90 minutes later, at 00:30 of
    // the next day, for the second. The newest copy comes first. It holds the single item pulled
    // for "7", the older one the two items that this pull replaced.
    EXPECT_EQ(copiesOf(*sheet),
              (QStringList { QStringLiteral("11.03.26 в 00:30|Данные аккаунта «VeltID 7»|1 покупка|При смене аккаунта"),
                             QStringLiteral("10.03.26 в 23:00|Данные аккаунта «VeltID 7»|2 покупки|Перед заменой из облака") }));
    // Changes the saved name of "7" after its copies were made. The rows take it over on
    // recompute(), so the name shown is the account's present one and not one fixed when the copy
    // was kept.
    w.service->accountStore().upsert(QStringLiteral("7"), QStringLiteral("tok-7"), QStringLiteral("Анна"),
                                     QStringLiteral("anna@example.org"), std::nullopt);
    sheet->recompute();
    EXPECT_TRUE(copiesOf(*sheet)[0].contains(QStringLiteral("|Данные аккаунта «Анна»|")));

    // Restore asks first, saying what the whole copy holds against the data now and that the
    // household's data changes too; the confirmed one brings the copy back.
    sheet->askRestoreCopy(sheet->copies()->rows()[1].key);
    EXPECT_TRUE(sheet->showingRestoreConfirm());
    EXPECT_EQ(sheet->restoreConfirmTitle(), QStringLiteral("Заменить данные копией?"));
    // The copy holds the two purchases, and the store is empty since the switch to "8". Only the
    // beginning of the message is compared here, and one later phrase below.
    EXPECT_TRUE(sheet->restoreConfirmMessage().startsWith(QStringLiteral("В копии 2 записи, в данных сейчас 0 записей.")))
        << sheet->restoreConfirmMessage().toStdString();
    EXPECT_TRUE(sheet->restoreConfirmMessage().contains(QStringLiteral("данные семьи в облаке станут такими же")));
    EXPECT_EQ(sheet->restoreConfirmAction(), QStringLiteral("Заменить"));
    // Asking changes nothing yet; the data is replaced only by restoreCopy().
    EXPECT_TRUE(test::namesIn(*w.store).isEmpty());
    sheet->restoreCopy();
    EXPECT_FALSE(sheet->showingRestoreConfirm());
    // The copies are locked while the restore runs, so their coming back marks its end and serves
    // as the condition to wait for.
    EXPECT_FALSE(sheet->copiesEnabled());
    ASSERT_TRUE(waitUntil([&] { return sheet->copiesEnabled(); }));
    EXPECT_FALSE(sheet->hasSyncError()) << sheet->syncError().toStdString();
    EXPECT_EQ(test::namesIn(*w.store), (QStringList { QStringLiteral("Сыр"), QStringLiteral("Хлеб") }));
    // The restored copy stays in the list too, so the same one can be brought back again.
    EXPECT_EQ(sheet->copies()->count(), 2) << "an empty store leaves no copy";

    // Removes the newest copy, the one parked at the switch; the restored one with two purchases
    // remains.
    sheet->removeCopy(sheet->copies()->rows()[0].key);
    EXPECT_EQ(sheet->copies()->count(), 1);
    EXPECT_TRUE(copiesOf(*sheet)[0].endsWith(QStringLiteral("|2 покупки|Перед заменой из облака")));
}

// Each copy says whose data it holds, which records and why it was kept; a part asks before its
// records go back, a whole copy before it replaces the data.
TEST(AccountSheetCopies, EachCopySaysWhatItIs)
{
    struct Case {
        const char *name;
        // The account the copy was kept for. The test signs in as "7", so "7" reads as the user's
        // own data, "8" is named as another account, and an empty id reads as data without an
        // account.
        const char *account;
        SyncCopy::Reason reason;
        QByteArray snapshot;
        QStringList owed;
        const char *row;     ///< "account|contents|caption"
        // Only a set-aside copy is a part whose records go back into the data; the other reasons
        // stand for a whole copy that replaces the data.
        const char *confirm; ///< the confirmation's title
    };
    // Counts follow the Russian plural forms: 1 and 21 take the singular, 2 the second form, 5 and
    // 11 the third. The kinds are listed in the sheet's own order, not the JSON's: incomes come
    // before expenses and one-time payments although the text has them last. Kinds the sheet does
    // not know are added up, so three "someday" entries read as "ещё 3 записи".
    const Case cases[] = {
        { "set_aside_spending", "7", SyncCopy::Reason::SetAside, R"({"spending":[{"name":"a"}]})", {},
          "Версия другого участника|1 трата|Отложено при объединении изменений: оставлено ваше значение",
          "Вернуть записи из копии?" },
        { "replaced_mixed", "7", SyncCopy::Reason::Replaced,
          R"({"budgets":[{},{}],"spending":[{},{},{},{},{}],"goals":[{}],"shopping":[{},{},{},{},{},{},{},{},{},{},{}]})", {},
          "Ваши данные|5 трат, 2 бюджета, 1 цель, 11 покупок|Перед заменой из облака", "Заменить данные копией?" },
        { "refused_one_time_and_expenses", "7", SyncCopy::Reason::Refused,
          R"({"oneTime":[{},{}],"expenses":[{}],"incomes":[{},{},{},{},{}]})", {},
          "Ваши данные|5 доходов, 1 обязательный платёж, 2 разовых платежа|Сервер не принял", "Заменить данные копией?" },
        { "parked_owing_another_account", "8", SyncCopy::Reason::Parked, R"({"installments":[{}],"importantDates":[{},{}]})",
          { "Installment/00000000000000000000000000000001" },
          "Данные аккаунта «VeltID 8»|1 рассрочка, 2 важные даты|При смене аккаунта, с изменениями, которые уйдут в его "
          "семью при входе",
          "Заменить данные копией?" },
        { "restored_without_account", "", SyncCopy::Reason::Restored,
          R"({"noteEvents":[{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{}]})", {},
          "Данные без аккаунта|21 заметка|Перед восстановлением копии", "Заменить данные копией?" },
        { "kinds_of_a_later_build", "7", SyncCopy::Reason::Replaced, R"({"shopping":[{}],"someday":[{},{},{}]})", {},
          "Ваши данные|1 покупка, ещё 3 записи|Перед заменой из облака", "Заменить данные копией?" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that its directory holds exactly the one copy.
        SheetWorld w;
        {
            // Writes into the directory from which the service reads its copies, so the name has
            // to match the service's. The scope closes this object before the service is made
            // again.
            SyncCopies copies(QDir(w.world.dir.path()).filePath(QStringLiteral("tarvelo-sync-copies")));
            std::optional<SyncCopy> kept = copies.add(QString::fromLatin1(c.account), c.reason, c.snapshot, w.world.clock.now());
            ASSERT_TRUE(kept);
            // Owed changes are not among the arguments of add(), so the kept copy is settled a
            // second time with them; alreadyKept marks it as an entry that exists.
            if (!c.owed.isEmpty()) {
                SyncCopies::Addition owing;
                owing.copy = *kept;
                owing.copy.owed = c.owed;
                owing.alreadyKept = true;
                ASSERT_TRUE(copies.settle(owing));
            }
        }
        // The service made with the world is older than the copy on disk, so a new one is built to
        // read it. This has to come before sheet(), which hands the service's raw pointer to the
        // model.
        w.service = w.world.makeService();
        AccountWorld::signIn(*w.service, QStringLiteral("7"));
        auto sheet = w.sheet();
        ASSERT_EQ(sheet->copies()->count(), 1);
        const SyncCopyRow &row = sheet->copies()->rows()[0];
        EXPECT_EQ(QStringLiteral("%1|%2|%3").arg(row.account, row.contents, row.caption), QString::fromUtf8(c.row));
        sheet->askRestoreCopy(row.key);
        EXPECT_EQ(sheet->restoreConfirmTitle(), QString::fromUtf8(c.confirm));
    }
}

TEST(AccountSheetCopies, CopiesThatWentForTheSizeAreCountedOnTheCard)
{
    SheetWorld w;
    {
        // Kept by an earlier run under a bound that holds one copy.
        SyncCopies copies(QDir(w.world.dir.path()).filePath(QStringLiteral("tarvelo-sync-copies")), 10);
        // Gives the three copies times 60, 120 and 180 seconds after the clock's, so that it is
        // clear which one is the oldest.
        int minute = 0;
        for (const char *snapshot : { R"({"shopping":[{"name":"A"}]})", R"({"shopping":[{"name":"B"}]})",
                                      R"({"shopping":[{"name":"C"}]})" })
            ASSERT_TRUE(copies.add(QStringLiteral("7"), SyncCopy::Reason::Replaced, snapshot,
                                   w.world.clock.now().addSecs(60 * ++minute)));
    }
    // Stands for the next run of the application: the new service can learn of the copies, and of
    // those dropped, only from the directory.
    w.service = w.world.makeService();
    auto sheet = w.sheet();
    EXPECT_EQ(sheet->copies()->count(), 1);
    // Three copies were added and one is left, so two are reported as dropped.
    EXPECT_EQ(sheet->copiesDroppedText(), QStringLiteral("Удалено старых копий: 2"));
    // The line stays once the user has deleted the last copy too.
    sheet->removeCopy(sheet->copies()->rows()[0].key);
    EXPECT_EQ(sheet->copies()->count(), 0);
    // With no copy left, the count of dropped ones alone keeps the card visible.
    EXPECT_TRUE(sheet->showsCopies());
    EXPECT_EQ(sheet->copiesDroppedText(), QStringLiteral("Удалено старых копий: 2"));
}

} // namespace
} // namespace tarvelo
