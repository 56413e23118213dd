#include "account/AccountWorld.h"
#include "account/VeltAccountStore.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

using test::AccountWorld;

/// Seconds since 2001-01-01 UTC of a moment, as the stored list keeps it.
double storedSeconds(const QDateTime &moment)
{
    return double(moment.toMSecsSinceEpoch() - 978307200000) / 1000.0;
}

QJsonObject storedEntry(const QString &id, double lastUsedAt)
{
    return { { QStringLiteral("id"), id },
             { QStringLiteral("authToken"), QString() },
             { QStringLiteral("displayName"), QStringLiteral("Имя ") + id },
             { QStringLiteral("email"), id + QStringLiteral("@example.org") },
             { QStringLiteral("lastUsedAt"), lastUsedAt } };
}

class SavedAccounts : public ::testing::Test {
protected:
    AccountWorld world;

    void storeList(const QJsonArray &list)
    {
        world.defaults->setData(VeltAccountStore::storageKey, QJsonDocument(list).toJson(QJsonDocument::Compact));
    }
    VeltAccountStore open() { return VeltAccountStore(*world.defaults, world.secrets, world.clock); }
    static QStringList ids(const VeltAccountStore &store)
    {
        QStringList result;
        for (const SavedVeltAccount &account : store.accounts())
            result << account.id;
        return result;
    }
    QJsonArray storedList() const
    {
        return QJsonDocument::fromJson(world.defaults->data(VeltAccountStore::storageKey).value_or(QByteArray())).array();
    }
};

TEST_F(SavedAccounts, LoadSortsNewestFirstAndKeepsTheStoredOrderOfEqualTimes)
{
    storeList({ storedEntry(QStringLiteral("a"), 100.5), storedEntry(QStringLiteral("b"), 300.0),
                storedEntry(QStringLiteral("c"), 100.5), storedEntry(QStringLiteral("d"), 100.5) });
    world.secrets.secrets.insert(SecretStore::accountTokenKey(QStringLiteral("b")), QStringLiteral("tok-b"));
    const VeltAccountStore store = open();
    EXPECT_EQ(ids(store), (QStringList { QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d") }));
    EXPECT_EQ(store.account(QStringLiteral("b"))->authToken, QStringLiteral("tok-b"));
    EXPECT_EQ(store.account(QStringLiteral("a"))->authToken, QString());
    EXPECT_EQ(store.account(QStringLiteral("a"))->lastUsedAt,
              QDateTime(QDate(2001, 1, 1), QTime(0, 1, 40, 500), Qt::UTC));
}

TEST_F(SavedAccounts, AHeldStartLoadsTheListAndItsTokensOnlyOnItsRelease)
{
    storeList({ storedEntry(QStringLiteral("b"), 300.0) });
    world.secrets.secrets.insert(SecretStore::accountTokenKey(QStringLiteral("b")), QStringLiteral("tok-b"));
    test::HeldStart held;
    const VeltAccountStore store = open();
    EXPECT_TRUE(store.accounts().isEmpty());
    EXPECT_EQ(world.secrets.reads, 0) << "no keyring read before the first frame";
    DeferredStart::release();
    EXPECT_EQ(ids(store), QStringList { QStringLiteral("b") });
    EXPECT_EQ(store.account(QStringLiteral("b"))->authToken, QStringLiteral("tok-b"));
}

/// A stored value that does not read, and stays as it was.
struct UnreadableCase {
    const char *name;
    QByteArray data;
};

void PrintTo(const UnreadableCase &c, std::ostream *os)
{
    *os << c.name;
}

class UnreadableList : public SavedAccounts, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableList, LoadsAsEmptyAndLeavesTheStoredValue)
{
    world.defaults->setData(VeltAccountStore::storageKey, GetParam().data);
    const VeltAccountStore store = open();
    EXPECT_TRUE(store.accounts().isEmpty());
    EXPECT_EQ(world.defaults->data(VeltAccountStore::storageKey), GetParam().data);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableList,
    ::testing::Values(
        UnreadableCase { "one_element_without_lastUsedAt",
                         R"([{"id":"a","authToken":"","displayName":"А","email":"","lastUsedAt":1},)"
                         R"({"id":"b","authToken":"","displayName":"Б","email":""}])" },
        UnreadableCase { "lastUsedAt_as_text",
                         R"([{"id":"a","authToken":"","displayName":"А","email":"","lastUsedAt":"1"}])" },
        UnreadableCase { "id_as_number", R"([{"id":1,"authToken":"","displayName":"А","email":"","lastUsedAt":1}])" },
        UnreadableCase { "authToken_missing", R"([{"id":"a","displayName":"А","email":"","lastUsedAt":1}])" },
        UnreadableCase { "avatar_as_number",
                         R"([{"id":"a","authToken":"","displayName":"А","email":"","avatarURL":3,"lastUsedAt":1}])" },
        UnreadableCase { "not_an_array", R"({"id":"a"})" },
        UnreadableCase { "not_json", "[{" }),
    [](const ::testing::TestParamInfo<UnreadableCase> &info) { return std::string(info.param.name); });

TEST_F(SavedAccounts, NullAvatarReadsAsNone)
{
    QJsonObject entry = storedEntry(QStringLiteral("a"), 1);
    entry.insert(QStringLiteral("avatarURL"), QJsonValue::Null);
    storeList({ entry });
    const VeltAccountStore store = open();
    ASSERT_EQ(store.accounts().size(), 1);
    EXPECT_FALSE(store.accounts()[0].avatarURL);
}

TEST_F(SavedAccounts, UpsertAppendsWithTheMomentAndKeepsTheTokenOutOfTheList)
{
    VeltAccountStore store = open();
    QSignalSpy changed(&store, &VeltAccountStore::accountsChanged);
    store.upsert(QStringLiteral("7"), QStringLiteral("tok-7"), QStringLiteral("Анна"), QStringLiteral("a@example.org"),
                 QStringLiteral("https://corvath.ru/a.png"));
    ASSERT_EQ(store.accounts().size(), 1);
    const SavedVeltAccount &saved = store.accounts()[0];
    EXPECT_EQ(saved, (SavedVeltAccount { QStringLiteral("7"), QStringLiteral("tok-7"), QStringLiteral("Анна"),
                                         QStringLiteral("a@example.org"), QStringLiteral("https://corvath.ru/a.png"),
                                         world.clock.now() }));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(world.secrets.secrets.value(SecretStore::accountTokenKey(QStringLiteral("7"))), QStringLiteral("tok-7"));
    const QJsonArray list = storedList();
    ASSERT_EQ(list.size(), 1);
    const QJsonObject stored = list[0].toObject();
    EXPECT_EQ(stored.value(QStringLiteral("authToken")), QJsonValue(QString()));
    EXPECT_EQ(stored.value(QStringLiteral("lastUsedAt")).toDouble(), storedSeconds(world.clock.now()));
    EXPECT_EQ(stored.value(QStringLiteral("avatarURL")).toString(), QStringLiteral("https://corvath.ru/a.png"));

    // The next launch reads the same entry back, token included.
    world.relaunchDefaults();
    const VeltAccountStore reopened = open();
    ASSERT_EQ(reopened.accounts().size(), 1);
    EXPECT_EQ(reopened.accounts()[0], saved);
}

TEST_F(SavedAccounts, UpsertOfASavedIdRefreshesItAndMovesItToTheFront)
{
    VeltAccountStore store = open();
    store.upsert(QStringLiteral("a"), QStringLiteral("tok-a"), QStringLiteral("А"), QStringLiteral("a@x"),
                 QStringLiteral("https://x/a.png"));
    world.clock.advanceSeconds(10);
    store.upsert(QStringLiteral("b"), QStringLiteral("tok-b"), QStringLiteral("Б"), QStringLiteral("b@x"), std::nullopt);
    EXPECT_EQ(ids(store), (QStringList { QStringLiteral("b"), QStringLiteral("a") }));

    world.clock.advanceSeconds(10);
    store.upsert(QStringLiteral("a"), QStringLiteral("tok-a2"), QStringLiteral("Анна"), QStringLiteral("anna@x"),
                 std::nullopt);
    EXPECT_EQ(ids(store), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    const SavedVeltAccount a = *store.account(QStringLiteral("a"));
    EXPECT_EQ(a.authToken, QStringLiteral("tok-a2"));
    EXPECT_EQ(a.displayName, QStringLiteral("Анна"));
    EXPECT_EQ(a.email, QStringLiteral("anna@x"));
    EXPECT_FALSE(a.avatarURL) << "a nil avatar clears the stored one";
    EXPECT_EQ(a.lastUsedAt, world.clock.now());
    EXPECT_EQ(world.secrets.secrets.value(SecretStore::accountTokenKey(QStringLiteral("a"))), QStringLiteral("tok-a2"));
    EXPECT_FALSE(storedList()[0].toObject().contains(QStringLiteral("avatarURL")));
}

TEST_F(SavedAccounts, UpsertStaysBehindAnEntryWithALaterTime)
{
    storeList({ storedEntry(QStringLiteral("future"), storedSeconds(world.clock.now().addDays(1))),
                storedEntry(QStringLiteral("a"), 1) });
    VeltAccountStore store = open();
    store.upsert(QStringLiteral("a"), QStringLiteral("tok"), QStringLiteral("А"), QString(), std::nullopt);
    EXPECT_EQ(ids(store), (QStringList { QStringLiteral("future"), QStringLiteral("a") }));
}

TEST_F(SavedAccounts, RemoveDropsEveryEntryWithTheIdAndItsToken)
{
    storeList({ storedEntry(QStringLiteral("a"), 3), storedEntry(QStringLiteral("b"), 2), storedEntry(QStringLiteral("a"), 1) });
    world.secrets.secrets.insert(SecretStore::accountTokenKey(QStringLiteral("a")), QStringLiteral("tok-a"));
    VeltAccountStore store = open();
    store.remove(QStringLiteral("a"));
    EXPECT_EQ(ids(store), QStringList { QStringLiteral("b") });
    EXPECT_FALSE(world.secrets.secrets.contains(SecretStore::accountTokenKey(QStringLiteral("a"))));
    ASSERT_EQ(storedList().size(), 1);
}

TEST_F(SavedAccounts, RemovingAnUnknownIdStillRewritesTheList)
{
    const QByteArray spaced = R"([ {"id":"a","authToken":"","displayName":"А","email":"","lastUsedAt":1} ])";
    world.defaults->setData(VeltAccountStore::storageKey, spaced);
    VeltAccountStore store = open();
    QSignalSpy changed(&store, &VeltAccountStore::accountsChanged);
    store.remove(QStringLiteral("zzz"));
    EXPECT_EQ(ids(store), QStringList { QStringLiteral("a") });
    EXPECT_EQ(changed.count(), 0);
    const QByteArray rewritten = *world.defaults->data(VeltAccountStore::storageKey);
    EXPECT_NE(rewritten, spaced) << "written again, in the compact form";
    EXPECT_EQ(QJsonDocument::fromJson(rewritten), QJsonDocument::fromJson(spaced));
}

TEST_F(SavedAccounts, UnreadableListIsOverwrittenByTheNextSave)
{
    world.defaults->setData(VeltAccountStore::storageKey, "garbage");
    VeltAccountStore store = open();
    store.upsert(QStringLiteral("a"), QStringLiteral("tok"), QStringLiteral("А"), QString(), std::nullopt);
    EXPECT_EQ(storedList().size(), 1);
}

TEST_F(SavedAccounts, SetAccountsNotifiesOnlyOnADifferentList)
{
    VeltAccountStore store = open();
    store.upsert(QStringLiteral("a"), QStringLiteral("tok"), QStringLiteral("А"), QString(), std::nullopt);
    QSignalSpy changed(&store, &VeltAccountStore::accountsChanged);
    store.setAccounts(store.accounts());
    EXPECT_EQ(changed.count(), 0);
    QList<SavedVeltAccount> renamed = store.accounts();
    renamed[0].displayName = QStringLiteral("Другое");
    store.setAccounts(renamed);
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
} // namespace tarvelo
