/*
 * Checks the sheet that edits one day's shift mark, from what it loads to what it writes. The
 * sheet does not touch the store itself: it reads marks and plans and saves or clears through the
 * functions in WorkShiftDaySheetInputs, which the tests connect to the same store. Calling
 * setInputs loads the fields from the job's mark or, without one, from its plan and default times;
 * save, clear and cancel then end the editing. Changes are judged against what was loaded.
 */
#include "WorkFixture.h"

#include "contexts/work/WorkNoteText.h"
#include "contexts/work/WorkScreenRules.h"
#include "contexts/work/WorkShiftDaySheetModel.h"

#include <QSignalSpy>

#include <functional>

using namespace tarvelo;

namespace tarvelo::test {
namespace {

/// The sheet over the fixture's store, hosted as the work screen hosts it.
class WorkShiftDaySheetTest : public WorkFixture {
protected:
    // The second job is a copy of J, so it shares J's rotation and differs in its default times:
    // 600 to 1320 minutes is 10:00 to 22:00.
    WorkShiftDaySheetTest()
    {
        WorkJob second = job;
        second.id = QStringLiteral("K");
        second.name = QStringLiteral("Кафе");
        second.defaultStartMinutes = 600;
        second.defaultEndMinutes = 1320;
        jobs = { job, second };
    }

    // Opens a sheet that is ready to use. The functions capture the fixture and read its store and
    // jobs when they are called, so the sheet must not outlive the test, whereas the sheet's own
    // job list is set once, here.
    std::unique_ptr<WorkShiftDaySheetModel> open(const QDateTime &day, const QString &jobId = "J", bool clearable = true)
    {
        auto sheet = std::make_unique<WorkShiftDaySheetModel>(day, jobId, now, cal);
        WorkShiftDaySheetInputs inputs;
        inputs.jobs = jobs;
        inputs.current = [this, day](const QString &id) { return WorkScreen::markOn(entries(), id, day, cal); };
        inputs.predicted = [this, day](const QString &id) { return WorkScreen::plannedOn(jobs, id, day, cal); };
        inputs.onSave = [this, day](const QString &id, WorkShiftKind kind, const WorkShiftMeta &meta) {
            WorkScreen::writeShift(kind, id, day, meta, jobs, &jobs.front(), day, {}, scope());
        };
        // Left unset for a sheet that cannot clear; clear() then just asks to close.
        if (clearable)
            inputs.onClear = [this, day](const QString &id) { WorkShiftMarks::removeShiftMark(id, day, scope()); };
        sheet->setInputs(std::move(inputs));
        return sheet;
    }

    QList<WorkJob> jobs;
};

TEST_P(WorkShiftDaySheetTest, AnUnmarkedDayOpensOnThePlan)
{
    struct Case {
        const char *name;
        QDateTime day;
        QString kind;
        QString plan;
    };
    // In the two-on, two-off cycle from 1 March the 5th is a work day and the 7th is off. 20
    // February comes before any plan, so the sheet shows a day off with no plan text.
    const Case cases[] = {
        { "planned work day", at(3, 5), "Дневная", "По графику: рабочий" },
        { "planned day off", at(3, 7), "Выходной", "По графику: выходной" },
        { "before the schedule", at(2, 20), "Выходной", "" },
    };
    for (const Case &c : cases) {
        auto sheet = open(c.day);
        EXPECT_EQ(WorkShiftDaySheetModel::kindTitles().at(sheet->kindIndex()), c.kind) << c.name;
        EXPECT_EQ(sheet->planText(), c.plan) << c.name;
        EXPECT_EQ(sheet->showsTime(), c.kind == "Дневная") << c.name;
        // The default times are loaded for a day off too, although the sheet hides them there.
        // Switching the kind therefore starts from sensible hours.
        EXPECT_EQ(sheet->startHour(), 9) << c.name;
        EXPECT_EQ(sheet->endHour(), 18) << c.name;
        EXPECT_FALSE(sheet->showsClear()) << c.name;
    }
    EXPECT_EQ(open(at(3, 5))->dateText(), QStringLiteral("5 марта 2026 г."));
}

TEST_P(WorkShiftDaySheetTest, AMarkLoadsItsKindTimesAndTexts)
{
    mark(at(3, 6), WorkShiftKind::cover, { 480, 1200, "до обеда", "Ира" });
    // Opened at another hour than the mark: the two are matched by calendar day.
    auto sheet = open(at(3, 6, 15));
    EXPECT_EQ(sheet->kind(), WorkShiftKind::cover);
    EXPECT_TRUE(sheet->showsCover());
    EXPECT_EQ(sheet->startHour(), 8);
    EXPECT_EQ(sheet->endHour(), 20);
    EXPECT_EQ(sheet->coverFor(), QStringLiteral("Ира"));
    EXPECT_EQ(sheet->note(), QStringLiteral("до обеда"));
    EXPECT_TRUE(sheet->showsClear());

    // The 8th is off in the plan, so the day shift below comes from the unreadable mark and not
    // from the schedule.
    insertEntry(at(3, 8, 10), "shift", "holiday", "job:J");
    EXPECT_EQ(open(at(3, 8))->kind(), WorkShiftKind::day); // no kind opens as a day shift
}

TEST_P(WorkShiftDaySheetTest, SwitchingJobsReloadsButKeepsTextsForAnUnmarkedJob)
{
    mark(at(3, 6), WorkShiftKind::custom, { 420, 660, "склад", {} });
    auto sheet = open(at(3, 6));
    EXPECT_TRUE(sheet->showsJobs());
    EXPECT_EQ(sheet->jobNames(), (QStringList { "Склад", "Кафе" }));
    // Кафе has no mark on this day, so the kind and times come from its plan and defaults. The
    // note stays, so text is not lost by a switch of job.
    sheet->selectJob(1);
    EXPECT_EQ(sheet->jobIndex(), 1);
    EXPECT_EQ(sheet->kind(), WorkShiftKind::day); // Кафе's plan: 6 March is a work day
    EXPECT_EQ(sheet->startHour(), 10);
    EXPECT_EQ(sheet->endHour(), 22);
    EXPECT_EQ(sheet->note(), QStringLiteral("склад"));
    EXPECT_FALSE(sheet->showsClear());

    // With a single job there is nothing to choose, and the job row is hidden.
    jobs = { job };
    EXPECT_FALSE(open(at(3, 6))->showsJobs());
}

// What the sheet loaded is no change; each field and the job are, until set back.
TEST_P(WorkShiftDaySheetTest, ChangesCountAgainstWhatTheSheetLoaded)
{
    mark(at(3, 6), WorkShiftKind::cover, { 480, 1200, "до обеда", "Ира" });
    auto sheet = open(at(3, 6));
    EXPECT_FALSE(sheet->hasChanges());
    // The functions capture the sheet variable by reference, so after each round they act on the
    // freshly opened sheet and one edit cannot hide another.
    const std::function<void()> edits[] = {
        [&] { sheet->selectKind(0); },
        [&] { sheet->setStart(9, 0); },
        [&] { sheet->setEnd(21, 0); },
        [&] { sheet->setNote(QStringLiteral("после обеда")); },
        [&] { sheet->setCoverFor(QStringLiteral("Оля")); },
        [&] { sheet->selectJob(1); },
    };
    for (const auto &edit : edits) {
        edit();
        EXPECT_TRUE(sheet->hasChanges());
        sheet = open(at(3, 6));
    }
    // Typing a different note and then the old one counts as no change: the values are compared,
    // not the fact that a field was touched.
    sheet->setNote(QStringLiteral("x"));
    sheet->setNote(QStringLiteral("до обеда"));
    sheet->selectJob(1);
    sheet->selectJob(0); // the job's mark is loaded again
    EXPECT_FALSE(sheet->hasChanges());
    EXPECT_FALSE(open(at(3, 5))->hasChanges()) << "a day opened on its plan";
}

TEST_P(WorkShiftDaySheetTest, SaveWritesTheTimesEvenForADayOff)
{
    auto sheet = open(at(3, 7));
    QSignalSpy closed(sheet.get(), &WorkShiftDaySheetModel::closeRequested);
    // 7:30 is 450 minutes and 19:00 is 1140. They are written although the 7th is saved as a day
    // off.
    sheet->setStart(7, 30);
    sheet->setEnd(19, 0);
    // The spaces and line breaks around the text are cut off before it is encoded; the space
    // between the words stays.
    sheet->setNote(QStringLiteral("  \n сдать ключи \n"));
    push.requests = 0;
    sheet->save();
    EXPECT_EQ(closed.count(), 1);
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries().front()->value(), QStringLiteral("off"));
    EXPECT_EQ(entries().front()->note(),
              QStringLiteral("job:J\nstart=450;end=1140;note=") + WorkNoteText::percentEncode("сдать ключи"));
    EXPECT_EQ(push.requests, 1);

    auto blank = open(at(3, 9));
    blank->selectKind(2);
    // A note of spaces alone is trimmed to nothing and saved as an empty one.
    blank->setNote(QStringLiteral("   "));
    blank->save();
    EXPECT_EQ(WorkScreen::markOn(entries(), "J", at(3, 9), cal)->meta.note, QString());
}

TEST_P(WorkShiftDaySheetTest, CancelClearAndAVanishedMark)
{
    mark(at(3, 6), WorkShiftKind::night);
    auto cancelled = open(at(3, 6));
    cancelled->selectKind(0);
    cancelled->cancel();
    EXPECT_EQ(entries().front()->value(), QStringLiteral("night"));

    auto unclearable = open(at(3, 6), "J", false);
    QSignalSpy closed(unclearable.get(), &WorkShiftDaySheetModel::closeRequested);
    // Without onClear the sheet still closes, and the mark stays in the store.
    unclearable->clear();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(entries().size(), 1u);

    // The mark goes elsewhere while the sheet is open: saving writes nothing.
    auto stale = open(at(3, 6));
    WorkShiftMarks::removeShiftMark("J", at(3, 6), scope());
    stale->save();
    EXPECT_EQ(WorkScreen::markOn(entries(), "J", at(3, 6), cal), std::nullopt);

    mark(at(3, 6), WorkShiftKind::night);
    // A second job's mark on the same day, to show that clearing goes by job and day together.
    mark(at(3, 6), WorkShiftKind::night, {}, "K");
    push.requests = 0;
    open(at(3, 6))->clear();
    EXPECT_EQ(WorkScreen::markOn(entries(), "J", at(3, 6), cal), std::nullopt);
    EXPECT_NE(WorkScreen::markOn(entries(), "K", at(3, 6), cal), std::nullopt);
    EXPECT_EQ(push.requests, 1);
}

TEST_P(WorkShiftDaySheetTest, WithoutAJobOnlyUntaggedMarksAreFound)
{
    jobs.clear();
    insertEntry(at(3, 6, 11), "shift", "night", "");
    // An empty job id finds the mark without a tag. There is no schedule to quote and no row to
    // select, hence the empty text and index -1.
    auto sheet = open(at(3, 6), QString());
    EXPECT_EQ(sheet->kind(), WorkShiftKind::night);
    EXPECT_EQ(sheet->planText(), QString());
    EXPECT_EQ(sheet->jobIndex(), -1);
}

// Reading a mark decodes its comment, which may be megabytes long: the sheet reads it once for
// each change in the store and for each job chosen, never for a change of its own fields.
TEST_P(WorkShiftDaySheetTest, ReadsTheMarkOncePerStoreChange)
{
    mark(at(3, 6), WorkShiftKind::day, { 480, 1200, QStringLiteral("длинный комментарий"), {} });
    int reads = 0;
    // Only the jobs and the mark reader are set; saving, clearing and the plan are left out. Each
    // call builds a new set of inputs over the same counter.
    const auto inputs = [&] {
        WorkShiftDaySheetInputs in;
        in.jobs = jobs;
        in.current = [&](const QString &id) {
            ++reads;
            return WorkScreen::markOn(entries(), id, at(3, 6), cal);
        };
        return in;
    };
    WorkShiftDaySheetModel sheet(at(3, 6), QStringLiteral("J"), now, cal);
    sheet.setInputs(inputs());
    EXPECT_EQ(reads, 1);
    for (int minute = 0; minute < 5; ++minute) {
        sheet.setStart(9, minute);
        sheet.setNote(QStringLiteral("правка %1").arg(minute));
        // Asked after every edit, because the answer depends on the mark and could easily cause a
        // fresh read. It is true even without an onClear.
        EXPECT_TRUE(sheet.showsClear());
    }
    EXPECT_EQ(reads, 1);
    sheet.setInputs(inputs()); // the store changed
    sheet.selectJob(1);
    // One read from the first setInputs, one from the second and one for the newly chosen job make
    // three.
    EXPECT_EQ(reads, 3);
    EXPECT_FALSE(sheet.showsClear());
}

INSTANTIATE_TEST_SUITE_P(Zones, WorkShiftDaySheetTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
