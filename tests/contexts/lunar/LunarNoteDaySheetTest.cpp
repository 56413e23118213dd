/*
 * Checks the sheet for one day's lunar note, from opening it to what ends up in the store, in each
 * of the test zones. A test opens a day on the screen's view model and drives the sheet that
 * daySheet() returns, then reads the result back through notes() and the push counter. Saving and
 * deleting signal closeRequested at once, but the view model is expected to have dropped the sheet
 * only after endTurn().
 */
#include "LunarFixture.h"

#include "contexts/mood/LunarNoteDaySheetModel.h"

#include <QSignalSpy>

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

using LunarNoteDaySheetTest = LunarFixture;

TEST_P(LunarNoteDaySheetTest, ADayWithoutANoteSavesTheNoteForThatDay)
{
    const auto vm = screen(AppTab::calendar);
    const QDateTime evening = at(2026, 3, 14, 21, 5);
    vm->openDay(evening);
    LunarNoteDaySheetModel *sheet = vm->daySheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), "14 марта");
    EXPECT_EQ(sheet->note(), QString());
    EXPECT_FALSE(sheet->showsDelete());
    EXPECT_FALSE(sheet->hasChanges());
    EXPECT_TRUE(sheet->hasHoroscope());
    EXPECT_EQ(sheet->horoscopeText(), horoscopes.storedText(evening, ZodiacSign::leo, cal));

    QSignalSpy closed(sheet, &LunarNoteDaySheetModel::closeRequested);
    // The tags are plain text here: the note has to come back exactly as typed.
    sheet->setNote(QStringLiteral("Полнолуние, <b>загадать</b>"));
    EXPECT_TRUE(sheet->hasChanges());
    sheet->save();
    EXPECT_EQ(closed.size(), 1);
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_EQ(notes().front()->value(), "Полнолуние, <b>загадать</b>");
    // Opened at 21:05 but dated 14 March 00:00, so the time of day does not reach the record.
    EXPECT_EQ(notes().front()->date(), at(2026, 3, 14));
    EXPECT_EQ(notes().front()->note(), QString());
    EXPECT_EQ(push.requests, 1);
    endTurn();
    EXPECT_EQ(vm->daySheet(), nullptr);
}

// Only spaces and tabs go; line breaks at either end stay with the text.
TEST_P(LunarNoteDaySheetTest, SavingTrimsSpacesAndTabsOnly)
{
    const struct {
        const char *typed;
        const char *stored;
    } cases[] = {
        { "a", "a" }, { "\tа б\t", "а б" }, { " \t Полнолуние\n \t", "Полнолуние\n" },
        { "\nx\n", "\nx\n" }, { " \n x \n ", "\n x \n" }, { " \t ", "" },
    };
    const auto vm = screen(AppTab::calendar);
    // Each case gets a day of its own, 1 to 6 March, so every save adds a record and back() is the
    // one just written. In the last case only blanks are typed; if no record were added, back()
    // would still be the fifth case's text.
    int day = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        vm->openDay(at(2026, 3, day++, 9));
        vm->daySheet()->setNote(QString::fromUtf8(c.typed));
        vm->daySheet()->save();
        EXPECT_EQ(notes().back()->value(), QString::fromUtf8(c.stored));
    }
}

TEST_P(LunarNoteDaySheetTest, ANoteOpensInTheFieldAndDeleteRemovesTheDaysNotes)
{
    insertNote(at(2026, 3, 14), QStringLiteral("старая"));
    // A second record on the same day: the sheet shows the midnight one, yet deleting has to take
    // both and leave 15 March alone.
    insertNote(at(2026, 3, 14, 12), QStringLiteral("дубль"));
    insertNote(at(2026, 3, 15), QStringLiteral("завтра"));
    store->save();
    const auto vm = screen(AppTab::calendar);
    vm->openDay(at(2026, 3, 14, 8));
    LunarNoteDaySheetModel *sheet = vm->daySheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->note(), "старая");
    EXPECT_FALSE(sheet->hasChanges());
    EXPECT_TRUE(sheet->showsDelete());

    sheet->setNote(QStringLiteral("правка, которая не сохранится"));
    QSignalSpy closed(sheet, &LunarNoteDaySheetModel::closeRequested);
    sheet->deleteNote();
    EXPECT_EQ(closed.size(), 1);
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_EQ(notes().front()->value(), "завтра");
    // Two records go but only one push is asked for; the fixture's own inserts and store->save()
    // add none.
    EXPECT_EQ(push.requests, 1);
}

TEST_P(LunarNoteDaySheetTest, AnEmptySaveKeepsAnEmptyRecordAndCancelWritesNothing)
{
    insertNote(at(2026, 3, 20), QStringLiteral("было"));
    store->save();
    const auto vm = screen(AppTab::calendar);

    vm->openDay(at(2026, 3, 20));
    vm->daySheet()->setNote(QStringLiteral("другое"));
    vm->daySheet()->cancel();
    endTurn();
    EXPECT_EQ(vm->daySheet(), nullptr);
    EXPECT_EQ(notes().front()->value(), "было");
    EXPECT_EQ(push.requests, 0);

    vm->openDay(at(2026, 3, 20));
    vm->daySheet()->setNote(QString());
    vm->daySheet()->save();
    endTurn();
    // Clearing the text is not deleting: the record stays with an empty value, and the reopened
    // sheet offers no delete for it.
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_EQ(notes().front()->value(), QString());
    EXPECT_EQ(push.requests, 1);

    vm->openDay(at(2026, 3, 20));
    EXPECT_EQ(vm->daySheet()->note(), QString());
    EXPECT_FALSE(vm->daySheet()->showsDelete());
}

TEST_P(LunarNoteDaySheetTest, ANoteThatVanishedMeanwhileIsNotWrittenBack)
{
    for (const bool deleting : { false, true }) {
        SCOPED_TRACE(deleting);
        ContextEntry *note = insertNote(at(2026, 3, 20), QStringLiteral("было"));
        store->save();
        const int pushes = push.requests;
        const auto vm = screen(AppTab::calendar);
        vm->openDay(at(2026, 3, 20));
        LunarNoteDaySheetModel *sheet = vm->daySheet();
        store->remove(note); // deleted on another device, arriving with a pull
        store->save();
        QSignalSpy closed(sheet, &LunarNoteDaySheetModel::closeRequested);
        sheet->setNote(QStringLiteral("новая"));
        deleting ? sheet->deleteNote() : sheet->save();
        EXPECT_EQ(closed.size(), 1);
        // The record the sheet was opened on is gone by now, so saving must not insert a new one
        // in its place.
        EXPECT_TRUE(notes().empty());
        EXPECT_EQ(push.requests, pushes);
        endTurn();
    }
}

TEST_P(LunarNoteDaySheetTest, TheSheetShowsThePhaseItWasGivenAndTheLunarDayOfItsMoment)
{
    const QDateTime moment = at(2026, 3, 3, 11, 40);
    // Built directly, with a phase that does not fit the moment: the model's age here is about
    // 14.4 days, while the last quarter starts at 22.15. A sheet that worked out the phase itself
    // would fail the title check.
    LunarNoteDaySheetModel sheet(env(), moment,
                                 { .phase = LunarPhase::lastQuarter, .horoscope = std::nullopt, .existingNote = std::nullopt });
    EXPECT_EQ(sheet.phaseTitle(), "Последняя четверть");
    EXPECT_EQ(sheet.lunarDayText(), QStringLiteral("Лунный день %1").arg(Moon::dayNumber(moment, cal)));
    EXPECT_EQ(sheet.horoscopeText(), "Пока нет прогноза на эту дату");
    EXPECT_FALSE(sheet.hasHoroscope());
    EXPECT_EQ(sheet.title(), "3 марта");
}

INSTANTIATE_TEST_SUITE_P(Zones, LunarNoteDaySheetTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
