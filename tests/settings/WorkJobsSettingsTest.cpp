/*
 * Drives the job and vacation lists of the settings page and the job editor, and checks both the
 * text they show and what they store. A test opens an editor with addJob() or editJob(), changes
 * its draft through the setters, and save() hands the draft to the work settings, from which the
 * rows are read back. The tests on shifts also fill the month in the model store, to see that a
 * change made in the settings reaches the income and the planned days. The pattern parser is
 * tested on its own, without the fixture.
 */
#include "contexts/work/WorkCalendarRules.h"
#include "contexts/work/WorkScreenRules.h"
#include "contexts/work/WorkShiftMarks.h"
#include "model/ContextEntry.h"
#include "model/Income.h"
#include "model/settings/WorkSettings.h"
#include "settings/SettingsWorld.h"
#include "settings/WorkJobEditorModel.h"
#include "settings/WorkJobsSectionModel.h"
#include "settings/WorkPatternText.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

// SettingsWorld is a base and not a member, so it is complete before the section's initializer
// calls env(). Dates in the tests count from its clock, 10 March 2025.
class WorkJobsSettings : public ::testing::Test, public SettingsWorld {
protected:
    WorkJobsSectionModel section { env() };
    WorkSettings &work() { return settings.work(); }

    /// Opens the editor on the new-job button, sets a name and saves.
    WorkJob addJob(const QString &name, const QString &pattern = {})
    {
        // The name has to be one that save() accepts, that is, not blank; otherwise no job is
        // stored for the lookup below to find.
        section.addJob();
        WorkJobEditorModel *editor = section.editor();
        editor->setName(name);
        if (!pattern.isEmpty())
            editor->setPatternText(pattern);
        // Read before save(), which closes the editor.
        const QString id = editor->job().id;
        editor->save();
        return *std::find_if(work().workJobs().begin(), work().workJobs().end(),
                             [&](const WorkJob &j) { return j.id == id; });
    }
};

TEST_F(WorkJobsSettings, RowsShowTheScheduleAndThePay)
{
    // Stays alive for the whole test, so it also checks the signals the model sends when the job
    // is replaced below.
    QAbstractItemModelTester tester(section.jobs());
    ASSERT_EQ(section.jobs()->count(), 1);
    EXPECT_EQ(section.jobs()->row(0).title, QStringLiteral("Основная"));
    EXPECT_EQ(section.jobs()->row(0).detail, QStringLiteral("РРВВ · За смену"));

    WorkJob hourly = work().workJobs().first();
    hourly.payMode = WorkPayMode::hourly;
    // A colour that cannot be read must give the fallback colour, not an invalid one.
    hourly.colorHex = QStringLiteral("nonsense");
    work().upsertWorkJob(hourly);
    EXPECT_EQ(section.jobs()->row(0).detail, QStringLiteral("РРВВ · За час"));
    EXPECT_EQ(section.jobs()->row(0).color, QColor(0, 122, 255));
}

TEST_F(WorkJobsSettings, ALongRotationIsSummedUpAsItsLength)
{
    WorkJob job = work().workJobs().first();
    // Work and rest alternate, so listing the runs would give 120 of them; the row shows the
    // length alone.
    QList<bool> days;
    for (int i = 0; i < 120; ++i)
        days << (i % 2 == 0);
    job.setPattern(days, now(), cal);
    work().upsertWorkJob(job);
    EXPECT_EQ(section.jobs()->row(0).detail, QStringLiteral("120 дн. · За смену"));
}

TEST_F(WorkJobsSettings, ANewJobIsAppendedAndActive)
{
    const QString first = work().workJobs().first().id;
    // Small letters and a blank in the pattern, as a user may type it.
    const WorkJob second = addJob(QStringLiteral("Кафе"), QStringLiteral("рр вв"));
    ASSERT_EQ(work().workJobs().size(), 2);
    EXPECT_EQ(work().workJobs().last().id, second.id);
    EXPECT_EQ(work().activeWorkJobId(), second.id);
    EXPECT_NE(second.id, first);
    EXPECT_EQ(section.editor(), nullptr);

    // A cancelled new job leaves no trace.
    section.addJob();
    section.editor()->setName(QStringLiteral("Черновик"));
    section.editor()->cancel();
    EXPECT_EQ(work().workJobs().size(), 2);
}

TEST_F(WorkJobsSettings, DeletingJobs)
{
    const QString first = work().workJobs().first().id;
    // Each added job becomes the active one, so after the third is added the third is active.
    const WorkJob second = addJob(QStringLiteral("Кафе"));
    ASSERT_EQ(work().activeWorkJobId(), second.id);
    const WorkJob third = addJob(QStringLiteral("Склад"));

    // The active job goes: the first remaining one takes over.
    section.removeJob(third.id);
    EXPECT_EQ(work().activeWorkJobId(), first);

    // A vacation of a deleted job stays, listed under "Работа".
    work().upsertWorkVacation({ .id = QStringLiteral("v1"), .jobId = second.id,
                                .startMillis = double(at(2025, 3, 5).toSecsSinceEpoch()),
                                .endMillis = double(at(2025, 3, 12).toSecsSinceEpoch()), .emoji = QStringLiteral("🏖") });
    // The title is the emoji followed by the job's name. The name is looked up and not stored with
    // the vacation, which is why the same row reads differently once the job is gone.
    EXPECT_EQ(section.vacations()->row(0).title, QStringLiteral("🏖 Кафе"));
    EXPECT_EQ(section.vacations()->row(0).detail, QStringLiteral("5 мар. – 12 мар."));
    section.removeJob(second.id);
    EXPECT_EQ(section.vacations()->row(0).title, QStringLiteral("🏖 Работа"));

    // The only job goes: a fresh default job takes its place.
    section.removeJob(first);
    ASSERT_EQ(work().workJobs().size(), 1);
    // A new id shows that the job was really replaced, not kept or merely reset.
    EXPECT_NE(work().workJobs().first().id, first);
    EXPECT_EQ(section.jobs()->row(0).title, QStringLiteral("Основная"));

    section.removeVacation(QStringLiteral("v1"));
    EXPECT_EQ(section.vacations()->count(), 0);
}

TEST_F(WorkJobsSettings, DeletingAVacationMirrorsTheFreedShiftsIntoThePay)
{
    // The default job works two days of four from today, 10 March: twelve shifts this month.
    WorkJob job = work().workJobs().first();
    // The rate counts per shift here, so the twelve shifts on 10, 11, 14, 15, 18, 19, 22, 23, 26,
    // 27, 30 and 31 March come to 12000.
    job.rate = Decimal(1000);
    job.syncPayToFinance = true;
    // The section works from the stored job, so the rate and the sync switch have to be saved, not
    // just set on this copy.
    work().upsertWorkJob(job);
    WorkCalendar::autoFillMonth(&job, now(), {}, WorkScreen::liveEntries(*store), env().ledgerScope());
    // A vacation taken on the work screen over four of the shifts.
    work().upsertWorkVacation({ .id = QStringLiteral("v1"), .jobId = job.id,
                                .startMillis = double(at(2025, 3, 14).toSecsSinceEpoch()),
                                .endMillis = double(at(2025, 3, 19, 12).toSecsSinceEpoch()), .emoji = QStringLiteral("🌴") });
    // The vacation runs from the 14th to noon on the 19th and covers the shifts on the 14th, 15th,
    // 18th and 19th. Eight of twelve remain, which gives 8000.
    WorkScreen::syncPay(&job, now(), work().workVacations(), env().ledgerScope());
    // Fetches anew on each call, so it sees the current amount. It needs at least one income,
    // hence the size check before its first use.
    const auto income = [&] { return store->fetch<Income>().front()->amount(); };
    ASSERT_EQ(store->fetch<Income>().size(), 1u);
    ASSERT_EQ(income(), Decimal(8000));

    // No syncPay() follows: removing the vacation has to bring the income up to date by itself, by
    // changing the existing record and not adding a second.
    section.removeVacation(QStringLiteral("v1"));
    EXPECT_EQ(income(), Decimal(12000));
    EXPECT_EQ(store->fetch<Income>().size(), 1u);
}

// One input as UTF-8 text and the days it stands for, true being a working day. An empty list
// means that no day was recognised.
struct PatternCase {
    const char *typed;
    QList<bool> days;
};

TEST(WorkPatternText, ParsesTheLettersItKnows)
{
    const QList<bool> rrvv { true, true, false, false };
    // Blanks are skipped, but a hyphen counts as a day off: "wW-o" gives two working days and two
    // days off, four in all.
    const PatternCase cases[] {
        { "рр вв", rrvv },
        { "1100", rrvv },
        { "RRVV", rrvv },
        { "wW-o", rrvv },
        { "Р\u041EВ", { true, false } }, // a Cyrillic "О" is no day
        { "РO", { true, false } },       // a Latin "O" is a day off
        { "abc", {} },
        { "", {} },
    };
    for (const PatternCase &c : cases)
        EXPECT_EQ(workpattern::parse(QString::fromUtf8(c.typed)), c.days) << c.typed;
    // Whatever alphabet was typed, the pattern is written back in Cyrillic capitals.
    EXPECT_EQ(workpattern::letters(rrvv), QStringLiteral("РРВВ"));
}

TEST_F(WorkJobsSettings, TheEditorStartsFromTheJob)
{
    section.editJob(work().workJobs().first().id);
    WorkJobEditorModel *editor = section.editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->patternText(), QStringLiteral("РРВВ"));
    EXPECT_EQ(editor->currentText(), QStringLiteral("Сейчас: РРВВ"));
    EXPECT_EQ(editor->startHour(), 9);
    EXPECT_EQ(editor->startMinute(), 0);
    EXPECT_EQ(editor->endHour(), 18);
    // A new pattern applies from today unless another date is chosen.
    EXPECT_EQ(editor->applyFromIso(), QStringLiteral("2025-03-10"));
    EXPECT_EQ(editor->rateUnit(), QStringLiteral("₽ / смена"));
    EXPECT_EQ(editor->paydayText(), QStringLiteral("Число месяца: 10"));
    // A job with a single schedule has no history to list; the list fills once a second version
    // exists.
    EXPECT_TRUE(editor->versions().isEmpty());
}

TEST_F(WorkJobsSettings, AnUnknownPatternChangesNothing)
{
    const WorkJob before = work().workJobs().first();
    section.editJob(before.id);
    WorkJobEditorModel *editor = section.editor();
    // "abc" parses to no days at all, and an empty pattern must not replace the schedule, neither
    // on applying it nor on the later save.
    editor->setPatternText(QStringLiteral("abc"));
    editor->applyPattern();
    EXPECT_EQ(editor->job().segments, before.segments);
    editor->save();
    EXPECT_EQ(work().workJobs().first().segments, before.segments);
}

TEST_F(WorkJobsSettings, APatternFromALaterDateKeepsTheOldVersion)
{
    section.editJob(work().workJobs().first().id);
    WorkJobEditorModel *editor = section.editor();
    // The date has to be chosen before the preset, which takes effect at once from the date set at
    // that moment.
    editor->chooseApplyFrom(QStringLiteral("2025-04-01"));
    editor->applyPreset(QStringLiteral("РРРВВВ"));
    // The text follows the newest version, although it starts on 1 April and today is still 10
    // March.
    EXPECT_EQ(editor->currentText(), QStringLiteral("Сейчас: РРРВВВ"));
    ASSERT_EQ(editor->versions().size(), 2);
    EXPECT_EQ(editor->versions().at(0), QStringLiteral("10 мар. 2025 · РРВВ"));
    EXPECT_EQ(editor->versions().at(1), QStringLiteral("1 апр. 2025 · РРРВВВ"));
    editor->save();
    EXPECT_EQ(work().workJobs().first().effectiveSegments(cal).size(), 2);

    // A pattern from before the current version's start drops that version.
    section.editJob(work().workJobs().first().id);
    // Saving closed the earlier editor, so the pointer is fetched again.
    editor = section.editor();
    // 20 March falls after the first version's start on 10 March but before the second's on 1
    // April. The first stays, the second goes, and the new one makes two again.
    editor->chooseApplyFrom(QStringLiteral("2025-03-20"));
    editor->setPatternText(QStringLiteral("РВ"));
    editor->applyPattern();
    EXPECT_EQ(editor->versions().size(), 2);
    EXPECT_EQ(editor->versions().at(1), QStringLiteral("20 мар. 2025 · РВ"));

    // More than eight days are summed up as runs.
    editor->setPatternText(QStringLiteral("РРРРВВВВВВ"));
    editor->applyPattern();
    EXPECT_EQ(editor->currentText(), QStringLiteral("Сейчас: 4/6"));
}

TEST_F(WorkJobsSettings, SavingANewPatternFromALaterDateReplansTheFilledMonth)
{
    // The default job, РРВВ from today (10 March), with March filled and the 23rd made a night.
    const WorkJob job = work().workJobs().first();
    // Marks 10, 11, 14, 15, 18, 19, 22, 23, 26, 27, 30 and 31 March. The night below then falls on
    // a day that was already planned.
    WorkCalendar::autoFillMonth(&job, now(), {}, WorkScreen::liveEntries(*store), scope());
    WorkShiftMarks::writeShiftMark(job.id, at(2025, 3, 23), WorkShiftKind::night, {}, scope());

    // The section as the settings page makes it, handed the store afterwards.
    ScreenEnvironment withoutStore = env();
    withoutStore.store = nullptr;
    WorkJobsSectionModel page(withoutStore);
    page.setModelContext(store.get());
    page.editJob(job.id);
    WorkJobEditorModel *editor = page.editor();
    editor->chooseApplyFrom(QStringLiteral("2025-03-20"));
    editor->setPatternText(QStringLiteral("РВ"));
    // The pattern was typed but never applied with applyPattern(), so save() has to take it over
    // from the text itself.
    editor->save();
    // Filled from the stored job, since the local copy still holds the old pattern.
    WorkCalendar::autoFillMonth(&work().workJobs().first(), now(), {}, WorkScreen::liveEntries(*store), scope());

    QList<int> days;
    for (const ContextEntry *e : WorkScreen::liveEntries(*store))
        if (WorkShiftMarks::isMarkOf(*e, job.id))
            days << cal.dateOf(e->date()).day();
    // Sorted because the order of the entries does not matter here. Repeated days are kept, so a
    // day marked twice would fail the comparison.
    std::sort(days.begin(), days.end());
    // Before the 20th the old plan; from it every other day, and the night stays.
    EXPECT_EQ(days, (QList<int> { 10, 11, 14, 15, 18, 19, 20, 22, 23, 24, 26, 28, 30 }));
}

TEST_F(WorkJobsSettings, NamesRatesAndPay)
{
    section.editJob(work().workJobs().first().id);
    WorkJobEditorModel *editor = section.editor();
    // With a blank name save() does nothing and leaves the editor open, so the loop can go on
    // using the same pointer.
    for (const char *blank : { "", "   ", "\t " }) {
        editor->setName(QString::fromUtf8(blank));
        EXPECT_FALSE(editor->canSave()) << '"' << blank << '"';
        editor->save();
        EXPECT_NE(section.editor(), nullptr);
    }
    editor->setName(QStringLiteral("  Кафе "));
    EXPECT_TRUE(editor->canSave());

    // A comma is taken as the decimal sign. The next input is no number and leaves the rate at
    // 1500.5 instead of cutting it to 15.
    editor->editRate(QStringLiteral("1500,5"));
    editor->editRate(QStringLiteral("15x"));
    EXPECT_EQ(editor->job().rate.toString(), QStringLiteral("1500.5"));
    editor->choosePayMode(0);
    EXPECT_EQ(editor->rateUnit(), QStringLiteral("₽ / час"));
    editor->choosePayday(1);
    // Values out of range are pulled to the nearest limit: 0 becomes 1 here, and 40 becomes 31
    // further down.
    editor->setPaydayValue(0);
    EXPECT_EQ(editor->paydayText(), QStringLiteral("Через 1 смен"));
    editor->choosePayday(2);
    editor->setPaydayValue(40);
    EXPECT_EQ(editor->paydayText(), QStringLiteral("Каждые 31 дн."));
    editor->setSyncPayToFinance(true);
    editor->setFinanceIncomeTitle(QStringLiteral("Кафе: зарплата"));
    // Turning the sync off must not clear the title, so that it is still there when the sync is
    // turned on again.
    editor->setSyncPayToFinance(false);
    // A shift over midnight: the end, 390 minutes, is smaller than the start, 1320, and both are
    // stored as given.
    editor->setStart(22, 0);
    editor->setEnd(6, 30);
    editor->save();

    const WorkJob saved = work().workJobs().first();
    // Blanks count only when deciding whether a name is empty; a valid name is stored exactly as
    // typed.
    EXPECT_EQ(saved.name, QStringLiteral("  Кафе "));
    EXPECT_EQ(saved.payMode, WorkPayMode::hourly);
    EXPECT_EQ(saved.paydayRule, WorkPaydayRule::everyNDays);
    EXPECT_EQ(saved.paydayValue, 31);
    EXPECT_EQ(saved.financeIncomeTitle, QStringLiteral("Кафе: зарплата"));
    EXPECT_EQ(saved.defaultStartMinutes, 22 * 60);
    EXPECT_EQ(saved.defaultEndMinutes, 6 * 60 + 30);
}

TEST_F(WorkJobsSettings, AJobDeletedWhileEditedIsNotBroughtBack)
{
    const WorkJob second = addJob(QStringLiteral("Кафе"));
    section.editJob(second.id);
    WorkJobEditorModel *editor = section.editor();
    // Set up before the job is removed, so it counts a request from the removal as well as one
    // from the save; there must be exactly one in all.
    QSignalSpy closed(editor, &WorkJobEditorModel::closeRequested);
    // Removed through the settings and not through the section, as if from elsewhere while the
    // editor is open.
    work().removeWorkJob(second.id);
    editor->setName(QStringLiteral("Кафе 2"));
    // The draft still holds the whole job, so writing it as usual would add the deleted job again.
    // Only the first job may be left.
    editor->save();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(work().workJobs().size(), 1);
}

} // namespace
} // namespace tarvelo::test
