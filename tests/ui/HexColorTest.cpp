/*
 * Pins the conversion between colours and six-digit hex strings, then the preset palette and the
 * swatch helpers. Parsing gives an optional that is empty on bad input, while formatting gives
 * capitals without a hash. The two directions are tested apart and then against each other across
 * all 256 grey levels.
 */
#include "ui/colors/ColorOption.h"
#include "ui/colors/Colors.h"
#include "ui/colors/HexColor.h"

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

TEST(ColorFromHex, AcceptsSixDigitsWithOptionalHashAndBlanks)
{
    const QColor blue = QColor::fromRgb(0x3B, 0x82, 0xF6);
    for (const char *text : { "#3B82F6", "3b82f6", "  3B82F6\n", "\t#3b82F6 " })
        EXPECT_EQ(colorFromHex(QString::fromLatin1(text)), blue) << text;
    EXPECT_EQ(colorFromHex(QStringLiteral("000000")), QColor(Qt::black));
    EXPECT_EQ(colorFromHex(QStringLiteral("FFFFFF")), QColor(Qt::white));
}

TEST(ColorFromHex, RejectsEverythingElse)
{
    // "-00001" has the right length but reads as a negative number, and "0x1234" is also six
    // characters, so length alone does not decide.
    for (const char *text : { "##3B82F6", "#FFF", "3B82F6FF", "GGGGGG", "", "#", "3B 82F", "-00001", "+-0000",
                              "12345", "0x1234" })
        EXPECT_FALSE(colorFromHex(QString::fromLatin1(text)).has_value()) << text;
}

TEST(ColorFromHex, SignedFormsOfTheIntegerParser)
{
    // A sign takes one of the six places: "+3B82F" leaves five digits, read as 0x03B82F, so red is
    // 0x03.
    EXPECT_EQ(colorFromHex(QStringLiteral("-00000")), QColor(Qt::black));
    EXPECT_EQ(colorFromHex(QStringLiteral("+3B82F")), QColor::fromRgb(0x03, 0xB8, 0x2F));
}

TEST(HexString, ChannelsTruncatedButEightBitValuesRoundTrip)
{
    // 0.5 * 255 = 127.5 is cut to 127, or 7F, where rounding would give 80; 0.999 * 255 = 254.7
    // likewise gives FE.
    EXPECT_EQ(hexString(QColor::fromRgbF(0.5f, 1.0f, 0.0f)), QStringLiteral("7FFF00"));
    EXPECT_EQ(hexString(QColor::fromRgbF(0.999f, 0.0f, 0.0f)), QStringLiteral("FE0000"));
    // Every eight-bit channel survives the trip through a colour, so picking never drifts.
    for (int v = 0; v < 256; ++v) {
        // Padding to two digits keeps small values six characters long: 5 becomes "050505".
        const QString hex = QStringLiteral("%1%1%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
        ASSERT_EQ(hexString(*colorFromHex(hex)), hex);
        // Truncation would lose a level if v / 255 came back slightly below v, so each value is
        // tried.
        ASSERT_EQ(hexString(QColor::fromRgbF(v / 255.0f, v / 255.0f, v / 255.0f)), hex);
    }
    EXPECT_EQ(hexString(*colorFromHex(QStringLiteral("3b82f6"))), QStringLiteral("3B82F6"));
}

TEST(HexString, OutOfRangeComponentsClampToSixDigits)
{
    const QColor wide = QColor::fromRgbF(1.2f, -0.1f, 0.5f).toExtendedRgb();
    // Red 1.2 must clamp to FF and green -0.1 to 00, since unclamped values could add digits or a
    // sign.
    EXPECT_EQ(hexString(wide).size(), 6);
    EXPECT_EQ(hexString(wide).left(4), QStringLiteral("FF00"));
    EXPECT_EQ(hexString(QColor::fromHsv(0, 255, 255)), QStringLiteral("FF0000"));
}

TEST(CalendarColorPresets, BaseThenNewExtras)
{
    const QList<ColorOption> presets = calendarColorPresets();
    QStringList names;
    for (const ColorOption &option : presets)
        names << option.name;
    // Order matters as well as content: the lookups by position below rely on it.
    EXPECT_EQ(names, (QStringList{ "Синий", "Фиолет", "Бирюза", "Оранж", "Роза", "Лайм", "Индиго", "Серый",
                                   "Заметки", "Розовый", "Красный" }));
    EXPECT_EQ(presets.at(8).hex, QStringLiteral("F59E0B"));
    EXPECT_EQ(presets.at(10).hex, QStringLiteral("E11D48"));
    EXPECT_EQ(Colors::calendarPresets().size(), 11);
}

TEST(Colors, SwatchHelpers)
{
    Colors colors;
    EXPECT_TRUE(colors.sameHex(QStringLiteral("3b82f6"), QStringLiteral("3B82F6")));
    // Only letter case is ignored; a leading hash makes the strings differ although both parse to
    // the same colour.
    EXPECT_FALSE(colors.sameHex(QStringLiteral("3B82F6"), QStringLiteral("#3B82F6")));
    // A swatch whose hex does not parse is drawn in the fallback gray.
    EXPECT_EQ(colors.fromHex(QStringLiteral("nope"), Qt::gray), QColor(Qt::gray));
    EXPECT_EQ(colors.toHex(QColor::fromRgb(0x84, 0xCC, 0x16)), QStringLiteral("84CC16"));
}

} // namespace
} // namespace tarvelo
