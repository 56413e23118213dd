/*
 * Shows the work context's QML view in ScreenHarness over settings seeded with one job, then
 * checks both what is drawn and what is written back. Each test calls show() for a tab, which
 * builds a ContextFrame and puts the view on it; after that vm() reaches the view model through
 * the shown root, so it is valid only once show() has succeeded. Tests act by taps, by typing or
 * by direct model calls, and read the result from the screen, the harness's settings and its
 * store. The theme and the feedback centre are shared by the whole process, so TearDown brings
 * both back to rest before it checks the warnings gathered on the way.
 */
#include "contexts/common/ContextFrame.h"
#include "contexts/common/ContextMonthCalendarModel.h"
#include "contexts/work/WorkShiftDaySheetModel.h"
#include "contexts/work/WorkShiftMarks.h"
#include "contexts/work/WorkVacationSheetModel.h"
#include "contexts/work/WorkViewModel.h"
#include "model/ContextEntry.h"
#include "model/Income.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/WorkSettings.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/feedback/FeedbackCenter.h"
#include "platform/store/ModelContext.h"
#include "screens/OverCalendar.h"
#include "screens/ScreenFixture.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/theme/Theme.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace tarvelo::test {
namespace {

/// The work context view in the screen harness, with the app's clock and calendar.
class WorkScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The toasts shown, read after the sheet's animations whatever their hide delay.
        QObject::connect(FeedbackCenter::shared(), &FeedbackCenter::toastChanged, &toastWatch, [this] {
            // A change that hides a toast adds nothing, so the last element stays the text shown
            // last.
            if (FeedbackCenter::shared()->toastVisible())
                toasts << FeedbackCenter::shared()->toastText();
        });
        const Calendar calendar = Calendar::system();
        // Fixes the month the shift pattern starts in: run on 17 May, it is anchored to 1 May, so
        // 1, 2, 5 and 6 May are shifts while 3 and 4 May are free.
        const QDate today = calendar.dateOf(Clock::system().now());
        WorkJob job = WorkJob::makeDefault(Clock::system(), calendar);
        // Fixed id and name replace the default job's, so tests can refer to the job and predict
        // the texts built from its name.
        job.id = QStringLiteral("WAREHOUSE");
        job.name = QStringLiteral("Склад");
        job.rate = Decimal(3500);
        // With pay synced and no title of its own, the income is expected under a title made from
        // the job's name, "Зарплата · Склад"; the newcomer test looks for exactly that.
        job.syncPayToFinance = true;
        job.financeIncomeTitle.clear();
        // Day shifts on two of every four days from the first of the month.
        job.setPattern({ true, true, false, false }, calendar.startOfDay(QDate(today.year(), today.month(), 1)), calendar);
        harness.settings().work().setWorkJobs({ job });
        harness.settings().work().setActiveWorkJobId(job.id);
        harness.settings().work().setWorkVacations({});
    }
    void TearDown() override
    {
        // A toast left on screen would lie over the next screen's title.
        EXPECT_TRUE(QTest::qWaitFor([] { return !FeedbackCenter::shared()->toastVisible(); }, 5000));
        // The loops over both schemes end on dark, and the theme outlives the fixture, so the next
        // test would start dark without this.
        Theme::shared()->setDark(false);
        // The turn ends before the check, so a warning raised while it ends is counted too.
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
    }

    // The tab must be a raw name appTabFromRaw knows, since its result is dereferenced at once. A
    // failed ASSERT here returns only from this helper: the calling test is marked failed but runs
    // on. Each call destroys the frame of the call before.
    void show(const char *tab)
    {
        frame = std::make_unique<ContextFrame>(AppContextID::work, *appTabFromRaw(QString::fromLatin1(tab)),
                                               Clock::system());
        root = harness.showOnFrame(QStringLiteral("Contexts/Work/WorkContextView.qml"), tab, frame.get());
        ASSERT_NE(root, nullptr) << harness.warningText();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root->window()));
    }
    // Looked up anew on each call, so after another show() it gives the model of the root now on
    // screen.
    WorkViewModel &vm() const { return *ScreenHarness::objectProperty<WorkViewModel>(root, "viewModel"); }
    ModelContext &store() { return harness.store(); }
    // The live entries of the work context with this kind, in the store's fetch order. Entries
    // already marked deleted are passed over, so the size can be compared with the number of tasks
    // or marks a test expects.
    [[nodiscard]] std::vector<ContextEntry *> work(const QString &kind)
    {
        std::vector<ContextEntry *> out;
        for (ContextEntry *e : store().fetch<ContextEntry>())
            if (!e->isDeleted() && e->contextRaw() == QStringLiteral("work") && e->kind() == kind)
                out.push_back(e);
        return out;
    }
    // Matches by calendar day, not by moment: a mark made at midnight is found for any time on
    // that day. Returns null when the day has no mark, and the first one fetched if it had
    // several.
    [[nodiscard]] const ContextEntry *markOn(const QDateTime &day)
    {
        const Calendar calendar = Calendar::system();
        for (const ContextEntry *e : work(WorkShiftMarks::kind))
            if (calendar.isSameDay(e->date(), day))
                return e;
        return nullptr;
    }

    ScreenHarness harness;
    // Context object of the toast connection. The feedback centre outlives the test, and
    // destroying this object cuts the connection, so the lambda holding `this` is not called for
    // later tests.
    QObject toastWatch;
    QStringList toasts;
    // The harness is handed only the bare pointer, so the frame is kept here for as long as the
    // view on it is in use.
    std::unique_ptr<ContextFrame> frame;
    QQuickItem *root = nullptr;
};

// Both passes run over the same data. A render is more than a picture: it also fails the test when
// something lies outside the window, so the long job name and the full sheets are checked for fit
// here as well.
TEST_F(WorkScreenTest, EveryTabAndSheetInLightAndDark)
{
    // A copy of the seeded job, so rate and shift pattern are the same and the two differ only in
    // id, name and colour.
    WorkJob second = harness.settings().work().workJobs().front();
    second.id = QStringLiteral("CAFE");
    second.name = longJobName(); // cut inside the job picker, never past it
    second.colorHex = QStringLiteral("F59E0B");
    harness.settings().work().setWorkJobs({ harness.settings().work().workJobs().front(), second });
    const QDateTime now = Clock::system().now();
    const Calendar calendar = Calendar::system();
    // Begins 12 days ahead, so it is a coming vacation whatever day the test runs; from the 20th
    // on it starts in the next month. The bounds are seconds since the epoch.
    harness.settings().work().upsertWorkVacation({ QStringLiteral("V1"), QStringLiteral("WAREHOUSE"),
                                            double(calendar.addingDays(12, now).toSecsSinceEpoch()),
                                            double(calendar.addingDays(18, now).toSecsSinceEpoch()),
                                            QStringLiteral("🌴") });
    // The note packs the task's state as key=value pairs parted by semicolons: this one is done
    // and due today.
    store().insert(ContextEntry::create({ .contextRaw = QStringLiteral("work"), .date = now, .kind = WorkShiftMarks::taskKind,
                                          .value = QStringLiteral("Сдать отчёт по складу за месяц"),
                                          .note = QStringLiteral("done=1;deadline=") + calendar.dateOf(now).toString(Qt::ISODate) },
                                        now));
    for (const bool dark : { false, true }) {
        Theme::shared()->setDark(dark);
        const QString scheme = dark ? QStringLiteral("-dark") : QString();
        show("home");
        EXPECT_NE(harness.named(QStringLiteral("workJobPicker")), nullptr);
        EXPECT_NE(harness.textItem(QStringLiteral("Оценка ЗП (месяц)")), nullptr);
        EXPECT_NE(harness.textItem(QStringLiteral("Отпуска")), nullptr);
        harness.render(QStringLiteral("work-home") + scheme);

        show("calendar");
        EXPECT_NE(harness.textItem(QStringLiteral("Цвет — тип смены. Отпуск — градиент и смайлик снизу.")), nullptr);
        harness.render(QStringLiteral("work-calendar") + scheme);
        // The day goes into the frame before the request is raised, so it is already there when
        // the view answers the request.
        frame->setCalendarAddDate(now);
        frame->setCalendarAddRequested(true);
        EXPECT_TRUE(harness.waitForSheet(QStringLiteral("workShiftDaySheet"), true));
        vm().daySheet()->selectKind(4); // cover: every section shows
        vm().daySheet()->setCoverFor(QStringLiteral("Ира"));
        harness.render(QStringLiteral("work-day-sheet") + scheme);
        vm().closeDaySheet();
        // Waits until the sheet is really gone, or it could still lie over the next tab's picture.
        EXPECT_TRUE(harness.waitForSheet(QStringLiteral("workShiftDaySheet"), false));

        show("overview");
        EXPECT_NE(harness.textItem(QStringLiteral("Часы по неделям")), nullptr);
        EXPECT_NE(harness.textItem(QStringLiteral("Ближайшая ЗП")), nullptr);
        harness.render(QStringLiteral("work-overview") + scheme);

        show("plan");
        EXPECT_NE(harness.textItem(QStringLiteral("Рабочие задачи")), nullptr);
        harness.render(QStringLiteral("work-plan") + scheme);

        show("home");
        vm().openVacationSheet();
        EXPECT_TRUE(harness.waitForSheet(QStringLiteral("workVacationSheet"), true));
        harness.render(QStringLiteral("work-vacation-sheet") + scheme);
        vm().closeVacationSheet();
        EXPECT_TRUE(harness.waitForSheet(QStringLiteral("workVacationSheet"), false));

        // This tab is checked for its placeholder text alone; no picture is rendered.
        show("savings");
        EXPECT_NE(harness.textItem(QStringLiteral("Раздел в разработке")), nullptr);
    }
}

// Jobs are picked on segments while they all fit; a hand-made settings file with the hundred jobs
// the reader takes gets a menu in their place, whose pick sticks, on every tab, light and dark.
TEST_F(WorkScreenTest, PastWhatTheSegmentsHoldTheJobIsPickedFromAMenu)
{
    const WorkJob first = harness.settings().work().workJobs().front();
    // Numbers from 1, so id and name go together: JOB7 is "Работа 7".
    const auto jobsNamed = [&first](int count) {
        QList<WorkJob> jobs;
        for (int i = 0; i < count; ++i) {
            WorkJob job = first;
            job.id = QStringLiteral("JOB%1").arg(i + 1);
            job.name = QStringLiteral("Работа %1").arg(i + 1);
            jobs << job;
        }
        return jobs;
    };
    harness.settings().work().setWorkJobs(jobsNamed(3));
    show("home");
    EXPECT_NE(harness.named(QStringLiteral("workJobSegments")), nullptr);
    EXPECT_EQ(harness.named(QStringLiteral("workJobMenu")), nullptr);

    harness.settings().work().setWorkJobs(jobsNamed(100));
    for (const bool dark : { false, true }) {
        Theme::shared()->setDark(dark);
        const QString scheme = dark ? QStringLiteral("-dark") : QString();
        // Set again in each pass: the light one leaves JOB7 active, and the dark one would then
        // find its expected result before picking anything.
        harness.settings().work().setActiveWorkJobId(QStringLiteral("JOB1"));
        // Home comes last because the menu tapped after the loop is the one on the tab still
        // shown.
        for (const char *tab : { "calendar", "home" }) {
            show(tab);
            harness.settle();
            EXPECT_EQ(harness.named(QStringLiteral("workJobSegments")), nullptr) << tab;
            ASSERT_NE(harness.named(QStringLiteral("workJobMenu")), nullptr) << tab;
            harness.render(QStringLiteral("work-100-jobs-") + QString::fromLatin1(tab) + scheme);
        }
        harness.tap(harness.named(QStringLiteral("workJobMenu")));
        // JOB1 is active, so "Работа 7" is awaited as a sign that the menu has opened and its rows
        // can be tapped.
        ASSERT_TRUE(QTest::qWaitFor([&] { return harness.textItem(QStringLiteral("Работа 7")) != nullptr; }));
        harness.render(QStringLiteral("work-100-jobs-menu") + scheme);
        harness.tapText(QStringLiteral("Работа 7"));
        harness.settle();
        // The pick has to reach three places: the view model, the stored active id and the text on
        // screen.
        EXPECT_EQ(vm().jobName(), QStringLiteral("Работа 7"));
        EXPECT_EQ(harness.settings().work().activeWorkJobId(), QStringLiteral("JOB7"));
        EXPECT_NE(harness.textItem(QStringLiteral("Работа 7")), nullptr);
    }
}

// A newcomer marks today, sees the estimate and the finance income, marks tomorrow a night
// shift from the calendar, adds a vacation and a task and completes it, by taps and keys.
TEST_F(WorkScreenTest, NewcomerMarksShiftsAddsAVacationAndATask)
{
    const Calendar calendar = Calendar::system();
    const QDateTime now = Clock::system().now();
    show("home");
    harness.tap(harness.named(QStringLiteral("quick-day")));
    endTurn();
    const ContextEntry *today = markOn(now);
    ASSERT_NE(today, nullptr);
    EXPECT_EQ(today->value(), QStringLiteral("day"));
    // value() gives an empty string for an index out of range, so with no toast at all the index
    // -1 fails the comparison instead of crashing.
    EXPECT_EQ(toasts.value(toasts.size() - 1), QStringLiteral("Дневная · сегодня"));
    EXPECT_EQ(vm().todayTitle(), QStringLiteral("Дневная"));
    EXPECT_TRUE(vm().showsSalary());
    EXPECT_NE(harness.textItem(vm().salaryText()), nullptr);
    // The amount is compared with the model's own month salary, not a fixed sum, because the
    // pattern gives a different number of shifts in different months. One matching income is
    // enough; the flag stays set once found.
    bool incomeFound = false;
    for (const Income *income : store().fetch<Income>())
        incomeFound = incomeFound || (income->title() == QStringLiteral("Зарплата · Склад") && income->amount() == vm().monthSalary());
    EXPECT_TRUE(incomeFound);
    harness.render(QStringLiteral("work-newcomer-marked"));

    // Tomorrow from the calendar: a night shift.
    show("calendar");
    const QDateTime tomorrow = calendar.addingDays(1, now);
    // On the last day of a month tomorrow lies in the next one: on 31 May the cell wanted is 1
    // June, so the calendar is turned to its month first.
    vm().showMonth(tomorrow);
    harness.tap(harness.named(QStringLiteral("day-") + calendar.dateOf(tomorrow).toString(Qt::ISODate)));
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("workShiftDaySheet"), true));
    harness.tap(harness.named(QStringLiteral("shiftKind-Ночная")));
    harness.render(QStringLiteral("work-newcomer-night"));
    harness.tapText(QStringLiteral("Сохранить"));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("workShiftDaySheet"), false));
    endTurn();
    ASSERT_NE(markOn(tomorrow), nullptr);
    EXPECT_EQ(markOn(tomorrow)->value(), QStringLiteral("night"));

    // The last day of the month, its own hours: picked with a tap on the row where a day of the
    // calendar lies under it; the sheet stays that day's and the kind is chosen.
    const QDateTime last = calendar.startOfDay(QDate(calendar.dateOf(now).year(), calendar.dateOf(now).month(), 1)
                                                   .addMonths(1)
                                                   .addDays(-1));
    // The step before may have turned the calendar to the next month. The day sought is the first
    // of this month plus one month less one day, in May 1 June less a day, so 31 May.
    vm().showMonth(now);
    harness.tap(harness.named(QStringLiteral("day-") + calendar.dateOf(last).toString(Qt::ISODate)));
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("workShiftDaySheet"), true));
    // Kept to compare after the tap: had a day beneath the sheet taken it, the sheet's model would
    // no longer be this one.
    WorkShiftDaySheetModel *lastSheet = vm().daySheet();
    ASSERT_NE(lastSheet, nullptr);
    tapOverADay(harness, harness.named(QStringLiteral("shiftKind-Своё время")), calendar.dateOf(now));
    endTurn();
    ASSERT_EQ(vm().daySheet(), lastSheet) << "a day under the sheet took the tap";
    EXPECT_EQ(lastSheet->kindTitles().value(lastSheet->kindIndex()), QStringLiteral("Своё время"));
    harness.tapText(QStringLiteral("Сохранить"));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("workShiftDaySheet"), false));
    endTurn();
    ASSERT_NE(markOn(last), nullptr);
    EXPECT_EQ(markOn(last)->value(), QStringLiteral("custom"));

    // A vacation with the palm tree.
    show("home");
    harness.tap(harness.named(QStringLiteral("addVacation")));
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("workVacationSheet"), true));
    harness.tap(harness.named(QStringLiteral("vacationPreset-1")));
    harness.tapText(QStringLiteral("Сохранить"));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("workVacationSheet"), false));
    // SetUp cleared the vacations, so a size of one means this save added exactly one.
    ASSERT_EQ(harness.settings().work().workVacations().size(), 1);
    EXPECT_EQ(harness.settings().work().workVacations().front().emoji, QStringLiteral("🌴"));
    EXPECT_EQ(toasts.value(toasts.size() - 1), QStringLiteral("Отпуск сохранён"));
    EXPECT_NE(harness.textItem(QStringLiteral("Отпуска")), nullptr);

    // A task, added and completed.
    show("plan");
    EXPECT_NE(harness.textItem(QStringLiteral("Пока нет задач")), nullptr);
    // The spaces around the name are deliberate: the stored value is expected without them.
    harness.typeInto(QStringLiteral("newTaskField"), QStringLiteral("  Инвентаризация  "));
    harness.tapText(QStringLiteral("Добавить"));
    endTurn();
    ASSERT_EQ(work(WorkShiftMarks::taskKind).size(), 1u);
    EXPECT_EQ(work(WorkShiftMarks::taskKind).front()->value(), QStringLiteral("Инвентаризация"));
    harness.tap(harness.named(QStringLiteral("taskCheck")));
    endTurn();
    // The whole note is compared, so completing a task given no day or deadline must add nothing
    // but the done mark.
    EXPECT_EQ(work(WorkShiftMarks::taskKind).front()->note(), QStringLiteral("done=1"));
    harness.render(QStringLiteral("work-newcomer-task"));
}

// A task's switches and days wear the work context's colour, not the app's green and accent,
// in light and dark.
TEST_F(WorkScreenTest, ATasksSwitchesAndDaysWearTheContextsColour)
{
    const QDateTime now = Clock::system().now();
    const QString today = Calendar::system().dateOf(now).toString(Qt::ISODate);
    // Both a day and a deadline are set, so both switches are expected on and both date buttons
    // have something to show.
    store().insert(ContextEntry::create({ .contextRaw = QStringLiteral("work"), .date = now,
                                          .kind = WorkShiftMarks::taskKind, .value = QStringLiteral("Инвентаризация"),
                                          .note = QStringLiteral("day=") + today + QStringLiteral(";deadline=") + today },
                                        now));
    // The largest difference of the two colours in one channel.
    const auto apart = [](const QColor &a, const QColor &b) {
        // For (200, 100, 50) and (190, 130, 50) the channel differences are 10, 30 and 0, so the
        // result is 30.
        return std::max({ std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue()) });
    };
    for (const bool dark : { false, true }) {
        Theme::shared()->setDark(dark);
        show("plan");
        const QColor context = vm().calendar()->contextColor();
        // Without this distance the checks below would prove little: a switch left in the app's
        // green could pass for the context's colour. The next line guards the accent in the same
        // way for the days' text.
        ASSERT_GT(apart(context, Theme::appGreen()), 60) << "the context's colour is green";
        ASSERT_GT(apart(Theme::ink(context, dark), Theme::shared()->accentInk()), 60) << "the context's colour is the accent";
        QTest::qWait(200); // the switches' colour change runs out
        const QImage image = harness.render(QStringLiteral("work-task-tint") + (dark ? QStringLiteral("-dark") : QString()));
        for (const char *name : { "taskAssign", "taskDeadline" }) {
            QQuickItem *toggle = harness.named(QString::fromLatin1(name));
            ASSERT_NE(toggle, nullptr) << name;
            EXPECT_TRUE(toggle->property("checked").toBool()) << name;
            auto *track = toggle->property("indicator").value<QQuickItem *>();
            ASSERT_NE(track, nullptr) << name;
            // Left of the knob, on the track.
            const QPointF at = track->mapToScene(QPointF(8, track->height() / 2));
            // A scene position is used directly as a pixel position, which holds while the picture
            // has one pixel per scene unit.
            const QColor drawn = image.pixelColor(at.toPoint());
            // The 8 levels allowed are far below the 60 demanded above, so a track still in the
            // app's green fails.
            EXPECT_LE(apart(drawn, context), 8)
                << name << ": the switch is " << drawn.name().toStdString() << ", the context "
                << context.name().toStdString();
        }
        for (const char *name : { "taskDay", "taskDeadlineDay" }) {
            QQuickItem *field = harness.named(QString::fromLatin1(name));
            ASSERT_NE(field, nullptr) << name;
            // Both fields have a button of this name, so the search is kept inside the field.
            QQuickItem *button = harness.named(field, QStringLiteral("dateButton"));
            ASSERT_NE(button, nullptr) << name;
            const auto *day = button->property("contentItem").value<QQuickItem *>();
            // The text colour is read from the item, not from the picture, so it can be compared
            // exactly. name() leaves out the alpha channel.
            EXPECT_EQ(day->property("color").value<QColor>().name(), Theme::ink(context, dark).name()) << name;
        }
    }
}

// The layout check sees a control pushed off the window, not only a text: a task's trash icon
// moved 120 px to the right fails the render.
TEST_F(WorkScreenTest, TheLayoutCheckSeesATrashIconPushedOffTheWindow)
{
    const QDateTime now = Clock::system().now();
    store().insert(ContextEntry::create({ .contextRaw = QStringLiteral("work"), .date = now,
                                          .kind = WorkShiftMarks::taskKind, .value = QStringLiteral("Инвентаризация") },
                                        now));
    show("plan");
    QQuickItem *trash = harness.named(QStringLiteral("taskDelete"));
    ASSERT_NE(trash, nullptr);
    // The unmoved icon must render without a failure first, which ties the failure below to the
    // shift alone.
    harness.render(QStringLiteral("work-task-trash"));
    trash->setX(trash->x() + 120);
    // Passes only if the render reports exactly one non-fatal failure and its message contains
    // this text; a silent render or a second failure fails the test.
    EXPECT_NONFATAL_FAILURE(harness.render(QStringLiteral("work-task-trash-off")), "outside the window: \"trash\"");
}

} // namespace
} // namespace tarvelo::test
