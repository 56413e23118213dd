/*
 * Exercises Defaults, a typed key-value store kept in one JSON file, by looking at both its
 * answers and the bytes it leaves on disk. Tests typically change values through one Defaults
 * object, let the write happen by endTurn(), flush() or destruction, then open a second object on
 * the same path to see what really reached the file. Others put damaged content at the path first
 * and check what is skipped, kept or moved aside. Two cases need a process that is limited or
 * killed, so they start this test program again with an environment variable naming the settings
 * file.
 */
#include "platform/Defaults.h"

#include "support/BlockingCall.h"
#include "support/HugeFile.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <limits>
#include <sys/resource.h>
#include <unistd.h>

namespace tarvelo::test {
namespace {

// The temporary directory is new for each test and is deleted with the fixture, so files moved
// aside by one test cannot be found by another.
class DefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The "sub" folder does not exist when a test starts. Tests that go through Defaults rely on
    // it to create the folder; those that write the file with QFile make the folder first.
    [[nodiscard]] QString path() const { return dir.filePath(QStringLiteral("sub/defaults.json")); }

    QTemporaryDir dir;
};

TEST_F(DefaultsTest, EveryTypeSurvivesTheFile)
{
    // The 250 milliseconds are there so that a store keeping whole seconds would fail the
    // comparison below.
    const QDateTime moment(QDate(2025, 3, 7), QTime(10, 15, 30, 250), Qt::UTC);
    // The explicit length is needed because a plain C string would end at the leading zero byte.
    // The 11 bytes are the 10 spelled out plus the literal's own terminating zero, so the data has
    // a zero at both ends.
    const QByteArray bytes("\x00\x01{\"a\":1}\xff", 11);
    {
        // Nothing flushes this store: leaving the block destroys it, and that is what writes the
        // file the second store reads.
        Defaults d(path());
        d.setBool("b", true);
        // The largest 64-bit integer has no exact double, so it would come back changed if
        // integers passed through a floating-point number on the way.
        d.setInteger("i", std::numeric_limits<qint64>::max());
        d.setDouble("d", 9.5);
        d.setString("s", QStringLiteral("Привет, \"мир\""));
        d.setDate("t", moment);
        d.setData("data", bytes);
        d.setStringArray("texts", { "a", "б" });
        d.setIntegerArray("ints", { 1440, 0, -5 });
        ASSERT_TRUE(d.setObject("nested", QVariantMap { { "list", QVariantList { 1, "x", false } }, { "n", 2.25 } }));
    }
    const Defaults d(path());
    EXPECT_EQ(d.boolValue("b"), true);
    EXPECT_EQ(d.integerValue("i"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(d.object("d").typeId(), QMetaType::Double);
    EXPECT_EQ(d.object("d").toDouble(), 9.5);
    EXPECT_EQ(d.string("s"), QStringLiteral("Привет, \"мир\""));
    EXPECT_EQ(d.date("t"), moment);
    EXPECT_EQ(d.data("data"), bytes);
    EXPECT_EQ(d.stringArray("texts"), QStringList({ "a", "б" }));
    EXPECT_EQ(d.array("ints"), QVariantList({ qlonglong(1440), qlonglong(0), qlonglong(-5) }));
    const QVariantMap nested = d.object("nested").toMap();
    EXPECT_EQ(nested.value("n").toDouble(), 2.25);
    const QVariantList list = nested.value("list").toList();
    ASSERT_EQ(list.size(), 3);
    // The list was given a plain int; integers come back from the file as 64-bit values whatever
    // width they had when set.
    EXPECT_EQ(list[0].typeId(), QMetaType::LongLong);
    EXPECT_EQ(list[1].typeId(), QMetaType::QString);
    EXPECT_EQ(list[2].typeId(), QMetaType::Bool);
}

// The typed getters return an empty optional instead of converting: 9.5 is no integer, "YES" is no
// boolean and 3 is no text. A caller can therefore tell a wrongly typed value from a usable one.
TEST_F(DefaultsTest, TypedReadsAnswerOnlyForTheirOwnType)
{
    Defaults d(path());
    d.setDouble("hour", 9.5);
    d.setString("flag", "YES");
    d.setObject("mixed", QVariantList { "a", 1 });
    d.setInteger("number", 3);
    EXPECT_FALSE(d.integerValue("hour"));
    EXPECT_FALSE(d.boolValue("flag"));
    // One element that is not text makes the whole list unusable as a string array, while array()
    // still returns it.
    EXPECT_FALSE(d.stringArray("mixed"));
    EXPECT_TRUE(d.array("mixed"));
    EXPECT_FALSE(d.string("number"));
    EXPECT_FALSE(d.date("flag"));
    EXPECT_FALSE(d.data("flag"));
    EXPECT_FALSE(d.integerValue("absent"));
    // A type the file format cannot hold is refused at the call, and the key stays unset instead
    // of holding something that would be lost on writing.
    EXPECT_FALSE(d.setObject("point", QPoint(1, 2)));
    EXPECT_FALSE(d.contains("point"));
}

// Unlike boolValue(), boolForKey() converts what it finds. The table fixes the rules: blanks, a
// sign and zeros before a digit are passed over, so "  +0007" is true and "00" is false, and a
// missing key or a date reads as false.
TEST_F(DefaultsTest, PlatformBooleanReading)
{
    struct Case {
        QVariant stored;
        bool expected;
    };
    // The invalid QVariant in the first row stands for a key that is not set. The 0.5 row shows
    // that a double is compared with zero and not cut down to an integer first.
    const std::vector<Case> cases {
        { QVariant(), false },          { true, true },           { false, false },
        { "YES", true },                { "yes", true },          { "true", true },
        { "0", false },                 { " 1", true },           { "  +0007", true },
        { "-1", true },                 { "00", false },          { "no", false },
        { "", false },                  { "N", false },           { " ", false },
        { qlonglong(0), false },        { qlonglong(2), true },   { 0.0, false },
        { 0.5, true },                  { QDateTime::currentDateTimeUtc(), false },
    };
    Defaults d(path());
    for (const Case &c : cases) {
        // Clears the value of the row before, so that the row without a value really tests an
        // absent key.
        d.remove("k");
        if (c.stored.isValid()) {
            ASSERT_TRUE(d.setObject("k", c.stored));
        }
        EXPECT_EQ(d.boolForKey("k"), c.expected) << c.stored.toString().toStdString();
    }
}

TEST_F(DefaultsTest, WritesWaitForTheEndOfTheTurnAndAreOwnerOnly)
{
    Defaults d(path());
    d.setBool("a", true);
    d.setString("b", "x");
    // Both setters have returned and the file is still absent: changes are gathered in memory and
    // written together later.
    EXPECT_FALSE(QFile::exists(path()));
    endTurn();
    ASSERT_TRUE(QFile::exists(path()));
    // Covers the group and other rights, execute included, so that one test of the mask shows no
    // one but the owner got access.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    EXPECT_FALSE(QFileInfo(path()).permissions() & others);
    EXPECT_TRUE(QFileInfo(path()).permissions() & QFileDevice::ReadOwner);
    // Only the store file is left behind: no temporary file from the atomic replace.
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files), QStringList({ "defaults.json" }));
    EXPECT_EQ(Defaults(path()).string("b"), QStringLiteral("x"));
}

/// A value written over a stored one: whether the file has to be written again.
struct RewriteCase {
    // Also becomes the last part of the test's name through the generator below, so it has to be
    // unique in the table and made of letters, digits and underscores.
    const char *name;
    // Puts the starting value in place; its write is over before counting begins.
    std::function<void(Defaults &)> first;
    std::function<void(Defaults &)> second;
    // True when the second setter must cause exactly one more write, false when it must cause
    // none.
    bool rewrites;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RewriteCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const RewriteCase &c, std::ostream *os)
{
    *os << c.name;
}

class DefaultsRewriteTest : public DefaultsTest, public ::testing::WithParamInterface<RewriteCase> {};

TEST_P(DefaultsRewriteTest, OnlyAChangedValueRewritesTheFile)
{
    Defaults d(path());
    GetParam().first(d);
    endTurn();
    // The spy is created after the first value has been written, so it counts only the write
    // caused by the second setter.
    QSignalSpy written(&d, &Defaults::written);
    GetParam().second(d);
    endTurn();
    EXPECT_EQ(written.size(), GetParam().rewrites ? 1 : 0);
    // Either way the file holds the second value, with its type.
    const Defaults reread(path());
    EXPECT_EQ(reread.object("k"), d.object("k"));
    // QVariant equality compares numbers across types, so integer 1 equals double 1.0. Without
    // this check a store that skipped the rewrite and kept the old type would pass.
    EXPECT_EQ(reread.object("k").metaType(), d.object("k").metaType());
}

// Pairs that look equal but differ in type must be written again, because the type is part of what
// the file stores; this holds inside lists too. The two dates are one instant, 09:00 UTC being
// 12:00 in Moscow, so no write is expected for them.
INSTANTIATE_TEST_SUITE_P(
    Table, DefaultsRewriteTest,
    ::testing::Values(
        RewriteCase { "same_text", [](Defaults &d) { d.setString("k", "x"); },
                      [](Defaults &d) { d.setString("k", "x"); }, false },
        RewriteCase { "other_text", [](Defaults &d) { d.setString("k", "x"); },
                      [](Defaults &d) { d.setString("k", "y"); }, true },
        RewriteCase { "same_integer", [](Defaults &d) { d.setInteger("k", 1); },
                      [](Defaults &d) { d.setInteger("k", 1); }, false },
        RewriteCase { "integer_to_equal_double", [](Defaults &d) { d.setInteger("k", 1); },
                      [](Defaults &d) { d.setDouble("k", 1.0); }, true },
        RewriteCase { "text_to_equal_looking_bool", [](Defaults &d) { d.setString("k", "true"); },
                      [](Defaults &d) { d.setBool("k", true); }, true },
        RewriteCase { "same_date", [](Defaults &d) { d.setDate("k", QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)); },
                      [](Defaults &d) { d.setDate("k", QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone("Europe/Moscow"))); },
                      false },
        RewriteCase { "same_integer_list", [](Defaults &d) { d.setIntegerArray("k", { 1, 2 }); },
                      [](Defaults &d) { d.setIntegerArray("k", { 1, 2 }); }, false },
        RewriteCase { "integer_list_to_equal_double_list", [](Defaults &d) { d.setIntegerArray("k", { 1 }); },
                      [](Defaults &d) { d.setObject("k", QVariantList { 1.0 }); }, true },
        RewriteCase { "same_data", [](Defaults &d) { d.setData("k", QByteArrayLiteral("\x01\x02")); },
                      [](Defaults &d) { d.setData("k", QByteArrayLiteral("\x01\x02")); }, false }),
    [](const ::testing::TestParamInfo<RewriteCase> &info) { return std::string(info.param.name); });

TEST_F(DefaultsTest, RemovalAndDestructionReachTheFile)
{
    {
        Defaults d(path());
        d.setBool("keep", true);
        d.setBool("drop", true);
        // Both keys are on disk from here on, so the removal has to take "drop" out of an existing
        // file. It is written by the destructor, as no turn ends after it.
        endTurn();
        d.remove("drop");
    }
    const Defaults reread(path());
    EXPECT_EQ(reread.keys(), QStringList({ "keep" }));
}

TEST_F(DefaultsTest, UnreadableFileStartsEmpty)
{
    // The store has not run yet, so its folder must be made by hand before the file can be opened.
    QDir().mkpath(QFileInfo(path()).absolutePath());
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{ not json");
    }
    EXPECT_TRUE(Defaults(path()).keys().isEmpty());
}

// Declared ahead because the tests before its definition compare file contents too.
QByteArray contentOf(const QString &path);
// Selects the owner, group and other bits. The 0x0700 bits are left out: there Qt reports the
// rights of the current user, which would upset an exact comparison with the owner's rights.
const auto ownerGroupOther = QFileDevice::Permissions(0x7077);

/// A settings file with the given values object.
void writeValues(const QString &path, const QByteArray &values)
{
    // Writes the file directly, without Defaults, so that a test can plant values no setter would
    // produce. The values must be a complete JSON object, as they are pasted in unchanged. A
    // failed ASSERT here ends this helper only, not the calling test.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(R"({"format":1,"values":)" + values + "}");
}

TEST_F(DefaultsTest, UnknownValuesAreSkippedByReadsAndKeptByEveryWrite)
{
    // An unknown tag, a number that does not parse, a bad date; whole and as elements.
    writeValues(path(), R"({"bad":{"color":"red"},"good":{"bool":true},"list":{"array":[{"string":"a"},)"
                        R"({"color":"red"},{"int":"12x"},{"string":"b"}]},"map":{"dict":{"d":{"date":"2025-02-30"},)"
                        R"("n":{"int":"3"}}},"worse":{"int":"12x"}})");
    const QByteArray before = contentOf(path());
    {
        Defaults d(path());
        // Keys whose values cannot be read are still listed, though the typed getters return
        // nothing for them.
        EXPECT_EQ(d.keys(), QStringList({ "bad", "good", "list", "map", "worse" }));
        EXPECT_EQ(d.boolValue("good"), true);
        EXPECT_FALSE(d.integerValue("worse"));
        EXPECT_FALSE(d.string("bad"));
        EXPECT_FALSE(d.stringArray("list"));
        const QVariantList list = *d.array("list");
        // Unreadable elements keep their places in the list instead of being dropped, which is
        // what lets a caller edit the list and write it back without losing them.
        ASSERT_EQ(list.size(), 4);
        EXPECT_EQ(list[0], QVariant(QStringLiteral("a")));
        // The placeholder carries the original JSON, here the object with the unknown tag, so it
        // can be written out again as it stood.
        EXPECT_EQ(list[1].typeId(), QMetaType::QJsonValue);
        EXPECT_EQ(list[3], QVariant(QStringLiteral("b")));
        // The impossible date, 30 February, sits beside "n" in the same map and does not keep "n"
        // from being read.
        EXPECT_EQ(d.object("map").toMap().value("n"), QVariant::fromValue(qlonglong(3)));
        // "list" and "map" count as well, although only something inside them is damaged.
        for (const char *key : { "bad", "list", "map", "worse" })
            EXPECT_TRUE(d.hasUnreadable(key)) << key;
        EXPECT_FALSE(d.hasUnreadable("good"));

        // Copied aside once, as they stand; the file itself is left alone.
        const QString aside = d.unreadableCopyPath();
        static const QRegularExpression name(QStringLiteral("^defaults\\.json\\.unreadable-\\d{8}-\\d{6}$"));
        EXPECT_TRUE(name.match(QFileInfo(aside).fileName()).hasMatch()) << aside.toStdString();
        EXPECT_EQ(QFile::permissions(aside) & ownerGroupOther, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QJsonObject copied = QJsonDocument::fromJson(contentOf(aside)).object().value("values").toObject();
        // The copy holds just the keys with damage, each with its whole value; "good" is not in
        // it.
        EXPECT_EQ(copied.keys(), QStringList({ "bad", "list", "map", "worse" }));
        EXPECT_EQ(copied.value("bad"), QJsonObject({ { "color", "red" } }));
        // A second store on the same file finds the existing copy and reports its path rather than
        // making another.
        EXPECT_EQ(Defaults(path()).unreadableCopyPath(), aside);
        EXPECT_EQ(contentOf(path()), before);

        // Writing another key keeps them all; a list written back with its unknown elements
        // keeps those too.
        d.setString("new", "x");
        // Drops the readable "a" and leaves the two placeholders and "b". The final check expects
        // exactly these three in this order, the placeholders turned back into their original
        // JSON.
        QVariantList changed = list;
        changed.removeFirst();
        ASSERT_TRUE(d.setObject("list", changed));
    }
    const Defaults reread(path());
    EXPECT_EQ(reread.keys(), QStringList({ "bad", "good", "list", "map", "new", "worse" }));
    const QJsonObject values = QJsonDocument::fromJson(contentOf(path())).object().value("values").toObject();
    EXPECT_EQ(values.value("bad"), QJsonObject({ { "color", "red" } }));
    EXPECT_EQ(values.value("worse"), QJsonObject({ { "int", "12x" } }));
    EXPECT_EQ(values.value("list").toObject().value("array").toArray(),
              QJsonArray({ QJsonObject { { "color", "red" } }, QJsonObject { { "int", "12x" } }, QJsonObject { { "string", "b" } } }));
}

// Damage can also be reported from outside: "blob" is well formed for the store, and only its
// reader knows that the content is incomplete. Such values go into the same single copy as those
// the store finds itself.
TEST_F(DefaultsTest, ValuesReportedUnreadableAreCopiedOnceAcrossStarts)
{
    writeValues(path(), R"({"bad":{"color":"red"},"blob":{"data":"WzEs"},"good":{"bool":true}})");
    QString aside;
    // Each pass stands for one start of the program and builds the store from the file again.
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        Defaults d(path());
        // As a reader above finds the blob's JSON cut short, and says so twice.
        d.reportUnreadable("blob", "cut short");
        d.reportUnreadable("blob", "cut short");
        // Reporting a key that is not stored leaves no mark, as the check on "absent" shows.
        d.reportUnreadable("absent", "nothing there");
        EXPECT_TRUE(d.hasUnreadable("blob"));
        EXPECT_FALSE(d.hasUnreadable("absent"));
        if (start == 0)
            aside = d.unreadableCopyPath();
        EXPECT_EQ(d.unreadableCopyPath(), aside);
        // Sets true, false, true over the three passes, so the second and third change the
        // settings file. The copy must still be recognised as covering the same damaged values.
        d.setBool("good", start % 2 == 0);
    }
    const QJsonObject copied = QJsonDocument::fromJson(contentOf(aside)).object().value("values").toObject();
    EXPECT_EQ(copied, QJsonObject({ { "bad", QJsonObject { { "color", "red" } } }, { "blob", QJsonObject { { "data", "WzEs" } } } }));
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList({ "defaults.json.unreadable-*" }).size(), 1);
}

TEST_F(DefaultsTest, DamagedBase64CostsOnlyTheBytesOfItsCharacter)
{
    const QByteArray bytes = "[\"first\",\"second\",\"third\"]";
    QByteArray text = bytes.toBase64();
    // Character 12 opens the fourth group of four, which encodes bytes 9 to 11, and it carries the
    // upper six bits of byte 9.
    text[12] = '*';
    writeValues(path(), R"({"data":{"data":")" + text + R"("}})");
    const QByteArray before = contentOf(path());
    QByteArray expected = bytes;
    // The damaged character counts as six zero bits, and the lower two bits come from the intact
    // character after it. Byte 9 is a quote, 0x22, so 0x02 is expected. Skipping the character
    // instead would shift all the bytes behind it.
    expected[9] = char(bytes[9] & 0x03);
    {
        Defaults d(path());
        EXPECT_EQ(d.data("data"), expected);
        EXPECT_TRUE(d.hasUnreadable("data"));
        // Forces the whole file to be written while "data" is damaged, so the next checks can show
        // that the original text is written back and not the repaired bytes.
        d.setBool("other", true);
    }
    // Kept as it was written, damaged character included, until the value is written anew.
    EXPECT_TRUE(contentOf(path()).contains(R"("data":{"data":")" + text + '"'));
    EXPECT_NE(contentOf(path()), before);
    {
        Defaults d(path());
        // Setting the value replaces the damaged text and clears its mark, which the next two
        // stores confirm from the file.
        d.setData("data", bytes);
    }
    EXPECT_EQ(Defaults(path()).data("data"), bytes);
    EXPECT_FALSE(Defaults(path()).hasUnreadable("data"));
}

QByteArray contentOf(const QString &path)
{
    // A file that cannot be opened gives a marker text, so that it does not compare equal to an
    // empty file.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

/// Data far longer than any setting, as a list grown by damage or by hand stores it.
QByteArray longData()
{
    // Repeats numbered records until at least 1 MiB is reached. The result is the same on each
    // call, so separate calls can be compared.
    QByteArray bytes;
    for (int i = 0; bytes.size() < (1 << 20); ++i)
        bytes += "{\"id\":\"" + QByteArray::number(i) + "\",\"name\":\"Запись\"},";
    return bytes;
}

// A long value is not loaded with the rest: the store notes that it is in the file and fetches it
// on demand. Asking for its start, its key or its presence must not load it, and rewriting the
// file must carry it over and leave it unread.
TEST_F(DefaultsTest, LongDataStaysInTheFileUntilReadAndEveryWriteKeepsIt)
{
    const QByteArray data = longData();
    {
        Defaults d(path());
        d.setData("long", data);
        d.setData("short", "abc");
        d.setBool("b", true);
    }
    {
        const Defaults d(path());
        EXPECT_TRUE(d.keptInFile("long"));
        EXPECT_FALSE(d.keptInFile("short"));
        EXPECT_TRUE(d.contains("long"));
        EXPECT_EQ(d.keys(), QStringList({ "b", "long", "short" }));
        // Its start is read, and no more of it than the start asked.
        const std::optional<Defaults::DataStart> start = d.dataStart("long", 100);
        ASSERT_TRUE(start);
        EXPECT_FALSE(start->whole);
        // The result may be somewhat longer than asked, but has to stay close to the 100 bytes
        // requested, far below the 1 MiB stored.
        EXPECT_GE(start->bytes.size(), 100);
        EXPECT_LT(start->bytes.size(), 1000);
        EXPECT_TRUE(data.startsWith(start->bytes));
        EXPECT_TRUE(d.keptInFile("long"));
        // A short value is already in memory, so it comes back complete and is marked as whole.
        EXPECT_EQ(d.dataStart("short", 100)->bytes, "abc");
        EXPECT_TRUE(d.dataStart("short", 100)->whole);
        // Asking for the start of a value that is not data gives nothing, as with the typed
        // getters.
        EXPECT_FALSE(d.dataStart("b", 100));
    }
    {
        // A write of another key while it is unread keeps it whole, and still unread.
        Defaults d(path());
        d.setBool("b", false);
        ASSERT_TRUE(d.flush());
        EXPECT_TRUE(d.keptInFile("long"));
        // Reads through the store that has just replaced the file, so it must find the value in
        // the new file and not at its place in the old one.
        EXPECT_EQ(d.data("long"), data);
    }
    EXPECT_EQ(Defaults(path()).data("long"), data);
    {
        Defaults d(path());
        d.remove("long");
    }
    EXPECT_FALSE(Defaults(path()).contains("long"));
    EXPECT_EQ(Defaults(path()).boolValue("b"), false);
}

TEST_F(DefaultsTest, LongDataDamagedPastItsStartIsReadAsDamageWhenReadWhole)
{
    const QByteArray data = longData();
    QByteArray text = data.toBase64();
    // The damage is 100 characters before the end, far behind the part that dataStart() reads
    // below.
    text[text.size() - 100] = '*';
    writeValues(path(), R"({"long":{"data":")" + text + R"("},"b":{"bool":true}})");
    {
        Defaults d(path());
        // Damage in an unread value is not known yet; it is found when data() reads all of it. The
        // size stays the same because a bad character costs bits and not bytes.
        EXPECT_FALSE(d.hasUnreadable("long"));
        EXPECT_TRUE(data.startsWith(d.dataStart("long", 100)->bytes));
        EXPECT_EQ(d.data("long")->size(), data.size());
        EXPECT_TRUE(d.hasUnreadable("long"));
        d.setBool("b", false);
    }
    // Kept as it was, damaged character included.
    EXPECT_TRUE(contentOf(path()).contains(R"("long":{"data":")" + text + '"'));
}

// The store holds no copy of an unread long value, so once the file is cut to 100 bytes the value
// is gone. The failed read makes the key count as unset, while "b", loaded at the start, still
// answers.
TEST_F(DefaultsTest, LongDataInAFileAnotherProgramCutShortReadsAsUnset)
{
    {
        Defaults d(path());
        d.setData("long", longData());
        d.setBool("b", true);
    }
    Defaults d(path());
    ASSERT_TRUE(d.keptInFile("long"));
    QFile file(path());
    ASSERT_TRUE(file.resize(100));
    EXPECT_FALSE(d.data("long"));
    EXPECT_FALSE(d.contains("long"));
    EXPECT_EQ(d.boolValue("b"), true);
}

// Carries the settings path to the child and also switches the child test on; without it that test
// skips itself.
constexpr char shortWriteVariable[] = "TARVELO_DEFAULTS_SHORT_WRITE_FILE";

/// Writes "old value" under "kept" into the file at `path`.
void writeKept(const QString &path)
{
    // The explicit flush puts the file in place before the caller goes on and lets a failed write
    // end the helper.
    Defaults d(path);
    d.setString("kept", "old value");
    ASSERT_TRUE(d.flush());
}

/// Runs `test` of this program in a child process, `variable` naming the settings file, until it ends.
void runChild(const QString &path, const char *variable, const char *test, QProcess &child)
{
    // Starts this same executable with a filter for one test. The process object belongs to the
    // caller, who reads its output and exit status afterwards. The ASSERT ends only this function,
    // so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(variable), path);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=") + QLatin1String(test) });
    ASSERT_TRUE(child.waitForFinished(60000));
}

// Runs in the child process only: writes a value far larger than the file-size limit allows.
TEST(DefaultsShortWriteChild, Run)
{
    if (!qEnvironmentVariableIsSet(shortWriteVariable))
        GTEST_SKIP() << "only run as the child of DefaultsTest.ShortWriteKeepsTheOldFileByteIdentical";
    // Past the limit write() fails with EFBIG instead of the process being killed.
    std::signal(SIGXFSZ, SIG_IGN);
    // Both the soft and the hard limit are 2048 bytes for the whole process, and an ordinary
    // process cannot raise the hard one again. This is why the case runs in a child.
    const rlimit limit { 2048, 2048 };
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    Defaults d(qEnvironmentVariable(shortWriteVariable));
    ASSERT_EQ(d.string("kept"), QStringLiteral("old value"));
    // The text has 65536 characters against a limit of 2048 bytes, so the write must fail part
    // way, whereas the small file already there fits.
    d.setString("big", QString(64 * 1024, QLatin1Char('x')));
    // The parent sees the result of flush() only through this output; a failed flush is the
    // expected outcome and leaves the exit code at 0.
    std::printf("flush:%s\n", d.flush() ? "true" : "false");
    std::fflush(stdout);
}

TEST_F(DefaultsTest, ShortWriteKeepsTheOldFileByteIdentical)
{
    ASSERT_NO_FATAL_FAILURE(writeKept(path()));
    const QByteArray before = contentOf(path());
    QProcess child;
    ASSERT_NO_FATAL_FAILURE(runChild(path(), shortWriteVariable, "DefaultsShortWriteChild.Run", child));
    const QByteArray out = child.readAllStandardOutput();
    const QByteArray err = child.readAllStandardError();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString() << err.toStdString();
    // Shows that the child really ran the write and saw it fail. A skipped child would also exit
    // with 0 and leave the file unchanged.
    EXPECT_TRUE(out.contains("flush:false")) << out.toStdString();
    EXPECT_TRUE(err.contains("Cannot write the settings file")) << err.toStdString();
    EXPECT_EQ(contentOf(path()), before);
    // The cancelled temporary file is gone too.
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList({ "defaults.json" }));
}

constexpr char killedWriteVariable[] = "TARVELO_DEFAULTS_KILLED_WRITE_FILE";

// Runs in the child process only: killed as its new file has taken the path, the old one still
// beside it under the name the swap gave it.
TEST(DefaultsKilledWriteChild, Run)
{
    if (!qEnvironmentVariableIsSet(killedWriteVariable))
        GTEST_SKIP() << "only run as the child of DefaultsTest.WhatAKilledWriteLeftBesideTheFileGoesAtTheNextStart";
    Defaults d(qEnvironmentVariable(killedWriteVariable));
    // The third hook raises SIGKILL, which cannot be caught, so neither destructors nor clean-up
    // code run and the leftover stays on disk. The hook is static and stays set, which does no
    // harm in a process that is about to die.
    Defaults::setWriteObserversForTesting({}, {}, [] { std::raise(SIGKILL); });
    d.setString("new", "written");
    d.flush();
}

// A write killed between naming its file beside the path and the end of the swap leaves a
// settings file there under "<file>.<base36>"; the next start removes it, and nothing else: a
// file of another content, one some program holds open (a write under way), one with a second
// name, a copy of unreadable values.
TEST_F(DefaultsTest, WhatAKilledWriteLeftBesideTheFileGoesAtTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(writeKept(path()));
    QProcess child;
    ASSERT_NO_FATAL_FAILURE(runChild(path(), killedWriteVariable, "DefaultsKilledWriteChild.Run", child));
    // Qt reports death by a signal as CrashExit. A child that skipped its test or never reached
    // the hook would end normally and be caught here.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardError().toStdString();

    const QDir folder = QFileInfo(path()).absoluteDir();
    const QStringList left = folder.entryList({ QStringLiteral("defaults.json.*") }, QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1) << left.join(u' ').toStdString();
    // Real settings content for the decoys below, so that each of them differs from a true
    // leftover only in the one property it tests.
    const QByteArray settings = contentOf(folder.filePath(left.first()));
    const auto make = [&](const QString &name, const QByteArray &text) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    };
    make(QStringLiteral("defaults.json.old"), "not a settings file");
    make(QStringLiteral("defaults.json.k3x9"), settings);
    // Stays open until the test ends, so the file is in use while the next store starts and looks
    // for leftovers.
    QFile held(folder.filePath(QStringLiteral("defaults.json.k3x9")));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    make(QStringLiteral("defaults.json.7pq2"), settings);
    // The hard link lies outside the settings folder, so the file's link count is the only sign of
    // it there.
    ASSERT_EQ(::link(QFile::encodeName(folder.filePath(QStringLiteral("defaults.json.7pq2"))).constData(),
                     QFile::encodeName(dir.filePath(QStringLiteral("second name"))).constData()),
              0);
    make(QStringLiteral("defaults.json.unreadable-20260101-000000"), settings);

    const Defaults again(path());
    EXPECT_EQ(again.string("new"), QStringLiteral("written"));
    // Both values are present: the killed write had already put its complete new file at the path.
    EXPECT_EQ(again.string("kept"), QStringLiteral("old value"));
    QStringList stays = folder.entryList(QDir::Files | QDir::Hidden);
    stays.sort();
    // Everything but the true leftover remains; its name, stored in `left`, is the one missing
    // here.
    EXPECT_EQ(stays, QStringList({ "defaults.json", "defaults.json.7pq2", "defaults.json.k3x9", "defaults.json.old",
                                   "defaults.json.unreadable-20260101-000000" }));
}

TEST_F(DefaultsTest, FailedWriteIsReportedAndTheNextChangeWritesEverything)
{
    // The folder's place is taken by a file: no write can succeed until it is gone.
    QFile blocker(dir.filePath(QStringLiteral("sub")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Defaults d(path());
    QSignalSpy failed(&d, &Defaults::writeFailed);
    QSignalSpy written(&d, &Defaults::written);
    d.setString("first", "1");
    endTurn();
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(written.size(), 0);
    // The failed change is still pending, so flush() tries again, fails again and sends a second
    // signal.
    EXPECT_FALSE(d.flush());
    EXPECT_EQ(failed.size(), 2);

    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    d.setString("second", "2");
    endTurn();
    EXPECT_EQ(written.size(), 1);
    const Defaults reread(path());
    // Only "second" was set after the folder's place became free, so "first" must have been held
    // in memory through both failures.
    EXPECT_EQ(reread.string("first"), QStringLiteral("1"));
    EXPECT_EQ(reread.string("second"), QStringLiteral("2"));
}

struct UnreadableCase {
    const char *name;
    // The exact bytes put at the path, which must be found unchanged in the file moved aside.
    QByteArray content;
};

void PrintTo(const UnreadableCase &c, std::ostream *os)
{
    *os << c.name;
}

class UnreadableDefaultsTest : public DefaultsTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableDefaultsTest, IsKeptAsideWithItsBytesAndTheStoreStartsEmpty)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(GetParam().content);
        // Gives others the right to read, so the later permission check shows that the kept file
        // was narrowed to its owner and did not simply inherit its rights.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    }
    Defaults d(path());
    EXPECT_TRUE(d.keys().isEmpty());
    const QString aside = d.keptAsidePath();
    static const QRegularExpression name(QStringLiteral("^defaults\\.json\\.unreadable-\\d{8}-\\d{6}$"));
    EXPECT_TRUE(name.match(QFileInfo(aside).fileName()).hasMatch()) << aside.toStdString();
    EXPECT_EQ(QFileInfo(aside).absolutePath(), QFileInfo(path()).absolutePath());
    EXPECT_EQ(contentOf(aside), GetParam().content);
    EXPECT_EQ(QFile::permissions(aside) & ownerGroupOther, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The first write starts a new file; the copy stays.
    d.setBool("fresh", true);
    endTurn();
    EXPECT_EQ(Defaults(path()).boolValue("fresh"), true);
    EXPECT_EQ(contentOf(aside), GetParam().content);
}

// Some rows are valid JSON and still refused: format 2, the format as the text "1", no values, and
// an array at the top. The empty file is kept aside as well. The binary row gives its length, 4,
// because it begins with a zero byte.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableDefaultsTest,
    ::testing::Values(UnreadableCase { "truncated", QByteArray(R"({"format":1,"values":{"a":{"bool":tr)") },
                      UnreadableCase { "another_format", QByteArray(R"({"format":2,"values":{"a":{"bool":true}}})") },
                      UnreadableCase { "format_as_text", QByteArray(R"({"format":"1","values":{}})") },
                      UnreadableCase { "no_values", QByteArray(R"({"format":1})") },
                      UnreadableCase { "an_array", QByteArray("[1,2,3]") },
                      UnreadableCase { "empty", QByteArray() },
                      UnreadableCase { "binary", QByteArray("\x00\xff\xfe{", 4) }),
    [](const ::testing::TestParamInfo<UnreadableCase> &info) { return std::string(info.param.name); });

// Reading such a file whole aborted every start; kept aside, it is never read again, also not
// when a later start looks through the copies beside the file for damaged values.
TEST_F(DefaultsTest, AFileFarLargerThanAnySettingsIsKeptAsideUnread)
{
    ASSERT_TRUE(makeSparseFile(path(), hugeFileBytes));
    // The peak never falls during a process, so the difference taken at the end covers both
    // starts, including memory already released.
    const qint64 peakBefore = peakResidentBytes();
    QString aside;
    {
        Defaults d(path());
        EXPECT_TRUE(d.keys().isEmpty());
        aside = d.keptAsidePath();
        EXPECT_EQ(QFileInfo(aside).size(), hugeFileBytes);
        // The file was moved and not copied, which leaves the path free for the settings written
        // next.
        EXPECT_FALSE(QFileInfo::exists(path()));
    }
    // The damaged "bad" makes the next start look among the files beside it for an existing copy,
    // which brings it to the huge file under its set-aside name.
    writeValues(path(), R"({"bad":{"color":"red"},"good":{"bool":true}})");
    const Defaults later(path());
    EXPECT_EQ(later.boolValue("good"), true);
    EXPECT_FALSE(later.unreadableCopyPath().isEmpty());
    EXPECT_NE(later.unreadableCopyPath(), aside);
    EXPECT_EQ(QFileInfo(aside).size(), hugeFileBytes);
    // The allowance is 64 MiB, 67108864 bytes; loading the huge file at either start would go
    // beyond it.
    EXPECT_LT(peakResidentBytes() - peakBefore, qint64(64) << 20);
}

// Something other than a file where the settings belong: it is never opened (a fifo would
// hold every start for good), it is moved aside as a damaged file is, and the first write
// starts a new file.
TEST_F(DefaultsTest, SomethingOtherThanAFileIsKeptAsideUnopened)
{
    struct Case {
        const char *name;
        std::function<bool(const QString &path)> make;
    };
    const Case cases[] = {
        { "fifo", [](const QString &p) { return makeFifo(p); } },
        { "folder", [](const QString &p) { return QDir().mkpath(p); } },
        { "link_to_a_fifo",
          [](const QString &p) { return makeFifo(p + QStringLiteral(".fifo")) && QFile::link(p + QStringLiteral(".fifo"), p); } },
        { "link_to_nothing", [](const QString &p) { return QDir().mkpath(QFileInfo(p).absolutePath()) && QFile::link(p + QStringLiteral(".gone"), p); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A directory for each case keeps what one row moved aside away from the next.
        QTemporaryDir own;
        const QString file = own.filePath(QStringLiteral("defaults.json"));
        ASSERT_TRUE(c.make(file));
        // A fifo opened the usual way would hold the test for good: it fails instead.
        const std::optional<QString> aside = returnsWithin([file] {
            Defaults d(file);
            EXPECT_TRUE(d.keys().isEmpty());
            // exists() follows links and is false for one that leads nowhere, so a link still
            // lying at the path has to be looked for separately.
            EXPECT_FALSE(QFileInfo::exists(file) || QFileInfo(file).isSymLink());
            d.setBool("fresh", true);
            EXPECT_TRUE(d.flush());
            return d.keptAsidePath();
        });
        // An empty optional means that the work did not finish in time, as when opening a fifo
        // blocks.
        ASSERT_TRUE(aside);
        ASSERT_FALSE(aside->isEmpty());
        EXPECT_TRUE(QFileInfo(*aside).isSymLink() || QFileInfo::exists(*aside));
        EXPECT_EQ(Defaults(file).boolValue("fresh"), true);
        // After the flush the path holds an ordinary settings file, so later starts have nothing
        // to move aside.
        EXPECT_TRUE(Defaults(file).keptAsidePath().isEmpty());
    }
}

// Names of files set aside carry the time to the second, and two rounds of this loop normally fall
// within one second. The second file must then get another name and not replace the first.
TEST_F(DefaultsTest, TwoUnreadableFilesInOneSecondAreBothKept)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QStringList kept;
    for (const char *content : { "first broken", "second broken" }) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        // The temporary store moves the broken file away as it is built, which frees the path for
        // the next round.
        kept << Defaults(path()).keptAsidePath();
    }
    ASSERT_EQ(kept.size(), 2);
    EXPECT_NE(kept[0], kept[1]);
    EXPECT_EQ(contentOf(kept[0]), QByteArray("first broken"));
    EXPECT_EQ(contentOf(kept[1]), QByteArray("second broken"));
}

} // namespace
} // namespace tarvelo::test
