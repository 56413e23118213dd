#include "account/SyncSnapshotText.h"

#include <QBuffer>
#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tarvelo {
namespace {

/// A text looked into and what the walk says of it: each member as "key=value text" and each
/// element of an array member as "key[]=element text", in the order they stand.
struct WalkCase {
    const char *name;
    QByteArray json;
    bool read;
    QStringList members;
    QStringList elements;
};

void PrintTo(const WalkCase &c, std::ostream *os)
{
    // The name alone: the texts hold line breaks and NUL bytes, which no test listing may.
    *os << c.name;
}

class Walks : public ::testing::TestWithParam<WalkCase> {};

TEST_P(Walks, GiveEachMemberAndElementAsItsTextOrRefuse)
{
    const WalkCase &c = GetParam();
    QStringList members;
    QStringList elements;
    const bool read = SyncSnapshotText::walk(
        c.json,
        [&](QByteArrayView key, QByteArrayView text) {
            // Each value is a view into the text itself, never a copy.
            EXPECT_TRUE(text.data() >= c.json.constData() && text.data() + text.size() <= c.json.constData() + c.json.size());
            members << QString::fromUtf8(key) + u'=' + QString::fromUtf8(text);
        },
        [&](QByteArrayView key, QByteArrayView text) { elements << QString::fromUtf8(key) + QStringLiteral("[]=") + QString::fromUtf8(text); });
    EXPECT_EQ(read, c.read);
    // What was visited before a fault is the caller's to drop.
    if (c.read) {
        EXPECT_EQ(members, c.members);
        EXPECT_EQ(elements, c.elements);
    }

    // Read from a device, a piece at a time, the elements and the verdict are the same.
    QByteArray bytes = c.json;
    QBuffer device(&bytes);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    QStringList fromDevice;
    EXPECT_EQ(SyncSnapshotText::walkElements(device,
                                             [&](QByteArrayView key, QByteArrayView text) {
                                                 fromDevice << QString::fromUtf8(key) + QStringLiteral("[]=")
                                                         + QString::fromUtf8(text);
                                             }),
              c.read);
    if (c.read) {
        EXPECT_EQ(fromDevice, c.elements);
    }
}

/// A device that gives its bytes in short reads and fails after `failAt` of them, if set.
class TrickleDevice : public QIODevice {
public:
    TrickleDevice(QByteArray bytes, qint64 failAt = -1) : m_bytes(std::move(bytes)), m_failAt(failAt)
    {
        open(QIODevice::ReadOnly);
    }
    [[nodiscard]] bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 most) override
    {
        if (m_failAt >= 0 && m_at >= m_failAt)
            return -1;
        const qint64 n = std::min<qint64>({ most, 7919, qint64(m_bytes.size()) - m_at });
        std::memcpy(data, m_bytes.constData() + m_at, std::size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_failAt;
    qint64 m_at = 0;
};

// Elements read from a device come whole whatever pieces the bytes arrive in, those of a text
// several pieces long too; a device that fails part way says the text did not read.
TEST(DeviceWalks, ElementsComeWholeAcrossThePiecesTheyArriveIn)
{
    QByteArray json = R"({"exportedAt":1,"shopping":[)";
    QStringList expected;
    for (int i = 0; i < 60000; ++i) {
        const QByteArray element = R"({"name":"товар )" + QByteArray::number(i) + R"(","n":)" + QByteArray::number(i) + "}";
        json += (i ? ", " : "") + element;
        expected << QStringLiteral("shopping[]=") + QString::fromUtf8(element);
    }
    json += R"(],"notes":[{"t":"x"}]} )";
    expected << QStringLiteral("notes[]={\"t\":\"x\"}");
    ASSERT_GT(json.size(), 2 << 20);

    for (const qint64 failAt : { qint64(-1), qint64(json.size() / 2), qint64(json.size() - 1) }) {
        SCOPED_TRACE(failAt);
        TrickleDevice device(json, failAt);
        QStringList elements;
        const bool read = SyncSnapshotText::walkElements(device, [&](QByteArrayView key, QByteArrayView text) {
            elements << QString::fromUtf8(key) + QStringLiteral("[]=") + QString::fromUtf8(text);
        });
        EXPECT_EQ(read, failAt < 0);
        if (read) {
            EXPECT_EQ(elements, expected);
        }
    }
}

const QByteArray tooDeep = QByteArray(600, '[') + QByteArray(600, ']');

INSTANTIATE_TEST_SUITE_P(
    Table, Walks,
    ::testing::Values(
        WalkCase { "members_of_every_kind",
                   R"({"a":1,"b":"x,y","c":null,"d":true,"e":{"f":[1,2]},"g":-1.5e3})",
                   true,
                   { "a=1", "b=\"x,y\"", "c=null", "d=true", "e={\"f\":[1,2]}", "g=-1.5e3" },
                   {} },
        WalkCase { "array_elements_of_a_member",
                   R"({"list":[{"n":"a"},{"n":"b"}],"empty":[],"nums":[1, 2 ,3]})",
                   true,
                   { "list=[{\"n\":\"a\"},{\"n\":\"b\"}]", "empty=[]", "nums=[1, 2 ,3]" },
                   { "list[]={\"n\":\"a\"}", "list[]={\"n\":\"b\"}", "nums[]=1", "nums[]=2", "nums[]=3" } },
        WalkCase { "blanks_around_everything", " \n{ \"a\" :\t1 , \"b\" : [ 2 ] }\r\n ", true, { "a=1", "b=[ 2 ]" },
                   { "b[]=2" } },
        WalkCase { "an_object_member_has_no_elements_and_hides_none",
                   R"({"o":{"x":1,"y":[2]},"list":[{"z":{"w":3}}],"p":{}})",
                   true,
                   { "o={\"x\":1,\"y\":[2]}", "list=[{\"z\":{\"w\":3}}]", "p={}" },
                   { "list[]={\"z\":{\"w\":3}}" } },
        WalkCase { "a_key_that_comes_again_is_given_each_time", R"({"k":1,"k":2})", true, { "k=1", "k=2" }, {} },
        WalkCase { "escaped_key_given_unescaped", R"({"a\"b":1})", true, { "a\"b=1" }, {} },
        WalkCase { "empty_object", "{}", true, {}, {} },
        WalkCase { "an_array_is_no_object", "[{}]", false, {}, {} },
        WalkCase { "a_string_is_no_object", R"("x")", false, {}, {} },
        WalkCase { "nothing", "", false, {}, {} },
        WalkCase { "cut_short", R"({"a":[1,2)", false, {}, {} },
        WalkCase { "something_after_the_object", R"({"a":1} x)", false, {}, {} },
        WalkCase { "a_second_object", R"({"a":1}{"b":2})", false, {}, {} },
        WalkCase { "a_nul_inside", QByteArray("{\"a\":\"x\0y\"}", 11), false, {}, {} },
        WalkCase { "a_nul_after", QByteArray("{\"a\":1}\0", 8), false, {}, {} },
        WalkCase { "bytes_that_are_no_utf8", "{\"a\":\"\xff\xfe\"}", false, {}, {} },
        WalkCase { "deeper_than_any_snapshot", "{\"a\":" + tooDeep + "}", false, {}, {} }),
    [](const ::testing::TestParamInfo<WalkCase> &info) { return std::string(info.param.name); });

/// A part cut out of a text: where it stands, and whether it keeps the text's memory (cut in
/// place) or was copied so the rest could go.
struct CutCase {
    const char *name;
    qsizetype textSize;
    qsizetype at;
    qsizetype size;
    bool inPlace;
};

void PrintTo(const CutCase &c, std::ostream *os)
{
    *os << c.name;
}

class Cuts : public ::testing::TestWithParam<CutCase> {};

TEST_P(Cuts, KeepTheTextsMemoryOnlyForMostOfIt)
{
    const CutCase &c = GetParam();
    QByteArray text(c.textSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = char('a' + i % 26);
    const QByteArray expected = text.mid(c.at, c.size);
    const auto begin = reinterpret_cast<std::uintptr_t>(text.constData());
    const auto end = begin + std::uintptr_t(text.size());

    const QByteArray part = SyncSnapshotText::cutOut(std::move(text), c.at, c.size);
    EXPECT_EQ(part, expected);
    const auto where = reinterpret_cast<std::uintptr_t>(part.constData());
    if (c.inPlace) {
        EXPECT_TRUE(where >= begin && where <= end) << "copied";
    } else {
        EXPECT_FALSE(where >= begin && where < end) << "cut in place";
        // The rest of the text went: the part holds about its own size.
        EXPECT_LT(part.capacity(), c.textSize / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cuts,
    ::testing::Values(CutCase { "the_whole_text", 1 << 20, 0, 1 << 20, true },
                      CutCase { "most_of_it_in_the_middle", 1 << 20, 100, (1 << 20) - 200, true },
                      CutCase { "half_of_it_at_the_end", 1 << 20, 1 << 19, 1 << 19, true },
                      CutCase { "a_small_part_at_the_end_of_a_large_text", 8 << 20, (8 << 20) - 500, 500, false },
                      CutCase { "a_small_part_at_the_start", 8 << 20, 0, 500, false },
                      CutCase { "just_under_half", 1 << 20, 10, (1 << 19) - 1, false },
                      CutCase { "nothing_of_it", 1 << 20, 0, 0, false }),
    [](const ::testing::TestParamInfo<CutCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvelo
