/*
 * Checks Decimal from text to text: values are parsed, compared, calculated with or rounded, and
 * the result is mostly compared as its canonical string, which shows each digit where a double
 * would hide the last ones. Parsing and arithmetic share a limit of 38 significant digits, so
 * several tests sit exactly at that limit or one digit past it.
 */
#include "support/TestSupport.h"

#include "platform/Decimal.h"

using tarvelo::Decimal;

namespace {

// Text that does not parse fails the test but yields a default Decimal, so the remaining checks
// still run instead of ending in an exception.
Decimal d(const char *text)
{
    auto v = Decimal::parse(std::string_view(text));
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(Decimal());
}

TEST(DecimalTest, ParsesStrictPlainNotationOnly)
{
    struct Case {
        const char *text;
        const char *canonical; // nullptr: rejected
    };
    const Case cases[] = {
        { "0", "0" },           { "-0", "0" },          { "+12", "12" },
        { "1.50", "1.5" },      { "0.001", "0.001" },   { "-12500.25", "-12500.25" },
        { "000123.4500", "123.45" }, { "100", "100" },  { "1e5", nullptr },
        { "", nullptr },        { "-", nullptr },       { ".5", nullptr },
        { "5.", nullptr },      { " 5", nullptr },      { "5 ", nullptr },
        { "1,5", nullptr },     { "1.2.3", nullptr },   { "0x10", nullptr },
        { "+-5", nullptr },     { "-.", nullptr },      { "0.000", "0" },
        // Up to 18 characters are read in one word, longer ones digit by digit: both alike.
        { "999999999999999999", "999999999999999999" },  { "-9999999999999.990", "-9999999999999.99" },
        { "9999999999999999999", "9999999999999999999" }, { "-99999999999999.990", "-99999999999999.99" },
    };
    for (const Case &c : cases) {
        auto v = Decimal::parse(std::string_view(c.text));
        if (!c.canonical) {
            // A rejected text has no value to read, so the loop moves on before the dereference
            // below.
            EXPECT_FALSE(v.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->toStdString(), c.canonical) << c.text;
    }
    EXPECT_FALSE(Decimal::parse(QStringLiteral("١٢")).has_value()); // Arabic-Indic digits
}

TEST(DecimalTest, EqualityIsNumeric)
{
    EXPECT_EQ(d("1.50"), d("1.5"));
    EXPECT_EQ(d("100"), Decimal(100));
    EXPECT_LT(d("-2"), d("-1.99"));
    EXPECT_LT(d("0.001"), d("0.01"));
    // The two differ in the 21st digit and beyond, past what a double can tell apart.
    EXPECT_GT(d("12345678901234567890.5"), d("12345678901234567890.49"));
}

TEST(DecimalTest, ArithmeticIsExact)
{
    EXPECT_EQ((d("0.1") + d("0.2")).toStdString(), "0.3");
    EXPECT_EQ((d("1000") - d("999.99")).toStdString(), "0.01");
    EXPECT_EQ((d("120") * Decimal(3)).toStdString(), "360");
    EXPECT_EQ((d("19.99") * d("0.15")).toStdString(), "2.9985");
    EXPECT_EQ((d("1") / d("8")).toStdString(), "0.125");
    EXPECT_EQ((d("-7.5") / d("2.5")).toStdString(), "-3");
    // Dividing by zero gives 0 and raises no error, so callers that need to notice it must check
    // the divisor themselves.
    EXPECT_EQ((d("5") / Decimal(0)).toStdString(), "0");
}

TEST(DecimalTest, DivisionKeeps38SignificantDigits)
{
    // The 38 digits count from the first nonzero one: three before the point and 35 after it.
    // Multiplying back therefore falls just short of 1000.
    const Decimal third = d("1000") / Decimal(3);
    EXPECT_EQ(third.toStdString(), "333.33333333333333333333333333333333333");
    const Decimal back = third * Decimal(3);
    EXPECT_EQ(back.toStdString(), "999.99999999999999999999999999999999999");
    EXPECT_GT(d("1000") - back, Decimal(0)); // a tiny positive remainder, as on the phone
    // The last digit is rounded, not cut off, and a negative quotient mirrors the positive one.
    EXPECT_EQ((d("2") / d("3")).toStdString(), "0.66666666666666666666666666666666666667");
    EXPECT_EQ((d("-2") / d("3")).toStdString(), "-0.66666666666666666666666666666666666667");
}

TEST(DecimalTest, RoundsBeyond38Digits)
{
    // 39 nines round up into a new digit.
    EXPECT_EQ(d("999999999999999999999999999999999999999").toStdString(),
              "1000000000000000000000000000000000000000");
    // The dropped digit is an exact 5 after an even 0, and it still rounds up: the limit rounds
    // ties away from zero here, unlike HalfEven.
    EXPECT_EQ(d("1.00000000000000000000000000000000000005").toStdString(),
              "1.0000000000000000000000000000000000001");
    // The exact product has 40 digits and ends in 1; keeping 38 turns its last two digits into
    // zeros.
    EXPECT_EQ((d("99999999999999999999") * d("99999999999999999999")).toStdString(),
              "9999999999999999999800000000000000000000");
}

TEST(DecimalTest, ThirtyEightDigitsAreKeptExactly)
{
    // The most a mantissa holds, on either side of the point, with zeros to strip.
    EXPECT_EQ(d("99999999999999999999999999999999999999").toStdString(), "99999999999999999999999999999999999999");
    EXPECT_EQ(d("-1234567890123456789012345678901234567.8").toStdString(), "-1234567890123456789012345678901234567.8");
    EXPECT_EQ(d("0.00000000000000000000000000000000000001").toStdString(), "0.00000000000000000000000000000000000001");
    EXPECT_EQ(d("12345678901234567890123456789012345000.00").toStdString(), "12345678901234567890123456789012345000");
    // Leading zeros do not use up any of the 38 digits.
    EXPECT_EQ(d("-0000000000000000000000000000000000000000000000.5"), d("-0.5"));
}

TEST(DecimalTest, RoundingModes)
{
    using R = Decimal::Rounding;
    struct Case {
        const char *value;
        int scale;
        R mode;
        const char *expected;
    };
    // HalfEven sends a tie to the even neighbour: 0.125 gives 0.12 but 0.135 gives 0.14. HalfUp
    // moves ties away from zero and Down cuts towards it. A negative scale rounds left of the
    // point: 1250 at -2 is 12.5 hundreds, which becomes 1200. A scale beyond the digits present
    // adds no zeros.
    const Case cases[] = {
        { "0.125", 2, R::HalfEven, "0.12" }, { "0.135", 2, R::HalfEven, "0.14" },
        { "0.125", 2, R::HalfUp, "0.13" },   { "-0.125", 2, R::HalfUp, "-0.13" },
        { "-0.125", 2, R::HalfEven, "-0.12" }, { "12345.5", 0, R::HalfEven, "12346" },
        { "12344.5", 0, R::HalfEven, "12344" }, { "0.001", 2, R::HalfEven, "0" },
        { "1.999", 2, R::Down, "1.99" },     { "-1.999", 2, R::Down, "-1.99" },
        { "1.5", 4, R::HalfEven, "1.5" },    { "1250", -2, R::HalfEven, "1200" },
        { "0.12345678905", 10, R::HalfEven, "0.123456789" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(d(c.value).rounded(c.scale, c.mode).toStdString(), c.expected)
            << c.value << " to " << c.scale;
}

TEST(DecimalTest, ConvertsToDouble)
{
    // These values are exact in binary, so the conversion has no rounding of its own to hide an
    // error.
    EXPECT_DOUBLE_EQ(d("0.25").toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(d("-12500.25").toDouble(), -12500.25);
    EXPECT_DOUBLE_EQ((d("250") / d("1000")).toDouble(), 0.25);
}

} // namespace
