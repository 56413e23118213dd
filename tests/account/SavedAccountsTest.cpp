/*
 * Checks the saved account list, whose entries lie as JSON under one settings key while the tokens
 * lie apart in the secret store. Tests usually seed the raw setting first and then open a store,
 * because a store reads its list when it opens. They change the list through the store and compare
 * both its view and the stored bytes. The damage tests go one level lower: they flush the settings
 * to disk, alter the file, relaunch the settings over it, and follow the damaged entry through
 * later writes. A shared test world supplies settings, secrets and a clock moved by hand.
 */
#include "account/AccountWorld.h"
#include "account/VeltAccountStore.h"
#include "model/settings/SettingsJson.h"
#include "model/settings/SettingsTestSupport.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace tarvelo {
namespace {

using test::AccountWorld;

/// Seconds since 2001-01-01 UTC of a moment, as the stored list keeps it.
double storedSeconds(const QDateTime &moment)
{
    // The constant is 2001-01-01 UTC in Unix milliseconds. Dividing by 1000.0 keeps the fraction,
    // so a moment 100,500 ms after that date gives 100.5.
    return double(moment.toMSecsSinceEpoch() - 978307200000) / 1000.0;
}

// The token is stored as empty text, but its key must be present or the entry does not read. The
// display name of "b" is also the text the damage helpers search for, so a change to its form here
// must be made in accountMarker too.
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

    // Writes the setting directly, past any store. Call it before open(), or the store will not
    // have the list from its start.
    void storeList(const QJsonArray &list)
    {
        world.defaults->setData(VeltAccountStore::storageKey, QJsonDocument(list).toJson(QJsonDocument::Compact));
    }
    // Builds a new store over the world's current settings, so calling it after relaunchDefaults()
    // plays the next launch of the app. The store is constructed straight in the caller's
    // variable, with no copy or move.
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
        // Reads the raw setting, not a store's view of it. A missing value or one that is not an
        // array comes out as an empty array, so the size checks in the tests catch both.
        return QJsonDocument::fromJson(world.defaults->data(VeltAccountStore::storageKey).value_or(QByteArray())).array();
    }
};

TEST_F(SavedAccounts, LoadSortsNewestFirstAndKeepsTheStoredOrderOfEqualTimes)
{
    // Three entries share 100.5, so a sort that is not stable could shuffle them. "b" moves to the
    // front for its 300, and a, c, d keep their stored order.
    storeList({ storedEntry(QStringLiteral("a"), 100.5), storedEntry(QStringLiteral("b"), 300.0),
                storedEntry(QStringLiteral("c"), 100.5), storedEntry(QStringLiteral("d"), 100.5) });
    world.secrets.secrets.insert(SecretStore::accountTokenKey(QStringLiteral("b")), QStringLiteral("tok-b"));
    const VeltAccountStore store = open();
    EXPECT_EQ(ids(store), (QStringList { QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d") }));
    EXPECT_EQ(store.account(QStringLiteral("b"))->authToken, QStringLiteral("tok-b"));
    // No secret was stored for "a", and the account still loads, with an empty token.
    EXPECT_EQ(store.account(QStringLiteral("a"))->authToken, QString());
    // 100.5 seconds after midnight is 00:01:40.500, which shows that the half second survives
    // loading.
    EXPECT_EQ(store.account(QStringLiteral("a"))->lastUsedAt,
              QDateTime(QDate(2001, 1, 1), QTime(0, 1, 40, 500), Qt::UTC));
}

TEST_F(SavedAccounts, AHeldStartLoadsTheListAndItsTokensOnlyOnItsRelease)
{
    storeList({ storedEntry(QStringLiteral("b"), 300.0) });
    world.secrets.secrets.insert(SecretStore::accountTokenKey(QStringLiteral("b")), QStringLiteral("tok-b"));
    // Must exist before open(): a store made during the hold puts its load off until release().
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

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class UnreadableList : public SavedAccounts, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableList, LoadsNothingOfItAndLeavesTheStoredValue)
{
    world.defaults->setData(VeltAccountStore::storageKey, GetParam().data);
    const VeltAccountStore store = open();
    EXPECT_TRUE(store.accounts().isEmpty());
    // Compares the bytes, so even an equivalent rewrite of the value would fail.
    EXPECT_EQ(world.defaults->data(VeltAccountStore::storageKey), GetParam().data);
}

// A wrong type or a missing required key makes an entry unreadable. "authToken" must be there
// although its stored text is empty, while "avatarURL" may be absent but must not be a number.
INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableList,
    ::testing::Values(
        UnreadableCase { "element_without_lastUsedAt",
                         R"([{"id":"b","authToken":"","displayName":"Б","email":""}])" },
        UnreadableCase { "lastUsedAt_as_text",
                         R"([{"id":"a","authToken":"","displayName":"А","email":"","lastUsedAt":"1"}])" },
        UnreadableCase { "id_as_number", R"([{"id":1,"authToken":"","displayName":"А","email":"","lastUsedAt":1}])" },
        UnreadableCase { "authToken_missing", R"([{"id":"a","displayName":"А","email":"","lastUsedAt":1}])" },
        UnreadableCase { "avatar_as_number",
                         R"([{"id":"a","authToken":"","displayName":"А","email":"","avatarURL":3,"lastUsedAt":1}])" },
        UnreadableCase { "not_an_array", R"({"id":"a"})" },
        UnreadableCase { "not_json", "[{" }),
    [](const ::testing::TestParamInfo<UnreadableCase> &info) { return std::string(info.param.name); });

/// A settings file whose saved list holds "a", "b" and "c" with "b" damaged in the file.
struct DamagedAccount {
    const char *name;
    /// Changes the file's stored value of the list.
    std::function<void(QJsonObject &stored)> damage;
    /// Nothing of the list can be read, not only "b".
    bool wholeLost = false;
};

void PrintTo(const DamagedAccount &c, std::ostream *os)
{
    *os << c.name;
}

// These are UTF-8 bytes as the compact writer puts them, with no space after the colon. The search
// for them works on such output alone.
const QByteArray accountMarker = QStringLiteral(R"("displayName":"Имя b")").toUtf8();

/// The stored value with the marker in "b"'s JSON replaced.
std::function<void(QJsonObject &)> inAccountB(const QByteArray &damaged)
{
    // Captures the replacement by value, because the returned function outlives the argument it
    // was made from.
    return [damaged](QJsonObject &stored) {
        QByteArray json = QByteArray::fromBase64(stored.value(QStringLiteral("data")).toString().toLatin1());
        // A failed assertion leaves this lambda but not the test that called it. The stored value
        // is then unchanged, and the test stops at its own check that the damage altered
        // something.
        ASSERT_EQ(json.count(accountMarker), 1);
        json.replace(accountMarker, damaged);
        stored = { { QStringLiteral("data"), QString::fromLatin1(json.toBase64()) } };
    };
}

/// One base64 character inside "b"'s name turned into one no decoder knows.
void damageBase64(QJsonObject &stored)
{
    QString text = stored.value(QStringLiteral("data")).toString();
    const QByteArray json = QByteArray::fromBase64(text.toLatin1());
    // Finds the first byte of the name itself. In the marker the colon is at index 13, so the name
    // starts 15 bytes after the marker does.
    const qsizetype name = json.indexOf(accountMarker) + accountMarker.indexOf(":\"") + 2;
    // Every 3 bytes become 4 base64 characters. Rounding up picks the first group that starts
    // inside the name: for a name at byte 100, 102 / 3 * 4 gives character 136, which covers bytes
    // 102 to 104. The name is 8 bytes long, so that group lies within it wherever it starts.
    text[(name + 2) / 3 * 4] = u'*';
    stored = { { QStringLiteral("data"), text } };
}

// The rows spoil "b" at different depths: a value of the wrong type, a byte that UTF-8 does not
// allow, a number too large for a double, and a character outside the base64 alphabet. The last
// row wraps the whole value under another tag, so no account can be reached.
const DamagedAccount damagedAccounts[] = {
    { "avatar_of_an_unknown_kind", inAccountB(QStringLiteral(R"("avatarURL":{"gif":"b.gif"},"displayName":"Имя b")").toUtf8()) },
    { "number_where_a_text_is", inAccountB(R"("displayName":5)") },
    { "bad_byte", inAccountB(QStringLiteral(R"("displayName":"Им)").toUtf8() + "\xff" + QStringLiteral("я b\"").toUtf8()) },
    { "refused_number", inAccountB(QStringLiteral(R"("displayName":"Имя b","rank":1e999)").toUtf8()) },
    { "damaged_base64", damageBase64 },
    { "unknown_tag_of_the_whole", [](QJsonObject &stored) { stored = { { QStringLiteral("blob"), stored } }; }, true },
};

class DamagedAccountList : public SavedAccounts, public ::testing::WithParamInterface<DamagedAccount> {
protected:
    const QString key = VeltAccountStore::storageKey;

    [[nodiscard]] QString filePath() const { return world.dir.filePath(QStringLiteral("defaults.json")); }
    [[nodiscard]] static QByteArray contents(const QString &path)
    {
        // A file that does not open is reported as a failure but does not end the test; the caller
        // then gets empty bytes.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }
    /// The values of a settings file.
    [[nodiscard]] static QJsonObject valuesOf(const QString &path)
    {
        return QJsonDocument::fromJson(contents(path)).object().value(QStringLiteral("values")).toObject();
    }
    /// The stored accounts no reader takes: element bytes that do not parse, or compact JSON.
    [[nodiscard]] static QList<QByteArray> unreadParts(const std::optional<QByteArray> &data)
    {
        // An element whose bytes do not parse is kept as those bytes. One that parses but is
        // refused as an account is kept as compact JSON, wrapped in an array because a JSON
        // document needs an array or object at its top. A value that cannot be split as an array
        // gives no parts.
        QList<QByteArray> parts;
        for (const settingsjson::StoredElement &element :
             settingsjson::splitArray(data).value_or(QList<settingsjson::StoredElement>())) {
            if (!element.value)
                parts << element.bytes;
            else if (!SavedVeltAccount::fromStoredJson(*element.value))
                parts << QJsonDocument(QJsonArray { *element.value }).toJson(QJsonDocument::Compact);
        }
        return parts;
    }
    /// No file nor log line holds a token, in the open or inside a stored list's bytes.
    void expectNoToken(const QStringList &files)
    {
        for (const QString &path : files) {
            const QByteArray bytes = contents(path);
            EXPECT_FALSE(bytes.contains("SECRET")) << path.toStdString();
            // Base64 would hide a token from the plain search above, so the list's bytes are
            // decoded and searched again. The "blob" lookup reaches the list in the row that wraps
            // the whole value. A missing member decodes to nothing and passes.
            const QJsonObject stored = valuesOf(path).value(key).toObject();
            const QJsonObject blob = stored.value(QStringLiteral("blob")).toObject();
            for (const QJsonValue &data : { stored.value(QStringLiteral("data")), blob.value(QStringLiteral("data")) })
                EXPECT_FALSE(QByteArray::fromBase64(data.toString().toLatin1()).contains("SECRET")) << path.toStdString();
        }
        EXPECT_EQ(test::SettingsWarnings::naming(QStringLiteral("SECRET")), QStringList());
    }
};

TEST_P(DamagedAccountList, ReadableAccountsAreUsedAndTheDamagedOneOutlivesEveryWrite)
{
    const DamagedAccount &c = GetParam();
    const test::SettingsWarnings logged;
    for (const char *id : { "a", "b", "c" })
        world.secrets.secrets.insert(SecretStore::accountTokenKey(QString::fromLatin1(id)),
                                     QStringLiteral("SECRET-") + QString::fromLatin1(id));
    // "b" stands in the middle, so the test shows that readable entries on both sides of the
    // damage are still found.
    storeList({ storedEntry(QStringLiteral("a"), 300), storedEntry(QStringLiteral("b"), 200),
                storedEntry(QStringLiteral("c"), 100) });
    // The settings must reach the disk before the file is read and altered below.
    ASSERT_TRUE(world.defaults->flush());
    QJsonObject values = valuesOf(filePath());
    QJsonObject stored = values.value(key).toObject();
    c.damage(stored);
    // Guards against a row that damages nothing, which would let the rest of the test pass without
    // proving anything.
    ASSERT_NE(QJsonValue(stored), values.value(key));
    values.insert(key, stored);
    {
        // The inner scope closes the file, and so writes out its buffer, before the settings are
        // loaded from it again.
        QFile file(filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(QJsonObject { { "format", 1 }, { "values", values } }).toJson(QJsonDocument::Compact));
    }
    world.relaunchDefaults();
    // Taken before a store opens, this is the reference for the later checks that the damaged part
    // comes through each write unchanged.
    const QList<QByteArray> damagedParts = unreadParts(world.defaults->data(key));

    // The start reads what it can, reports the rest once, and writes nothing.
    VeltAccountStore store = open();
    if (c.wholeLost) {
        EXPECT_TRUE(store.accounts().isEmpty());
    } else {
        ASSERT_EQ(ids(store), (QStringList { QStringLiteral("a"), QStringLiteral("c") }));
        EXPECT_EQ(store.account(QStringLiteral("c"))->authToken, QStringLiteral("SECRET-c"));
        EXPECT_FALSE(damagedParts.isEmpty());
    }
    EXPECT_TRUE(world.defaults->hasUnreadable(key));
    const QString aside = world.defaults->unreadableCopyPath();
    ASSERT_FALSE(aside.isEmpty());
    // The copy set aside holds this one key, with the value exactly as it stood in the damaged
    // file.
    EXPECT_EQ(valuesOf(aside), QJsonObject({ { key, stored } }));
    ASSERT_TRUE(world.defaults->flush());
    // After a flush the main file still has the damaged value, so opening the store left no change
    // waiting to be written.
    EXPECT_EQ(valuesOf(filePath()).value(key), QJsonValue(stored));
    // With nothing readable in the list there are no accounts to follow through later writes, so
    // this row ends after the token check.
    if (c.wholeLost) {
        expectNoToken({ filePath(), aside });
        return;
    }

    // The user's own changes go first; the damaged account stays after them.
    world.clock.advanceSeconds(10);
    store.upsert(QStringLiteral("d"), QStringLiteral("SECRET-d"), QStringLiteral("Дмитрий"), QString(), std::nullopt);
    ASSERT_TRUE(world.defaults->flush());
    EXPECT_EQ(unreadParts(world.defaults->data(key)), damagedParts);
    // Loads the rewritten file afresh, so the order and the new token below come from what was
    // saved and not from the first store's memory.
    world.relaunchDefaults();
    VeltAccountStore reopened = open();
    ASSERT_EQ(ids(reopened), (QStringList { QStringLiteral("d"), QStringLiteral("a"), QStringLiteral("c") }));
    EXPECT_EQ(reopened.account(QStringLiteral("d"))->authToken, QStringLiteral("SECRET-d"));
    EXPECT_TRUE(world.defaults->hasUnreadable(key));
    // A second write, this time a removal from a list read back from disk. It must drop "a" and
    // still carry the damaged part along.
    reopened.remove(QStringLiteral("a"));
    ASSERT_TRUE(world.defaults->flush());
    EXPECT_EQ(ids(reopened), (QStringList { QStringLiteral("d"), QStringLiteral("c") }));
    EXPECT_EQ(unreadParts(world.defaults->data(key)), damagedParts);
    EXPECT_FALSE(test::SettingsWarnings::naming(key).isEmpty()) << "the damage is logged";
    // The relaunch may have set aside a copy under another path, so the earlier copy and the
    // current one are both searched.
    expectNoToken({ filePath(), aside, world.defaults->unreadableCopyPath() });
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedAccountList, ::testing::ValuesIn(damagedAccounts),
                         [](const ::testing::TestParamInfo<DamagedAccount> &info) { return std::string(info.param.name); });

TEST_F(SavedAccounts, NullAvatarReadsAsNone)
{
    QJsonObject entry = storedEntry(QStringLiteral("a"), 1);
    // Null counts as no avatar and the entry loads, whereas a number in the same place makes it
    // unreadable.
    entry.insert(QStringLiteral("avatarURL"), QJsonValue::Null);
    storeList({ entry });
    const VeltAccountStore store = open();
    ASSERT_EQ(store.accounts().size(), 1);
    EXPECT_FALSE(store.accounts()[0].avatarURL);
}

TEST_F(SavedAccounts, UpsertAppendsWithTheMomentAndKeepsTheTokenOutOfTheList)
{
    VeltAccountStore store = open();
    // Attached after the store has opened, so the single signal expected below belongs to the
    // upsert.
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
    // An exact comparison of doubles works here because the expected value goes through the same
    // millisecond arithmetic.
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
    // The clock moves by hand, so without this step both accounts would get the same time and
    // their order would not show which was used last.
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
    // The key is left out altogether, not written as null. Index 0 is "a", which the second upsert
    // moved to the front.
    EXPECT_FALSE(storedList()[0].toObject().contains(QStringLiteral("avatarURL")));
}

TEST_F(SavedAccounts, UpsertStaysBehindAnEntryWithALaterTime)
{
    // "future" is a day ahead of the clock. The upsert lifts "a" from 1 to the present moment,
    // which is still earlier, so the position follows the time and not the fact of being saved
    // last.
    storeList({ storedEntry(QStringLiteral("future"), storedSeconds(world.clock.now().addDays(1))),
                storedEntry(QStringLiteral("a"), 1) });
    VeltAccountStore store = open();
    store.upsert(QStringLiteral("a"), QStringLiteral("tok"), QStringLiteral("А"), QString(), std::nullopt);
    EXPECT_EQ(ids(store), (QStringList { QStringLiteral("future"), QStringLiteral("a") }));
}

TEST_F(SavedAccounts, RemoveDropsEveryEntryWithTheIdAndItsToken)
{
    // Loading keeps both entries named "a", and one remove() must take out the first and the last,
    // leaving "b".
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
    // The spaces inside the brackets are there on purpose: the compact writer would not produce
    // them, so a rewrite shows in the bytes even though the content is the same.
    const QByteArray spaced = R"([ {"id":"a","authToken":"","displayName":"А","email":"","lastUsedAt":1} ])";
    world.defaults->setData(VeltAccountStore::storageKey, spaced);
    VeltAccountStore store = open();
    QSignalSpy changed(&store, &VeltAccountStore::accountsChanged);
    store.remove(QStringLiteral("zzz"));
    EXPECT_EQ(ids(store), QStringList { QStringLiteral("a") });
    // The accounts did not change, so no signal is sent although the setting was written.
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
    // The stored value now parses as an array of one entry, so nothing of the old text is left
    // around it. A list with single damaged entries is treated differently: those are carried over
    // into the new value.
    EXPECT_EQ(storedList().size(), 1);
}

TEST_F(SavedAccounts, SetAccountsNotifiesOnlyOnADifferentList)
{
    VeltAccountStore store = open();
    store.upsert(QStringLiteral("a"), QStringLiteral("tok"), QStringLiteral("А"), QString(), std::nullopt);
    // The spy starts after the upsert, whose own signal would otherwise be counted.
    QSignalSpy changed(&store, &VeltAccountStore::accountsChanged);
    store.setAccounts(store.accounts());
    EXPECT_EQ(changed.count(), 0);
    QList<SavedVeltAccount> renamed = store.accounts();
    // The id stays the same and just the name differs, so the comparison behind the signal looks
    // at more than ids.
    renamed[0].displayName = QStringLiteral("Другое");
    store.setAccounts(renamed);
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
} // namespace tarvelo
