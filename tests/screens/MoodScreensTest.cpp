/*
 * Runs the mood screens tab by tab, once with prepared entries in both colour schemes, once empty,
 * and once as a user who records everything by taps. Calling show() builds a frame for one tab and
 * replaces root, so items and view models taken from an earlier tab must not be used afterwards.
 * Entries are dated relative to today through day(), which keeps streaks, charts and the calendar
 * valid on whatever date the tests run. What the user records is checked both as text on screen
 * and as live entries in the store.
 */
#include "contexts/common/ChartModels.h"
#include "contexts/common/ContextFrame.h"
#include "contexts/mood/MoodDaySheetModel.h"
#include "contexts/mood/MoodViewModel.h"
#include "model/ContextEntry.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "screens/OverCalendar.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/theme/Theme.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

/// The mood context view in the screen harness, with the app's clock and calendar.
class MoodScreenTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The theme is shared between tests, and the test that covers both schemes ends on dark.
        Theme::shared()->setDark(false);
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
    }

    void show(const char *tab)
    {
        // The tab name is dereferenced unchecked after conversion, so it has to be one that
        // appTabFromRaw knows, such as home or overview.
        frame = std::make_unique<ContextFrame>(AppContextID::mood, *appTabFromRaw(QString::fromLatin1(tab)),
                                               Clock::system());
        root = harness.showOnFrame(QStringLiteral("Contexts/Mood/MoodContextView.qml"), tab, frame.get());
        ASSERT_NE(root, nullptr) << harness.warningText();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root->window()));
    }
    MoodViewModel &vm() const { return *ScreenHarness::objectProperty<MoodViewModel>(root, "viewModel"); }
    ModelContext &store() { return harness.store(); }
    void entry(const char *kind, const char *value, const QDateTime &date, const QString &note = {})
    {
        store().insert(ContextEntry::create({ .contextRaw = QStringLiteral("mood"), .date = date,
                                              .kind = QString::fromLatin1(kind), .value = QString::fromUtf8(value),
                                              .note = note },
                                            date));
    }
    [[nodiscard]] std::size_t count(const char *kind)
    {
        std::size_t n = 0;
        // Adds 1 for each match, as the condition is a bool. Entries marked as deleted stay in the
        // fetch result and have to be skipped here.
        for (const ContextEntry *e : harness.store().fetch<ContextEntry>())
            n += !e->isDeleted() && e->kind() == QLatin1String(kind);
        return n;
    }
    /// `hour`:00 on the day `offset` days from today.
    [[nodiscard]] QDateTime day(int offset, int hour = 9) const
    {
        // Days are added to the date and not as 24-hour spans, so month ends and clock changes do
        // not shift the result: offset 1 on 31 January gives 1 February at the same hour.
        const QDate d = calendar.dateOf(Clock::system().now()).addDays(offset);
        return calendar.date(d.year(), d.month(), d.day(), hour);
    }
    /// Taps the calendar cell of the day `offset` days from today, stepping to its month.
    void tapDay(int offset)
    {
        const QString name = QStringLiteral("day-") + calendar.dateOf(day(offset)).toString(Qt::ISODate);
        // Steps only forward and at most twice, so the day has to lie in the month shown or in one
        // of the next two. Tomorrow needs a step when today is the last day of the month.
        for (int step = 0; step < 2 && !harness.named(name); ++step) {
            harness.tap(harness.named(QStringLiteral("nextMonth")));
            harness.settle();
        }
        harness.tap(harness.named(name));
    }

    ScreenHarness harness;
    Calendar calendar = Calendar::system();
    std::unique_ptr<ContextFrame> frame;
    QQuickItem *root = nullptr;
};

TEST_F(MoodScreenTest, EveryTabAndTheSheetInLightAndDark)
{
    // Daily entries on three days in a row, ending today, give the streak of 3 expected on the
    // overview tab.
    entry("mood_daily", "😄", day(-2, 0));
    entry("mood_daily", "😔", day(-1, 0));
    entry("mood_daily", "🙂", day(0, 0));
    // The moments sit one and two minutes after midnight, so they fall on today and have distinct
    // times. The long note puts a text on the card that has to fit its width.
    entry("mood_moment", "😐", day(0, 0).addSecs(60), QStringLiteral("Очень длинная заметка о том, что произошло сегодня утром по дороге на работу"));
    entry("mood_moment", "😡", day(0, 0).addSecs(120));
    entry("mood_expected", "😄", day(1, 0));
    for (const bool dark : { false, true }) {
        // Set before the views are loaded, so they are built in the scheme they are rendered in.
        // Light pictures carry no suffix and dark ones end in -dark.
        Theme::shared()->setDark(dark);
        const QString scheme = dark ? QStringLiteral("-dark") : QString();

        show("home");
        EXPECT_NE(harness.textItem(QStringLiteral("🙂 Норм")), nullptr);
        EXPECT_NE(harness.textItem(QStringLiteral("2 моментов за день")), nullptr);
        EXPECT_NE(harness.textItem(QStringLiteral("Ощущение за весь день")), nullptr);
        harness.render(QStringLiteral("mood-home") + scheme);

        show("calendar");
        EXPECT_NE(harness.textItem(QStringLiteral("Будущее — ожидаемое. Прошлое/сегодня — моменты и итог дня.")),
                  nullptr);
        harness.render(QStringLiteral("mood-calendar") + scheme);
        tapDay(0);
        EXPECT_TRUE(harness.waitForSheet(QStringLiteral("moodDaySheet"), true));
        EXPECT_NE(harness.textItem(QStringLiteral("Настроение")), nullptr);
        EXPECT_NE(harness.textItem(QStringLiteral("Моменты дня")), nullptr);
        harness.render(QStringLiteral("mood-day-sheet") + scheme);
        harness.tapText(QStringLiteral("Готово"));
        // The sheet has to be closed before another day is tapped, since it lies over the
        // calendar.
        EXPECT_TRUE(harness.waitForSheet(QStringLiteral("moodDaySheet"), false));
        tapDay(1);
        EXPECT_TRUE(harness.waitForSheet(QStringLiteral("moodDaySheet"), true));
        EXPECT_NE(harness.textItem(QStringLiteral("Ожидаемое настроение")), nullptr);
        // Offered because tomorrow already has an expected mood. The newcomer test below checks
        // that it is missing when there is none.
        EXPECT_NE(harness.textItem(QStringLiteral("Убрать ожидание")), nullptr);
        harness.render(QStringLiteral("mood-day-sheet-ahead") + scheme);

        show("overview");
        EXPECT_NE(harness.textItem(QStringLiteral("3 дн.")), nullptr);
        EXPECT_NE(harness.textItem(QStringLiteral("Чаще")), nullptr);
        harness.render(QStringLiteral("mood-overview") + scheme);
        harness.tapText(QStringLiteral("Месяц"));
        // The month chart has a point for every day of the current month, with or without an
        // entry, so 30 points in a month of 30 days.
        EXPECT_EQ(vm().trend()->points()->count(), calendar.dateOf(Clock::system().now()).daysInMonth());
        harness.render(QStringLiteral("mood-overview-month") + scheme);

        show("plan");
        EXPECT_NE(harness.textItem(QStringLiteral("Раздел в разработке")), nullptr);
    }
}

TEST_F(MoodScreenTest, EmptyTabs)
{
    store().replaceAll({});
    show("home");
    EXPECT_NE(harness.textItem(QStringLiteral("Как ты сегодня?")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("0 моментов за день")), nullptr);
    // With no moments the list is left out altogether, not shown empty; the same goes for the card
    // of frequent moods below.
    EXPECT_EQ(harness.named(QStringLiteral("moodTodayMoments")), nullptr);
    harness.render(QStringLiteral("mood-home-empty"));
    show("overview");
    EXPECT_NE(harness.textItem(QStringLiteral("0 дн.")), nullptr);
    EXPECT_EQ(harness.named(QStringLiteral("moodFrequentCard")), nullptr);
    harness.render(QStringLiteral("mood-overview-empty"));
}

// A newcomer records the day's mood and two moments, sees the streak and the chart, and sets
// tomorrow's expected mood, by taps and keys only.
TEST_F(MoodScreenTest, NewcomerRecordsTheDayAndTwoMomentsAndExpectsTomorrow)
{
    store().replaceAll({});
    show("home");
    harness.tap(harness.named(QStringLiteral("dailyPicker-4")));
    endTurn();
    EXPECT_TRUE(QTest::qWaitFor([&] { return harness.textItem(QStringLiteral("😄 Отлично")) != nullptr; }));
    EXPECT_EQ(count("mood_daily"), 1u);
    // One tap on the daily picker stores two entries, one of kind mood_daily and one of kind mood.
    EXPECT_EQ(count("mood"), 1u);

    harness.typeInto(QStringLiteral("momentNote"), QStringLiteral("Обед с друзьями"));
    // The first pick takes the typed note with it, and the second adds another moment.
    harness.tap(harness.named(QStringLiteral("momentPicker-3")));
    harness.tap(harness.named(QStringLiteral("momentPicker-1")));
    endTurn();
    EXPECT_TRUE(QTest::qWaitFor([&] { return harness.textItem(QStringLiteral("2 моментов за день")) != nullptr; }));
    EXPECT_NE(harness.textItem(QStringLiteral("Обед с друзьями")), nullptr);
    EXPECT_EQ(vm().momentNote(), QString());
    // Checked apart from the view model, because a QML field the user has typed into can keep its
    // own text when the value behind it is reset.
    EXPECT_EQ(harness.named(QStringLiteral("momentNote"))->property("text").toString(), QString());
    harness.render(QStringLiteral("mood-newcomer-home"));

    show("overview");
    EXPECT_NE(harness.textItem(QStringLiteral("1 дн.")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Отлично")), nullptr);
    harness.tapText(QStringLiteral("День"));
    // The day chart has a point per moment, so the two moments give 2 and the daily mood adds
    // none.
    EXPECT_EQ(vm().trend()->points()->count(), 2);
    harness.render(QStringLiteral("mood-newcomer-overview"));

    show("calendar");
    tapDay(1);
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("moodDaySheet"), true));
    EXPECT_NE(harness.textItem(QStringLiteral("Ожидание")), nullptr);
    EXPECT_EQ(harness.textItem(QStringLiteral("Убрать ожидание")), nullptr);
    harness.tap(harness.named(QStringLiteral("expectedPicker-4")));
    // Picking an expected mood closes the sheet by itself, without a tap on a done button.
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("moodDaySheet"), false));
    endTurn();
    EXPECT_EQ(count("mood_expected"), 1u);
    harness.render(QStringLiteral("mood-newcomer-calendar"));

    // Today's feeling from its day sheet, with a tap where a day of the calendar lies under
    // the picker: the sheet stays today's and takes it.
    tapDay(0);
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("moodDaySheet"), true));
    // Kept to compare after the tap: if a calendar day beneath took the tap, the view model would
    // hold a different sheet.
    MoodDaySheetModel *sheet = vm().daySheet();
    ASSERT_NE(sheet, nullptr);
    QQuickItem *pick = harness.named(QStringLiteral("dayDailyPicker-1"));
    ASSERT_NE(pick, nullptr);
    // Read from the picker before the tap, so the expected value follows the picker's own choices
    // instead of being written out here.
    const QString feeling = pick->property("modelData").toString();
    tapOverADay(harness, pick, calendar.dateOf(day(0)));
    endTurn();
    // Fatal, and placed before the next check, because the old pointer may no longer be valid once
    // the sheet has been replaced.
    ASSERT_EQ(vm().daySheet(), sheet) << "a day under the sheet took the tap";
    EXPECT_EQ(sheet->property("daily").toString(), feeling);
}

} // namespace
} // namespace tarvelo::test
