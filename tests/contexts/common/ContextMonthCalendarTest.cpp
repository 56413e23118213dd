/*
 * Checks the month calendar in two layers: pure functions that turn a date into grid cells, titles
 * and strip months, and the model that serves them as rows. The model keeps two dates, the
 * displayed month and the anchor the strip is built around, and several tests pin down when they
 * move together or apart. Week start, strip mode and colours come from a real settings store, so
 * tests change a setting and read the model back. The model tests run once for each test zone,
 * with the clock fixed at 14:00 on 12 March 2026.
 */
#include "ui/calendar/ContextCalendarLayout.h"
#include "contexts/common/ContextMonthCalendarModel.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"
#include "platform/Defaults.h"
#include "support/TestSupport.h"
#include "ui/theme/SystemPalette.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarvelo;
namespace Layout = tarvelo::ContextCalendarLayout;

namespace {

// ---- The grid, titles and strip months (pure) ----

struct GridCase {
    const char *name;
    // Can be any day of the month; the grid has to start from the 1st regardless.
    QDate month;
    bool mondayFirst;
    int leadingBlanks;
    int cells;
};
void PrintTo(const GridCase &c, std::ostream *os) { *os << c.name; }

class MonthCellsTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(MonthCellsTest, BlanksThenDaysThenWholeWeeks)
{
    const GridCase &c = GetParam();
    const std::vector<std::optional<QDate>> cells = Layout::monthCells(c.month, c.mondayFirst);
    ASSERT_EQ(int(cells.size()), c.cells);
    for (int i = 0; i < c.leadingBlanks; ++i)
        EXPECT_FALSE(cells[std::size_t(i)].has_value()) << i;
    ASSERT_TRUE(cells[std::size_t(c.leadingBlanks)].has_value());
    EXPECT_EQ(*cells[std::size_t(c.leadingBlanks)], QDate(c.month.year(), c.month.month(), 1));
    int days = 0;
    for (const auto &cell : cells)
        days += cell.has_value();
    EXPECT_EQ(days, c.month.daysInMonth());
}

// Cells are blanks plus days, rounded up to whole weeks. February 2021 starts on a Monday, so its
// 28 days fill four rows exactly, while with Sunday first one blank makes 29 and needs 35. March
// 2026 starts on a Sunday: 6 + 31 = 37 takes 42 cells with Monday first, and 35 are enough with
// Sunday first. August 2026 starts on a Saturday, which gives 6 + 31 again.
INSTANTIATE_TEST_SUITE_P(
    Months, MonthCellsTest,
    ::testing::Values(GridCase { "february_2021_monday_first", QDate(2021, 2, 14), true, 0, 28 },
                      GridCase { "february_2021_sunday_first", QDate(2021, 2, 14), false, 1, 35 },
                      GridCase { "march_2026_monday_first", QDate(2026, 3, 31), true, 6, 42 },
                      GridCase { "march_2026_sunday_first", QDate(2026, 3, 1), false, 0, 35 },
                      GridCase { "august_2026_sunday_last", QDate(2026, 8, 8), false, 6, 42 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ContextCalendarLayoutTest, WeekdaysTitlesAndIdentities)
{
    EXPECT_EQ(Layout::weekdaySymbols(true).join(' '), QStringLiteral("Пн Вт Ср Чт Пт Сб Вс"));
    EXPECT_EQ(Layout::weekdaySymbols(false).join(' '), QStringLiteral("Вс Пн Вт Ср Чт Пт Сб"));
    EXPECT_EQ(Layout::monthTitle(QDate(2026, 3, 9)), QStringLiteral("Март 2026"));
    EXPECT_EQ(Layout::monthTitle(QDate(2025, 5, 1)), QStringLiteral("Май 2025"));
    EXPECT_EQ(Layout::monthTitle(QDate()), QString());
    EXPECT_EQ(Layout::stripYearTitle(QDate(2026, 3, 9)), QStringLiteral("2026"));
    // The month is not zero-padded here, unlike in the ISO keys of the days, so the two kinds of
    // key need different formats.
    EXPECT_EQ(Layout::monthID(QDate(2026, 3, 9)), QStringLiteral("2026-3"));
    EXPECT_EQ(Layout::monthID(QDate(2026, 12, 31)), QStringLiteral("2026-12"));
    EXPECT_EQ(Layout::monthID(QDate()), QStringLiteral("0-0"));

    // Two months before the given one and five after, each on its 1st. Starting from the 31st must
    // not make a shorter month spill over into the next.
    const std::vector<QDate> strip = Layout::stripMonths(QDate(2026, 1, 31));
    ASSERT_EQ(strip.size(), 8u);
    EXPECT_EQ(strip.front(), QDate(2025, 11, 1));
    EXPECT_EQ(strip[2], QDate(2026, 1, 1));
    EXPECT_EQ(strip.back(), QDate(2026, 6, 1));
}

// ---- The calendar model over real settings, in both test zones ----

class CalendarModelTest : public ::testing::TestWithParam<QByteArray> {
protected:
    // Initialisers run in the order of the member declarations: the clock needs the calendar, the
    // defaults need the folder and the store needs the defaults. GoogleTest sets the parameter
    // before it builds the fixture, so GetParam works here.
    CalendarModelTest()
        : cal(test::calendarIn(GetParam())), clock(cal.date(2026, 3, 12, 14, 0)),
          defaults(std::make_unique<Defaults>(dir.filePath(QStringLiteral("defaults.json")))),
          settings(std::make_unique<AppSettingsStore>(*defaults, clock, cal))
    {
    }

    // Hands out raw pointers to this fixture's clock and settings, so a model made with it must
    // not be used once settings is reset.
    [[nodiscard]] ScreenEnvironment env() const
    {
        ScreenEnvironment e;
        e.clock = &clock;
        e.calendar = cal;
        e.settings = settings.get();
        return e;
    }
    std::unique_ptr<ContextMonthCalendarModel> calendar(AppContextID context, const QDateTime &month)
    {
        auto model = std::make_unique<ContextMonthCalendarModel>(env(), context);
        model->setMonth(month);
        return model;
    }
    // Finds a row by the ISO key of its day, such as 2026-03-05. A missing row records a failure
    // and yields an empty one, so the test goes on; that row is static because the caller gets a
    // reference.
    static const ContextCalendarDayRow &dayRow(const ContextCalendarDaysModel &days, QDate day)
    {
        const ContextCalendarDayRow *row = days.find(day.toString(Qt::ISODate));
        EXPECT_NE(row, nullptr) << day.toString(Qt::ISODate).toStdString();
        static const ContextCalendarDayRow none;
        return row ? *row : none;
    }

    QTemporaryDir dir;
    Calendar cal;
    FixedClock clock;
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<AppSettingsStore> settings;
};

// The first month given keeps its day and time, so the steps start from 31 January 10:00. The
// first one clamps to 28 February, and the next goes on from there and gives 28 March, not the
// 31st.
TEST_P(CalendarModelTest, SingleMonthStepsClampToTheMonthEndAndReportTheMonth)
{
    auto model = calendar(AppContextID::work, cal.date(2026, 1, 31, 10));
    QAbstractItemModelTester tester(model->days());
    QSignalSpy stepped(model.get(), &ContextMonthCalendarModel::monthStepped);
    EXPECT_EQ(model->monthTitle(), QStringLiteral("Январь 2026"));

    model->shiftDisplayedMonth(1);
    EXPECT_EQ(model->monthTitle(), QStringLiteral("Февраль 2026"));
    EXPECT_EQ(model->displayedMonth(), cal.date(2026, 2, 28, 10));
    model->shiftDisplayedMonth(1);
    EXPECT_EQ(model->monthTitle(), QStringLiteral("Март 2026"));
    EXPECT_EQ(model->anchorMonth(), cal.date(2026, 1, 31, 10)); // single steps leave the strip's anchor
    ASSERT_EQ(stepped.count(), 2);
    EXPECT_EQ(stepped.at(1).at(0).toDateTime(), cal.date(2026, 3, 28, 10));

    // March 2026 starts on a Sunday: six blanks with Monday first.
    EXPECT_EQ(model->days()->count(), 42);
    EXPECT_FALSE(model->days()->row(5).isDay);
    EXPECT_EQ(model->days()->row(6).key, QStringLiteral("2026-03-01"));

    // A new month from the screen aligns both months on its first instant and reports nothing.
    model->setMonth(cal.date(2026, 7, 19, 18));
    EXPECT_EQ(model->displayedMonth(), cal.date(2026, 7, 1));
    EXPECT_EQ(model->anchorMonth(), cal.date(2026, 7, 1));
    EXPECT_EQ(stepped.count(), 2);
}

// The model already exists when the setting flips, so it has to hear of the change itself: the
// same March shrinks from 42 cells to 35.
TEST_P(CalendarModelTest, WeekStartFollowsTheSetting)
{
    auto model = calendar(AppContextID::mood, cal.date(2026, 3, 12));
    settings->look().setWeekStartsOnMonday(false);
    EXPECT_EQ(model->weekdaySymbols().join(' '), QStringLiteral("Вс Пн Вт Ср Чт Пт Сб"));
    EXPECT_EQ(model->days()->count(), 35);
    EXPECT_EQ(model->days()->row(0).key, QStringLiteral("2026-03-01"));
}

TEST_P(CalendarModelTest, StripMonthsChevronsAndScrollTarget)
{
    auto model = calendar(AppContextID::cycle, cal.date(2026, 1, 31, 10));
    QAbstractItemModelTester tester(model->stripMonths());
    model->shiftDisplayedMonth(1); // February, the anchor stays in January
    QSignalSpy scroll(model.get(), &ContextMonthCalendarModel::stripScrollRequested);
    QSignalSpy stepped(model.get(), &ContextMonthCalendarModel::monthStepped);

    model->toggleMode();
    ASSERT_TRUE(model->stripMode());
    // Only the mode in use has rows: opening the strip empties the single month's days, and
    // leaving it empties the strip.
    EXPECT_EQ(model->days()->count(), 0);
    ASSERT_EQ(model->stripMonths()->count(), 8);
    EXPECT_EQ(model->stripMonths()->row(0).key, QStringLiteral("2025-11"));
    EXPECT_EQ(model->stripMonths()->row(2).title, QStringLiteral("Январь 2026"));
    EXPECT_EQ(model->stripMonths()->row(7).key, QStringLiteral("2026-6"));
    // The strip starts in November, two months before the January anchor, so the anchor is index 2
    // and February 3.
    EXPECT_EQ(model->stripScrollIndex(), 3); // the displayed February
    EXPECT_EQ(model->stripYearTitle(), QStringLiteral("2026"));
    EXPECT_EQ(scroll.count(), 1);
    // 1 January 2026 is a Thursday: 3 blanks and 31 days make 34, rounded up to 35.
    EXPECT_EQ(model->stripMonths()->row(2).days->count(), 35); // January 2026, Monday first

    // Shifting the strip moves the anchor and takes the displayed month along, unlike a single
    // step. Six months back from 31 January 10:00 is 31 July 2025, so the strip now starts in May.
    model->shiftStrip(-6);
    EXPECT_EQ(model->anchorMonth(), cal.date(2025, 7, 31, 10));
    EXPECT_EQ(model->displayedMonth(), model->anchorMonth());
    EXPECT_EQ(model->stripYearTitle(), QStringLiteral("2025"));
    EXPECT_EQ(model->stripMonths()->row(0).key, QStringLiteral("2025-5"));
    EXPECT_EQ(model->stripScrollIndex(), 2);
    EXPECT_EQ(scroll.count(), 2);
    model->shiftStrip(6);
    model->shiftStrip(6);
    EXPECT_EQ(model->stripMonths()->row(2).key, QStringLiteral("2026-7"));
    ASSERT_EQ(stepped.count(), 3);
    EXPECT_EQ(stepped.at(2).at(0).toDateTime(), model->anchorMonth());

    // Recomputing on the same anchor asks for no scroll.
    model->recompute();
    // One request on opening the strip and one for each of the three shifts.
    EXPECT_EQ(scroll.count(), 4);
    EXPECT_EQ(model->toggleSymbol(), QStringLiteral("rectangle.split.1x2.fill"));
    // The name and tooltip tell what a press leads to, so in strip mode they name the ordinary
    // calendar.
    EXPECT_EQ(model->toggleAccessibleName(), QStringLiteral("Обычный календарь"));
    EXPECT_EQ(model->toggleTooltip(), QStringLiteral("Обычный месяц"));
    model->toggleMode();
    EXPECT_FALSE(model->stripMode());
    EXPECT_EQ(model->toggleSymbol(), QStringLiteral("rectangle.split.1x2"));
    EXPECT_EQ(model->toggleAccessibleName(), QStringLiteral("Лента месяцев"));
    EXPECT_EQ(model->toggleTooltip(), QStringLiteral("Лента месяцев"));
    EXPECT_EQ(model->stripMonths()->count(), 0);
}

// The days either mode can show: the strip around the anchor, and the displayed month when a
// single step took it beyond the strip.
TEST_P(CalendarModelTest, ShownDaysCoverTheStripAndTheDisplayedMonth)
{
    auto model = calendar(AppContextID::intimate, cal.date(2026, 3, 12, 14));
    const auto days = [&] { return model->shownDays(); };
    EXPECT_EQ(days(), std::pair(QDate(2026, 1, 1), QDate(2026, 8, 31)));
    model->shiftDisplayedMonth(-3); // December, before the strip around March
    EXPECT_EQ(days(), std::pair(QDate(2025, 12, 1), QDate(2026, 8, 31)));
    model->shiftDisplayedMonth(9); // September, after it
    EXPECT_EQ(days(), std::pair(QDate(2026, 1, 1), QDate(2026, 9, 30)));
    // Toggling leaves the anchor in March, so six months on is September and its strip runs from
    // July to February 2027.
    model->toggleMode();
    model->shiftStrip(6);
    EXPECT_EQ(days(), std::pair(QDate(2026, 7, 1), QDate(2027, 2, 28)));
}

// Covers how the layers of one day rank: vacation beats a mark for the background, an emoji
// replaces the dot, and today keeps its ring in either case. Light and dark both run because the
// opacities differ.
TEST_P(CalendarModelTest, AppearanceOfADay)
{
    for (const bool dark : { false, true }) {
        auto model = calendar(AppContextID::work, cal.date(2026, 3, 1));
        model->setDark(dark);
        const QColor red = systemColor(SystemColor::red, dark);
        const QColor green = systemColor(SystemColor::green, dark);
        ContextCalendarMarks marks;
        const QDate today(2026, 3, 12);
        QColor paleGreen = green;
        paleGreen.setAlphaF(0.5f);
        marks.markedDays = { { today, red }, { QDate(2026, 3, 5), green }, { QDate(2026, 3, 6), green },
                             { QDate(2026, 3, 8), paleGreen } };
        marks.dayEmojis = { { today, QStringLiteral("🌴") }, { QDate(2026, 3, 6), QStringLiteral("😊") } };
        marks.vacationDays = { today };
        model->setMarks(marks);
        const ContextCalendarDaysModel &days = *model->days();

        const ContextCalendarDayRow &all = dayRow(days, today); // vacation + mark + emoji + today
        EXPECT_EQ(all.background, DayBackground::vacation);
        EXPECT_TRUE(all.showsEmoji);
        EXPECT_EQ(all.emoji, QStringLiteral("🌴"));
        EXPECT_TRUE(all.isToday);
        EXPECT_FALSE(all.numberTinted); // on the gradient the tint would not read: the ring tells today
        EXPECT_EQ(all.ringColor, model->contextColor());

        const ContextCalendarDayRow &dot = dayRow(days, QDate(2026, 3, 5));
        EXPECT_EQ(dot.background, DayBackground::mark);
        EXPECT_FALSE(dot.showsEmoji);
        EXPECT_EQ(dot.dotColor, green);
        // The tint scales with the mark's own alpha: 0.18 for the full green in light mode, 0.5 *
        // 0.18 = 0.09 for the pale one below.
        EXPECT_NEAR(dot.backgroundColor.alphaF(), dark ? 0.28f : 0.18f, 0.001);
        EXPECT_EQ(dot.backgroundColor.rgb(), green.rgb());
        // A mark drawn paler (an expected day) gets a paler tint than a full one.
        EXPECT_NEAR(dayRow(days, QDate(2026, 3, 8)).backgroundColor.alphaF(), dark ? 0.14f : 0.09f, 0.002);

        const ContextCalendarDayRow &emoji = dayRow(days, QDate(2026, 3, 6));
        EXPECT_EQ(emoji.background, DayBackground::mark); // the emoji replaces the dot, not the tint
        EXPECT_TRUE(emoji.showsEmoji);

        const ContextCalendarDayRow &plain = dayRow(days, QDate(2026, 3, 7));
        EXPECT_EQ(plain.background, DayBackground::none);
        // A default-constructed QColor has alpha 255, so a day without a dot needs an explicitly
        // transparent colour.
        EXPECT_EQ(plain.dotColor.alpha(), 0);
        EXPECT_FALSE(plain.numberTinted);
        EXPECT_EQ(plain.dayNumber, QStringLiteral("7"));
        EXPECT_EQ(plain.ringColor.alpha(), 0);

        // Without the marks, today is ringed in the context colour and not filled, so that it
        // never reads as a marked day.
        model->setMarks({});
        // Looked up again, since setMarks may have replaced the rows that the earlier references
        // point into.
        const ContextCalendarDayRow &bare = dayRow(*model->days(), today);
        EXPECT_EQ(bare.background, DayBackground::today);
        EXPECT_EQ(bare.backgroundColor.alpha(), 0);
        EXPECT_EQ(bare.ringColor, model->contextColor());
        EXPECT_TRUE(bare.numberTinted);
        EXPECT_NEAR(model->vacationStart().alphaF(), dark ? 0.55f : 0.45f, 0.001);
        EXPECT_NEAR(model->vacationEnd().alphaF(), dark ? 0.45f : 0.3f, 0.001);
    }
}

TEST_P(CalendarModelTest, LegendAndHintOnlyWhenGiven)
{
    auto model = calendar(AppContextID::cycle, cal.date(2026, 3, 1));
    EXPECT_FALSE(model->showsLegend());
    EXPECT_FALSE(model->showsHint());
    ContextCalendarMarks marks;
    marks.legend = { { Qt::red, QStringLiteral("Менструация") }, { Qt::blue, QStringLiteral("Овуляция") } };
    marks.hint = QStringLiteral("Нажмите на день");
    model->setMarks(marks);
    EXPECT_TRUE(model->showsLegend());
    EXPECT_TRUE(model->showsHint());
    ASSERT_EQ(model->legend()->count(), 2);
    EXPECT_EQ(model->legend()->row(1).title, QStringLiteral("Овуляция"));
    EXPECT_EQ(model->hint(), QStringLiteral("Нажмите на день"));
}

TEST_P(CalendarModelTest, DayTapsGiveTheStartOfTheDayOnlyWhenTappable)
{
    auto model = calendar(AppContextID::mood, cal.date(2026, 3, 1));
    QSignalSpy tapped(model.get(), &ContextMonthCalendarModel::dayTapped);
    // Dropped without a signal, since tapping is off until setTappable.
    model->tapDay(QStringLiteral("2026-03-08"));
    EXPECT_EQ(tapped.count(), 0);
    EXPECT_FALSE(model->days()->row(0).tappable);
    model->setTappable(true);
    EXPECT_TRUE(dayRow(*model->days(), QDate(2026, 3, 8)).tappable);
    model->tapDay(QStringLiteral("2026-03-08"));
    // This key names no date, so the tap is dropped and the count stays at one.
    model->tapDay(QStringLiteral("blank-0"));
    ASSERT_EQ(tapped.count(), 1);
    EXPECT_EQ(tapped.at(0).at(0).toDateTime(), cal.date(2026, 3, 8));
}

TEST_P(CalendarModelTest, StripModeIsKeptPerContextAcrossARestart)
{
    // The model is destroyed at the end of this statement, so the mode can survive only through
    // the settings.
    calendar(AppContextID::mood, cal.date(2026, 3, 1))->toggleMode();
    EXPECT_FALSE(calendar(AppContextID::cycle, cal.date(2026, 3, 1))->stripMode());
    // The file has to be written before a second Defaults is opened on the same path.
    ASSERT_TRUE(defaults->flush());
    // The store was built on the old defaults, so it goes before they are replaced.
    settings.reset();
    defaults = std::make_unique<Defaults>(dir.filePath(QStringLiteral("defaults.json")));
    settings = std::make_unique<AppSettingsStore>(*defaults, clock, cal);
    EXPECT_TRUE(calendar(AppContextID::mood, cal.date(2026, 3, 1))->stripMode());
    EXPECT_FALSE(calendar(AppContextID::cycle, cal.date(2026, 3, 1))->stripMode());
}

TEST_P(CalendarModelTest, ContextColourFallsBackToTheAccent)
{
    auto model = calendar(AppContextID::cycle, cal.date(2026, 3, 1));
    EXPECT_EQ(model->contextColor(), QColor(QStringLiteral("#F43F5E")));
    // Five digits are no valid colour, so the model falls back to the accent, both in contextColor
    // and in the ring of today's row.
    settings->look().setContextColorHex(QStringLiteral("F43F5"), AppContextID::cycle);
    EXPECT_EQ(model->contextColor(), settings->look().accentColor());
    EXPECT_EQ(dayRow(*model->days(), QDate(2026, 3, 12)).ringColor, settings->look().accentColor()); // today's ring
}

INSTANTIATE_TEST_SUITE_P(Zones, CalendarModelTest, ::testing::ValuesIn(tarvelo::test::testZones()),
                         tarvelo::test::ZoneName());

} // namespace
