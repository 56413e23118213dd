/*
 * Drives the work screen's view model over a real store and settings file and checks what it shows
 * and what it writes. Building the screen selects the active job, fills the month from the job's
 * pattern and mirrors the pay into an income, so most figures rest on the 16 shifts that fill
 * marks in March. Tests act through the view model and then read its models, the store or the
 * settings. Data written around the screen shows after recompute() or on a screen built anew,
 * while the settings changes made here are expected to show at once.
 */
#include "WorkFixture.h"

#include "contexts/common/ChartGeometry.h"
#include "contexts/common/ChartModels.h"
#include "contexts/common/ContextFrame.h"
#include "contexts/common/ContextMonthCalendarModel.h"
#include "contexts/common/LongHistory.h"
#include "contexts/work/WorkCalendarRules.h"
#include "contexts/work/WorkListModels.h"
#include "contexts/work/WorkScreenRules.h"
#include "contexts/work/WorkShiftDaySheetModel.h"
#include "contexts/work/WorkVacationSheetModel.h"
#include "contexts/work/WorkTasks.h"
#include "contexts/work/WorkViewModel.h"
#include "model/Income.h"
#include "model/contexts/ContextEntries.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"
#include "model/settings/WorkSettings.h"
#include "platform/Defaults.h"
#include "platform/feedback/FeedbackCenter.h"
#include "support/StoredContent.h"
#include "ui/colors/HexColor.h"
#include "ui/screen/ScreenEnvironment.h"
#include "ui/screen/TextStart.h"

#include <QAbstractItemModelTester>
#include <QSet>

#include <functional>

namespace tarvelo::test {
namespace {

/// The work screen over the fixture's store file, with settings in a scratch file.
class WorkViewModelTest : public WorkScreenFixture {
protected:
    // The second job works every other day, against two on and two off for the first, and both
    // patterns start together. The odd days of March make 16 shifts, as many as the first job has.
    // The job is kept out of the settings until a test stores it.
    WorkViewModelTest()
    {
        second.id = QStringLiteral("K");
        second.name = QStringLiteral("Кафе");
        second.colorHex = QStringLiteral("F59E0B");
        second.pattern = { true, false };
        second.patternStartMillis = job.patternStartMillis;
        second.segments = { { "k", job.patternStartMillis, second.pattern } };
        settings.work().setWorkJobs({ job });
        settings.work().setActiveWorkJobId(job.id);
        // A toast has to stay up until a test reads it, so hiding is put off by a minute.
        FeedbackCenter::shared()->setHideDelaysForTesting(60000, 60000);
    }
    ~WorkViewModelTest() override
    {
        // The feedback center is shared by the whole process, so the usual delays are put back for
        // the tests that follow.
        FeedbackCenter::shared()->setHideDelaysForTesting(FeedbackCenter::toastHideMs,
                                                          FeedbackCenter::notificationHideMs);
    }

    // Builds the screen as if it had just appeared. A second call destroys the earlier one, so
    // references and sheet pointers taken from it end there.
    WorkViewModel &screen(AppTab tab = AppTab::home)
    {
        // The old screen goes first because it holds a plain pointer to the frame that the next
        // line replaces.
        vm.reset();
        frame = std::make_unique<ContextFrame>(AppContextID::work, tab, clock);
        vm = std::make_unique<WorkViewModel>(env(), tab, frame.get());
        testers.clear();
        // Qt's model testers watch the three list models during the whole test and report row
        // changes announced wrongly.
        for (QAbstractItemModel *model : std::initializer_list<QAbstractItemModel *> { vm->quickMarks(), vm->vacations(), vm->tasks() })
            testers.push_back(std::make_unique<QAbstractItemModelTester>(model));
        return *vm;
    }
    // Compares the month number and not the year, which is enough while a test's marks lie in one
    // year.
    [[nodiscard]] int marksOf(const QString &jobId, int month = 3) const
    {
        int n = 0;
        for (const ContextEntry *e : entries())
            n += WorkShiftMarks::isMarkOf(*e, jobId) && cal.dateOf(e->date()).month() == month;
        return n;
    }
    [[nodiscard]] static QStringList highlighted(const WorkViewModel &s)
    {
        QStringList out;
        for (const WorkQuickMarkRow &row : s.quickMarks()->rows())
            if (row.highlighted)
                out << row.key;
        return out;
    }
    // A running count for the process, so tests take it before a step and compare the difference.
    static int haptics(Haptic h) { return FeedbackCenter::shared()->hapticsPlayed(h); }

    WorkJob second;
    // Members are destroyed in reverse order, which takes down the testers first, then the screen,
    // then the frame it points to. Keep the declarations in this order.
    std::unique_ptr<ContextFrame> frame;
    std::unique_ptr<WorkViewModel> vm;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

TEST_P(WorkViewModelTest, ThePickerShowsFromTwoJobsAndPickingMakesTheJobActive)
{
    EXPECT_FALSE(screen().showsJobPicker());
    settings.work().setWorkJobs({ job, second });
    WorkViewModel &s = screen(AppTab::calendar);
    EXPECT_TRUE(s.showsJobPicker());
    EXPECT_EQ(s.jobNames(), (QStringList { "Склад", "Кафе" }));
    EXPECT_EQ(s.jobIndex(), 0);
    EXPECT_EQ(marksOf("K"), 0);
    // Picking by position writes the active job to the settings and fills its month. Until then
    // the second job has no marks, since only the active job was filled.
    s.selectJob(1);
    EXPECT_EQ(settings.work().activeWorkJobId(), std::optional<QString>("K"));
    EXPECT_EQ(s.jobIndex(), 1);
    EXPECT_EQ(marksOf("K"), 16); // picking the job fills its month

    // The picked job removed: the active one shows, then the first.
    settings.work().setWorkJobs({ job });
    EXPECT_EQ(s.currentJob()->id, QStringLiteral("J"));
}

// The second job is active though it is listed second, so its month gets filled and the first
// job's stays empty.
TEST_P(WorkViewModelTest, AppearingSelectsTheActiveJobThenSyncsAndFills)
{
    second.syncPayToFinance = true;
    second.rate = Decimal(1000);
    settings.work().setWorkJobs({ job, second });
    settings.work().setActiveWorkJobId(QStringLiteral("K"));
    WorkViewModel &s = screen();
    EXPECT_EQ(s.selectedJobId(), QStringLiteral("K"));
    EXPECT_EQ(marksOf("K"), 16);
    EXPECT_EQ(marksOf("J"), 0);
    ASSERT_EQ(store->fetch<Income>().size(), 1u);
    // The pay is computed after the fill: 16 shifts at 1000 make 16,000. Synced before it, there
    // would have been no shifts to pay for.
    EXPECT_EQ(store->fetch<Income>().front()->amount(), Decimal(16000));

    const int before = push.requests;
    screen(); // appearing again writes nothing new
    EXPECT_EQ(marksOf("K"), 16);
    EXPECT_EQ(push.requests, before);
}

TEST_P(WorkViewModelTest, QuickMarksHighlightToastAndPlayHaptics)
{
    WorkViewModel &s = screen();
    // The fill marked today, 10 March, as a shift. The mark is removed around the screen, which is
    // why recompute() has to follow.
    WorkShiftMarks::removeShiftMark("J", now, scope()); // today unmarked
    s.recompute();
    EXPECT_EQ(s.todayTitle(), QStringLiteral("Выходной"));
    EXPECT_TRUE(highlighted(s).isEmpty());

    const int success = haptics(Haptic::success);
    s.quickMark(QStringLiteral("day"));
    EXPECT_EQ(WorkScreen::markOn(entries(), "J", now, cal)->meta, (WorkShiftMeta { 540, 1080, {}, {} }));
    EXPECT_EQ(FeedbackCenter::shared()->toast(), QStringLiteral("Дневная · сегодня"));
    // With haptics on a quick mark plays two successes. The step below, with the setting off,
    // shows that one of them belongs to the row itself.
    EXPECT_EQ(haptics(Haptic::success), success + 2);
    EXPECT_TRUE(s.shiftSavedFlash());
    EXPECT_EQ(highlighted(s), QStringList { "day" });
    EXPECT_EQ(s.quickMarks()->row(0).background, *colorFromHex("3B82F6"));
    EXPECT_TRUE(s.quickMarks()->row(0).whiteText);
    EXPECT_EQ(s.todayTitle(), QStringLiteral("Дневная"));

    settings.look().setHapticsEnabled(false);
    s.quickMark(QStringLiteral("off"));
    EXPECT_EQ(haptics(Haptic::success), success + 3); // only the row's own feedback
    // With haptics off the saved flash is down after the mark, though the mark itself is stored
    // and highlighted.
    EXPECT_FALSE(s.shiftSavedFlash());
    EXPECT_EQ(highlighted(s), QStringList { "off" });
    EXPECT_FALSE(s.quickMarks()->row(2).whiteText); // a faint gray keeps the label colour
    // Marking today twice leaves nothing in the store but the job's March marks.
    EXPECT_EQ(entries().size(), static_cast<std::size_t>(marksOf("J")));

    // A cover is a valid mark for today but lights up none of the quick rows.
    mark(now, WorkShiftKind::cover, { 600, 900, {}, {} });
    s.recompute();
    EXPECT_TRUE(highlighted(s).isEmpty());
}

// The figures follow from the fill: 16 shifts at 3500 make 56,000, and 16 times 9 hours make 144.
TEST_P(WorkViewModelTest, CardsShowTheMonthsHoursPayAndPayday)
{
    job.rate = Decimal(3500);
    job.paydayValue = 25;
    settings.work().setWorkJobs({ job });
    WorkViewModel &s = screen(AppTab::overview);
    // The fill marked 16 planned days of 9 hours.
    EXPECT_TRUE(s.showsSalary());
    EXPECT_EQ(s.salaryText(), QStringLiteral("56\u00A0000\u00A0₽"));
    EXPECT_EQ(s.salaryDetail(), QStringLiteral("16 смен · 3\u00A0500\u00A0₽/смена"));
    EXPECT_EQ(s.hoursText(), QStringLiteral("144 ч"));
    EXPECT_EQ(s.payModeText(), QStringLiteral("За смену"));
    EXPECT_EQ(s.paydayText(), QStringLiteral("25 марта"));
    EXPECT_EQ(s.paydayRuleText(), QStringLiteral("Раз в месяц (число)"));
    EXPECT_EQ(s.todayJobLine(), QStringLiteral("Склад · РРВВ"));
    EXPECT_EQ(s.weeks()->bars()->rowCount(), 6);

    // The same screen takes up the changed job from the settings. A rate of zero hides the salary
    // card, yet its text stays a proper amount.
    job.rate = Decimal(0);
    settings.work().setWorkJobs({ job });
    EXPECT_FALSE(s.showsSalary());
    EXPECT_EQ(s.salaryText(), QStringLiteral("0\u00A0₽"));

    // With no job left there is nothing to sum up, so the overview goes too.
    settings.work().setWorkJobs({});
    EXPECT_FALSE(s.showsOverview());
}

TEST_P(WorkViewModelTest, TheCalendarPagesFillsAndOpensTheDaySheet)
{
    WorkViewModel &s = screen(AppTab::calendar);
    EXPECT_EQ(s.calendar()->marks().markedDays.size(), 16);
    EXPECT_EQ(s.calendar()->marks().legend.size(), 5u);
    EXPECT_EQ(s.calendar()->marks().hint, QStringLiteral("Цвет — тип смены. Отпуск — градиент и смайлик снизу."));

    // Paging to a month fills that month and no further. March ends with shifts on the 29th and
    // 30th, so April goes on with the 2nd, 3rd, 6th, 7th and so on up to the 30th, 15 in all,
    // while May stays empty.
    s.showMonth(at(4, 1));
    EXPECT_EQ(marksOf("J", 4), 15);
    EXPECT_EQ(marksOf("J", 5), 0);

    // The plus button opens today's sheet once and lowers the request.
    frame->setCalendarAddDate(now);
    frame->setCalendarAddRequested(true);
    EXPECT_FALSE(frame->calendarAddRequested());
    ASSERT_NE(s.daySheet(), nullptr);
    EXPECT_EQ(s.daySheet()->dateText(), QStringLiteral("10 марта 2026 г."));
    EXPECT_EQ(s.daySheet()->kind(), WorkShiftKind::day);

    // A tapped day: a night shift saved from its sheet.
    s.openDay(at(3, 11));
    WorkShiftDaySheetModel *sheet = s.daySheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->planText(), QStringLiteral("По графику: выходной"));
    // The second kind is the night shift. 20:00 to 08:00 is stored as minutes 1200 and 480, with
    // the end smaller than the start because the shift runs over midnight.
    sheet->selectKind(1);
    sheet->setStart(20, 0);
    sheet->setEnd(8, 0);
    sheet->save();
    const auto saved = WorkScreen::markOn(entries(), "J", at(3, 11), cal);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->value, QStringLiteral("night"));
    EXPECT_EQ(saved->meta, (WorkShiftMeta { 1200, 480, {}, {} }));
    // The saved sheet is gone once pending events have run, so the pointer held above must not be
    // used from here on.
    QCoreApplication::processEvents();
    EXPECT_EQ(s.daySheet(), nullptr);
    s.recompute();
    EXPECT_EQ(s.calendar()->marks().markedDays.value(QDate(2026, 3, 11)), *colorFromHex("6366F1"));
}

TEST_P(WorkViewModelTest, VacationsAreSavedListedPaintedAndDeleted)
{
    WorkViewModel &s = screen();
    EXPECT_FALSE(s.showsVacations());
    const int light = haptics(Haptic::lightImpact);
    s.openVacationSheet();
    EXPECT_EQ(haptics(Haptic::lightImpact), light + 1);
    ASSERT_NE(s.vacationSheet(), nullptr);
    // The days are entered the wrong way round, and the sheet orders them on saving: the row below
    // reads 17 to 20 March.
    s.vacationSheet()->setStart(QStringLiteral("2026-03-20"));
    s.vacationSheet()->setEnd(QStringLiteral("2026-03-17"));
    s.vacationSheet()->pickPreset(1);
    s.vacationSheet()->save();
    EXPECT_EQ(FeedbackCenter::shared()->toast(), QStringLiteral("Отпуск сохранён"));
    ASSERT_EQ(settings.work().workVacations().size(), 1);
    EXPECT_EQ(settings.work().workVacations().front().jobId, QStringLiteral("J"));
    EXPECT_TRUE(s.showsVacations());
    EXPECT_EQ(s.vacations()->row(0).text, QStringLiteral("🌴 17 мар. – 20 мар."));
    const ContextCalendarMarks &marks = s.calendar()->marks();
    // Both ends count: the 17th, 18th, 19th and 20th.
    EXPECT_EQ(marks.vacationDays.size(), 4);
    EXPECT_EQ(marks.dayEmojis.value(QDate(2026, 3, 18)), QStringLiteral("🌴"));
    EXPECT_FALSE(marks.markedDays.contains(QDate(2026, 3, 18))); // a shift under the vacation

    s.deleteVacation(s.vacations()->row(0).key);
    EXPECT_TRUE(settings.work().workVacations().isEmpty());
    EXPECT_FALSE(s.showsVacations());
}

TEST_P(WorkViewModelTest, AVacationSavedOrDeletedOnTheScreenMirrorsThePayAtOnce)
{
    job.rate = Decimal(1000);
    job.syncPayToFinance = true;
    settings.work().setWorkJobs({ job });
    WorkViewModel &s = screen();
    // Takes the first income without checking that there is one, so it may be called only after
    // the screen has synced the pay.
    const auto income = [&] { return store->fetch<Income>().front()->amount(); };
    ASSERT_EQ(income(), Decimal(16000));

    // 17–23 March takes the shifts of the 17th, 18th, 21st and 22nd; the screen does not appear again.
    s.openVacationSheet();
    ASSERT_NE(s.vacationSheet(), nullptr);
    s.vacationSheet()->setStart(QStringLiteral("2026-03-17"));
    s.vacationSheet()->setEnd(QStringLiteral("2026-03-23"));
    s.vacationSheet()->save();
    // Four of the 16 shifts fall into the vacation. The 12 left give 108 hours and, at 1000 each,
    // an income of 12,000.
    EXPECT_EQ(s.hoursText(), QStringLiteral("108 ч"));
    EXPECT_EQ(income(), Decimal(12000));

    s.deleteVacation(s.vacations()->row(0).key);
    EXPECT_EQ(s.hoursText(), QStringLiteral("144 ч"));
    EXPECT_EQ(income(), Decimal(16000));
    // Both changes updated the one income; neither added another.
    EXPECT_EQ(store->fetch<Income>().size(), 1u);
}

// Vacations are put straight into the settings after the month was filled. The marks under them
// stay in the store but drop out of hours, salary, calendar, weekly bars, payday and income, and
// count again when the vacation is removed.
TEST_P(WorkViewModelTest, AVacationAddedAfterTheFillCountsNowhereUntilItGoes)
{
    job.rate = Decimal(1000);
    job.syncPayToFinance = true;
    job.paydayRule = WorkPaydayRule::everyNShifts;
    job.paydayValue = 6;
    settings.work().setWorkJobs({ job });
    // The bars a chart of these weekly hours draws.
    const auto bars = [](const std::vector<double> &hours) {
        MiniBarChartModel chart;
        chart.setLabels(ChartGeometry::recentWeekLabels());
        chart.setValues(hours);
        return chart.bars()->rows();
    };
    const auto income = [&] { return store->fetch<Income>().front()->amount(); };
    // Builds a new screen on each call and checks every figure that depends on the counted shifts
    // against one set of numbers.
    const auto expectFigures = [&](int shifts, const std::vector<double> &weekly, const char *payday,
                                   int incomeAmount) {
        WorkViewModel &s = screen(AppTab::overview); // appearing mirrors the pay again
        EXPECT_EQ(s.hoursText(), QString::number(shifts * 9) + QStringLiteral(" ч"));
        EXPECT_EQ(s.salaryDetail(), QString::number(shifts) + QStringLiteral(" смен · 1\u00A0000\u00A0₽/смена"));
        EXPECT_EQ(s.calendar()->marks().markedDays.size(), shifts);
        EXPECT_EQ(s.weeks()->bars()->rows(), bars(weekly));
        EXPECT_EQ(s.paydayText(), QString::fromUtf8(payday));
        EXPECT_EQ(income(), Decimal(incomeAmount));
        // A vacation must hide marks, not delete them; otherwise removing it could not bring the
        // figures back.
        EXPECT_EQ(marksOf("J"), 16); // the marks themselves stay
    };

    // The fill marks March: 1 2 5 6 9 10 13 14 17 18 21 22 25 26 29 30. Weeks from 3 February to
    // 16 March, today (the 10th) starting the last.
    const std::vector<double> allWeeks { 0, 0, 0, 18, 27, 27 };
    // Sixteen counted shifts give no payday text, whereas twelve, two full sixes, give the day of
    // the twelfth.
    expectFigures(16, allWeeks, "", 16000);

    // 17 to 23 March lies after the last weekly window, so the bars stay as they were. 9 to 14
    // March takes the 9th from the fifth window, leaving 18 hours, and all three shifts of the
    // last. Either way the twelfth counted shift falls on the 30th.
    const struct {
        int from, to;
        int shifts;
        std::vector<double> weekly;
        const char *payday; ///< every six counted shifts
        int income;
    } cases[] = {
        { 17, 23, 12, allWeeks, "30 марта", 12000 },
        { 9, 14, 12, { 0, 0, 0, 18, 18, 0 }, "30 марта", 12000 },
        // Nothing counted: no payday, and the income keeps the amount of the last sync.
        { 1, 31, 0, { 0, 0, 0, 0, 0, 0 }, "", 16000 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "–" + std::to_string(c.to));
        // The bounds are set at noon, yet the vacation takes whole days: 9 to 14 March drops the
        // shifts of both the 9th and the 14th.
        settings.work().setWorkVacations(
            { { "v", "J", static_cast<double>(at(3, c.from, 12).toSecsSinceEpoch()),
                static_cast<double>(at(3, c.to, 12).toSecsSinceEpoch()), QStringLiteral("🌴") } });
        expectFigures(c.shifts, c.weekly, c.payday, c.income);
        // Removed, the vacation's days count again.
        settings.work().setWorkVacations({});
        // Besides checking the return, this brings the income back to 16,000, the amount the last
        // case expects to find kept.
        expectFigures(16, allWeeks, "", 16000);
    }
}

// A job's name and a vacation's emoji of a few hundred kilobytes, as a settings file may hold
// them: each place the work screen hands them to QML holds only their start, opening the screen
// writes nothing, and the pickers, which choose by position, keep to the jobs as stored.
TEST_P(WorkViewModelTest, LongJobTextsShowOnlyTheirStart)
{
    // Both names come to 300,000 characters. They differ from the first letter on, so their
    // shortened starts can still be told apart.
    const QString longName = QStringLiteral("Склад/").repeated(50'000);
    const QString otherName = QStringLiteral("Кафе/").repeated(60'000);
    const QString longEmoji = QStringLiteral("🌴").repeated(100'000);
    job.name = longName;
    second.name = otherName;
    settings.work().setWorkJobs({ job, second });
    settings.work().setWorkVacations({ { "v", "J", static_cast<double>(at(3, 17, 12).toSecsSinceEpoch()),
                                         static_cast<double>(at(3, 20, 12).toSecsSinceEpoch()), longEmoji } });
    // Read before the screen is built, so that the comparison below covers opening the screen as
    // well as the day sheet.
    const QByteArray settingsFile = StoredContent::read(*store, defaults).settingsFile;

    WorkViewModel &s = screen(AppTab::calendar);
    s.openDay(at(3, 11));
    WorkShiftDaySheetModel *sheet = s.daySheet();
    ASSERT_NE(sheet, nullptr);
    const QStringList bothStarts { textStart(longName), textStart(otherName) };
    // Pairs each place that shows one of the long texts with its shortened form. What surrounds
    // the text, such as the pattern or the vacation's days, must still follow it in full.
    const struct {
        const char *where;
        QStringList shown;
        QStringList expected;
    } cases[] = {
        { "job picker", s.jobNames(), bothStarts },
        { "hours card", { s.jobName() }, { textStart(longName) } },
        { "today card", { s.todayJobLine() }, { textStart(longName) + QStringLiteral(" · РРВВ") } },
        { "shift sheet's job picker", sheet->jobNames(), bothStarts },
        { "vacation row", { s.vacations()->row(0).text }, { textStart(longEmoji) + QStringLiteral(" 17 мар. – 20 мар.") } },
        { "vacation day", { s.calendar()->marks().dayEmojis.value(QDate(2026, 3, 18)) }, { textStart(longEmoji) } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(c.shown, c.expected);
    }
    EXPECT_EQ(StoredContent::read(*store, defaults).settingsFile, settingsFile);

    // The names shown are cut, so they cannot identify a job. The position must lead to the stored
    // job, and the mark is saved under its id.
    sheet->selectJob(1);
    sheet->save();
    EXPECT_TRUE(WorkScreen::markOn(entries(), "K", at(3, 11), cal).has_value());
    s.selectJob(1);
    EXPECT_EQ(settings.work().activeWorkJobId(), std::optional<QString>("K"));
    EXPECT_EQ(s.jobName(), textStart(otherName));
    ASSERT_EQ(settings.work().workJobs().size(), 2);
    // Choosing a job writes the settings, and that write must carry the full texts, not the
    // shortened ones on display.
    EXPECT_EQ(settings.work().workJobs().at(0).name, longName);
    EXPECT_EQ(settings.work().workJobs().at(1).name, otherName);
    EXPECT_EQ(settings.work().workVacations().at(0).emoji, longEmoji);
}

TEST_P(WorkViewModelTest, TasksAreAddedCheckedScheduledAndDeleted)
{
    WorkViewModel &s = screen(AppTab::plan);
    EXPECT_EQ(s.page(), QStringLiteral("plan"));
    EXPECT_TRUE(s.showsNoTasks());
    // A title of blanks can be typed but not added, and calling addTask() anyway stores nothing.
    s.setNewTaskTitle(QStringLiteral("   "));
    EXPECT_FALSE(s.canAddTask());
    s.addTask();
    EXPECT_TRUE(s.showsNoTasks());

    s.setNewTaskTitle(QStringLiteral("  Отчёт  "));
    EXPECT_TRUE(s.canAddTask());
    push.requests = 0;
    s.addTask();
    EXPECT_EQ(s.newTaskTitle(), QString());
    ASSERT_EQ(s.tasks()->count(), 1);
    const WorkTaskRow row = s.tasks()->row(0);
    EXPECT_EQ(row.title, QStringLiteral("Отчёт"));
    EXPECT_FALSE(row.done);
    EXPECT_FALSE(row.hasAssigned);
    // The row offers a deadline a week ahead, 17 March, before one is switched on. Switching it on
    // below writes just that day.
    EXPECT_EQ(row.deadlineIso, QStringLiteral("2026-03-17"));

    // Every step finds the task by its key and writes at once, so the note in the end holds the
    // results of all four.
    s.setTaskAssigned(row.key, true);
    s.setTaskDay(row.key, QStringLiteral("2026-03-12"));
    s.setTaskHasDeadline(row.key, true);
    s.toggleTask(row.key);
    const ContextEntry *task = store->find<ContextEntry>(row.key);
    EXPECT_EQ(task->note(), QStringLiteral("done=1;day=2026-03-12;deadline=2026-03-17"));
    EXPECT_EQ(task->date(), at(3, 12));
    EXPECT_TRUE(s.tasks()->row(0).done);
    // One request for adding and one for each of the four changes.
    EXPECT_EQ(push.requests, 5);

    // A row of a task deleted elsewhere writes nothing.
    s.deleteTask(row.key);
    EXPECT_TRUE(s.showsNoTasks());
    s.toggleTask(row.key);
    // The deletion made the sixth request; the toggle of the missing task made none.
    EXPECT_EQ(push.requests, 6);
}

// A task's note is read once for its done flag and again only when it changes: a recompute
// over unchanged tasks reads none, a toggle reads the one note it wrote.
TEST_P(WorkViewModelTest, TaskNotesAreReadOnceUntilTheyChange)
{
    // Every third task is done: numbers 0, 3, 6 and 9, four of twelve.
    for (int i = 0; i < 12; ++i)
        insertEntry(dayFromToday(-i), QStringLiteral("work_task"), QStringLiteral("Задача %1").arg(i),
                    i % 3 ? QStringLiteral("done=0") : QStringLiteral("done=1;note=x"));
    WorkViewModel &s = screen(AppTab::plan);
    // The counter of notes read only runs on, so a step is measured by the difference.
    const auto notesReadBy = [](const std::function<void()> &step) {
        const quint64 before = WorkTasks::notesRead();
        step();
        return WorkTasks::notesRead() - before;
    };
    // Building the screen has already read the notes, so a recompute over unchanged tasks finds
    // every flag known.
    EXPECT_EQ(notesReadBy([&] { s.recompute(); }), 0u);
    ASSERT_EQ(s.tasks()->count(), 12);
    int done = 0;
    for (const WorkTaskRow &row : s.tasks()->rows())
        done += row.done;
    EXPECT_EQ(done, 4);
    // Key and flag are copied before the toggle changes the row. Row 0 is the newest task, number
    // 0, which starts as done.
    const QString key = s.tasks()->row(0).key;
    const bool wasDone = s.tasks()->row(0).done;
    EXPECT_EQ(notesReadBy([&] { s.toggleTask(key); }), 1u);
    EXPECT_EQ(s.tasks()->row(0).done, !wasDone);
    // A screen made afresh reads each note once.
    EXPECT_EQ(notesReadBy([&] { screen(AppTab::plan); }), 12u);
}

// The task rows are made while the plan shows and when it comes to show: the other tabs, made
// and recomputed over years of tasks, read none of them.
TEST_P(WorkViewModelTest, TaskRowsAreMadeForThePlanOnly)
{
    for (int i = 0; i < 5; ++i)
        insertEntry(dayFromToday(-i), QStringLiteral("work_task"), QStringLiteral("Задача %1").arg(i),
                    QStringLiteral("done=0"));
    // Taken before the screen is built, so that reads made while building it would count too.
    const quint64 before = WorkTasks::notesRead();
    WorkViewModel &s = screen(AppTab::home);
    s.recompute();
    EXPECT_EQ(WorkTasks::notesRead(), before);
    // Tasks exist but no rows were made for them, so an empty model on this tab does not mean
    // there are no tasks.
    EXPECT_EQ(s.tasks()->count(), 0);

    // Switching the tab makes the rows at once, without a recompute. A task inserted later around
    // the screen does need one.
    s.setTabRaw(QStringLiteral("plan"));
    EXPECT_EQ(s.tasks()->count(), 5);
    EXPECT_FALSE(s.showsNoTasks());
    insertEntry(dayFromToday(0), QStringLiteral("work_task"), QStringLiteral("Новая"), QStringLiteral("done=0"));
    s.recompute();
    EXPECT_EQ(s.tasks()->count(), 6);
}

// Over years of shifts of two jobs, at moments on both sides of the zone's transitions, the
// calendar marks the days it shows as a walk over every entry would, each shift on the day the
// zone's own conversion gives.
TEST_P(WorkViewModelTest, TheCalendarMarksWhatTheWholeHistoryGives)
{
    settings.work().setWorkJobs({ job, second });
    const QList<WorkJob> jobs = settings.work().workJobs();
    int i = 0;
    for (const QDateTime &moment : historyMoments(cal, QDate(2022, 1, 1), QDate(2026, 12, 31), 2)) {
        // Every third entry goes to the second job and every fourth is a night shift. As 3 and 4
        // share no factor, both jobs get shifts of both kinds.
        const QString jobId = i % 3 ? job.id : second.id;
        const WorkShiftKind kind = i % 4 ? WorkShiftKind::day : WorkShiftKind::night;
        insertEntry(moment, WorkShiftMarks::kind, rawValue(kind), ContextEntries::composeJobNote(jobId, {}));
        ++i;
    }
    WorkViewModel &s = screen(AppTab::calendar);
    // One moment late on the last day of a month and one in the small hours of a day when European
    // clocks went forward, where a slip in the conversion would land on another day or month.
    for (const QDateTime &month : { cal.date(2024, 10, 31, 23), cal.date(2023, 3, 26, 2) }) {
        SCOPED_TRACE(month.toString(Qt::ISODate).toStdString());
        s.showMonth(month);
        const QDate shown = cal.dateOf(s.calendarMonth());
        // The marks reach eight months to either side of the month shown. For October 2024 that is
        // 1 February 2024 to 30 June 2025.
        const QDate first = QDate(shown.year(), shown.month(), 1).addMonths(-8);
        const QDate last = QDate(shown.year(), shown.month(), 1).addMonths(9).addDays(-1);
        const QHash<QDate, QColor> &marks = s.calendar()->marks().markedDays;
        // The entries are read after showMonth(), so marks the screen itself filled in are on both
        // sides of the comparison.
        EXPECT_EQ(marks, WorkCalendar::markedDays(&jobs.front(), jobs, entries(), {}, first, last, cal, false));
        // A second check that does without markedDays(): the days are collected entry by entry
        // through zoneDay(), so an error shared by the screen and that function would still show.
        QSet<QDate> days;
        for (const ContextEntry *e : entries())
            if (const QDate day = zoneDay(e->date(), cal); WorkShiftMarks::isMarkOf(*e, job.id) && day >= first && day <= last)
                days.insert(day);
        EXPECT_EQ(QSet<QDate>(marks.keyBegin(), marks.keyEnd()), days);
    }
}

TEST_P(WorkViewModelTest, TabsWithoutContentComeSoon)
{
    EXPECT_EQ(screen(AppTab::savings).page(), QStringLiteral("soon"));
    EXPECT_EQ(WorkViewModel::labels().comingSoon, QStringLiteral("Раздел в разработке"));
}

// Filling, paging and vacations all work by the day, and where a day begins depends on the zone.
INSTANTIATE_TEST_SUITE_P(Zones, WorkViewModelTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
