#include "ui/money/MoneyFormatting.h"
#include "ui/money/TypedAmount.h"

#include "support/TestSupport.h"

#include <QLocale>
#include <QTextBoundaryFinder>

#include <cctype>
#include <string>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

Decimal dec(const char *text)
{
    return *Decimal::parse(std::string_view(text));
}

struct MoneyCase {
    const char *amount;
    const char *plain;   // roundMoney off
    const char *rounded; // roundMoney on
};

void PrintTo(const MoneyCase &c, std::ostream *os)
{
    *os << c.amount;
}

// "-12500.25" -> "minus_12500_25".
std::string moneyCaseName(const ::testing::TestParamInfo<MoneyCase> &info)
{
    std::string name;
    for (const char *c = info.param.amount; *c; ++c) {
        if (*c == '-')
            name += "minus_";
        else
            name += std::isdigit(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

/// An expected amount of the tables, each of its spaces the no-break one the app shows.
QString shown(const char *text)
{
    return QString::fromUtf8(text).replace(u' ', QChar(0x00A0));
}

class FormatMoneyTest : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(FormatMoneyTest, BothRoundingModes)
{
    EXPECT_EQ(formatMoney(dec(GetParam().amount), false), shown(GetParam().plain));
    EXPECT_EQ(formatMoney(dec(GetParam().amount), true), shown(GetParam().rounded));
}

INSTANTIATE_TEST_SUITE_P(Table, FormatMoneyTest,
                         ::testing::Values(MoneyCase{ "0", "0 ₽", "0 ₽" },
                                           MoneyCase{ "12500", "12 500 ₽", "12 500 ₽" },
                                           MoneyCase{ "1234567", "1 234 567 ₽", "1 234 567 ₽" },
                                           MoneyCase{ "12344.5", "12 344,50 ₽", "12 344 ₽" },
                                           MoneyCase{ "12345.5", "12 345,50 ₽", "12 346 ₽" },
                                           MoneyCase{ "99.25", "99,25 ₽", "99 ₽" },
                                           MoneyCase{ "-12500.25", "-12 500,25 ₽", "-12 500 ₽" },
                                           MoneyCase{ "0.001", "0,00 ₽", "0 ₽" },
                                           // grouping starts at four integer digits
                                           MoneyCase{ "3500", "3 500 ₽", "3 500 ₽" },
                                           MoneyCase{ "999", "999 ₽", "999 ₽" },
                                           MoneyCase{ "0.125", "0,12 ₽", "0 ₽" },
                                           MoneyCase{ "1000.005", "1 000,00 ₽", "1 000 ₽" },
                                           MoneyCase{ "999999.995", "1 000 000,00 ₽", "1 000 000 ₽" },
                                           // a value that rounds to zero carries no sign
                                           MoneyCase{ "-0.001", "0,00 ₽", "0 ₽" },
                                           MoneyCase{ "-0.4", "-0,40 ₽", "0 ₽" }),
                         moneyCaseName);

TEST(FormatMoney, IgnoresTheMachineLocale)
{
    const QLocale saved;
    for (const QLocale &locale : { QLocale(QLocale::Russian, QLocale::Russia), QLocale(QLocale::German),
                                   QLocale(QLocale::Arabic, QLocale::Egypt), QLocale::c() }) {
        QLocale::setDefault(locale);
        const QString text = formatMoney(dec("-1234567.5"), false);
        EXPECT_EQ(text, shown("-1 234 567,50 ₽")) << locale.name().toStdString();
        EXPECT_FALSE(text.contains(QChar(0x202F)));
    }
    QLocale::setDefault(saved);
}

// A line of text may break before an amount or after it, never inside it: "…потрачено сегодня 46"
// over "584,06 ₽" on a narrow card.
TEST(FormatMoney, NoLineBreaksInsideAnAmount)
{
    for (const char *amount : { "46584.06", "-1234567.5", "12500", "999" }) {
        for (const bool rounded : { false, true }) {
            const QString money = formatMoney(dec(amount), rounded);
            const QString line = QStringLiteral("потрачено сегодня ") + money + QStringLiteral(" за день");
            const qsizetype start = line.indexOf(money);
            QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line);
            for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary())
                EXPECT_FALSE(at > start && at < start + money.size())
                    << "a break before \"" << line.mid(at).toStdString() << "\" in " << amount;
        }
    }
}

// What the app shows reads back: an amount copied from a screen and pasted into a money field.
TEST(FormatMoney, ShownAmountsReadBack)
{
    for (const char *amount : { "46584.06", "1234567", "0.5", "999999999999.99" }) {
        const std::optional<Decimal> read = parseTypedAmount(sanitizeMoneyInput(formatMoney(dec(amount), false)));
        ASSERT_TRUE(read.has_value()) << amount;
        EXPECT_EQ(*read, dec(amount)) << amount;
    }
}

TEST(FormatMoneyForEditing, NoGroupingNoSignAtMostTwoDigits)
{
    const std::pair<const char *, const char *> cases[] = {
        { "1000", "1000" },   { "1234.5", "1234,5" }, { "99.25", "99,25" }, { "0.125", "0,12" },
        { "0.135", "0,14" },  { "0", "0" },           { "-5.5", "-5,5" },   { "1234567.891", "1234567,89" },
    };
    for (const auto &[amount, expected] : cases)
        EXPECT_EQ(formatMoneyForEditing(dec(amount)), QString::fromUtf8(expected)) << amount;
}

TEST(SanitizeMoneyInput, Table)
{
    const std::pair<const char *, const char *> cases[] = {
        { "1234", "1234" },
        { "12.5", "12,5" },
        { "1 234,56 ₽", "1234,56" },
        { "1,999", "1,99" },
        { "1,2,3", "1,23" },
        { "12.345,6", "12,34" },
        { ",5", ",5" },
        { "-007", "007" },
        { "abc", "" },
        { "", "" },
        { "1,23a4", "1,23" },
        { "\xC2\xA0" "5\xE2\x80\xAF" "000", "5000" }, // no-break spaces from a pasted amount
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(sanitizeMoneyInput(QString::fromUtf8(input)), QString::fromUtf8(expected)) << input;
}

TEST(SanitizeMoneyInput, OnlyAsciiDigitsComeOut)
{
    // Arabic-Indic and Devanagari digits become ASCII; numerals that are not decimal digits
    // ("½", Roman numeral twelve, superscript two) are dropped instead of being let through.
    // The Arabic decimal separator is not one of "." and ",", so it is dropped.
    EXPECT_EQ(sanitizeMoneyInput(QString::fromUtf8("١٢٣٫٤")), QStringLiteral("1234"));
    EXPECT_EQ(sanitizeMoneyInput(QString::fromUtf8("١٢,٣٤٥")), QStringLiteral("12,34"));
    EXPECT_EQ(sanitizeMoneyInput(QString::fromUtf8("४२")), QStringLiteral("42"));
    EXPECT_EQ(sanitizeMoneyInput(QString::fromUtf8("1½")), QStringLiteral("1"));
    EXPECT_EQ(sanitizeMoneyInput(QString::fromUtf8("Ⅻ5²")), QStringLiteral("5"));
    // A digit outside the basic plane (mathematical bold seven).
    EXPECT_EQ(sanitizeMoneyInput(QString::fromUtf8("\xF0\x9D\x9F\x95")), QStringLiteral("7"));
    const QString cleaned = sanitizeMoneyInput(QString::fromUtf8("٣٫٥"));
    for (QChar c : cleaned)
        EXPECT_TRUE((c >= u'0' && c <= u'9') || c == u',');
    // Whatever comes out parses as an amount once "," becomes ".".
    EXPECT_TRUE(Decimal::parse(sanitizeMoneyInput(QString::fromUtf8("٧٨,٩")).replace(u',', u'.')).has_value());
}

TEST(SanitizeMoneyInput, IsIdempotent)
{
    for (const char *input : { "1 234,56 ₽", "12.345,6", ",5", "-007", "1,2,3" }) {
        const QString once = sanitizeMoneyInput(QString::fromUtf8(input));
        EXPECT_EQ(sanitizeMoneyInput(once), once) << input;
    }
}

} // namespace
} // namespace tarvelo
