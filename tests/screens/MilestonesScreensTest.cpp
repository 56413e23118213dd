#include "contexts/common/ContextFrame.h"
#include "contexts/dates/CountdownDialModel.h"
#include "contexts/dates/ImportantDateEditorModel.h"
#include "contexts/dates/MilestoneDaySheetModel.h"
#include "contexts/dates/MilestoneListModel.h"
#include "contexts/dates/MilestonesViewModel.h"
#include "model/ImportantDate.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/theme/Theme.h"
#include "model/settings/DatesSettings.h"
#include "model/settings/LookSettings.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

/// The milestones context view in the screen harness, with the app's clock and calendar.
class MilestonesScreenTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Theme::shared()->setDark(false);
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
    }

    void show(const char *tab)
    {
        frame = std::make_unique<ContextFrame>(AppContextID::milestones, *appTabFromRaw(QString::fromLatin1(tab)),
                                               Clock::system());
        root = harness.showOnFrame(QStringLiteral("Contexts/Dates/MilestonesContextView.qml"), tab, frame.get());
        ASSERT_NE(root, nullptr) << harness.warningText();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root->window()));
    }
    MilestonesViewModel &vm() const { return *ScreenHarness::objectProperty<MilestonesViewModel>(root, "viewModel"); }
    ModelContext &store() { return harness.store(); }

    void render(const QString &name) { harness.render(name); }

    ScreenHarness harness;
    std::unique_ptr<ContextFrame> frame;
    QQuickItem *root = nullptr;
};

TEST_F(MilestonesScreenTest, EveryTabInLightAndDark)
{
    const QDateTime now = Clock::system().now();
    const Calendar calendar = Calendar::system();
    ImportantDate *stopped = store().insert(ImportantDate::create(
        { .title = QStringLiteral("Бросил курить"), .date = calendar.addingDays(-30, now), .emoji = QStringLiteral("🚭") },
        calendar.addingDays(-30, now)));
    stopped->markEnded(calendar.addingDays(-2, now));
    store().insert(ImportantDate::create({ .title = QStringLiteral("Очень длинное название важной даты, которое не помещается"),
                                           .date = calendar.addingDays(2, now), .emoji = QStringLiteral("🎓"),
                                           .recurrenceRaw = QStringLiteral("once") },
                                         now));
    for (const bool dark : { false, true }) {
        Theme::shared()->setDark(dark);
        const QString scheme = dark ? QStringLiteral("-dark") : QString();
        show("home");
        EXPECT_TRUE(vm().hasSelection());
        EXPECT_NE(harness.named(QStringLiteral("countdownDial")), nullptr);
        // The fixture's birthday and ours; the stopped one is not upcoming.
        EXPECT_NE(harness.textItem(QStringLiteral("1 из 2")), nullptr);
        render(QStringLiteral("milestones-home") + scheme);

        show("calendar");
        EXPECT_NE(harness.textItem(QStringLiteral("Ближайшие")), nullptr);
        EXPECT_NE(harness.textItem(QStringLiteral("Нажми день — добавить. Тап по событию — изменить.")), nullptr);
        render(QStringLiteral("milestones-calendar") + scheme);
        // Today's cell is in the month shown.
        harness.tap(harness.named(QStringLiteral("day-") + calendar.dateOf(now).toString(Qt::ISODate)));
        EXPECT_TRUE(harness.waitForSheet(QStringLiteral("milestoneDaySheet"), true));
        EXPECT_NE(harness.textItem(QStringLiteral("События дня")), nullptr);
        render(QStringLiteral("milestones-day-sheet") + scheme);

        show("overview");
        EXPECT_NE(harness.textItem(QStringLiteral("Активные")), nullptr);
        EXPECT_NE(harness.textItem(QStringLiteral("Завершённые")), nullptr);
        render(QStringLiteral("milestones-timers") + scheme);
        vm().edit(vm().finishedTimers()->row(0).key);
        EXPECT_TRUE(harness.waitForSheet(QStringLiteral("importantDateSheet"), true));
        EXPECT_NE(harness.textItem(QStringLiteral("Запустить снова")), nullptr);
        render(QStringLiteral("milestones-editor") + scheme);

        show("plan");
        EXPECT_NE(harness.textItem(QStringLiteral("Раздел в разработке")), nullptr);
    }
}

TEST_F(MilestonesScreenTest, EmptyTabs)
{
    store().replaceAll({});
    harness.settings().dates().setMilestoneSamplesSeeded(true);
    show("home");
    EXPECT_NE(harness.textItem(QStringLiteral("Нет событий")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Добавь важную дату с обратным отсчётом")), nullptr);
    render(QStringLiteral("milestones-home-empty"));
    show("overview");
    EXPECT_NE(harness.textItem(QStringLiteral("Нет таймеров")), nullptr);
    render(QStringLiteral("milestones-timers-empty"));
}

// A newcomer adds a date, turns its dial, stops and restarts its timer, copies a holiday into
// the dates and deletes a date, by taps and keys only.
TEST_F(MilestonesScreenTest, NewcomerAddsTurnsStopsRestartsAndDeletes)
{
    store().replaceAll({});
    harness.settings().dates().setMilestoneSamplesSeeded(false);
    show("home");
    // The two samples greet a new user.
    EXPECT_EQ(store().fetch<ImportantDate>().size(), 2u);
    EXPECT_NE(harness.textItem(QStringLiteral("Отпуск")), nullptr);

    // The plus button of the frame opens the editor.
    frame->requestAdd();
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("importantDateSheet"), true));
    EXPECT_NE(harness.textItem(QStringLiteral("Важная дата")), nullptr);
    harness.typeInto(QStringLiteral("titleField"), QStringLiteral("Экзамен"));
    // A press above the edited sheet asks before the title is lost; going on keeps it.
    harness.tapAt(QPoint(195, 4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.textItem(QStringLiteral("Отменить изменения?")) != nullptr; }));
    render(QStringLiteral("milestones-editor-discard-question"));
    harness.tapText(QStringLiteral("Продолжить редактирование"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.textItem(QStringLiteral("Отменить изменения?")) == nullptr; }));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("importantDateSheet"), true));
    EXPECT_EQ(vm().editor()->title(), QStringLiteral("Экзамен"));
    vm().editor()->setRecurrenceIndex(0); // "Один раз"
    vm().editor()->setDate(Calendar::system().addingDays(3, Clock::system().now()));
    render(QStringLiteral("milestones-editor-new"));
    harness.tapText(QStringLiteral("Добавить"));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("importantDateSheet"), false));
    endTurn();
    ASSERT_EQ(store().fetch<ImportantDate>().size(), 3u);

    // It is the soonest, so the dial shows it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return vm().selectedTitle() == QStringLiteral("Экзамен"); }));
    EXPECT_NE(harness.textItem(QStringLiteral("Экзамен")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("1 из 3")), nullptr);

    // Turn the dial by a drag and let it go: it rests on a wedge.
    QQuickItem *face = harness.named(QStringLiteral("dialFace"));
    ASSERT_NE(face, nullptr);
    const qreal scale = face->scale();
    auto scene = [&](QPointF p) { return face->mapToScene(p).toPoint(); };
    const QPointF start(134 + 100, 134);
    QTest::mousePress(root->window(), Qt::LeftButton, {}, scene(start));
    for (int degrees = 10; degrees <= 100; degrees += 10) {
        const double a = degrees * M_PI / 180;
        QTest::mouseMove(root->window(), scene(QPointF(134 + 100 * std::cos(a), 134 + 100 * std::sin(a))));
        QTest::qWait(10);
    }
    EXPECT_TRUE(vm().dial()->isDragging());
    QTest::mouseRelease(root->window(), Qt::LeftButton, {},
                        scene(QPointF(134 + 100 * std::cos(100 * M_PI / 180), 134 + 100 * std::sin(100 * M_PI / 180))));
    EXPECT_FALSE(vm().dial()->isDragging());
    EXPECT_NEAR(vm().dial()->rotationOffset(), 120, 1e-6) << "scale " << scale;
    EXPECT_EQ(vm().dial()->emphasizedIndex(), 4);
    QTest::qWait(400);
    render(QStringLiteral("milestones-dial-turned"));

    // A tap on the dial opens the date; its timer is stopped after the question.
    harness.tap(face);
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("importantDateSheet"), true));
    harness.tapText(QStringLiteral("Остановить таймер"));
    harness.tapText(QStringLiteral("Остановить"));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("importantDateSheet"), false));
    endTurn();
    ImportantDate *exam = nullptr;
    for (ImportantDate *d : store().fetch<ImportantDate>())
        if (d->title() == QStringLiteral("Экзамен"))
            exam = d;
    ASSERT_NE(exam, nullptr);
    EXPECT_TRUE(exam->isEnded());

    // On the timers tab it is finished; a tap opens it and it starts again.
    show("overview");
    EXPECT_NE(harness.textItem(QStringLiteral("Завершённые")), nullptr);
    harness.tap(harness.named(QStringLiteral("finished-Экзамен")));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("importantDateSheet"), true));
    harness.tapText(QStringLiteral("Запустить снова"));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("importantDateSheet"), false));
    endTurn();
    EXPECT_FALSE(exam->isEnded());
    EXPECT_TRUE(QTest::qWaitFor([&] { return harness.named(QStringLiteral("active-Экзамен")) != nullptr; }));

    // A holiday of the calendar becomes a date: the chevrons lead to 31 December.
    show("calendar");
    const Calendar calendar = Calendar::system();
    const int year = calendar.component(Calendar::Component::Year, Clock::system().now());
    const QString eve = QStringLiteral("day-") + QDate(year, 12, 31).toString(Qt::ISODate);
    for (int step = 0; step < 12 && !harness.named(eve); ++step) {
        harness.tap(harness.named(QStringLiteral("nextMonth")));
        harness.settle();
    }
    harness.tap(harness.named(eve));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("milestoneDaySheet"), true));
    EXPECT_NE(harness.textItem(QStringLiteral("Канун Нового года")), nullptr);
    harness.tap(harness.named(QStringLiteral("addHoliday-ny_eve")));
    endTurn();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QQuickItem *linked = harness.named(QStringLiteral("linked-ny_eve"));
        return linked && linked->isVisible();
    }));
    EXPECT_EQ(store().fetch<ImportantDate>().size(), 4u);
    render(QStringLiteral("milestones-day-sheet-holiday"));
    harness.tapText(QStringLiteral("Готово"));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("milestoneDaySheet"), false));

    // A date is deleted from the timers' menu after the question.
    show("overview");
    QQuickItem *row = harness.named(QStringLiteral("active-Отпуск"));
    ASSERT_NE(row, nullptr);
    harness.tap(row, Qt::RightButton);
    harness.tapText(QStringLiteral("Удалить"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return vm().asksDelete(); }));
    harness.tapText(QStringLiteral("Удалить"));
    endTurn();
    EXPECT_TRUE(QTest::qWaitFor([&] { return store().fetch<ImportantDate>().size() == 3u; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return harness.named(QStringLiteral("active-Отпуск")) == nullptr; }));
}

// Holding an active timer 0.45 s opens its editor, and lifting the finger does not also
// open the date on the dial.
// A household of ten years on the timers tab: numbered titles and years of countdown, on a
// wide and a narrow phone. A title stays on one line where it fits beside the countdown's
// narrowest width, and never breaks before its number; the date line keeps its year.
TEST_F(MilestonesScreenTest, TimersOfTenYearsKeepTitlesAndDatesWhole)
{
    store().replaceAll({});
    harness.settings().dates().setMilestoneSamplesSeeded(true);
    const QDateTime now = Clock::system().now();
    const Calendar calendar = Calendar::system();
    const QDateTime created = calendar.addingDays(-3650, now);
    struct Timer {
        const char *title;
        int days; ///< from today to the date
        const char *recurrence;
        int endedDaysAgo; ///< 0: running
    };
    const Timer timers[] = {
        { "Годовщина 12", -2711, "yearly", 0 },
        { "День рождения 13", -1473, "yearly", 0 },
        { "Событие 14", 27, "once", 0 },
        { "Раз в несколько лет 15", -3001, "intervalYears", 0 },
        { "День рождения 37", -3290, "yearly", 0 },
        { "Раз в несколько лет 39", -2100, "intervalYears", 800 },
        { "Годовщина 7", -3500, "yearly", 20 },
    };
    for (const Timer &t : timers) {
        ImportantDate *date = store().insert(ImportantDate::create(
            { .title = QString::fromUtf8(t.title), .date = calendar.addingDays(t.days, now), .emoji = QStringLiteral("🎂"),
              .recurrenceRaw = QString::fromUtf8(t.recurrence), .intervalYears = 3 },
            created));
        if (t.endedDaysAgo > 0)
            date->markEnded(calendar.addingDays(-t.endedDaysAgo, now));
    }
    for (const int width : { 390, 320 }) {
        harness.window()->resize(width, 844);
        show("overview");
        for (const Timer &t : timers) {
            const QString title = QString::fromUtf8(t.title);
            SCOPED_TRACE(QStringLiteral("%1 at %2 px").arg(title).arg(width).toStdString());
            QQuickItem *row = harness.named((t.endedDaysAgo > 0 ? QStringLiteral("finished-") : QStringLiteral("active-")) + title);
            ASSERT_NE(row, nullptr);
            QQuickItem *titleText = harness.named(row, QStringLiteral("timerTitle"));
            QQuickItem *dateLine = harness.named(row, QStringLiteral("timerDateLine"));
            ASSERT_NE(titleText, nullptr);
            ASSERT_NE(dateLine, nullptr);
            // One line wherever the card's text column holds it, two at most.
            const qreal column = row->width() - Theme::shared()->property("padding").toReal()
                - titleText->mapToItem(row, QPointF()).x();
            EXPECT_EQ(titleText->property("lineCount").toInt(), titleText->implicitWidth() <= column ? 1 : 2);
            EXPECT_FALSE(titleText->property("truncated").toBool());
            EXPECT_FALSE(dateLine->property("truncated").toBool()) << dateLine->property("text").toString().toStdString();
        }
        render(QStringLiteral("milestones-timers-ten-years-%1").arg(width));
    }
}

TEST_F(MilestonesScreenTest, HoldingAnActiveTimerOpensItsEditor)
{
    const QDateTime now = Clock::system().now();
    const Calendar calendar = Calendar::system();
    store().insert(ImportantDate::create({ .title = QStringLiteral("Поездка"),
                                           .date = calendar.addingDays(10, now),
                                           .emoji = QStringLiteral("✈️"),
                                           .recurrenceRaw = QStringLiteral("once") },
                                         now));
    show("overview");
    const QString selected = vm().selectedKey();
    harness.hold(harness.named(QStringLiteral("active-Поездка")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return vm().editor() != nullptr; }));
    EXPECT_EQ(vm().selectedKey(), selected) << "the release opened the date on the dial";
    render(QStringLiteral("milestones-timer-hold"));
}

} // namespace
} // namespace tarvelo::test

namespace tarvelo::test {
namespace {

/// The scene box of an item.
QRectF boxOf(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The month grid of every life context fills the finance calendar's margins (16 px each
// side) as one month or as the strip, and a milestone row gives its title the room the
// countdown leaves: "День рождения" on one line, the countdown on two at most, in both schemes.
TEST(ContextCalendarsTest, KeepTheMarginsAndRowsWrapAtMostOnce)
{
    for (const ColorSchemeOption scheme : { ColorSchemeOption::light, ColorSchemeOption::dark }) {
        for (const AppContextID context : { AppContextID::milestones, AppContextID::notes, AppContextID::work,
                                            AppContextID::cycle, AppContextID::intimate, AppContextID::mood }) {
            ScreenHarness harness;
            harness.settings().look().setColorSchemeOption(scheme);
            harness.settings().look().setActiveContextID(context);
            harness.settings().look().setCalendarVerticalScroll(false, context);
            QQuickItem *root = harness.show(QStringLiteral("App/RootView.qml"));
            ASSERT_NE(root, nullptr) << harness.warningText();
            ScreenHarness::objectProperty(ScreenHarness::objectProperty(root, "content"), "model")
                ->setProperty("selectedTab", QStringLiteral("calendar"));
            harness.settle();
            harness.render(QStringLiteral("dates-margins-%1-%2").arg(rawValue(context), rawValue(scheme)));
            for (const char *name : { "dayGrid", "nextMonth", "hint" }) {
                QQuickItem *item = harness.named(QString::fromLatin1(name));
                ASSERT_NE(item, nullptr) << name;
                EXPECT_GE(boxOf(item).left(), 15.5) << name;
                EXPECT_LE(boxOf(item).right(), 374.5) << name;
            }
            // Not squeezed into a corner either: the grid spans the whole width between them.
            EXPECT_NEAR(boxOf(harness.named(QStringLiteral("dayGrid"))).width(), 358, 0.5) << rawValue(context).toStdString();
            if (context == AppContextID::milestones) {
                QQuickItem *title = harness.textItem(QStringLiteral("День рождения"));
                ASSERT_NE(title, nullptr);
                EXPECT_EQ(title->property("lineCount").toInt(), 1);
                QQuickItem *countdown = harness.named(QStringLiteral("countdown"));
                ASSERT_NE(countdown, nullptr);
                EXPECT_LE(countdown->property("lineCount").toInt(), 2);
                EXPECT_FALSE(countdown->property("truncated").toBool());
            }
            harness.tap(harness.named(QStringLiteral("modeToggle")));
            harness.settle();
            harness.render(QStringLiteral("dates-margins-%1-strip-%2").arg(rawValue(context), rawValue(scheme)));
            QQuickItem *stripGrid = harness.named(QStringLiteral("dayGrid"));
            ASSERT_NE(stripGrid, nullptr) << rawValue(context).toStdString();
            EXPECT_NEAR(boxOf(stripGrid).left(), 16, 0.5) << rawValue(context).toStdString();
            EXPECT_NEAR(boxOf(stripGrid).width(), 358, 0.5) << rawValue(context).toStdString();
            EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
        }
    }
}

} // namespace
} // namespace tarvelo::test
