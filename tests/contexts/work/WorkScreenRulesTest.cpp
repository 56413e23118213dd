/*
 * Checks the rules behind the work screen and its month calendar: which job is current, what a
 * quick mark writes, how the month fill and a schedule change treat marks already there, and which
 * days count, take a colour or belong to a vacation. Marks go in through writeShift, autoFillMonth
 * or the fixture's mark and insertEntry, and are read back through entries(). Two jobs take part,
 * J from the base fixture and K added here, so a test can show that a rule stops at the job it is
 * about. The tests are repeated for each time zone in testZones(), so they compare local calendar
 * days.
 */
#include "WorkFixture.h"

#include "contexts/work/WorkCalendarRules.h"
#include "contexts/work/WorkScreenRules.h"
#include "model/Income.h"
#include "ui/colors/HexColor.h"
#include "ui/theme/SystemPalette.h"

using namespace tarvelo;

namespace tarvelo::test {
namespace {

// Wraps the calls under test with fixed arguments. Some take &job and others look the job up in
// jobs, so a test has to change the right one of the two before it calls.
class WorkScreenRulesTest : public WorkFixture {
protected:
    // K works every other day from J's own start, which gives 16 work days in March (1, 3, 5 up to
    // 31), while J's rotation is two days on and two off.
    WorkScreenRulesTest()
    {
        other.id = QStringLiteral("K");
        other.name = QStringLiteral("Кафе");
        other.colorHex = QStringLiteral("F59E0B");
        other.pattern = { true, false };
        other.patternStartMillis = job.patternStartMillis;
        // The segment repeats the start and pattern set above. The caption and the month fill
        // follow the segments, so a job with a different segment would plan other days than its
        // pattern field suggests.
        other.segments = { { "k", job.patternStartMillis, other.pattern } };
        // The list holds copies. A later change to job does not reach jobs.front(), which is why
        // the income test below edits the list's element.
        jobs = { job, other };
    }

    // Returns pointers to the store's own entries in the order entries() gives them. They are
    // borrowed, so a caller should not follow them once the marks behind them have been removed.
    [[nodiscard]] std::vector<const ContextEntry *> marksOf(const QString &jobId) const
    {
        std::vector<const ContextEntry *> out;
        for (const ContextEntry *e : entries())
            if (WorkShiftMarks::isMarkOf(*e, jobId))
                out.push_back(e);
        return out;
    }
    // Sorted, but duplicates are kept: a day marked twice for the same job would appear twice and
    // fail the comparison with the expected list.
    [[nodiscard]] QList<int> markedDaysOfMarch(const QString &jobId) const
    {
        QList<int> days;
        for (const ContextEntry *e : marksOf(jobId))
            if (cal.dateOf(e->date()).month() == 3)
                days.append(cal.dateOf(e->date()).day());
        std::sort(days.begin(), days.end());
        return days;
    }
    // Marks today as the home tab does. The empty times make writeShift fill in the job's
    // defaults, and a second call on the same day updates the first mark.
    void quickMark(WorkShiftKind kind)
    {
        // Nothing picked and no active job, so this falls through to the first job of the list, J.
        const WorkJob *current = WorkScreen::currentJob(jobs, {}, std::nullopt);
        WorkScreen::writeShift(kind, WorkScreen::jobKey(current), now, {}, jobs, current, now, {}, scope());
    }
    /// "Дневная" from the home tab, on another day than today.
    void quickMarkOn(const QDateTime &day)
    {
        // The day serves both as the day to mark and as the current time. The result has the
        // default times but no plan tag, which is what sets it apart from a mark of the fill.
        WorkScreen::writeShift(WorkShiftKind::day, job.id, day, {}, jobs, &job, day, {}, scope());
    }
    // Fills the month that contains the given moment and returns the number of marks written, not
    // the number of planned days.
    int fill(const WorkJob &which, const QDateTime &month, const QList<WorkVacation> &vacations = {})
    {
        return WorkCalendar::autoFillMonth(&which, month, vacations, entries(), scope());
    }
    // The bounds go in as seconds since the epoch, whatever the field names say. Both are at noon,
    // so tests can place marks before and after that hour on the first and last day. A fromDay
    // later than toDay builds a reversed vacation, which covers no day.
    [[nodiscard]] WorkVacation vacation(const QString &id, int fromDay, int toDay, const QString &emoji,
                                        const QString &jobId = "J") const
    {
        return { id, jobId, static_cast<double>(at(3, fromDay, 12).toSecsSinceEpoch()),
                 static_cast<double>(at(3, toDay, 12).toSecsSinceEpoch()), emoji };
    }

    WorkJob other;
    // The order matters: J is front() and at(0), K is at(1), and the first job is the last
    // fallback for the current one.
    QList<WorkJob> jobs;
};

TEST_P(WorkScreenRulesTest, CurrentJobFallsBackFromPickedToActiveToFirst)
{
    struct Case {
        const char *name;
        QList<WorkJob> jobs;
        QString selected;
        std::optional<QString> active;
        QString expected; ///< id; empty: none
    };
    // Each row takes away one more source. An id that is no longer in the list counts as not
    // given, so "gone" falls through in the same way as an empty pick.
    const Case cases[] = {
        { "picked", jobs, "K", QString("J"), "K" },
        { "picked job removed: active", jobs, "gone", QString("K"), "K" },
        { "active removed too: first", jobs, "gone", QString("gone"), "J" },
        { "nothing picked, no active", jobs, "", std::nullopt, "J" },
        { "no jobs", {}, "J", QString("J"), "" },
    };
    for (const Case &c : cases) {
        const WorkJob *current = WorkScreen::currentJob(c.jobs, c.selected, c.active);
        // jobKey gives an empty key for a null job, so the row without jobs needs no separate
        // check.
        EXPECT_EQ(WorkScreen::jobKey(current), c.expected) << c.name;
    }
}

TEST_P(WorkScreenRulesTest, QuickMarksWriteOneEntryForTodayWithTheJobsDefaultTimes)
{
    // Reset so that the counts below come from the marks alone: one request for the insert, a
    // second for the update.
    push.requests = 0;
    quickMark(WorkShiftKind::day);
    ASSERT_EQ(entries().size(), 1u);
    const ContextEntry *mark = entries().front();
    EXPECT_EQ(mark->value(), QStringLiteral("day"));
    // Times are minutes from midnight: 540 is 9:00 and 1080 is 18:00. The job tag has its own
    // line, and the times follow it, separated by a semicolon.
    EXPECT_EQ(mark->note(), QStringLiteral("job:J\nstart=540;end=1080"));
    EXPECT_EQ(mark->date(), cal.startOfDay(now));
    EXPECT_EQ(push.requests, 1);
    EXPECT_EQ(WorkScreen::todayShiftEntry(entries(), &jobs.front(), now, cal), mark);

    // "Выходной" afterwards updates the same entry and keeps the times.
    quickMark(WorkShiftKind::off);
    ASSERT_EQ(entries().size(), 1u);
    // The pointer from before the second write is still used here, because the update changes the
    // existing entry instead of replacing it.
    EXPECT_EQ(mark->value(), QStringLiteral("off"));
    EXPECT_EQ(mark->note(), QStringLiteral("job:J\nstart=540;end=1080"));
    EXPECT_EQ(push.requests, 2);
}

TEST_P(WorkScreenRulesTest, WriteShiftFillsDefaultsOnlyWithoutAStartAndForAKnownJob)
{
    struct Case {
        const char *name;
        std::optional<QString> jobId;
        WorkShiftMeta meta;
        QString note;
    };
    // The start decides. Without one, a known job's default start and end are both used, so the
    // lone end 700 gives way to 1080. With 600 given, 600 and 900 stay. An unknown job has no
    // defaults to offer, so its 700 is written as it came.
    const Case cases[] = {
        { "no start: defaults", QString("J"), {}, "job:J\nstart=540;end=1080" },
        { "end without start replaced", QString("J"), { std::nullopt, 700, {}, {} }, "job:J\nstart=540;end=1080" },
        { "own times kept", QString("J"), { 600, 900, {}, {} }, "job:J\nstart=600;end=900" },
        { "unknown job: unchanged", QString("gone"), { std::nullopt, 700, {}, {} }, "job:gone\nend=700" },
        { "no job: untagged, no times", std::nullopt, {}, "" },
    };
    int day = 1;
    for (const Case &c : cases) {
        // A day of its own for each case. Three cases write for J, and on a shared day the later
        // ones would update the first mark instead of adding an entry. The rising dates also go
        // with reading the new entry from back().
        const QDateTime date = at(4, day++, 10);
        WorkScreen::writeShift(WorkShiftKind::custom, c.jobId, date, c.meta, jobs, &jobs.front(), date, {}, scope());
        const ContextEntry *written = entries().back();
        EXPECT_EQ(written->note(), c.note) << c.name;
        EXPECT_EQ(written->date(), cal.startOfDay(date)) << c.name;
    }
}

TEST_P(WorkScreenRulesTest, TodayLooksOnlyAtTheCurrentJobsMarks)
{
    mark(now, WorkShiftKind::night, {}, "K");
    EXPECT_EQ(WorkScreen::todayShiftEntry(entries(), &jobs.front(), now, cal), nullptr);
    // The 10th is a work day in J's rotation (9 and 10 on, 11 and 12 off), yet without a mark the
    // title is "Выходной": the header goes by the mark it is given, not by the plan.
    EXPECT_EQ(WorkScreen::todayHeader(nullptr, &jobs.front(), now, cal).title, QStringLiteral("Выходной"));

    // The empty note carries no job tag, so this entry belongs to neither J nor K.
    insertEntry(at(3, 10, 18), "shift", "custom", "");
    // Without a job only the untagged mark is today's.
    const ContextEntry *untagged = WorkScreen::todayShiftEntry(entries(), nullptr, now, cal);
    ASSERT_NE(untagged, nullptr);
    EXPECT_EQ(untagged->value(), QStringLiteral("custom"));

    // The night put in at the start is found once K is the job asked about. The job line joins the
    // name with the pattern's caption, here one "Р" and one "В" for K's two-day cycle.
    const ContextEntry *night = WorkScreen::todayShiftEntry(entries(), &jobs.at(1), now, cal);
    const WorkScreen::TodayHeader header = WorkScreen::todayHeader(night, &jobs.at(1), now, cal);
    EXPECT_EQ(header.title, QStringLiteral("Ночная"));
    EXPECT_EQ(header.dateLine, QStringLiteral("Сегодня 10 марта"));
    EXPECT_EQ(header.jobLine, QStringLiteral("Кафе · РВ"));
    EXPECT_TRUE(WorkScreen::todayHeader(nullptr, nullptr, now, cal).jobLine.isEmpty());
}

TEST_P(WorkScreenRulesTest, ALongRotationShowsAsItsLengthOnTheCard)
{
    // Expands runs into one flag per day: { true, 4 }, { false, 6 } becomes ten flags, four work
    // days and then six off.
    const auto days = [](std::initializer_list<std::pair<bool, int>> runs) {
        QList<bool> out;
        for (const auto &[work, n] : runs)
            for (int i = 0; i < n; ++i)
                out << work;
        return out;
    };
    // 120 runs of one day each, a rotation far too long to write out on a card.
    QList<bool> alternating;
    for (int i = 0; i < 120; ++i)
        alternating << (i % 2 == 0);
    // A four-day cycle is spelled in letters and longer ones as run lengths. Six runs are still
    // listed, while seven runs of two days give way to their total, 7 × 2 = 14 days.
    const struct {
        QList<bool> pattern;
        const char *caption;
    } cases[] = {
        { { true, true, false, false }, "РРВВ" },
        { days({ { true, 4 }, { false, 6 } }), "4/6" },
        { days({ { true, 5 }, { false, 2 }, { true, 5 }, { false, 2 }, { true, 4 }, { false, 3 } }), "5/2/5/2/4/3" },
        { days({ { true, 12 }, { false, 2 }, { true, 12 }, { false, 2 }, { true, 12 } }), "12/2/12/2/12" },
        { days({ { true, 2 }, { false, 2 }, { true, 2 }, { false, 2 }, { true, 2 }, { false, 2 }, { true, 2 } }),
          "14 дн." },
        { alternating, "120 дн." },
    };
    for (const auto &c : cases) {
        // Only the segments change here; job.pattern keeps its old value. The caption still
        // differs from case to case, so it has to come from the segments.
        job.segments = { { "s", job.patternStartMillis, c.pattern } };
        EXPECT_EQ(WorkScreen::patternCaption(job), QString::fromUtf8(c.caption));
        EXPECT_EQ(WorkScreen::todayHeader(nullptr, &job, now, cal).jobLine,
                  QStringLiteral("Склад · ") + QString::fromUtf8(c.caption));
    }
}

TEST_P(WorkScreenRulesTest, CardTextsFollowThePayMode)
{
    // Twelve shifts from 540 to 1080 minutes are nine hours each, which makes the 108 hours
    // expected below.
    for (int d = 1; d <= 12; ++d)
        mark(at(3, d, 9), WorkShiftKind::day, { 540, 1080, {}, {} });
    job.rate = Decimal(3500);
    const WorkMonthStats perShift = monthStats(job, now, entries(), cal);
    // The group separator and the space before the currency sign are no-break spaces (U+00A0). An
    // ordinary space in the expected text would not compare equal.
    EXPECT_EQ(WorkScreen::salaryDetail(job, perShift, false), QStringLiteral("12 смен · 3\u00A0500\u00A0₽/смена"));
    EXPECT_EQ(WorkScreen::hoursText(perShift.hours), QStringLiteral("108 ч"));
    EXPECT_EQ(WorkScreen::payModeText(job), QStringLiteral("За смену"));

    job.payMode = WorkPayMode::hourly;
    job.rate = Decimal(450);
    // Built by hand to get a half hour: 97.5 × 450 = 43875. Both texts show 97, so the fraction is
    // dropped; rounding would give 98.
    const WorkMonthStats hourly { 11, 97.5, Decimal(43875) };
    EXPECT_EQ(WorkScreen::salaryDetail(job, hourly, false), QStringLiteral("97 ч · 450\u00A0₽/ч"));
    EXPECT_EQ(WorkScreen::hoursText(hourly.hours), QStringLiteral("97 ч"));
    EXPECT_EQ(WorkScreen::payModeText(job), QStringLiteral("За час"));

    EXPECT_EQ(WorkScreen::dayAndMonth(QDate(2026, 4, 10)), QStringLiteral("10 апреля"));
    EXPECT_EQ(WorkScreen::dayAndShortMonth(QDate(2026, 3, 5)), QStringLiteral("5 мар."));
}

TEST_P(WorkScreenRulesTest, AWrittenShiftSyncsTheCurrentJobsPay)
{
    // Set on the list's element, because quickMark passes the current job it finds in jobs.
    jobs.front().syncPayToFinance = true;
    jobs.front().rate = Decimal(300);
    quickMark(WorkShiftKind::day);
    const std::vector<Income *> incomes = store->fetch<Income>();
    ASSERT_EQ(incomes.size(), 1u);
    EXPECT_EQ(incomes.front()->amount(), Decimal(300));
    // Marks of another job leave the current job's income as it is.
    WorkScreen::writeShift(WorkShiftKind::day, QString("K"), at(3, 11), {}, jobs, &jobs.front(), now, {}, scope());
    EXPECT_EQ(incomes.front()->amount(), Decimal(300));
}

TEST_P(WorkScreenRulesTest, TheFillMarksPlannedDaysOnceAndRespectsMarksAndVacations)
{
    // Set on job itself, since fill passes the address of the job it is given.
    job.syncPayToFinance = true;
    job.rate = Decimal(1000);
    mark(at(3, 13), WorkShiftKind::off); // a planned work day marked off by hand
    const QList<WorkVacation> vacations { vacation("V", 17, 21, "🌴") };
    push.requests = 0;

    // March has 16 planned days. One already has a mark and three fall in the vacation, so 16 - 1
    // - 3 = 12 marks are written, and with the "off" of the 13th there are 13 marked days.
    const int written = fill(job, now, vacations);
    // РРВВ from the 1st: 1 2 5 6 9 10 13 14 17 18 21 22 25 26 29 30; the 13th keeps "off",
    // the 17th, 18th and 21st are in the vacation.
    const QList<int> expected { 1, 2, 5, 6, 9, 10, 13, 14, 22, 25, 26, 29, 30 };
    EXPECT_EQ(markedDaysOfMarch("J"), expected);
    EXPECT_EQ(written, 12);
    // A lower bound only: at least one request per written mark, with room for further ones.
    EXPECT_GE(push.requests, 12);
    for (const ContextEntry *e : marksOf("J")) {
        // The hand-made "off" survives the fill. The others carry plan=1, the tag by which a later
        // schedule change can tell the fill's marks from the user's.
        if (cal.dateOf(e->date()).day() == 13)
            EXPECT_EQ(e->value(), QStringLiteral("off"));
        else
            EXPECT_EQ(e->note(), QStringLiteral("job:J\nstart=540;end=1080;plan=1"));
    }
    const std::vector<Income *> incomes = store->fetch<Income>();
    ASSERT_EQ(incomes.size(), 1u);
    // Twelve shifts at 1000. The "off" of the 13th adds nothing to the pay.
    EXPECT_EQ(incomes.front()->amount(), Decimal(12000));

    // A second run writes nothing; a removed mark comes back.
    EXPECT_EQ(fill(job, now, vacations), 0);
    // The fill looks only at the marks that exist now. It has no memory of a removed one, so a
    // planned day cleared by hand is filled again.
    WorkShiftMarks::removeShiftMark("J", at(3, 22), scope());
    EXPECT_EQ(fill(job, now, vacations), 1);

    // Paging fills the month shown; others stay empty.
    EXPECT_EQ(fill(job, at(4, 20)), 15);
    int inMay = 0;
    for (const ContextEntry *e : marksOf("J"))
        inMay += cal.dateOf(e->date()).month() == 5;
    EXPECT_EQ(inMay, 0);

    // Another job's fill is its own.
    EXPECT_EQ(fill(other, now), 16);
    EXPECT_EQ(markedDaysOfMarch("K").size(), 16);
}

TEST_P(WorkScreenRulesTest, TheFillLeavesAJobWithoutPlanAlone)
{
    // The schedule starts in the middle of the month shown. The days before the 20th have no plan,
    // so the fill leaves them empty.
    job.patternStartMillis = static_cast<double>(at(3, 20).toSecsSinceEpoch());
    job.segments = { { "late", job.patternStartMillis, job.pattern } };
    EXPECT_EQ(fill(job, now), 6); // 20 21 24 25 28 29
    // Without a job there is nothing to plan by, and the result is 0.
    EXPECT_EQ(WorkCalendar::autoFillMonth(nullptr, now, {}, entries(), scope()), 0);
}

TEST_P(WorkScreenRulesTest, AScheduleChangeReplansOnlyTheMarksTheFillPlanned)
{
    // РРВВ from 1 February (the same rhythm in March); February and March filled.
    job.segments = { { "s", static_cast<double>(at(2, 1).toSecsSinceEpoch()), job.pattern } };
    // A mark the fill wrote before it tagged its marks: exactly the fill's shape, no tag.
    insertEntry(at(3, 26), "shift", "day", "job:J\nstart=540;end=1080");
    fill(job, at(2, 1));
    fill(job, now);
    const auto dayOf = [&](int day) { return WorkScreen::markOn(entries(), "J", at(3, day), cal); };
    // The mark compares equal to bare times although its note also holds the plan tag, so the tag
    // cannot be checked through this comparison.
    ASSERT_EQ(dayOf(30)->meta, (WorkShiftMeta { 540, 1080, {}, {} }));
    // The user's own marks: a planned day edited to other times, a night, and a day shift of
    // the fill's very shape on two days the plan had off (the 16th and the 20th).
    mark(at(3, 21), WorkShiftKind::day, { 600, 1080, {}, {} });
    mark(at(3, 25), WorkShiftKind::night);
    quickMarkOn(at(3, 16));
    quickMarkOn(at(3, 20));
    // Holds J's marks of both months, despite its name: 14 in February and 18 in March, 32
    // together. Only the count is used, at the end.
    const std::vector<const ContextEntry *> february = marksOf("J");

    // From the 15th: off, off, then three work days; the default times change in the same edit.
    WorkJob changed = job;
    // The change is given at 18:00, but the new cycle begins with the whole of the 15th: 15 and 16
    // off, 17 to 19 work, 20 and 21 off, 22 to 24 work, and so on.
    changed.setPattern({ false, false, true, true, true }, at(3, 15, 18), cal);
    changed.defaultStartMinutes = 480;
    changed.defaultEndMinutes = 1020;
    // The old plan's work days that the new one has off are 21, 25, 26 and 30. The 21st has other
    // times and the 25th is a night, so both stay. The untagged 26th goes, since it has the fill's
    // exact shape on a day the old plan worked. The same shape on the 16th and 20th stays, as the
    // old plan had those days off.
    EXPECT_EQ(WorkCalendar::replanMarks(job, changed, entries(), scope()), 2); // the 26th and the 30th
    // Adds the new work days that have no mark yet: 19, 23, 24, 27 and 28, with the new default
    // times.
    fill(changed, now);

    // Day by day from the 15th: "d" day shift, "n" night, "." none.
    QString shown;
    for (int day = 15; day <= 31; ++day) {
        const auto m = dayOf(day);
        shown += !m ? QLatin1Char('.') : m->value == QStringLiteral("night") ? QLatin1Char('n') : QLatin1Char('d');
    }
    EXPECT_EQ(shown, QStringLiteral(".dddddddddn.ddd.."));
    EXPECT_EQ(dayOf(21)->meta.startMinutes, 600);   // edited: kept as the user left it
    EXPECT_EQ(dayOf(17)->meta.startMinutes, 540);   // planned by both: kept
    EXPECT_EQ(dayOf(19)->meta.startMinutes, 480);   // planned anew
    // Before the 15th both plans agree: March's first half and February stay as they were.
    for (int day = 1; day <= 14; ++day)
        EXPECT_EQ(dayOf(day).has_value(), (day - 1) % 4 < 2) << day;
    int inFebruary = 0;
    for (const ContextEntry *e : marksOf("J"))
        inFebruary += cal.dateOf(e->date()).month() == 2;
    EXPECT_EQ(inFebruary, 14);

    // The same schedule saved again changes nothing.
    EXPECT_EQ(WorkCalendar::replanMarks(changed, changed, entries(), scope()), 0);
    // 32 marks before, two removed by the replanning and five added by the fill, which leaves 35.
    EXPECT_EQ(marksOf("J").size(), february.size() - 2 + 5);
}

TEST_P(WorkScreenRulesTest, TheFiguresLeaveOutOnlyTheJobsMarksOnItsVacationDays)
{
    // A minute before the first vacation day begins, so this shift still counts.
    mark(at(3, 16, 23, 59), WorkShiftKind::day);  // the evening before
    mark(at(3, 17), WorkShiftKind::night);         // first day, before the vacation's hour
    mark(at(3, 19, 23, 30), WorkShiftKind::day);   // last day, after it
    mark(at(3, 20), WorkShiftKind::day);           // the day after
    mark(at(3, 18), WorkShiftKind::day, {}, "K");  // another job's shift
    // Not a shift: a vacation leaves out shift marks, and this task stays although the 18th lies
    // inside it.
    insertEntry(at(3, 18), "work_task", "Отчёт", "job:J");
    // K's vacation covers the whole month, yet K's shift is kept below, because the vacations
    // applied are those of the job passed in.
    const QList<WorkVacation> vacations { vacation("V", 17, 19, "🌴"), vacation("K", 1, 31, "🌴", "K"),
                                          vacation("R", 25, 24, "🧳") };
    QStringList kept;
    for (const ContextEntry *e : WorkCalendar::countedEntries(entries(), &job, vacations, cal))
        kept << e->jobID() + QLatin1Char(' ') + e->value() + QLatin1Char(' ') + QString::number(cal.dateOf(e->date()).day());
    kept.sort();
    EXPECT_EQ(kept, (QStringList { "J day 16", "J day 20", "J Отчёт 18", "K day 18" }));
    // Without a job the calendar shows no vacation, and nothing is left out.
    EXPECT_EQ(WorkCalendar::countedEntries(entries(), nullptr, vacations, cal).size(), entries().size());
}

TEST_P(WorkScreenRulesTest, AVacationBoundAtTheLastInstantOfADayCoversThatDay)
{
    // 23:59:59.9996 of the 16th and of the 17th: rounded to the nearest millisecond either bound
    // would fall on the next day.
    const auto lastInstant = [&](int day) { return static_cast<double>(at(3, day, 23, 59).toSecsSinceEpoch()) + 59.9996; };
    WorkVacation v = vacation("V", 1, 1, "🌴");
    v.startMillis = lastInstant(16);
    v.endMillis = lastInstant(17);
    const auto shown = WorkCalendar::vacationDays(&job, { v }, QDate(2026, 3, 1), QDate(2026, 3, 31), cal);
    EXPECT_EQ(shown.days, (QSet<QDate> { QDate(2026, 3, 16), QDate(2026, 3, 17) }));

    for (int day : { 15, 16, 17, 18 })
        mark(at(3, day, 12), WorkShiftKind::day);
    QList<int> counted;
    for (const ContextEntry *e : WorkCalendar::countedEntries(entries(), &job, { v }, cal))
        counted << cal.dateOf(e->date()).day();
    std::sort(counted.begin(), counted.end());
    // If the bounds were rounded up, the vacation would cover the 17th and 18th, and this list
    // would be 15 and 16.
    EXPECT_EQ(counted, (QList<int> { 15, 18 }));
}

TEST_P(WorkScreenRulesTest, CalendarColoursByKindAndLeavesVacationsToTheirEmoji)
{
    const bool dark = false;
    mark(at(3, 2), WorkShiftKind::day);
    mark(at(3, 3), WorkShiftKind::night);
    mark(at(3, 4), WorkShiftKind::custom);
    mark(at(3, 5), WorkShiftKind::cover);
    mark(at(3, 6), WorkShiftKind::off);
    mark(at(3, 7), WorkShiftKind::replaced);
    mark(at(3, 18), WorkShiftKind::day); // inside the vacation
    mark(at(3, 8), WorkShiftKind::day, {}, "K");
    insertEntry(at(3, 9), "shift", "holiday", "job:J");

    const std::pair march { QDate(2026, 3, 1), QDate(2026, 3, 31) };
    // A and B share the 19th, C ends before it starts, and D belongs to K. Four days are left for
    // J: 17 to 20.
    const QList<WorkVacation> vacations { vacation("A", 17, 19, "🌴"), vacation("B", 19, 20, "⛰️"),
                                          vacation("C", 25, 24, "🧳"), vacation("D", 1, 30, "✈️", "K") };
    const auto shown = WorkCalendar::vacationDays(&job, vacations, QDate(2026, 3, 1), QDate(2026, 3, 31), cal);
    EXPECT_EQ(shown.days, (QSet<QDate> { QDate(2026, 3, 17), QDate(2026, 3, 18), QDate(2026, 3, 19), QDate(2026, 3, 20) }));
    EXPECT_EQ(shown.emojis.value(QDate(2026, 3, 19)), QStringLiteral("⛰️")); // the later one wins
    EXPECT_EQ(shown.emojis.value(QDate(2026, 3, 17)), QStringLiteral("🌴"));

    const QHash<QDate, QColor> marks = WorkCalendar::markedDays(&job, jobs, entries(), shown.days, march.first, march.second,
                                                                     cal, dark);
    const QColor blueJob = *colorFromHex("3B82F6");
    EXPECT_EQ(marks.value(QDate(2026, 3, 2)), blueJob);
    EXPECT_EQ(marks.value(QDate(2026, 3, 3)), *colorFromHex("6366F1"));
    EXPECT_EQ(marks.value(QDate(2026, 3, 4)), systemColor(SystemColor::orange, dark));
    EXPECT_EQ(marks.value(QDate(2026, 3, 5)), systemColor(SystemColor::teal, dark));
    // Five different reasons for no colour: a day off, a replaced shift, another job's mark, a
    // value that is no shift kind, and a shift inside the vacation.
    for (int day : { 6, 7, 8, 9, 18 })
        EXPECT_FALSE(marks.contains(QDate(2026, 3, day))) << day;
    EXPECT_EQ(marks.size(), 4);
    mark(at(4, 1), WorkShiftKind::day); // beyond the days shown
    EXPECT_EQ(WorkCalendar::markedDays(&job, jobs, entries(), shown.days, march.first, march.second, cal, dark).size(), 4);

    // Without a job every job's marks show, each in its job's colour, unknown jobs in blue.
    mark(at(3, 11), WorkShiftKind::day, {}, "gone");
    // No vacation days are passed this time, so the shift of the 18th shows again.
    const QHash<QDate, QColor> all = WorkCalendar::markedDays(nullptr, jobs, entries(), {}, march.first, march.second, cal,
                                                                   dark);
    EXPECT_EQ(all.value(QDate(2026, 3, 8)), *colorFromHex("F59E0B"));
    EXPECT_EQ(all.value(QDate(2026, 3, 11)), systemColor(SystemColor::blue, dark));
    EXPECT_TRUE(all.contains(QDate(2026, 3, 18)));
    EXPECT_TRUE(WorkCalendar::vacationDays(nullptr, vacations, QDate(2026, 3, 1), QDate(2026, 3, 31), cal).days.isEmpty());
}

TEST_P(WorkScreenRulesTest, AVacationFarAwayCostsOnlyTheShownDays)
{
    WorkVacation huge = vacation("H", 1, 1, "🌊");
    // In seconds, like the other bounds. The vacation spans nearly three million days, but the
    // result holds just the 31 that lie between the two dates asked for.
    huge.endMillis = 253402214400; // 31 December 9999
    const auto shown = WorkCalendar::vacationDays(&job, { huge }, QDate(2026, 3, 1), QDate(2026, 3, 31), cal);
    EXPECT_EQ(shown.days.size(), 31);
    // An infinite end stands for no calendar day, so the whole vacation is dropped instead of
    // being stretched over the month.
    huge.endMillis = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(WorkCalendar::vacationDays(&job, { huge }, QDate(2026, 3, 1), QDate(2026, 3, 31), cal).days.isEmpty());
}

TEST_P(WorkScreenRulesTest, LegendHasFiveRowsWithTheJobsColourFirst)
{
    const auto rows = WorkCalendar::legend(&job, true);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows.front().first, *colorFromHex("3B82F6"));
    QStringList titles;
    for (const auto &row : rows)
        titles.append(row.second);
    EXPECT_EQ(titles, (QStringList { "Дневная", "Ночная", "Своё время", "Замена", "Отпуск" }));
    EXPECT_EQ(WorkCalendar::legend(nullptr, true).front().first, systemColor(SystemColor::blue, true));
    WorkJob unreadable = job;
    // Not a hex colour, so the legend falls back to the system blue, the same as without a job.
    unreadable.colorHex = QStringLiteral("blue");
    EXPECT_EQ(WorkCalendar::legend(&unreadable, false).front().first, systemColor(SystemColor::blue, false));
}

INSTANTIATE_TEST_SUITE_P(Zones, WorkScreenRulesTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
