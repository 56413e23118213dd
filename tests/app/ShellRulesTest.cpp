/*
 * Checks the rules that decide what the shell shows, without loading any QML: where a swipe leads,
 * what a context's tab offers, which screen is opened, and what the tab bar and the context chips
 * hold. The swipe and route tests compare plain results, and the context mode tests run on a clock
 * the test sets. The rest build a model over the settings of a ShellWorld, change those settings
 * afterwards and expect the same model to follow.
 */
#include "app/ContextModeModel.h"
#include "app/ContextSwipe.h"
#include "app/ContextSwitcherModel.h"
#include "app/ScreenRoutes.h"
#include "app/ShellFakes.h"
#include "app/TabBarModel.h"
#include "contexts/common/ContextTabScrollModel.h"
#include "model/ContextEntry.h"
#include "model/settings/LookSettings.h"
#include "support/TestSupport.h"

namespace tarvelo::test {
namespace {

using C = AppContextID;
using T = AppTab;

const QList<C> allContexts { allAppContexts.begin(), allAppContexts.end() };

TEST(ContextSwipeTest, ThresholdsAreStrict)
{
    // `w` and `h` are the horizontal and vertical travel, and an empty `expected` means the
    // context stays. A swipe counts when |w| is over 56 and also over 1.4 x |h|: -60 by 40 passes,
    // as 60 is more than both 56 and 1.4 x 40 = 56. Negative `w` goes to the next context in the
    // order, positive to the one before.
    struct Case {
        C active;
        T tab;
        double w, h;
        std::optional<C> expected;
    };
    const Case cases[] = {
        { C::notes, T::home, -60, 50, std::nullopt }, // 60 is not more than 1.4 x 50
        { C::notes, T::home, -60, 40, C::cycle },
        { C::notes, T::home, -70, 50, std::nullopt }, // exactly 1.4 x |h|
        { C::notes, T::home, -56, 0, std::nullopt },  // exactly 56
        { C::notes, T::home, -56.5, 0, C::cycle },
        { C::notes, T::home, 57, -10, C::finance },
        { C::notes, T::home, 56, 0, std::nullopt },
        { C::milestones, T::home, -200, 0, std::nullopt }, // no wrap at the end
        { C::finance, T::home, 200, 0, std::nullopt },     // nor at the start
        { C::notes, T::settings, -200, 0, std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(contextAfterSwipe(allContexts, c.active, c.tab, c.w, c.h), c.expected)
            << rawValue(c.active).toStdString() << " " << c.w << "," << c.h;
    EXPECT_EQ(contextAfterSwipe({ C::finance, C::mood }, C::work, T::home, -200, 0), std::nullopt)
        << "an active context missing from the order disables the swipe";
}

TEST(ContextModeTest, PlusButtonOnTheCalendarTabUntilTheViewDeclaresMore)
{
    // What the milestones view declares on its other tabs is its own test's.
    const FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(20, 0), QTimeZone::utc()));
    // Each pair gets a fresh model, so this is the button's state before any view has declared
    // anything.
    for (C context : allAppContexts)
        for (T tab : allAppTabs)
            EXPECT_EQ(ContextModeModel(context, tab, clock).showsAddButton(),
                      context != C::finance && tab == T::calendar)
                << rawValue(context).toStdString() << "-" << rawValue(tab).toStdString();
}

TEST(ContextModeTest, TitlesComeFromTheContextsTabTitles)
{
    const FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(20, 0), QTimeZone::utc()));
    EXPECT_EQ(ContextModeModel(C::work, T::plan, clock).title(), QStringLiteral("Задачи"));
    EXPECT_FALSE(ContextModeModel(C::work, T::plan, clock).showsAddButton());
    EXPECT_EQ(ContextModeModel(C::work, T::calendar, clock).title(), QStringLiteral("График"));
    EXPECT_TRUE(ContextModeModel(C::work, T::calendar, clock).showsAddButton());
    EXPECT_EQ(ContextModeModel(C::milestones, T::home, clock).title(), QStringLiteral("Скоро"));
}

TEST(ContextModeTest, PlusRequestsAnEntryForNow)
{
    FixedClock clock(QDateTime(QDate(2026, 3, 1), QTime(8, 0), QTimeZone::utc()));
    ContextModeModel milestonesCalendar(C::milestones, T::calendar, clock);
    // The clock moves on after the model is built, so a date taken in the constructor would be
    // March 1 and fail below. It has to be read when the plus is pressed.
    clock.set(QDateTime(QDate(2026, 3, 11), QTime(7, 30), QTimeZone::utc()));
    milestonesCalendar.requestAdd();
    // On the calendar tab the plus raises the calendar's own request and leaves the general one
    // alone.
    EXPECT_FALSE(milestonesCalendar.addRequested());
    EXPECT_TRUE(milestonesCalendar.calendarAddRequested());
    EXPECT_EQ(milestonesCalendar.calendarAddDate(), clock.now());

    ContextModeModel mood(C::mood, T::calendar, clock);
    // The view reads the date when it hears of the request.
    QDateTime seen;
    // This holds the model to an order: the date is set before the signal goes out. Were it set
    // after, `seen` would get the old value, and with no signal at all it would stay null.
    QObject::connect(&mood, &ContextModeModel::calendarAddRequestedChanged, [&] { seen = mood.calendarAddDate(); });
    mood.requestAdd();
    EXPECT_EQ(seen, clock.now());
}

TEST(ScreenRoutesTest, SettingsEverywhereFinanceScreensElseTheFrame)
{
    for (C context : allAppContexts)
        EXPECT_EQ(ScreenRoutes::screen(context, T::settings), ScreenRoutes::settingsScreen());
    EXPECT_EQ(ScreenRoutes::screen(C::finance, T::home), QUrl("qrc:/Tarvelo/Finance/Home/HomeView.qml"));
    EXPECT_EQ(ScreenRoutes::screen(C::finance, T::savings), QUrl("qrc:/Tarvelo/Finance/Plan/SavingsView.qml"));
    EXPECT_EQ(ScreenRoutes::screen(C::work, T::home), ScreenRoutes::contextFrame());
    EXPECT_EQ(ScreenRoutes::screen(C::notes, T::savings), ScreenRoutes::contextFrame());
    EXPECT_EQ(ScreenRoutes::contextView(C::intimate), QUrl("qrc:/Tarvelo/Contexts/Cycle/IntimateContextView.qml"));
    // Finance has no view for the context frame to load, since its tabs open screens of their own.
    EXPECT_TRUE(ScreenRoutes::contextView(C::finance).isEmpty());

    const ScreenRoutes routes;
    // Identifiers are matched with their case: "Finance" is not "finance", and an unknown one
    // gives an empty URL instead of a fallback screen.
    EXPECT_TRUE(routes.screenFor(QStringLiteral("Finance"), QStringLiteral("home")).isEmpty());
    const QVariantMap frame = routes.screenProperties(QStringLiteral("mood"), QStringLiteral("plan"), nullptr);
    EXPECT_EQ(frame.value(QStringLiteral("context")).toString(), QStringLiteral("mood"));
    EXPECT_EQ(frame.value(QStringLiteral("tab")).toString(), QStringLiteral("plan"));
    // Only the frame needs to be told its context and tab; a finance screen is not handed a
    // context.
    EXPECT_FALSE(routes.screenProperties(QStringLiteral("finance"), QStringLiteral("plan"), nullptr)
                     .contains(QStringLiteral("context")));
}

TEST(ContextTabScrollTest, OnlyASelfScrollingCalendarFillsWithoutScroll)
{
    ShellWorld world;
    world.settings->look().setCalendarVerticalScroll(true, C::mood);
    ContextTabScrollModel scroll(*world.settings);
    scroll.setContext(C::mood);
    scroll.setTab(T::home);
    EXPECT_FALSE(scroll.fillsWithoutScroll());
    scroll.setTab(T::calendar);
    EXPECT_TRUE(scroll.fillsWithoutScroll());
    scroll.setContext(C::cycle);
    EXPECT_FALSE(scroll.fillsWithoutScroll());
    int changes = 0;
    // Connected after the context and tab are set, so only the settings change below is counted.
    // More than one signal for it is allowed.
    QObject::connect(&scroll, &ContextTabScrollModel::fillsWithoutScrollChanged, [&] { ++changes; });
    world.settings->look().setCalendarVerticalScroll(true, C::cycle);
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(scroll.fillsWithoutScroll());
}

QStringList column(const QAbstractListModel &model, int role)
{
    // Every value is read as text, so a boolean role gives "true" or "false", which the selection
    // checks below rely on.
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.data(model.index(row), role).toString();
    return out;
}

TEST(TabBarModelTest, ButtonsFollowTheActiveContextAndTheCompactSwitch)
{
    ShellWorld world;
    AppSettingsStore &settings = *world.settings;
    // Set outright, so that the full titles and sizes below don't depend on the default.
    settings.look().setCompactTabBar(false);
    TabBarModel bar(settings);
    EXPECT_EQ(column(bar, TabBarModel::TitleRole),
              (QStringList { "Сегодня", "Календарь", "Обзор", "Копилка", "План", "Профиль" }));
    EXPECT_EQ(bar.symbolSize(), 20);
    EXPECT_EQ(bar.labelSize(), 9);

    settings.look().setCompactTabBar(true);
    EXPECT_EQ(column(bar, TabBarModel::TitleRole),
              (QStringList { "Сегодня", "Календа.", "Обзор", "Копилка", "План", "Профиль" }));
    EXPECT_EQ(bar.symbolSize(), 18);
    EXPECT_EQ(bar.labelSize(), 8);

    // Work has five buttons, with no savings among them and plan before overview. The compact
    // switch is still on, hence the shortened "Статист.".
    settings.look().setActiveContextID(C::work);
    EXPECT_EQ(column(bar, TabBarModel::TabIdRole), (QStringList { "home", "calendar", "plan", "overview", "settings" }));
    EXPECT_EQ(column(bar, TabBarModel::TitleRole), (QStringList { "Смена", "График", "Задачи", "Статист.", "Профиль" }));
    EXPECT_EQ(column(bar, TabBarModel::SymbolRole).first(), QStringLiteral("briefcase.fill"));

    // A selected tab without a button leaves none highlighted.
    bar.setSelectionRaw(QStringLiteral("savings"));
    EXPECT_EQ(column(bar, TabBarModel::IsSelectedRole).count(QStringLiteral("true")), 0);
    bar.setSelectionRaw(QStringLiteral("plan"));
    EXPECT_EQ(column(bar, TabBarModel::IsSelectedRole),
              (QStringList { "false", "false", "true", "false", "false" }));
}

TEST(ContextSwitcherModelTest, ChipsFollowTheOrderAndTheActiveColour)
{
    ShellWorld world;
    AppSettingsStore &settings = *world.settings;
    ContextSwitcherModel chips(settings);
    EXPECT_EQ(chips.rowCount(), 8);
    EXPECT_EQ(column(chips, ContextSwitcherModel::TitleRole).last(), QStringLiteral("Даты"));
    EXPECT_EQ(chips.activeIndex(), 0);

    // The target is a position in the list before the move: finance leaves 0 and goes in front of
    // what stood at 3, so it ends at 2. Counted after the removal, 3 would put it one place
    // further.
    settings.look().moveContexts({ 0 }, 3); // finance after cycle
    EXPECT_EQ(column(chips, ContextSwitcherModel::ContextIdRole).mid(0, 3),
              (QStringList { "notes", "cycle", "finance" }));
    // Finance is still the active context; only its place in the row has changed.
    EXPECT_EQ(chips.activeIndex(), 2);

    chips.select(QStringLiteral("cycle"));
    EXPECT_EQ(settings.look().activeContextID(), C::cycle);
    settings.look().setContextColorHex(QStringLiteral("E11D48"), C::cycle);
    // The stored text has no leading "#": E11D48 is read as the pairs E1, 1D and 48.
    EXPECT_EQ(chips.activeChipColor(), QColor(0xE1, 0x1D, 0x48));
    // A colour text that is no colour gives the accent colour.
    settings.look().setContextColorHexMap({ { QStringLiteral("cycle"), QStringLiteral("nothex") } });
    EXPECT_EQ(chips.activeChipColor(), settings.look().accentColor());
}

} // namespace
} // namespace tarvelo::test
