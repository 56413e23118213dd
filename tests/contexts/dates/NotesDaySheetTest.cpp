/*
 * Exercises the sheet that a NotesViewModel opens for one day, with its holidays, important dates,
 * notes and the editor over them. Data is put in the store first, then the day is opened through
 * the view model, and the sheet's rows are compared with the stored objects and the count of push
 * requests. The view model owns the sheet, so tests hold plain pointers to it. After a store
 * change the tests run recompute() or endTurn() before they read the date and note lists again.
 */
#include "NotesFixture.h"

#include "contexts/dates/HolidayListModel.h"
#include "contexts/dates/MilestoneListModel.h"
#include "contexts/dates/NoteEventEditorModel.h"
#include "contexts/dates/NoteEventListModel.h"
#include "contexts/dates/NotesDaySheetModel.h"
#include "contexts/dates/NotesViewModel.h"

#include <QAbstractItemModelTester>

namespace tarvelo::test {
namespace {

class NotesDaySheetTest : public NotesFixture {
protected:
    // Builds the view model on the first call and reuses it later, so whatever is stored before
    // that call is there for its first pass. Returns null when no sheet was opened. The testers
    // stay attached and check the row signals of every later change to the three lists.
    NotesDaySheetModel *open(const QDateTime &day)
    {
        if (!vm)
            vm = std::make_unique<NotesViewModel>(env(), AppTab::calendar);
        vm->openDay(day);
        NotesDaySheetModel *sheet = vm->daySheet();
        if (sheet) {
            testers.push_back(std::make_unique<QAbstractItemModelTester>(sheet->holidays()));
            testers.push_back(std::make_unique<QAbstractItemModelTester>(sheet->dates()));
            testers.push_back(std::make_unique<QAbstractItemModelTester>(sheet->notes()));
        }
        return sheet;
    }
    std::unique_ptr<NotesViewModel> vm;
    // Declared after vm and so destroyed before it, while the models they watch still exist.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

TEST_P(NotesDaySheetTest, AnEmptyDayShowsOnlyItsDateAndTheEmptyNotes)
{
    NotesDaySheetModel *sheet = open(at(2025, 3, 12));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->dateText(), "12 марта 2025 г.");
    EXPECT_FALSE(sheet->showsHolidays());
    EXPECT_FALSE(sheet->showsDates());
    EXPECT_TRUE(sheet->isEmpty());
    EXPECT_EQ(sheet->editor(), nullptr);
    const NotesDaySheetLabels labels = NotesDaySheetModel::labels();
    EXPECT_EQ(labels.title, "Заметки");
    EXPECT_EQ(labels.notesSection, "На этот день");
    EXPECT_EQ(labels.emptyText, "Пока пусто");
    EXPECT_EQ(labels.addMore, "Добавить ещё");
    EXPECT_EQ(labels.datesSection, "Из «Даты»");
}

TEST_P(NotesDaySheetTest, AHolidayGoesToTheDatesOnceAndComesBackWhenThatDateIsDeleted)
{
    NotesDaySheetModel *sheet = open(at(2025, 5, 9));
    ASSERT_TRUE(sheet->showsHolidays());
    ASSERT_EQ(sheet->holidays()->count(), 1);
    EXPECT_EQ(sheet->holidays()->row(0).title, "День Победы");
    EXPECT_FALSE(sheet->holidays()->row(0).linked);

    sheet->addHolidayToDates(QStringLiteral("victory"));
    // The link shows at once, before any recompute(); the list of dates is checked only after one.
    EXPECT_TRUE(sheet->holidays()->row(0).linked);
    EXPECT_EQ(push.requests, 1);
    auto dates = store->fetch<ImportantDate>();
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_EQ(dates[0]->title(), "День Победы");
    EXPECT_EQ(dates[0]->emoji(), "🎗️");
    EXPECT_EQ(dates[0]->date(), at(2025, 5, 9));
    EXPECT_EQ(dates[0]->reminderOffsetsRaw(), "1440,0");
    EXPECT_EQ(dates[0]->recurrenceRaw(), "yearly");
    EXPECT_EQ(dates[0]->intervalYears(), 1);
    EXPECT_EQ(dates[0]->linkedHolidayId(), "victory");
    // A second add of the same holiday must leave the single stored date alone.
    sheet->addHolidayToDates(QStringLiteral("victory"));
    EXPECT_EQ(store->fetch<ImportantDate>().size(), 1u);

    vm->recompute(); // the screen sees the new date
    ASSERT_TRUE(sheet->showsDates());
    EXPECT_EQ(sheet->dates()->row(0).title, "День Победы");
    sheet->deleteDate(sheet->dates()->row(0).key);
    // Two in all: one for the first add and one for this delete. The repeated add asked for none.
    EXPECT_EQ(push.requests, 2);
    vm->recompute();
    EXPECT_FALSE(sheet->showsDates());
    EXPECT_FALSE(sheet->holidays()->row(0).linked);
}

TEST_P(NotesDaySheetTest, ALinkedDateOnAnotherDayDoesNotCount)
{
    date(QStringLiteral("День Победы"), at(2020, 5, 9), "yearly", QStringLiteral("victory"));
    NotesDaySheetModel *sheet = open(at(2025, 5, 9));
    // A matching holiday id is not enough: the date is stored on 9 May 2020, the sheet shows 9 May
    // 2025, and the yearly repeat does not bridge the two.
    EXPECT_FALSE(sheet->holidays()->row(0).linked);
    EXPECT_FALSE(sheet->showsDates()); // listed by its own day only
}

TEST_P(NotesDaySheetTest, TheEditorOpensForANoteAndForANewOne)
{
    NoteEvent *n = note(QStringLiteral("Врач"), at(2025, 3, 12, 10));
    NotesDaySheetModel *sheet = open(at(2025, 3, 12));
    ASSERT_EQ(sheet->notes()->count(), 1);
    sheet->editNote(n->identity());
    ASSERT_NE(sheet->editor(), nullptr);
    EXPECT_TRUE(sheet->editor()->isEditing());
    // The editor is gone as soon as cancel() returns, so it has to be fetched from the sheet again
    // after each opening.
    sheet->editor()->cancel();
    EXPECT_EQ(sheet->editor(), nullptr);
    sheet->addNew();
    ASSERT_NE(sheet->editor(), nullptr);
    EXPECT_FALSE(sheet->editor()->isEditing());
    // A new note starts on the sheet's day, 12 March, and not on the clock's 10 March.
    EXPECT_EQ(sheet->editor()->eventDate(), at(2025, 3, 12));
}

TEST_P(NotesDaySheetTest, SwipingTheOnlyNoteAwayLeavesTheDayEmpty)
{
    NoteEvent *n = note(QStringLiteral("Врач"), at(2025, 3, 12, 10));
    NotesDaySheetModel *sheet = open(at(2025, 3, 12));
    ASSERT_FALSE(sheet->isEmpty());
    sheet->deleteNote(n->identity());
    // Deletion marks the object, and the test can still read it through the old pointer.
    EXPECT_TRUE(n->isDeleted());
    EXPECT_EQ(push.requests, 1);
    vm->recompute();
    EXPECT_TRUE(sheet->isEmpty());
}

TEST_P(NotesDaySheetTest, ASavedNoteShowsInTheSheetBehindTheEditor)
{
    NotesDaySheetModel *sheet = open(at(2025, 3, 12, 15));
    sheet->addNew();
    sheet->editor()->setTitle(QStringLiteral("Новая"));
    EXPECT_TRUE(sheet->editor()->save());
    endTurn();
    EXPECT_EQ(sheet->editor(), nullptr);
    // Saving must keep the same sheet object; a replaced one would leave the pointer above stale.
    ASSERT_EQ(vm->daySheet(), sheet);
    ASSERT_EQ(sheet->notes()->count(), 1);
    EXPECT_EQ(sheet->notes()->row(0).title, "Новая");
}

INSTANTIATE_TEST_SUITE_P(Zones, NotesDaySheetTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
