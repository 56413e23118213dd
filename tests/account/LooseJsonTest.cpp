/*
 * Fixes in a table how looseBool, looseInt and looseString read the same JSON value. A row's JSON
 * text goes through memberValue and then to all three readers, and an expected nullopt means that
 * the reader cannot make use of the value.
 */
#include "account/LooseJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

/// A member value as a server writes it ("absent" for a missing member) and what the three
/// readers make of it.
struct LooseCase {
    const char *name;
    // Raw JSON, so a text value carries its own escaped quotes: "\"42\"" is text and "42" a
    // number.
    const char *json;
    std::optional<bool> asBool;
    std::optional<qint64> asInt;
    std::optional<QString> asString;
};

void PrintTo(const LooseCase &c, std::ostream *os)
{
    *os << c.name << ": " << c.json;
}

QJsonValue memberValue(const char *json)
{
    // Not JSON at all, so it is caught before parsing and stands for a key that is not there, as
    // opposed to an explicit null.
    if (QByteArray(json) == "absent")
        return QJsonValue(QJsonValue::Undefined);
    // Wrapped in an object because QJsonDocument takes an array or object at the top level and not
    // a bare value.
    return QJsonDocument::fromJson(QByteArray("{\"v\":") + json + "}").object().value(QStringLiteral("v"));
}

// Numbers: a whole one is true unless 0, a fraction has no boolean, and integers are cut towards
// zero, so -3.9 gives -3. Text: booleans ignore case but not spaces, and "42" is no boolean though
// the number 2 is. Integer text must be whole, unpadded and within 64 bits, so
// 9223372036854775808, one above the largest, gives nothing. Strings are trimmed, and blank text
// gives nothing.
const LooseCase looseCases[] = {
    { "true_value", "true", true, 1, QStringLiteral("1") },
    { "false_value", "false", false, 0, QStringLiteral("0") },
    { "number_one", "1", true, 1, QStringLiteral("1") },
    { "number_zero", "0", false, 0, QStringLiteral("0") },
    { "number_two", "2", true, 2, QStringLiteral("2") },
    { "negative_whole", "-5", true, -5, QStringLiteral("-5") },
    { "whole_written_with_fraction", "12.0", true, 12, QStringLiteral("12") },
    { "half", "0.5", std::nullopt, 0, QStringLiteral("0.5") },
    { "positive_fraction", "3.9", std::nullopt, 3, QStringLiteral("3.9") },
    { "negative_fraction", "-3.9", std::nullopt, -3, QStringLiteral("-3.9") },
    { "largest_integer", "9223372036854775807", true, std::numeric_limits<qint64>::max(),
      QStringLiteral("9223372036854775807") },
    { "text_yes_capitals", "\"YES\"", true, std::nullopt, QStringLiteral("YES") },
    { "text_yes_leading_space", "\" yes\"", std::nullopt, std::nullopt, QStringLiteral("yes") },
    { "text_true", "\"True\"", true, std::nullopt, QStringLiteral("True") },
    { "text_no", "\"no\"", false, std::nullopt, QStringLiteral("no") },
    { "text_zero", "\"0\"", false, 0, QStringLiteral("0") },
    { "text_one", "\"1\"", true, 1, QStringLiteral("1") },
    { "text_other", "\"maybe\"", std::nullopt, std::nullopt, QStringLiteral("maybe") },
    { "text_42", "\"42\"", std::nullopt, 42, QStringLiteral("42") },
    { "text_42_leading_space", "\" 42\"", std::nullopt, std::nullopt, QStringLiteral("42") },
    { "text_42_plus", "\"+42\"", std::nullopt, 42, QStringLiteral("+42") },
    { "text_negative", "\"-17\"", std::nullopt, -17, QStringLiteral("-17") },
    { "text_trailing_letter", "\"42a\"", std::nullopt, std::nullopt, QStringLiteral("42a") },
    { "text_fraction", "\"4.5\"", std::nullopt, std::nullopt, QStringLiteral("4.5") },
    { "text_overflow", "\"9223372036854775808\"", std::nullopt, std::nullopt, QStringLiteral("9223372036854775808") },
    { "text_lowest", "\"-9223372036854775808\"", std::nullopt, std::numeric_limits<qint64>::min(),
      QStringLiteral("-9223372036854775808") },
    { "text_sign_only", "\"-\"", std::nullopt, std::nullopt, QStringLiteral("-") },
    { "text_empty", "\"\"", std::nullopt, std::nullopt, std::nullopt },
    { "text_spaces_only", "\"  \\n \"", std::nullopt, std::nullopt, std::nullopt },
    { "text_padded", "\"  Анна \\n\"", std::nullopt, std::nullopt, QStringLiteral("Анна") },
    { "null", "null", std::nullopt, std::nullopt, std::nullopt },
    { "absent", "absent", std::nullopt, std::nullopt, std::nullopt },
    { "array", "[1]", std::nullopt, std::nullopt, std::nullopt },
    { "object", "{\"a\":1}", std::nullopt, std::nullopt, std::nullopt },
};

class LooseReaders : public ::testing::TestWithParam<LooseCase> {};

TEST_P(LooseReaders, ReadTheValueAsTheServersMeanIt)
{
    const LooseCase &c = GetParam();
    const QJsonValue value = memberValue(c.json);
    // The optionals are compared whole, so a value where none is expected fails just as a wrong
    // value does.
    EXPECT_EQ(looseBool(value), c.asBool);
    EXPECT_EQ(looseInt(value), c.asInt);
    EXPECT_EQ(looseString(value), c.asString);
}

INSTANTIATE_TEST_SUITE_P(Table, LooseReaders, ::testing::ValuesIn(looseCases),
                         [](const ::testing::TestParamInfo<LooseCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvelo
