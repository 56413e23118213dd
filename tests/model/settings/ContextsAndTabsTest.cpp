/*
 * Checks the fixed tables behind the app's settings: raw names, titles, symbols, tab orders and
 * colours for contexts, tabs and other enumerations. Raw names are tested in both directions where
 * it matters, and unknown text has to give no value instead of a default. Many checks loop over
 * the full list of an enumeration, so a newly added value is covered as soon as it joins that
 * list.
 */
#include "model/settings/AccentPreset.h"
#include "model/settings/AppContextID.h"
#include "model/settings/ColorSchemeOption.h"
#include "model/settings/PlanSectionID.h"
#include "model/contexts/cycle/CycleContraceptiveKind.h"
#include "model/contexts/mood/ZodiacSign.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

// The round trip shows that no two listed values share a raw name, since the later one would come
// back as the earlier or the reverse. Reading is exact: no trimming and no ignoring of case.
TEST(ContextsAndTabsTest, RawValuesMatchExactly)
{
    for (AppContextID c : allAppContexts)
        EXPECT_EQ(appContextFromRaw(rawValue(c)), c);
    for (AppTab t : allAppTabs)
        EXPECT_EQ(appTabFromRaw(rawValue(t)), t);
    for (const char *bad : { "Finance", "", " finance", "finance ", "FINANCE" })
        EXPECT_FALSE(appContextFromRaw(QString::fromLatin1(bad))) << bad;
    for (const char *bad : { "Home", "", "tab", "settings " })
        EXPECT_FALSE(appTabFromRaw(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(rawValue(AppContextID::milestones), QStringLiteral("milestones"));
    EXPECT_EQ(rawValue(AppTab::overview), QStringLiteral("overview"));
}

// Milestones alone has a chip title that differs from its full title; a second exception would
// fail the loop.
TEST(ContextsAndTabsTest, TitlesAndSymbolsOfContexts)
{
    EXPECT_EQ(contextTitle(AppContextID::milestones), QStringLiteral("Важные даты"));
    EXPECT_EQ(contextChipTitle(AppContextID::milestones), QStringLiteral("Даты"));
    for (AppContextID c : allAppContexts) {
        if (c != AppContextID::milestones) {
            EXPECT_EQ(contextTitle(c), contextChipTitle(c));
        }
    }
    EXPECT_EQ(contextTitle(AppContextID::mood), QStringLiteral("Настроение"));
    EXPECT_EQ(contextSymbolName(AppContextID::finance), QStringLiteral("rublesign.circle"));
    EXPECT_EQ(contextSymbolName(AppContextID::lunar), QStringLiteral("moon.stars.fill"));
}

TEST(ContextsAndTabsTest, TabTitlesShortTitlesAndSymbols)
{
    EXPECT_EQ(tabTitle(AppContextID::work, AppTab::overview), QStringLiteral("Статистика"));
    EXPECT_EQ(tabTitle(AppContextID::lunar, AppTab::calendar), QStringLiteral("Луна"));
    EXPECT_EQ(tabSymbol(AppContextID::work, AppTab::plan), QStringLiteral("checklist"));
    EXPECT_EQ(tabSymbol(AppContextID::milestones, AppTab::calendar), QStringLiteral("calendar.badge.exclamationmark"));
    // Counts the shortened titles over all pairs of context and tab, including tabs that a context
    // does not show by default. Changing any title may therefore change this number.
    int shortened = 0;
    for (AppContextID c : allAppContexts) {
        // The settings and savings tabs look the same in all contexts, even though savings is in
        // the default order of finance alone.
        EXPECT_EQ(tabTitle(c, AppTab::settings), QStringLiteral("Профиль"));
        EXPECT_EQ(tabSymbol(c, AppTab::settings), QStringLiteral("person.crop.circle"));
        EXPECT_EQ(tabTitle(c, AppTab::savings), QStringLiteral("Копилка"));
        EXPECT_EQ(tabSymbol(c, AppTab::savings), QStringLiteral("target"));
        for (AppTab t : allAppTabs) {
            if (shortTabTitle(c, t) != tabTitle(c, t))
                ++shortened;
        }
    }
    // "Календарь" in finance, notes and intimate, and "Статистика" in work; eight letters stay.
    EXPECT_EQ(shortened, 4);
    // A long title keeps its first seven letters and gets a full stop, eight characters in all:
    // `Календарь` has nine letters and `Статистика` ten. `Дневник` has seven and stays whole.
    EXPECT_EQ(shortTabTitle(AppContextID::finance, AppTab::calendar), QStringLiteral("Календа."));
    EXPECT_EQ(shortTabTitle(AppContextID::work, AppTab::overview), QStringLiteral("Статист."));
    EXPECT_EQ(shortTabTitle(AppContextID::mood, AppTab::calendar), QStringLiteral("Дневник"));
}

// `QList` equality includes the order, so these lines fix the position of each tab as well as the
// set. The plan tab appears in finance and work only, and at different places: after the overview
// in finance, before it in work.
TEST(ContextsAndTabsTest, DefaultTabOrders)
{
    using T = AppTab;
    EXPECT_EQ(defaultTabOrder(AppContextID::finance),
              QList<AppTab>({ T::home, T::calendar, T::overview, T::savings, T::plan, T::settings }));
    EXPECT_EQ(defaultTabOrder(AppContextID::work), QList<AppTab>({ T::home, T::calendar, T::plan, T::overview, T::settings }));
    for (AppContextID c : { AppContextID::notes, AppContextID::cycle, AppContextID::mood, AppContextID::lunar,
                            AppContextID::intimate, AppContextID::milestones })
        EXPECT_EQ(defaultTabOrder(c), QList<AppTab>({ T::home, T::calendar, T::overview, T::settings }));
}

TEST(ContextsAndTabsTest, AppearanceAndOrderEnumerations)
{
    EXPECT_EQ(colorSchemeOptionLabel(ColorSchemeOption::dark), QStringLiteral("Тёмная"));
    EXPECT_EQ(colorSchemeOptionFromRaw("light"), ColorSchemeOption::light);
    EXPECT_FALSE(colorSchemeOptionFromRaw("Light"));
    EXPECT_EQ(accentPresetFromRaw("ocean"), AccentPreset::ocean);
    EXPECT_FALSE(accentPresetFromRaw("neon"));
    const QColor velt = accentColor(AccentPreset::velt);
    // `QColor` stores its channels as integers, so a fraction such as 0.45 comes back slightly
    // rounded and needs a tolerance. Full opacity is the top of the range and comes back as
    // exactly 1.
    EXPECT_NEAR(velt.redF(), 0.45, 1e-3);
    EXPECT_NEAR(velt.greenF(), 0.31, 1e-3);
    EXPECT_NEAR(velt.blueF(), 0.92, 1e-3);
    EXPECT_EQ(velt.alphaF(), 1.0);
    // Collecting the labels in a list checks their wording, their number and the order of the
    // sections in one comparison.
    QStringList labels;
    for (PlanSectionID s : allPlanSections)
        labels.append(planSectionLabel(s));
    EXPECT_EQ(labels, QStringList({ "Доходы", "Расходы", "Накопл.", "Рассроч.", "Бюджеты", "Покупки" }));
    EXPECT_EQ(planSectionFromRaw("installments"), PlanSectionID::installments);
}

TEST(ContextsAndTabsTest, ZodiacSignsAndContraceptiveKinds)
{
    // The list follows the zodiac from Aries, so index 4 is the fifth sign, Leo.
    EXPECT_EQ(rawValue(allZodiacSigns[4]), QStringLiteral("leo"));
    EXPECT_EQ(zodiacSignFromRaw("pisces"), ZodiacSign::pisces);
    EXPECT_FALSE(zodiacSignFromRaw("Leo"));
    EXPECT_EQ(zodiacSignTitle(ZodiacSign::gemini), QStringLiteral("Близнецы"));
    // Unicode gives the twelve signs consecutive code points, 0x2648 to 0x2653, in zodiac order;
    // checking both ends catches a shift by one.
    EXPECT_EQ(zodiacSignSymbol(ZodiacSign::aries), QString(QChar(0x2648)));
    EXPECT_EQ(zodiacSignSymbol(ZodiacSign::pisces), QString(QChar(0x2653)));
    EXPECT_EQ(cycleContraceptiveKindFromRaw("ring"), CycleContraceptiveKind::ring);
    EXPECT_FALSE(cycleContraceptiveKindFromRaw("implant"));
}

} // namespace
} // namespace tarvelo::test
