/*
 * Checks that money formatting, the theme and the colour picker follow the settings store without
 * being told to refresh. Tests that change settings create a ScopedSettings first, since
 * formatMoney() and Theme are given no store and rely on the shared one; the picker model gets its
 * store through setStore() instead. A setting is changed and the result is read again at once,
 * with no event loop in between.
 */
#include "ScopedSettings.h"
#include "ui/colors/AccentPresetName.h"
#include "ui/colors/CalendarColorPickerModel.h"
#include "ui/colors/Colors.h"
#include "ui/money/MoneyFormatting.h"
#include "ui/theme/Theme.h"
#include "model/settings/FinanceSettings.h"
#include "model/settings/LookSettings.h"

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

TEST(FormatMoneyShared, FollowsRoundMoneyAtOnce)
{
    test::ScopedSettings settings;
    // The half tells both settings apart: 12 344,50 unrounded and 12 344 rounded, so it does not
    // go up to 12 345 here.
    const Decimal amount = *Decimal::parse(std::string_view("12344.5"));
    settings.store().finance().setRoundMoney(false);
    EXPECT_EQ(formatMoney(amount), QStringLiteral("12\u00A0344,50\u00A0₽"));
    settings.store().finance().setRoundMoney(true);
    EXPECT_EQ(formatMoney(amount), QStringLiteral("12\u00A0344\u00A0₽"));
}

TEST(Theme, AccentFollowsTheStore)
{
    test::ScopedSettings settings;
    Theme *theme = Theme::create(nullptr, nullptr);
    // A fresh store starts with the velt preset.
    EXPECT_EQ(theme->accent(), accentColor(AccentPreset::velt));
    settings.store().look().setAccentPreset(AccentPreset::ocean);
    EXPECT_EQ(theme->accent(), accentColor(AccentPreset::ocean));
}

TEST(AccentPresets, NamesAndColoursInDeclarationOrder)
{
    const QVariantList presets = Colors::accentPresets();
    QStringList names;
    for (const QVariant &preset : presets)
        names << preset.toMap().value(QStringLiteral("name")).toString();
    EXPECT_EQ(names, (QStringList{ "Вельт", "Изумруд", "Закат", "Океан", "Роза" }));
    // Index 3 is the fourth preset, Океан, so name, id and colour must come from the same entry.
    EXPECT_EQ(presets.at(3).toMap().value(QStringLiteral("id")), QStringLiteral("ocean"));
    EXPECT_EQ(presets.at(3).toMap().value(QStringLiteral("color")).value<QColor>(), accentColor(AccentPreset::ocean));
}

class CalendarColorPickerTest : public ::testing::Test {
protected:
    CalendarColorPickerTest()
    {
        model.setStore(&settings.store());
        model.setContext(QStringLiteral("work"));
        model.setHex(QStringLiteral("3B82F6"));
    }
    // Declared before model, so the store handed to the model by pointer outlives it.
    test::ScopedSettings settings;
    CalendarColorPickerModel model;
};

TEST_F(CalendarColorPickerTest, ResetShowsOnlyWhileACustomColourIsInEffect)
{
    EXPECT_FALSE(model.showsReset());
    model.setHex(QStringLiteral("3b82f6")); // same colour in lower case
    EXPECT_FALSE(model.showsReset());
    model.setHex(QStringLiteral("84CC16"));
    EXPECT_TRUE(model.showsReset());
    // The custom colour goes into the store as well, since reset() is expected to remove it there
    // and not just to change hex.
    settings.store().look().setContextColorHex(QStringLiteral("84CC16"), AppContextID::work);

    QStringList edits;
    QObject::connect(&model, &CalendarColorPickerModel::hexEdited, [&](const QString &hex) { edits << hex; });
    model.reset();
    EXPECT_FALSE(settings.store().look().hasCustomContextColor(AppContextID::work));
    EXPECT_EQ(model.hex(), QStringLiteral("3B82F6"));
    EXPECT_EQ(edits, QStringList{ "3B82F6" });
    EXPECT_FALSE(model.showsReset());
}

TEST_F(CalendarColorPickerTest, PickerColourFallsBackToStoredThenAccent)
{
    model.setHex(QStringLiteral("84CC16"));
    EXPECT_EQ(model.pickerColor(), QColor::fromRgb(0x84, 0xCC, 0x16));
    model.setHex(QStringLiteral("broken"));
    EXPECT_EQ(model.pickerColor(), QColor::fromRgb(0x3B, 0x82, 0xF6)); // the work default
    model.setContext(QStringLiteral("no-such-context"));
    EXPECT_EQ(model.pickerColor(), settings.store().look().accentColor());
    model.setContext(QStringLiteral("work"));
    // Half of 255 is 127.5 and is cut to 127, which is 7F; zero gives 00 and one gives FF.
    model.pick(QColor::fromRgbF(0.5f, 0.0f, 1.0f));
    EXPECT_EQ(model.hex(), QStringLiteral("7F00FF"));
}

} // namespace
} // namespace tarvelo
