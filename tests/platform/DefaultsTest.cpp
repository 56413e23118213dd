#include "platform/Defaults.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace tarvelo::test {
namespace {

class DefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    [[nodiscard]] QString path() const { return dir.filePath(QStringLiteral("sub/defaults.json")); }

    QTemporaryDir dir;
};

TEST_F(DefaultsTest, EveryTypeSurvivesTheFile)
{
    const QDateTime moment(QDate(2025, 3, 7), QTime(10, 15, 30, 250), Qt::UTC);
    const QByteArray bytes("\x00\x01{\"a\":1}\xff", 11);
    {
        Defaults d(path());
        d.setBool("b", true);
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
    EXPECT_EQ(list[0].typeId(), QMetaType::LongLong);
    EXPECT_EQ(list[1].typeId(), QMetaType::QString);
    EXPECT_EQ(list[2].typeId(), QMetaType::Bool);
}

TEST_F(DefaultsTest, TypedReadsAnswerOnlyForTheirOwnType)
{
    Defaults d(path());
    d.setDouble("hour", 9.5);
    d.setString("flag", "YES");
    d.setObject("mixed", QVariantList { "a", 1 });
    d.setInteger("number", 3);
    EXPECT_FALSE(d.integerValue("hour"));
    EXPECT_FALSE(d.boolValue("flag"));
    EXPECT_FALSE(d.stringArray("mixed"));
    EXPECT_TRUE(d.array("mixed"));
    EXPECT_FALSE(d.string("number"));
    EXPECT_FALSE(d.date("flag"));
    EXPECT_FALSE(d.data("flag"));
    EXPECT_FALSE(d.integerValue("absent"));
    EXPECT_FALSE(d.setObject("point", QPoint(1, 2)));
    EXPECT_FALSE(d.contains("point"));
}

TEST_F(DefaultsTest, PlatformBooleanReading)
{
    struct Case {
        QVariant stored;
        bool expected;
    };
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
    EXPECT_FALSE(QFile::exists(path()));
    endTurn();
    ASSERT_TRUE(QFile::exists(path()));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    EXPECT_FALSE(QFileInfo(path()).permissions() & others);
    EXPECT_TRUE(QFileInfo(path()).permissions() & QFileDevice::ReadOwner);
    // Only the store file is left behind: no temporary file from the atomic replace.
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files), QStringList({ "defaults.json" }));
    EXPECT_EQ(Defaults(path()).string("b"), QStringLiteral("x"));
}

TEST_F(DefaultsTest, RemovalAndDestructionReachTheFile)
{
    {
        Defaults d(path());
        d.setBool("keep", true);
        d.setBool("drop", true);
        endTurn();
        d.remove("drop");
    }
    const Defaults reread(path());
    EXPECT_EQ(reread.keys(), QStringList({ "keep" }));
}

TEST_F(DefaultsTest, UnreadableFileStartsEmptyAndUnknownValuesAreSkipped)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{ not json");
    }
    EXPECT_TRUE(Defaults(path()).keys().isEmpty());
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(R"({"format":1,"values":{"good":{"bool":true},"bad":{"color":"red"},"worse":{"int":"12x"}}})");
    }
    EXPECT_EQ(Defaults(path()).keys(), QStringList({ "good" }));
}

} // namespace
} // namespace tarvelo::test
