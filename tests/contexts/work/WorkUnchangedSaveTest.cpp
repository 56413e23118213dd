/*
 * Opens stored shift marks in the work screen's day sheet, saves or cancels, and compares the
 * store and the settings file before and after. Each case plants a mark first and only then builds
 * the screen, because the screen writes on its own when it appears. The snapshot is therefore
 * taken after the screen is built, so that any difference found comes from the sheet. The marks
 * include details the sheet has no plain value for, such as an unknown kind, times outside the day
 * and foreign note fields.
 */
#include "WorkFixture.h"

#include "contexts/common/ContextFrame.h"
#include "contexts/work/WorkShiftDaySheetModel.h"
#include "contexts/work/WorkVacationSheetModel.h"
#include "contexts/work/WorkViewModel.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/WorkSettings.h"
#include "platform/Defaults.h"
#include "support/StoredContent.h"
#include "ui/forms/TextAreaEdit.h"
#include "ui/screen/ScreenEnvironment.h"

#include <functional>

namespace tarvelo::test {
namespace {

/// The work screen's sheets over the fixture's store file and a settings file: a mark as another
/// writer or an older build may have left it, opened and saved without a change, leaves both
/// files as they were.
class WorkUnchangedSaveTest : public WorkScreenFixture {
protected:
    // Pay sync and a rate are switched on so that the screen has an income to mirror into the
    // store; a save that touched the pay would then show up in the comparison as well.
    WorkUnchangedSaveTest()
    {
        job.syncPayToFinance = true;
        job.rate = Decimal(1500);
        settings.work().setWorkJobs({ job });
        settings.work().setActiveWorkJobId(job.id);
    }

    [[nodiscard]] QString storePath() const { return dir.filePath(QStringLiteral("work.store")); }
    // Reads both places a sheet can write to, the store and the settings, as one snapshot.
    [[nodiscard]] StoredContent stored() { return StoredContent::read(*store, defaults); }
    // Each case starts from an empty store, since a mark left by the case before would fall on the
    // same day, 12 March.
    void freshStore() { reopenEmpty(store, storePath()); }
};

// Saving without a change must not rewrite a mark into the form the sheet itself would produce,
// for instance by dropping lead=1 or plan=1, moving 15:30 to the day's start or encoding a plain
// comment.
TEST_P(WorkUnchangedSaveTest, AShiftMarkSavedUnchangedStaysAsStored)
{
    // 40 characters repeated 120,000 times make 4.8 million. The text also holds semicolons and
    // line breaks, the characters that separate the parts of a stored note.
    const QString pasted = QStringLiteral("Сменщик опоздал на час; ключи у охраны.\n").repeated(120'000);
    struct Case {
        const char *name;
        // Planting is put off to a function because the store is reopened for each case after this
        // table is built.
        std::function<void()> plant;
    };
    const Case cases[] = {
        { "ordinary", [&] { mark(at(3, 12), WorkShiftKind::day, { 540, 1080, {}, {} }); } },
        { "a cover with a comment",
          [&] { mark(at(3, 12), WorkShiftKind::cover, { 480, 1200, QStringLiteral("до обеда"), QStringLiteral("Ира") }); } },
        { "5 MB comment", [&] { mark(at(3, 12), WorkShiftKind::night, { 1200, 480, pasted, {} }); } },
        { "unknown kind", [&] { insertEntry(at(3, 12), "shift", "training", "job:J\nstart=540;end=1080"); } },
        { "a comment of an older build", [&] { insertEntry(at(3, 12), "shift", "day", "job:J\nпринять склад"); } },
        { "line breaks of every kind and a no-break space",
          [&] {
              mark(at(3, 12), WorkShiftKind::day,
                   { 540, 1080, QStringLiteral("принять\r\nсклад\rи\u2028сдать\u2029к\u00A09:00"), {} });
          } },
        { "no times", [&] { insertEntry(at(3, 12), "shift", "day", "job:J"); } },
        { "planned by the month's fill",
          [&] { insertEntry(at(3, 12), "shift", "day", "job:J\nstart=540;end=1080;plan=1"); } },
        { "a start past the day", [&] { insertEntry(at(3, 12), "shift", "day", "job:J\nstart=1500;end=1980"); } },
        { "a start before the day", [&] { insertEntry(at(3, 12), "shift", "night", "job:J\nstart=-60;end=420"); } },
        { "a detail of a newer build",
          [&] { insertEntry(at(3, 12), "shift", "day", "job:J\nstart=540;end=1080;lead=1"); } },
        { "a comment with blanks around",
          [&] { insertEntry(at(3, 12), "shift", "day", "job:J\nstart=540;end=1080;note=%20%D0%B4%D0%B0%20"); } },
        { "a comment not encoded", [&] { insertEntry(at(3, 12), "shift", "day", "job:J\nstart=540;end=1080;note=до обеда"); } },
        { "dated at a time of day", [&] { insertEntry(at(3, 12, 15, 30), "shift", "day", "job:J\nstart=540;end=1080"); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshStore();
        c.plant();
        ContextFrame frame(AppContextID::work, AppTab::calendar, clock);
        WorkViewModel vm(env(), AppTab::calendar, &frame);
        // Taken after the screen is made, since appearing fills the month with planned marks and
        // syncs the pay; an earlier snapshot would count those writes as changes.
        const StoredContent before = stored();

        // The sheet is opened at 10:00 while the marks lie at other moments, one of them at 15:30,
        // so the mark has to be found by its day.
        vm.openDay(at(3, 12, 10));
        ASSERT_NE(vm.daySheet(), nullptr);
        // Shows that the sheet found the planted mark. Without this check a sheet opened on an
        // empty day could pass for an unchanged one.
        EXPECT_TRUE(vm.daySheet()->showsClear());
        // The comment's text area hands back what it shows.
        vm.daySheet()->setNote(shownInTextArea(vm.daySheet()->note()));
        // The note has just gone through the text area's form, so line breaks or blanks the area
        // alters must not count as an edit.
        EXPECT_FALSE(vm.daySheet()->hasChanges());
        vm.daySheet()->save();
        const std::string changes = stored().changesSince(before);
        EXPECT_TRUE(changes.empty()) << changes;
    }
}

// Cancelling must leave even odd data alone: an unknown shift kind, a deadline that is no date,
// and a vacation that ends a day before it starts and has no emoji.
TEST_P(WorkUnchangedSaveTest, SheetsOpenedAndCancelledWriteNothing)
{
    insertEntry(at(3, 12), "shift", "training", "job:J\nпринять склад");
    insertEntry(at(3, 9, 11), "work_task", "Отчёт", "done=0;day=2026-03-09;deadline=2026-13-40;note=%D0%B4%D0%B0");
    WorkVacation vacation;
    vacation.id = QStringLiteral("V");
    vacation.jobId = job.id;
    vacation.startMillis = 1.5e9;
    vacation.endMillis = 1.5e9 - 86400; // ends before it starts
    vacation.emoji = QString();
    settings.work().setWorkVacations({ vacation });
    // The passes share one store, so the first screen may fill the month and later ones find it
    // filled. Each pass takes its own snapshot after its screen is built.
    for (AppTab tab : { AppTab::home, AppTab::calendar, AppTab::plan }) {
        SCOPED_TRACE(rawValue(tab).toStdString());
        ContextFrame frame(AppContextID::work, tab, clock);
        WorkViewModel vm(env(), tab, &frame);
        const StoredContent before = stored();
        vm.openDay(at(3, 12, 10));
        ASSERT_NE(vm.daySheet(), nullptr);
        vm.daySheet()->cancel();
        vm.openVacationSheet();
        ASSERT_NE(vm.vacationSheet(), nullptr);
        vm.vacationSheet()->cancel();
        // The second reading comes after the turn has ended, so a write put off by either cancel
        // is compared too.
        endTurn();
        const std::string changes = stored().changesSince(before);
        EXPECT_TRUE(changes.empty()) << changes;
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, WorkUnchangedSaveTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
