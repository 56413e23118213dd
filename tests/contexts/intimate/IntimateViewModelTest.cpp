/*
 * Drives the view model behind the intimate screen over a real model store and checks what the
 * screen would show: texts, calendar marks, bars and the day sheet. Tests put entries in the store
 * before they build the screen, so it starts with them. Entries added or deleted through the day
 * sheet need settle() before the screen's lists and marks are read. Fixture state (store,
 * settings, clock and push counter) is shared by the screens a test builds, so a second screen
 * sees what the first one wrote.
 */
#include "IntimateFixture.h"

#include "contexts/common/ChartModels.h"
#include "contexts/common/ContextFrame.h"
#include "contexts/common/ContextMonthCalendarModel.h"
#include "contexts/cycle/IntimateDaySheetModel.h"
#include "contexts/cycle/IntimateEntryListModel.h"
#include "contexts/cycle/IntimateViewModel.h"
#include "model/settings/CycleSettings.h"
#include "model/settings/LookSettings.h"
#include "platform/feedback/FeedbackCenter.h"

#include <QAbstractItemModelTester>

namespace tarvelo::test {
namespace {

// Members are destroyed in reverse order of declaration: the model tester first, then the view
// model it watches, then the frame whose raw pointer the view model was given. Keep that order
// when adding fields.
class IntimateViewModelTest : public IntimateFixture {
protected:
    // Builds a new screen on the given tab and replaces the previous one, so a reference from an
    // earlier call is dead after the next.
    IntimateViewModel &screen(AppTab tab = AppTab::home)
    {
        frame = std::make_unique<ContextFrame>(AppContextID::intimate, tab, clock);
        vm = std::make_unique<IntimateViewModel>(env(), tab, frame.get());
        // Stays attached for the rest of the test, so every later change of the month list is also
        // checked for consistent model signals. The day sheet's own list is not watched.
        monthTester = std::make_unique<QAbstractItemModelTester>(vm->monthEntries());
        return *vm;
    }
    /// The store's autosave turn: the screen hears of the write.
    void settle() { endTurn(); }
    // Takes a pointer to member, so one helper can compare any text column of the list, in row
    // order.
    static QStringList column(const IntimateEntryListModel &list, QString IntimateEntryRow::*field)
    {
        QStringList out;
        for (const IntimateEntryRow &row : list.rows())
            out << row.*field;
        return out;
    }
    // Reads the store and not the screen, to check what was really written. Days are compared as
    // local calendar dates, so an entry at 23:30 belongs to the day it was typed for in every
    // zone.
    [[nodiscard]] std::vector<const ContextEntry *> entriesOn(QDate day) const
    {
        std::vector<const ContextEntry *> out;
        for (const ContextEntry *e : intimateEntries())
            if (cal.dateOf(e->date()) == day)
                out.push_back(e);
        return out;
    }

    std::unique_ptr<ContextFrame> frame;
    std::unique_ptr<IntimateViewModel> vm;
    std::unique_ptr<QAbstractItemModelTester> monthTester;
};

TEST_P(IntimateViewModelTest, EmptyScreenShowsZeroesAndNoList)
{
    IntimateViewModel &s = screen();
    EXPECT_EQ(s.monthCountText(), "0");
    EXPECT_EQ(s.mostPerDayText(), "0");
    EXPECT_EQ(s.dailyStreakText(), "0 / лучший 0");
    EXPECT_EQ(s.weeklyStreakText(), "0 / лучший 0");
    EXPECT_FALSE(s.showsMonthList());
    EXPECT_TRUE(s.marks().isEmpty());
    // Six bars exist even without entries, and the last one (row 5) is the current window.
    ASSERT_EQ(s.weeks()->bars()->count(), 6);
    EXPECT_EQ(s.weeks()->bars()->row(5).caption, "сейч.");
    EXPECT_EQ(s.calendar()->marks().hint, "Нажми день — записи с типом и заметкой");
    EXPECT_EQ(IntimateViewModel::labels().weeklyStreakDetail, "неделя засчитывается при ≥3 днях");
}

TEST_P(IntimateViewModelTest, MonthListLatestFirstWithTypeNamesAndNotes)
{
    insertEntry(cal.date(2026, 3, 2, 22, 15), "partner", "  ");
    insertEntry(cal.date(2026, 3, 9, 7, 5), "gone", "после кофе");
    insertEntry(cal.date(2026, 3, 9, 7, 5), "solo");               // same moment: store order kept
    insertEntry(cal.date(2026, 2, 28, 23, 59), "solo");            // last month
    insertEntry(cal.date(2026, 3, 3, 12), "solo", {}, "cycle");    // another context
    insertEntry(cal.date(2026, 3, 4, 12), "solo", {}, "intimate", "mark"); // another kind
    IntimateViewModel &s = screen();
    EXPECT_EQ(s.monthCountText(), "3");
    ASSERT_TRUE(s.showsMonthList());
    EXPECT_EQ(column(*s.monthEntries(), &IntimateEntryRow::whenText),
              (QStringList { "9 мар., 07:05", "9 мар., 07:05", "2 мар., 22:15" }));
    EXPECT_EQ(column(*s.monthEntries(), &IntimateEntryRow::typeName),
              (QStringList { "gone", "Соло", "Супружеский долг" }));
    // A note of spaces is shown as typed.
    EXPECT_EQ(column(*s.monthEntries(), &IntimateEntryRow::noteText), (QStringList { "· после кофе", "", "·   " }));
    // The calendar marks only intimate entries' days, every one in the context colour.
    EXPECT_EQ(s.marks().size(), 3);
    EXPECT_EQ(s.marks().value(QDate(2026, 3, 9)), s.contextColor());
    EXPECT_FALSE(s.marks().contains(QDate(2026, 3, 3)));

    // The calendar moved to February: the home tab counts February's.
    s.showMonth(cal.date(2026, 2, 10));
    EXPECT_EQ(s.monthCountText(), "1");
    EXPECT_EQ(s.monthEntries()->row(0).whenText, "28 февр., 23:59");

    // A renamed type shows its new name at once.
    settings.cycle().setIntimateTypes({ { "solo", "Сам", true } });
    EXPECT_EQ(s.monthEntries()->row(0).typeName, "Сам");
}

TEST_P(IntimateViewModelTest, StatisticsCoverAllTimeWithMondayWeeksWhateverTheWeekSetting)
{
    settings.look().setWeekStartsOnMonday(false);
    clock.set(cal.date(2026, 3, 12, 14)); // Thursday
    // Sunday 8, Monday 9, Tuesday 10: two Monday weeks; the week of 2 March qualifies.
    for (int day : { 2, 3, 4, 8, 9, 10, 11, 11, 11 })
        insertEntry(cal.date(2026, 3, day, 21));
    IntimateViewModel &s = screen(AppTab::overview);
    // The three entries of the 11th give the daily maximum. Today, the 12th, has none, but a run
    // ending yesterday is still current: 8 to 11 March makes 4, against 3 for 2 to 4 March. The
    // week of the 9th qualifies with 9, 10 and 11, the 11th counting as one day.
    EXPECT_EQ(s.mostPerDayText(), "3");
    EXPECT_EQ(s.dailyStreakText(), "4 / лучший 4");
    EXPECT_EQ(s.weeklyStreakText(), "2 / лучший 2");
    EXPECT_EQ(s.weeks()->bars()->row(4).caption, "-1");
}

TEST_P(IntimateViewModelTest, AColourTextThatDoesNotParseGivesTheAccent)
{
    // Gives today a mark, whose colour is read below.
    insertEntry(dayFromToday(0));
    IntimateViewModel &s = screen();
    EXPECT_EQ(s.contextColor(), QColor("#E11D48"));
    for (const QString &bad : { QString(), QStringLiteral("12345") }) {
        settings.look().setContextColorHex(bad, AppContextID::intimate);
        EXPECT_EQ(s.contextColor(), settings.look().accentColor());
        EXPECT_EQ(s.marks().value(today()), settings.look().accentColor());
        EXPECT_EQ(s.weeks()->accent(), settings.look().accentColor());
    }
}

TEST_P(IntimateViewModelTest, TappedDayAddsAtTheChosenTimeOfThatDay)
{
    IntimateViewModel &s = screen(AppTab::calendar);
    const QDateTime tapped = cal.startOfDay(QDate(2026, 2, 20));
    s.openDay(tapped);
    IntimateDaySheetModel *sheet = s.daySheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->dateText(), "20 февраля 2026 г.");
    EXPECT_TRUE(sheet->isEmpty());
    // The time starts at the current hour and minute; the first type is chosen.
    EXPECT_EQ(sheet->hour(), 14);
    EXPECT_EQ(sheet->minute(), 0);
    EXPECT_EQ(sheet->typeIndex(), 0);
    EXPECT_EQ(sheet->typeNames().size(), 6);

    FeedbackCenter &feedback = *FeedbackCenter::shared();
    // Feedback is a shared object that may already have counted plays from earlier tests, so only
    // the difference is compared.
    const int haptics = feedback.hapticsPlayed(Haptic::success);
    sheet->add();
    EXPECT_EQ(feedback.hapticsPlayed(Haptic::success), haptics + 1);
    settings.look().setHapticsEnabled(false);
    sheet->setTime(23, 30);
    sheet->chooseType(2);
    sheet->setNote(QStringLiteral("поздно"));
    sheet->add();
    // Adding clears the note but leaves time and type, as the checks at the end of this test show.
    EXPECT_EQ(sheet->note(), QString());
    // One push request for each add, already made before the store's turn has run.
    EXPECT_EQ(push.requests, 2);
    EXPECT_EQ(feedback.toastText(), "Запись добавлена");
    EXPECT_EQ(feedback.hapticsPlayed(Haptic::success), haptics + 1); // haptics off: none
    settle();

    const auto added = entriesOn(QDate(2026, 2, 20));
    ASSERT_EQ(added.size(), 2U);
    EXPECT_EQ(cal.local(added[0]->date()).time(), QTime(14, 0));
    EXPECT_EQ(added[0]->value(), "solo");
    EXPECT_EQ(added[0]->note(), "");
    EXPECT_EQ(cal.local(added[1]->date()).time(), QTime(23, 30));
    EXPECT_EQ(added[1]->value(), "phone");
    EXPECT_EQ(added[1]->note(), "поздно");
    EXPECT_EQ(added[1]->contextRaw(), "intimate");
    EXPECT_EQ(added[1]->kind(), "intimate");
    // The creation time comes from the clock, while the entry's own date lies on the tapped day.
    EXPECT_EQ(added[1]->createdAt(), now());
    // The open sheet shows them, the earliest added first, and keeps its choices.
    ASSERT_EQ(sheet->entries()->count(), 2);
    EXPECT_EQ(sheet->entries()->row(1).whenText, "23:30");
    EXPECT_EQ(sheet->entries()->row(1).typeName, "По телефону");
    EXPECT_EQ(sheet->typeIndex(), 2);
    EXPECT_EQ(sheet->hour(), 23);
    EXPECT_TRUE(s.marks().contains(QDate(2026, 2, 20)));
}

TEST_P(IntimateViewModelTest, TheAddButtonAndTheFramesPlusAddToToday)
{
    IntimateViewModel &s = screen();
    s.addToday();
    ASSERT_NE(s.daySheet(), nullptr);
    s.daySheet()->setTime(8, 15);
    s.daySheet()->add();
    settle();
    ASSERT_EQ(entriesOn(today()).size(), 1U);
    EXPECT_EQ(cal.local(entriesOn(today())[0]->date()).time(), QTime(8, 15));
    s.closeDaySheet();
    // The sheet is expected to be gone only once a turn has passed after closing.
    endTurn();
    EXPECT_EQ(s.daySheet(), nullptr);

    // This call destroys the first screen, so s must not be used from here on.
    IntimateViewModel &c = screen(AppTab::calendar);
    c.openDay(cal.startOfDay(QDate(2026, 1, 5))); // a day tapped earlier
    c.closeDaySheet();
    frame->requestAdd();
    ASSERT_NE(c.daySheet(), nullptr);
    // Opening the sheet uses up the frame's request; left set, it would still be pending after
    // being served.
    EXPECT_FALSE(frame->calendarAddRequested());
    EXPECT_EQ(cal.dateOf(c.daySheet()->day()), today());
    // The entry added at 08:15 on the home tab, read from the same store.
    ASSERT_EQ(c.daySheet()->entries()->count(), 1);
}

TEST_P(IntimateViewModelTest, TypeFallbacksAndTheFirstTypeOnEveryShow)
{
    IntimateViewModel &s = screen();
    s.addToday();
    s.daySheet()->chooseType(3);
    s.closeDaySheet();
    s.addToday();
    EXPECT_EQ(s.daySheet()->typeIndex(), 0); // a new show chooses the first type again

    // The chosen type left the list: its id is still stored; a new show takes the new first.
    s.daySheet()->chooseType(1);
    settings.cycle().setIntimateTypes({ { "own", "Своё", false } });
    EXPECT_EQ(s.daySheet()->typeIndex(), -1);
    s.daySheet()->add();
    s.closeDaySheet();
    s.addToday();
    EXPECT_EQ(s.daySheet()->typeId(), "own");
    // Without any type: no picker, and the entry stores "entry".
    settings.cycle().setIntimateTypes({});
    EXPECT_FALSE(s.daySheet()->showsTypePicker());
    s.closeDaySheet();
    s.addToday();
    EXPECT_EQ(s.daySheet()->typeId(), "");
    s.daySheet()->add();
    settle();
    QStringList values;
    for (const ContextEntry *e : entriesOn(today()))
        values << e->value();
    EXPECT_EQ(values, (QStringList { "partner", "entry" }));
    EXPECT_EQ(s.daySheet()->entries()->row(1).typeName, "entry");
}

TEST_P(IntimateViewModelTest, DeletingTheLastEntryOfADayRemovesItsMark)
{
    ContextEntry *first = insertEntry(dayFromToday(-3, 9));
    ContextEntry *second = insertEntry(dayFromToday(-3, 22));
    IntimateViewModel &s = screen(AppTab::calendar);
    s.openDay(cal.startOfDay(today().addDays(-3)));
    ASSERT_EQ(s.daySheet()->entries()->count(), 2);
    // Copied while the entry still exists, because the key is used again after the entry has been
    // deleted.
    const QString firstKey = first->identity();
    s.daySheet()->deleteEntry(firstKey);
    settle();
    // Only the deletion asked for a push; the two entries inserted straight into the store did
    // not.
    EXPECT_EQ(push.requests, 1);
    EXPECT_EQ(s.daySheet()->entries()->count(), 1);
    EXPECT_TRUE(s.marks().contains(today().addDays(-3)));
    s.daySheet()->deleteEntry(second->identity());
    settle();
    EXPECT_TRUE(s.daySheet()->isEmpty());
    EXPECT_FALSE(s.marks().contains(today().addDays(-3)));
    // Deleting again writes nothing.
    s.daySheet()->deleteEntry(firstKey);
    EXPECT_EQ(push.requests, 2);
}

// Runs each test above once per test zone, so expected times must be built with the fixture's
// calendar and not with fixed UTC instants.
INSTANTIATE_TEST_SUITE_P(Zones, IntimateViewModelTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
