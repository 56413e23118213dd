/*
 * Checks how account replies become values the app can use: a decoded user record is turned into a
 * display user, an avatar address is made absolute, and reply bodies are accepted or refused by
 * the types of their members. Most checks are tables of named rows run through parameterised
 * suites, with one test per row. The two strict-decoding suites share a row type but go different
 * ways: user replies decode in one call, while sync replies pass through a helper that reads the
 * head first and can cut the snapshot's text out of the body.
 */
#include "account/SyncPullReply.h"
#include "account/VeltProfile.h"
#include "account/VeltReplies.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

const QUrl webOrigin(QStringLiteral("https://corvath.ru"));

// An empty optional stands for a member the reply did not have, while a blank string stands for
// one sent without useful text. The rows need both, because each must fall through to the next
// choice of name.
struct NameCase {
    const char *name;
    std::optional<QString> first;
    std::optional<QString> surname;
    std::optional<QString> nick;
    QString displayName;
};

// GoogleTest finds this overload by the argument's namespace, so it has to stay in the same
// namespace as the struct. Failure messages then show the row's label and not a dump of its bytes.
void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.name;
}

class DisplayName : public ::testing::TestWithParam<NameCase> {};

TEST_P(DisplayName, NameAndSurnameElseNickElseVeltID)
{
    VeltMeUser record;
    record.id = 15;
    record.name = GetParam().first;
    record.surname = GetParam().surname;
    record.nick = GetParam().nick;
    EXPECT_EQ(makeUser(record, webOrigin).displayName, GetParam().displayName);
}

// Parts are trimmed before they are judged: " Анна " and "Петрова\n" give "Анна Петрова", and a
// blank name leaves the surname without a leading space. The nick counts once both names are
// blank, and a blank nick ends at the fixed "VeltID". The labels become test names, so they must
// be unique and use letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplayName,
    ::testing::Values(
        NameCase { "both", QStringLiteral(" Анна "), QStringLiteral("Петрова\n"), QStringLiteral("anna"),
                   QStringLiteral("Анна Петрова") },
        NameCase { "surname_alone", std::nullopt, QStringLiteral("Петрова"), std::nullopt, QStringLiteral("Петрова") },
        NameCase { "name_blank_surname_given", QStringLiteral("  "), QStringLiteral("Петрова"), std::nullopt,
                   QStringLiteral("Петрова") },
        NameCase { "blank_names_nick", QStringLiteral(" "), QStringLiteral(""), QStringLiteral(" anna "), QStringLiteral("anna") },
        NameCase { "blank_names_no_nick", QStringLiteral(" "), QStringLiteral("\t"), std::nullopt, QStringLiteral("VeltID") },
        NameCase { "nothing", std::nullopt, std::nullopt, QStringLiteral("   "), QStringLiteral("VeltID") }),
    [](const ::testing::TestParamInfo<NameCase> &info) { return std::string(info.param.name); });

TEST(MakeUser, IdInDecimalEmailTrimmedAvatarNormalised)
{
    VeltMeUser record;
    // This is 2^53 + 1, the first whole number a double cannot hold. An id that passed through a
    // double on its way to text would end in 992, not 993.
    record.id = 9007199254740993;
    record.email = QStringLiteral("  anna@example.org\n");
    record.avatar = QStringLiteral("/media/a.png");
    const VeltUser user = makeUser(record, webOrigin);
    EXPECT_EQ(user.id, QStringLiteral("9007199254740993"));
    EXPECT_EQ(user.email, QStringLiteral("anna@example.org"));
    EXPECT_EQ(user.avatarURL, QStringLiteral("https://corvath.ru/media/a.png"));
    record.email.reset();
    // QString's comparison treats null and empty strings as equal, so this accepts either form for
    // a missing email.
    EXPECT_EQ(makeUser(record, webOrigin).email, QString());
}

struct AvatarCase {
    const char *name;
    std::optional<QString> avatar;
    std::optional<QString> url;
};

void PrintTo(const AvatarCase &c, std::ostream *os)
{
    *os << c.name;
}

class AvatarRule : public ::testing::TestWithParam<AvatarCase> {};

TEST_P(AvatarRule, AbsoluteKeptProtocolRelativeOnHttpsElseBelowTheWebOrigin)
{
    EXPECT_EQ(normalizedAvatarURL(GetParam().avatar, webOrigin), GetParam().url);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AvatarRule,
    ::testing::Values(
        AvatarCase { "none", std::nullopt, std::nullopt },
        AvatarCase { "blank", QStringLiteral(" \n "), std::nullopt },
        AvatarCase { "https", QStringLiteral(" https://cdn.example.org/a.png "), QStringLiteral("https://cdn.example.org/a.png") },
        AvatarCase { "http", QStringLiteral("http://cdn.example.org/a.png"), QStringLiteral("http://cdn.example.org/a.png") },
        AvatarCase { "protocol_relative", QStringLiteral("//cdn.example.org/a.png"), QStringLiteral("https://cdn.example.org/a.png") },
        AvatarCase { "leading_slash", QStringLiteral("/u/a.png"), QStringLiteral("https://corvath.ru/u/a.png") },
        AvatarCase { "no_leading_slash", QStringLiteral("u/a.png"), QStringLiteral("https://corvath.ru/u/a.png") },
        AvatarCase { "scheme_in_capitals", QStringLiteral("HTTPS://cdn.example.org/a.png"),
                     QStringLiteral("https://corvath.ru/HTTPS://cdn.example.org/a.png") }),
    [](const ::testing::TestParamInfo<AvatarCase> &info) { return std::string(info.param.name); });

/// A reply body and whether the strict decoder takes it.
struct StrictCase {
    const char *name;
    QByteArray body;
    bool decodes;
};

void PrintTo(const StrictCase &c, std::ostream *os)
{
    *os << c.name;
}

class UserReply : public ::testing::TestWithParam<StrictCase> {};

TEST_P(UserReply, TypesAreStrict)
{
    // Compares acceptance alone; the kind of error behind a refusal is not checked here.
    EXPECT_EQ(VeltUserResponse::decode(GetParam().body).ok(), GetParam().decodes);
}

// Null is treated like a missing member for "success", "user" and "avatar", and the unknown
// "extra" is ignored. Once a user object is there, its id is required and must be a whole number:
// "7" as text and 7.5 both refuse the entire reply.
INSTANTIATE_TEST_SUITE_P(
    Table, UserReply,
    ::testing::Values(StrictCase { "full", R"({"success":true,"user":{"id":7,"name":"А","avatar":null,"extra":1}})", true },
                      StrictCase { "no_user", R"({"success":true})", true },
                      StrictCase { "null_user", R"({"success":null,"user":null})", true },
                      StrictCase { "id_as_text", R"({"success":true,"user":{"id":"7"}})", false },
                      StrictCase { "id_with_fraction", R"({"success":true,"user":{"id":7.5}})", false },
                      StrictCase { "id_missing", R"({"success":true,"user":{"name":"А"}})", false },
                      StrictCase { "name_as_number", R"({"success":true,"user":{"id":7,"name":5}})", false },
                      StrictCase { "success_as_text", R"({"success":"true","user":{"id":7}})", false },
                      StrictCase { "success_as_number", R"({"success":1})", false },
                      StrictCase { "array", R"([])", false },
                      StrictCase { "not_json", R"({"success":)", false }),
    [](const ::testing::TestParamInfo<StrictCase> &info) { return std::string(info.param.name); });

/// A sync reply's head read strictly, and where the reply's snapshot stands.
AccountResult<TarveloSyncPullResponse> pullResponse(const QByteArray &body, std::optional<QByteArray> *snapshot = nullptr)
{
    const AccountResult<SyncReplyTop> top = SyncReplyTop::read(body);
    if (!top)
        return top.error();
    if (!top.value().isObject)
        return notAnObjectError();
    // The pair is an offset and a length within the body. In {"snapshot":"text"} the value starts
    // at byte 12 and is 6 bytes long, quotes included. Without a snapshot the caller's variable is
    // left as it was, so it should come in empty.
    if (snapshot && top.value().snapshot)
        *snapshot = body.mid(top.value().snapshot->first, top.value().snapshot->second);
    return top.value().response();
}

class PullReply : public ::testing::TestWithParam<StrictCase> {};

TEST_P(PullReply, TypesAreStrict)
{
    EXPECT_EQ(pullResponse(GetParam().body).ok(), GetParam().decodes);
}

// No member is required here, so {} decodes, unlike the simple reply below, which insists on
// "success". A member that is present with the wrong type still refuses the reply.
INSTANTIATE_TEST_SUITE_P(
    Table, PullReply,
    ::testing::Values(StrictCase { "full", R"({"success":true,"version":3,"message":"m","snapshot":{}})", true },
                      StrictCase { "empty", R"({})", true },
                      StrictCase { "nulls", R"({"success":null,"version":null,"message":null})", true },
                      StrictCase { "version_as_text", R"({"version":"3"})", false },
                      StrictCase { "version_with_fraction", R"({"version":3.5})", false },
                      StrictCase { "success_as_number", R"({"success":1})", false },
                      StrictCase { "message_as_number", R"({"message":1})", false }),
    [](const ::testing::TestParamInfo<StrictCase> &info) { return std::string(info.param.name); });

TEST(PullReplyMembers, OnlyTheTopLevelCountsAndALaterKeyWins)
{
    struct Case {
        const char *name;
        QByteArray body;
        bool decodes;
        std::optional<qint64> version;
        std::optional<QByteArray> snapshot; ///< its text within the body
    };
    // Balanced brackets, 100,000 levels deep, so depth is the one thing wrong with this body. It
    // has to come back as an ordinary refusal, where a reader recursing without a limit could run
    // out of stack.
    const QByteArray deep = QByteArray(100'000, '[') + QByteArray(100'000, ']');
    // In the first row the version is 4, because the 9 sits inside "junk", and the snapshot keeps
    // its inner space since it is cut from the body, not written anew. A repeated key replaces the
    // earlier one even with null, so the second row ends with no snapshot. The NUL row passes its
    // length of 5 because a plain C string would end after the valid "{}".
    const Case cases[] = {
        { "junk_around_and_spaces", R"({"junk":[{},[1,{"version":9,"snapshot":2}]],"version" : 4 ,"snapshot":
            {"a":[1, 2]} })", true, 4, R"({"a":[1, 2]})" },
        { "a_key_again", R"({"version":1,"snapshot":{"x":1},"version":2,"snapshot":null})", true, 2, std::nullopt },
        { "snapshot_of_another_kind", R"({"snapshot":"text"})", true, std::nullopt, R"("text")" },
        { "version_in_a_container", R"({"version":[3]})", false, std::nullopt, std::nullopt },
        { "text_after_a_nul", QByteArray("{}\0{}", 5), false, std::nullopt, std::nullopt },
        { "junk_nested_past_any_reply", R"({"junk":)" + deep + "}", false, std::nullopt, std::nullopt },
        { "not_an_object", "[{}]", false, std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        std::optional<QByteArray> snapshot;
        const AccountResult<TarveloSyncPullResponse> reply = pullResponse(c.body, &snapshot);
        ASSERT_EQ(reply.ok(), c.decodes) << c.name;
        // A refused reply has no value to look at, so the comparisons below must not run for it.
        if (!c.decodes)
            continue;
        EXPECT_EQ(reply.value().version, c.version) << c.name;
        EXPECT_EQ(snapshot, c.snapshot) << c.name;
    }
}

TEST(SimpleReply, SuccessIsRequiredMessageMayBeMissing)
{
    // The result's truth tells whether the body decoded, not what "success" says, which is why a
    // reply of false passes.
    EXPECT_TRUE(TarveloSimpleResponse::decode(R"({"success":false})"));
    EXPECT_FALSE(TarveloSimpleResponse::decode(R"({"message":"x"})"));
    const auto reply = TarveloSimpleResponse::decode(R"({"success":true,"message":"m"})");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply.value().message, QStringLiteral("m"));
}

} // namespace
} // namespace tarvelo
