// The outline of a JSON file: its long plain strings stay in the file, and the text that is
// parsed, with each of them put back from the file, is the file's own document.

#include "platform/JsonOutline.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace tarvelo::test {
namespace {

constexpr qsizetype longString = 1000;
/// The outline reads the file in steps of this many bytes: texts are placed across them.
constexpr qsizetype step = qsizetype(1) << 18;

QByteArray plainText(qsizetype length)
{
    QByteArray text;
    for (qsizetype i = 0; text.size() < length; ++i)
        text += QByteArray::number(i * 7919 % 1000003).toBase64();
    return text.left(length);
}

/// The parsed outline with each marker replaced by the string it stands for.
QJsonValue restored(const JsonOutline &outline, const QByteArray &file, const QJsonValue &value)
{
    if (value.isString()) {
        const auto span = outline.longString(value.toString());
        return span ? QJsonValue(QString::fromLatin1(file.mid(span->offset, span->length))) : value;
    }
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &element : value.toArray())
            array.append(restored(outline, file, element));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object;
        const QJsonObject members = value.toObject();
        for (auto it = members.begin(); it != members.end(); ++it)
            object.insert(it.key(), restored(outline, file, it.value()));
        return object;
    }
    return value;
}

struct OutlineCase {
    const char *name;
    QByteArray file;
    /// How many strings stay in the file; -1: no outline (the file is read whole).
    qsizetype left;
};

void PrintTo(const OutlineCase &c, std::ostream *os)
{
    *os << c.name;
}

/// A text of `length` bytes whose `at`-th byte starts `insert`, plain otherwise.
QByteArray withAt(qsizetype length, qsizetype at, const QByteArray &insert)
{
    return plainText(at) + insert + plainText(length - at - insert.size());
}

QByteArray object(const QByteArray &members)
{
    return "{\"format\":1,\"values\":{" + members + "}}";
}

/// A file with a long value first and `tail`'s members after it, the tail's byte `at` the last
/// byte of the first step (a negative `at` counts back into what comes before the tail).
QByteArray onTheStepEdge(const QByteArray &tail, qsizetype at)
{
    const QByteArray head = R"({"format":1,"values":{"p":{"data":")";
    const QByteArray between = R"("},)";
    return head + plainText(step - 1 - at - head.size() - between.size()) + between + tail + "}}";
}

/// A short string with an escaped quote, then a long one: a step edge that loses the escape
/// or a quote takes the long string for the text between strings.
const QByteArray shortMember = R"("a":{"string":"x\"y"},"b":{"data":")" + plainText(2000) + R"("})";

const OutlineCase cases[] = {
    { "short_values", object(R"("a":{"string":"при\"вет\\"},"b":{"data":"AAAA"})"), 0 },
    { "one_long_value", object(R"("jobs":{"data":")" + plainText(3 * step + 17) + R"("},"n":{"int":"5"})"), 1 },
    { "long_values_among_escapes",
      object(R"("x":{"string":"\"\\\/\u0041"},"a":{"data":")" + plainText(5000) + R"("},"b":{"data":")"
             + plainText(step) + R"("},"c":{"string":"\\"})"),
      2 },
    { "backslash_last_in_a_step", onTheStepEdge(shortMember, shortMember.indexOf('\\')), 2 },
    { "escaped_quote_first_in_a_step", onTheStepEdge(shortMember, shortMember.indexOf('\\') - 1), 2 },
    { "closing_quote_last_in_a_step", onTheStepEdge(shortMember, shortMember.indexOf("y\"") + 1), 2 },
    { "long_string_closed_last_in_a_step", onTheStepEdge(shortMember, -3), 2 },
    { "opening_quote_last_in_a_step", onTheStepEdge(shortMember, shortMember.indexOf("\"x")), 2 },
    // Bytes that are not plain, met before a string is long: it stays in the text.
    { "escape_early_in_a_string", object(R"("a":{"string":")" + withAt(5000, 10, "\\t") + R"("})"), 0 },
    { "cyrillic_in_a_string", object(R"("a":{"string":")" + withAt(5000, 3000, "ж") + R"("})"), 0 },
    // Met once a string is long and its bytes are no longer held: the file is read whole.
    { "escape_in_a_long_string", object(R"("a":{"data":")" + withAt(2 * step, step + 10, "\\n") + R"("})"), -1 },
    { "cyrillic_in_a_long_string", object(R"("a":{"string":")" + withAt(2 * step, step + 10, "ж") + R"("})"), -1 },
    { "control_byte_in_a_long_string", object(R"("a":{"data":")" + withAt(2 * step, step, "\x01") + R"("})"), -1 },
    { "cut_short_in_a_long_string", R"({"format":1,"values":{"a":{"data":")" + plainText(5000), -1 },
};

class JsonOutlineTest : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(JsonOutlineTest, ItsTextWithTheStringsPutBackIsTheFile)
{
    const OutlineCase &c = GetParam();
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("f.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(c.file), c.file.size());
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));

    const std::optional<JsonOutline> outline = JsonOutline::read(file, c.file.size(), longString);
    if (c.left < 0) {
        EXPECT_FALSE(outline);
        return;
    }
    ASSERT_TRUE(outline);
    ASSERT_EQ(outline->strings.size(), c.left);
    if (c.left == 0) {
        EXPECT_EQ(outline->text, c.file);
        return;
    }
    EXPECT_LT(outline->text.size(), 1000);
    QJsonParseError error {};
    const QJsonDocument parsed = QJsonDocument::fromJson(outline->text, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << outline->text.constData();
    EXPECT_EQ(restored(*outline, c.file, parsed.object()), QJsonDocument::fromJson(c.file).object());

    // Written out with its strings copied back from the file, it is the file byte for byte.
    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    const JsonOutline::Written written = JsonOutline::write(out, outline->text, file.handle(), outline->strings);
    ASSERT_EQ(written.status, JsonOutline::Written::Status::Done);
    EXPECT_EQ(out.data(), c.file);
    for (qsizetype i = 0; i < outline->strings.size(); ++i)
        EXPECT_EQ(out.data().mid(written.strings[i].offset, written.strings[i].length),
                  c.file.mid(outline->strings[i].offset, outline->strings[i].length));
}

INSTANTIATE_TEST_SUITE_P(Files, JsonOutlineTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<OutlineCase> &info) { return std::string(info.param.name); });

TEST(JsonOutline, AFileOverItsLimitOrACutShortTextGivesNoneOrItsOwnBytes)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("f.json")));
    const QByteArray text = object(R"("a":{"data":")" + plainText(3 * step) + R"("})");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(JsonOutline::read(file, text.size() - 1, longString));

    // A short string cut short stays as it is, for the parse to report.
    const QByteArray cut = R"({"format":1,"values":{"a":{"string":"abc)";
    QFile short_(dir.filePath(QStringLiteral("g.json")));
    ASSERT_TRUE(short_.open(QIODevice::WriteOnly) && short_.write(cut) == cut.size());
    short_.close();
    ASSERT_TRUE(short_.open(QIODevice::ReadOnly));
    const auto outline = JsonOutline::read(short_, cut.size(), longString);
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->text, cut);
}

struct ChangeCase {
    const char *name;
    /// What another program did to the file after its outline was read.
    std::function<void(QByteArray &file, JsonOutline::Span span)> change;
    /// Whether the long string still reads where it was.
    bool stands;
};

void PrintTo(const ChangeCase &c, std::ostream *os)
{
    *os << c.name;
}

const ChangeCase changeCases[] = {
    { "untouched", [](QByteArray &, JsonOutline::Span) {}, true },
    { "a_quote_within_it", [](QByteArray &f, JsonOutline::Span s) { f[s.offset + s.length / 2] = '"'; }, false },
    { "a_backslash_at_its_end", [](QByteArray &f, JsonOutline::Span s) { f[s.offset + s.length - 1] = '\\'; }, false },
    { "a_letter_in_place_of_its_closing_quote",
      [](QByteArray &f, JsonOutline::Span s) { f[s.offset + s.length] = 'A'; }, false },
    { "shifted_by_a_byte", [](QByteArray &f, JsonOutline::Span) { f.prepend(' '); }, false },
    { "cut_short_within_it", [](QByteArray &f, JsonOutline::Span s) { f.truncate(s.offset + s.length - 10); }, false },
};

class JsonOutlineChangeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(JsonOutlineChangeTest, AStringThatNoLongerStandsWhereItStoodIsNeitherReadNorCopied)
{
    const ChangeCase &c = GetParam();
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("f.json")));
    QByteArray text = object(R"("a":{"data":")" + plainText(3 * step) + R"("},"b":{"int":"1"})");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.write(text) == text.size() && file.seek(0));
    const std::optional<JsonOutline> outline = JsonOutline::read(file, text.size(), longString);
    ASSERT_TRUE(outline);
    ASSERT_EQ(outline->strings.size(), 1);
    const JsonOutline::Span span = outline->strings.first();

    c.change(text, span);
    ASSERT_TRUE(file.resize(0) && file.seek(0) && file.write(text) == text.size() && file.flush());
    const QByteArray original = plainText(3 * step);
    const std::optional<QByteArray> start = JsonOutline::readString(file.handle(), span, 100);
    const std::optional<QByteArray> whole = JsonOutline::readString(file.handle(), span, span.length);
    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    const JsonOutline::Written written = JsonOutline::write(out, outline->text, file.handle(), outline->strings);
    if (c.stands) {
        EXPECT_EQ(start, original.left(100));
        EXPECT_EQ(whole, original);
        EXPECT_EQ(written.status, JsonOutline::Written::Status::Done);
        // A device that takes nothing is told from a file that changed.
        QBuffer closed;
        EXPECT_EQ(JsonOutline::write(closed, outline->text, file.handle(), outline->strings).status,
                  JsonOutline::Written::Status::Failed);
    } else {
        // Its start may still read; never all of it, and never a copy of it.
        EXPECT_TRUE(!start || *start == original.left(100));
        EXPECT_FALSE(whole);
        EXPECT_EQ(written.status, JsonOutline::Written::Status::Changed);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, JsonOutlineChangeTest, ::testing::ValuesIn(changeCases),
                         [](const ::testing::TestParamInfo<ChangeCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvelo::test
