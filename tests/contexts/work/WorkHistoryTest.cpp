#include "WorkFixture.h"

#include "contexts/common/ChartGeometry.h"
#include "contexts/common/ChartModels.h"
#include "contexts/common/ContextRecords.h"
#include "contexts/common/LongHistory.h"
#include "contexts/work/WorkCalendarRules.h"
#include "contexts/work/WorkListModels.h"
#include "contexts/work/WorkPayday.h"
#include "contexts/work/WorkScreenRules.h"
#include "contexts/work/WorkStatistics.h"
#include "contexts/work/WorkViewModel.h"
#include "model/contexts/ContextEntries.h"
#include "model/settings/WorkSettings.h"

#include <functional>
#include <map>

namespace tarvelo::test {
namespace {

/// Years of shifts of two jobs, tasks and another context's entries, at moments on both sides
/// of the zone's transitions, with a vacation of the job now and one years back; the clock at
/// 14:00 on 10 March 2026.
class WorkHistoryTest : public WorkScreenFixture {
protected:
    WorkHistoryTest()
    {
        job.payMode = WorkPayMode::hourly;
        job.rate = Decimal(450);
        job.syncPayToFinance = true;
        settings.work().setWorkJobs({ job, otherJob() });
        settings.work().setActiveWorkJobId(job.id);
        settings.work().setWorkVacations({ vacation("now", at(3, 6, 12), at(3, 11, 12)),
                                           vacation("old", cal.date(2023, 7, 3, 12), cal.date(2023, 7, 20, 12)) });
    }

    static WorkJob otherJob()
    {
        WorkJob other;
        other.id = QStringLiteral("K");
        other.name = QStringLiteral("Кафе");
        other.colorHex = QStringLiteral("F59E0B");
        other.pattern = { true, false };
        return other;
    }
    [[nodiscard]] static WorkVacation vacation(const char *id, const QDateTime &from, const QDateTime &to)
    {
        return { id, "J", static_cast<double>(from.toSecsSinceEpoch()), static_cast<double>(to.toSecsSinceEpoch()),
                 QStringLiteral("🌴") };
    }

    /// Marks of every kind, some with their own times, mostly of the job; tasks and mood entries
    /// between them.
    void writeHistory(QDate first, QDate last)
    {
        static const WorkShiftKind kinds[] = { WorkShiftKind::day, WorkShiftKind::night, WorkShiftKind::custom,
                                               WorkShiftKind::off, WorkShiftKind::cover, WorkShiftKind::replaced,
                                               WorkShiftKind::day };
        int i = 0;
        for (const QDateTime &moment : historyMoments(cal, first, last, 1)) {
            WorkShiftMeta meta;
            if (i % 3 == 0) {
                meta.startMinutes = 480 + i % 5 * 15;
                meta.endMinutes = 1020 + i % 7 * 10;
            }
            const QString jobId = i % 5 == 4 ? QStringLiteral("K") : job.id;
            insertEntry(moment, WorkShiftMarks::kind, rawValue(kinds[i % 7]),
                        ContextEntries::composeJobNote(jobId, meta.noteText()));
            if (i % 7 == 0)
                insertEntry(moment, WorkShiftMarks::taskKind, QStringLiteral("Задача %1").arg(i),
                            QStringLiteral("done=0"));
            if (i % 2 == 0)
                insertEntry(moment, QStringLiteral("mood_daily"), QStringLiteral("🙂"), QString(),
                            QStringLiteral("mood"));
            ++i;
        }
    }

    WorkViewModel &screen(AppTab tab)
    {
        vm = std::make_unique<WorkViewModel>(env(), tab);
        return *vm;
    }
    [[nodiscard]] const WorkJob &shownJob() const { return settings.work().workJobs().front(); }
    /// The job's marks of all time as the figures count them.
    [[nodiscard]] std::vector<const ContextEntry *> countedEverything() const
    {
        return WorkCalendar::countedEntries(entries(), &shownJob(), settings.work().workVacations(), cal);
    }
    [[nodiscard]] static std::vector<BarRow> bars(const std::array<double, 6> &hours)
    {
        MiniBarChartModel chart;
        chart.setLabels(ChartGeometry::recentWeekLabels());
        chart.setValues({ hours.begin(), hours.end() });
        return chart.bars()->rows();
    }

    std::unique_ptr<WorkViewModel> vm;
};

// The home and overview show the figures the job's whole history gives: the month's hours and
// pay, today's mark, the weekly hours and the next payday under each rule, the shift-count rule
// counting every shift of all time.
TEST_P(WorkHistoryTest, TheFiguresAreThoseOfTheWholeHistory)
{
    writeHistory(QDate(2022, 1, 1), QDate(2026, 4, 30));
    screen(AppTab::home); // fills the month's planned days, which count too
    int countedShifts = 0;
    for (const ContextEntry *e : countedEverything())
        countedShifts += WorkShiftMarks::isMarkOf(*e, job.id) && isCountedShift(e->value());
    ASSERT_GT(countedShifts, 500);

    const struct {
        WorkPaydayRule rule;
        int value;
    } paydays[] = {
        { WorkPaydayRule::monthlyDay, 25 },
        { WorkPaydayRule::everyNDays, 14 },
        { WorkPaydayRule::everyNShifts, 1 },
        // A payday only when every shift of all time is counted, none with one more.
        { WorkPaydayRule::everyNShifts, countedShifts },
        { WorkPaydayRule::everyNShifts, countedShifts + 1 },
    };
    for (const auto &p : paydays) {
        for (const AppTab tab : { AppTab::home, AppTab::overview }) {
            SCOPED_TRACE(
                QStringLiteral("%1 %2 on %3").arg(rawValue(p.rule)).arg(p.value).arg(rawValue(tab)).toStdString());
            WorkJob paid = job;
            paid.paydayRule = p.rule;
            paid.paydayValue = p.value;
            settings.work().setWorkJobs({ paid, otherJob() });
            WorkViewModel &s = screen(tab);
            const std::vector<const ContextEntry *> counted = countedEverything();
            const WorkMonthStats stats = monthStats(paid, s.calendarMonth(), counted, cal);
            ASSERT_GT(stats.shifts, 0);
            EXPECT_EQ(s.monthSalary(), stats.salary);
            EXPECT_EQ(s.salaryDetail(), WorkScreen::salaryDetail(paid, stats, env().roundMoney()));
            EXPECT_EQ(s.hoursText(), WorkScreen::hoursText(stats.hours));
            const std::optional<QDateTime> payday = nextPayday(paid, now, counted, cal);
            EXPECT_EQ(s.paydayText(), payday ? WorkScreen::dayAndMonth(cal.dateOf(*payday)) : QString());
            EXPECT_EQ(s.weeks()->bars()->rows(), bars(weeklyShiftHours(paid, counted, now, cal)));
            const ContextEntry *today = WorkScreen::todayShiftEntry(entries(), &paid, now, cal);
            EXPECT_EQ(s.todayTitle(), shiftKindTitle(today ? today->value() : rawValue(WorkShiftKind::off)));
        }
    }
}

// A month the calendar moved to far back is figured as the whole history gives it, the
// vacation of that month left out.
TEST_P(WorkHistoryTest, AMonthYearsBackIsFiguredAsTheWholeHistoryGivesIt)
{
    writeHistory(QDate(2022, 1, 1), QDate(2026, 4, 30));
    WorkViewModel &s = screen(AppTab::calendar);
    for (const QDateTime &month : { cal.date(2023, 7, 15, 12), cal.date(2022, 3, 31, 23), now }) {
        SCOPED_TRACE(month.toString(Qt::ISODate).toStdString());
        s.showMonth(month);
        const WorkMonthStats stats = monthStats(shownJob(), s.calendarMonth(), countedEverything(), cal);
        ASSERT_GT(stats.shifts, 0);
        EXPECT_EQ(s.monthSalary(), stats.salary);
        EXPECT_EQ(s.salaryDetail(), WorkScreen::salaryDetail(shownJob(), stats, env().roundMoney()));
    }
}

// Made and recomputed, the home and overview read as many records over one year of history as
// over five, mirroring the month's pay on appearing as well; a payday after every N shifts
// reads the job's history whole.
TEST_P(WorkHistoryTest, TheHomeAndOverviewReadTheirDaysNotTheYearsBehind)
{
    writeHistory(QDate(2025, 3, 1), QDate(2026, 4, 30));
    const auto readsOf = [](const std::function<void()> &step) {
        const quint64 before = ContextRecords::recordsRead();
        step();
        return ContextRecords::recordsRead() - before;
    };
    // The first appearance fills the month's planned days; from then on the store stays as it is.
    screen(AppTab::home);
    const AppTab tabs[] = { AppTab::home, AppTab::overview };
    std::map<AppTab, std::pair<quint64, quint64>> year;
    for (const AppTab tab : tabs) {
        const quint64 made = readsOf([&] { screen(tab); });
        year[tab] = { made, readsOf([&] { vm->recompute(); }) };
        EXPECT_GT(year[tab].second, 0u);
    }
    writeHistory(QDate(2021, 1, 1), QDate(2025, 2, 28));
    for (const AppTab tab : tabs) {
        SCOPED_TRACE(rawValue(tab).toStdString());
        const quint64 made = readsOf([&] { screen(tab); });
        EXPECT_EQ(made, year[tab].first);
        EXPECT_EQ(readsOf([&] { vm->recompute(); }), year[tab].second);
    }

    WorkJob counting = job;
    counting.paydayRule = WorkPaydayRule::everyNShifts;
    settings.work().setWorkJobs({ counting, otherJob() });
    screen(AppTab::overview);
    EXPECT_GE(readsOf([&] { vm->recompute(); }), entries().size());
}

INSTANTIATE_TEST_SUITE_P(Zones, WorkHistoryTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
