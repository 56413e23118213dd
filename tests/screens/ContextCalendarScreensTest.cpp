/*
 * Shows the shared month calendar and the two charts in small inline QML screens and checks that
 * models and views agree. A test builds its models with make(), fills them, and passes them to
 * show() as the required properties of the screen's root. It then taps or lets the screen settle,
 * and reads the results back from the models, the items or the settings. The clock and the time
 * zone are fixed, so the expected dates are constants. Each test runs in both colour schemes and
 * fails on any warning the harness collected.
 */
#include "contexts/common/ChartGeometry.h"
#include "contexts/common/ChartModels.h"
#include "contexts/common/ContextFrame.h"
#include "contexts/common/ContextProbe.h"
#include "contexts/common/ContextMonthCalendarModel.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/theme/SystemPalette.h"
#include "ui/theme/Theme.h"
#include "model/settings/LookSettings.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

/// The context month calendar and the two charts in the screen harness, in each colour scheme,
/// over a clock standing on 12 March 2026.
class ContextCommonScreenTest : public ::testing::TestWithParam<ColorSchemeOption> {
protected:
    // Both the setting and the shared theme are set, as these inline screens load without the
    // app's root view.
    void SetUp() override
    {
        harness.settings().look().setColorSchemeOption(GetParam());
        Theme::shared()->setDark(dark());
    }
    void TearDown() override
    {
        // Shared by the whole process, so it goes back to light for whichever test comes next.
        Theme::shared()->setDark(false);
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
    }

    [[nodiscard]] bool dark() const { return GetParam() == ColorSchemeOption::dark; }
    [[nodiscard]] QString scheme() const { return dark() ? "dark" : "light"; }
    // Gathers what a view-model needs from the fixture. Store, clock and settings are pointers to
    // objects the fixture keeps, so tests change and read the same settings the screen uses.
    [[nodiscard]] ScreenEnvironment env()
    {
        ScreenEnvironment e;
        e.store = &harness.store();
        e.clock = &clock;
        e.calendar = cal;
        e.settings = &harness.settings();
        return e;
    }
    // Puts the common imports before the body, so each screen's QML holds only its root item. The
    // names in the properties map must match the required properties of that root.
    void show(const QByteArray &body, const QVariantMap &properties)
    {
        root = harness.showInline("import QtQuick\nimport QtQuick.Layouts\nimport Tarvelo.Kit\n"
                                  "import Tarvelo.Contexts.Common\n"
                                  + body,
                                  properties);
        ASSERT_NE(root, nullptr) << harness.warningText();
        // Dereferences root, so it has to follow the null check; the wait makes sure the window is
        // on screen before a test taps or measures.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root->window()));
    }
    // For example, "charts" in the light run is saved as "contexts-charts-light".
    void render(const QString &name) { harness.render(QStringLiteral("contexts-%1-%2").arg(name, scheme())); }

    /// Made by a test and kept until the harness has taken the screen down, as a view-model
    /// outlives its view.
    template <class T, class... Args> T &make(Args &&...args)
    {
        auto object = std::make_unique<T>(std::forward<Args>(args)...);
        // Taken before the pointer is moved into the list. The object itself stays where it is,
        // also when the vector grows, so the reference remains good for the whole test.
        T &ref = *object;
        owned.push_back(std::move(object));
        return ref;
    }

    std::vector<std::unique_ptr<QObject>> owned; // declared before the harness: outlives the screen
    ScreenHarness harness;
    // A fixed zone keeps the expected dates independent of the machine's own. It must be declared
    // before the clock, whose initial time is computed from it.
    Calendar cal { QTimeZone("Europe/Moscow") };
    FixedClock clock { cal.date(2026, 3, 12, 14) };
    QQuickItem *root = nullptr;
};

// The root takes the model as a required property and hands it on to the calendar, which is inset
// by 16 on every side, hence the 32 taken off width and height.
const QByteArray calendarScreen = R"(
Rectangle {
    id: screen
    required property ContextMonthCalendarModel calendar
    color: Theme.screenBackground
    ContextMonthCalendar {
        x: 16; y: 16
        width: screen.width - 32
        height: screen.height - 32
        calendar: screen.calendar
    }
}
)";

TEST_P(ContextCommonScreenTest, CalendarAsANewUserUsesIt)
{
    // The frame and the screen are separate objects: the frame keeps the date for adding, while
    // the screen keeps its month and the days that were opened.
    auto &frame = make<ContextFrame>(AppContextID::work, AppTab::calendar, clock);
    auto &screen = make<ContextProbe>(env(), AppContextID::work, AppTab::calendar, &frame);
    ContextMonthCalendarModel &calendar = *screen.calendar();
    ContextCalendarMarks marks;
    // The 12th, the clock's today, gets a mark, an emoji and a vacation day at once, so one cell
    // has to combine them all. The mark on 2 April belongs to the following month.
    marks.markedDays = { { QDate(2026, 3, 3), systemColor(SystemColor::blue, dark()) },
                         { QDate(2026, 3, 4), systemColor(SystemColor::blue, dark()) },
                         { QDate(2026, 3, 12), systemColor(SystemColor::orange, dark()) },
                         { QDate(2026, 4, 2), systemColor(SystemColor::blue, dark()) } };
    // The entry for the 20th is markup in place of an emoji, on a day without a mark.
    marks.dayEmojis = { { QDate(2026, 3, 12), QStringLiteral("🌴") }, { QDate(2026, 3, 20), QStringLiteral("<b>x</b>") } };
    marks.vacationDays = { QDate(2026, 3, 12), QDate(2026, 3, 13), QDate(2026, 3, 14) };
    marks.legend = { { systemColor(SystemColor::blue, dark()), QStringLiteral("Смена") },
                     { systemColor(SystemColor::orange, dark()), QStringLiteral("Отпуск") } };
    marks.hint = QStringLiteral("Нажмите на день, чтобы отметить смену");
    calendar.setMarks(marks);

    // The model is passed as a QObject pointer, the form in which QML takes it; the screen only
    // refers to it.
    show(calendarScreen, { { QStringLiteral("calendar"), QVariant::fromValue<QObject *>(&calendar) } });
    render("calendar-month");
    EXPECT_EQ(calendar.monthTitle(), QStringLiteral("Март 2026"));

    // Next month, then back; each step is the screen's month.
    harness.tap(harness.named(QStringLiteral("nextMonth")));
    EXPECT_EQ(calendar.monthTitle(), QStringLiteral("Апрель 2026"));
    // Stepping a month keeps the rest of the date: 12 March with the 14 of the fixed clock becomes
    // 12 April with the same 14.
    EXPECT_EQ(screen.calendarMonth(), cal.date(2026, 4, 12, 14));
    harness.tap(harness.named(QStringLiteral("previousMonth")));
    EXPECT_EQ(calendar.monthTitle(), QStringLiteral("Март 2026"));

    // A day opens the day sheet for that day.
    harness.settle();
    harness.tap(harness.named(QStringLiteral("day-2026-03-20")));
    // Exactly one entry, so the tap opened the day once and the month steps before it opened none.
    // The date is the start of the 20th, without the clock's 14.
    EXPECT_EQ(screen.opened, std::vector<QDateTime> { cal.date(2026, 3, 20) });
    EXPECT_EQ(frame.calendarAddDate(), cal.date(2026, 3, 20));

    // The strip: eight months, scrolled to March, ±6 chevrons.
    harness.tap(harness.named(QStringLiteral("modeToggle")));
    harness.settle();
    ASSERT_TRUE(calendar.stripMode());
    // The chosen mode is also written to the settings, under this context's own ID.
    EXPECT_TRUE(harness.settings().look().calendarVerticalScroll(AppContextID::work));
    render("calendar-strip");
    harness.tap(harness.named(QStringLiteral("stripDown")));
    harness.settle();
    EXPECT_EQ(calendar.stripYearTitle(), QStringLiteral("2026"));
    // Six months on from March is September, found at index 2 of the strip. The key carries the
    // month number without a leading zero.
    EXPECT_EQ(calendar.stripMonths()->row(2).key, QStringLiteral("2026-9"));
    // Unlike the arrows of the month view, the strip sets the month to its first day, not to the
    // 12th.
    EXPECT_EQ(screen.calendarMonth(), cal.date(2026, 9, 1));
    render("calendar-strip-september");
}

// Every chart gets its own object name, because their inner items share names such as "plot" and
// can be told apart only by searching inside one chart.
const QByteArray chartsScreen = R"(
Rectangle {
    id: screen
    required property TrendLineChartModel trend
    required property TrendLineChartModel empty
    required property MiniBarChartModel bars
    color: Theme.screenBackground
    ColumnLayout {
        x: 16; y: 16
        width: screen.width - 32
        spacing: 16
        TrendLineChart { objectName: "trend"; Layout.fillWidth: true; chart: screen.trend }
        TrendLineChart { objectName: "empty"; Layout.fillWidth: true; chart: screen.empty }
        MiniBarChart { objectName: "bars"; Layout.fillWidth: true; chart: screen.bars }
    }
}
)";

TEST_P(ContextCommonScreenTest, ChartsDrawTheirGeometry)
{
    const QColor accent = systemColor(SystemColor::pink, dark());
    auto &trend = make<TrendLineChartModel>();
    trend.setAccent(accent);
    trend.setMaxValue(5);
    trend.setMarks({ { "1", 1 }, { "2", 2 }, { "3", 3 }, { "4", 4 }, { "5", 5 } });
    // The values include 0 and also 7, which lies above the maximum of 5 set before.
    trend.setPoints({ { "пн", 3 }, { "вт", 0 }, { "ср", 4 }, { "чт", 5 }, { "пт", 2 }, { "сб", 7 }, { "вс", 1 } });
    auto &empty = make<TrendLineChartModel>();
    empty.setAccent(accent);
    // Marks but no points: this chart has a grid to draw and nothing to plot on it.
    empty.setMarks({ { "1", 1 }, { "5", 5 } });
    auto &bars = make<MiniBarChartModel>();
    bars.setAccent(accent);
    bars.setLabels(ChartGeometry::recentWeekLabels());
    // The largest value, 40, stands at index 3; the bar at that index is the one measured at the
    // end.
    bars.setValues({ 0, 12, 36, 40, 20, 8 });

    show(chartsScreen, { { QStringLiteral("trend"), QVariant::fromValue<QObject *>(&trend) },
                         { QStringLiteral("empty"), QVariant::fromValue<QObject *>(&empty) },
                         { QStringLiteral("bars"), QVariant::fromValue<QObject *>(&bars) } });
    harness.settle();
    render("charts");

    // The plot told its size: the last point sits on the right edge, the line is drawn.
    QQuickItem *plot = harness.named(harness.named(QStringLiteral("trend")), QStringLiteral("plot"));
    ASSERT_NE(plot, nullptr);
    EXPECT_GT(plot->width(), 200);
    // There are seven points, so row 6 is the last. Its x can equal the item's width only if the
    // model has received the size the layout gave the plot.
    EXPECT_DOUBLE_EQ(trend.points()->row(6).x, plot->width());
    EXPECT_TRUE(trend.showsLine());
    QQuickItem *noData = harness.named(harness.named(QStringLiteral("empty")), QStringLiteral("noData"));
    ASSERT_NE(noData, nullptr);
    EXPECT_TRUE(noData->isVisible());
    // The tallest bar fills the row, not more.
    EXPECT_DOUBLE_EQ(bars.bars()->row(3).barHeight, 120);
}

const QByteArray singlePointScreen = R"(
Rectangle {
    id: screen
    required property TrendLineChartModel five
    required property TrendLineChartModel zero
    color: Theme.screenBackground
    ColumnLayout {
        x: 16; y: 16
        width: screen.width - 32
        spacing: 16
        TrendLineChart { objectName: "five"; Layout.fillWidth: true; chart: screen.five }
        TrendLineChart { objectName: "zero"; Layout.fillWidth: true; chart: screen.zero }
    }
}
)";

/// The round items drawn in a chart's plot: its dots (grid lines are square).
int visibleDots(QQuickItem *plot)
{
    int dots = 0;
    // Looks at direct children only. An item without a radius property yields an invalid value,
    // which reads as 0, so it is not counted.
    for (QQuickItem *child : plot->childItems())
        if (child->isVisible() && child->property("radius").toDouble() > 0)
            ++dots;
    return dots;
}

TEST_P(ContextCommonScreenTest, ASinglePointDrawsNoDot)
{
    const QColor accent = systemColor(SystemColor::pink, dark());
    // Each call makes a new model that the fixture keeps. The explicit return type matters:
    // without it the lambda would return by value, and a QObject cannot be copied.
    auto chart = [&](double value) -> TrendLineChartModel & {
        auto &model = make<TrendLineChartModel>();
        model.setAccent(accent);
        model.setMarks({ { "1", 1 }, { "5", 5 } });
        model.setPoints({ { "пн", value } });
        return model;
    };
    // The two charts differ only in their one value, 5 or 0, so any difference between them comes
    // from the zero.
    show(singlePointScreen, { { QStringLiteral("five"), QVariant::fromValue<QObject *>(&chart(5)) },
                              { QStringLiteral("zero"), QVariant::fromValue<QObject *>(&chart(0)) } });
    harness.settle();
    render("charts-single-point");

    QQuickItem *five = harness.named(harness.named(QStringLiteral("five")), QStringLiteral("plot"));
    QQuickItem *zero = harness.named(harness.named(QStringLiteral("zero")), QStringLiteral("plot"));
    ASSERT_NE(five, nullptr);
    ASSERT_NE(zero, nullptr);
    // One point of 5 shows the grid alone; one point of 0 the grid and "Нет данных".
    EXPECT_EQ(visibleDots(five), 0);
    EXPECT_EQ(harness.named(five, QStringLiteral("noData")), nullptr); // none visible
    EXPECT_EQ(visibleDots(zero), 0);
    EXPECT_NE(harness.named(zero, QStringLiteral("noData")), nullptr);
    // Its label still sits under the middle of the plot.
    EXPECT_NE(harness.textItem(QStringLiteral("пн")), nullptr);
}

// Gives every test above a Light and a Dark run, with the scheme as the last part of its name.
INSTANTIATE_TEST_SUITE_P(Schemes, ContextCommonScreenTest,
                         ::testing::Values(ColorSchemeOption::light, ColorSchemeOption::dark),
                         [](const ::testing::TestParamInfo<ColorSchemeOption> &info) {
                             return std::string(info.param == ColorSchemeOption::dark ? "Dark" : "Light");
                         });

} // namespace
} // namespace tarvelo::test
