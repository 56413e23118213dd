/*
 * Exercises the notes screen's view model: the today and upcoming lists, the card texts, the
 * calendar marks, the notes of a day, and the opening of the day sheet and its editor. Most tests
 * fill the store and, where needed, move the clock before they build the view model, because its
 * first pass reads both. Settings, the shown month and the calendar's appearance are then changed
 * on the live object, and the marks are expected to follow without an explicit recompute. Expected
 * days are spelled out against the fixture's fixed clock and checked in each test zone.
 */
#include "NotesFixture.h"

#include "contexts/common/ContextMonthCalendarModel.h"
#include "contexts/dates/HolidayListModel.h"
#include "contexts/dates/MilestoneListModel.h"
#include "contexts/dates/NoteEventEditorModel.h"
#include "contexts/dates/NoteEventListModel.h"
#include "contexts/dates/NotesDaySheetModel.h"
#include "contexts/dates/NotesViewModel.h"
#include "ui/theme/SystemPalette.h"
#include "model/settings/DatesSettings.h"
#include "model/settings/LookSettings.h"

#include <QAbstractItemModelTester>

namespace tarvelo::test {
namespace {

class NotesViewModelTest : public NotesFixture {
protected:
    // Each call replaces the view model, so a reference from an earlier call is no longer valid; a
    // test that calls this twice goes on through vm.
    NotesViewModel &screen(AppTab tab = AppTab::home)
    {
        vm = std::make_unique<NotesViewModel>(env(), tab);
        todayTester = std::make_unique<QAbstractItemModelTester>(vm->today());
        upcomingTester = std::make_unique<QAbstractItemModelTester>(vm->upcoming());
        return *vm;
    }
    static QStringList titles(const NoteEventListModel &list)
    {
        QStringList out;
        for (const NoteEventRow &row : list.rows())
            out << row.title;
        return out;
    }
    // An unmarked day gives an invalid colour, so isValid() tells whether there is a mark at all.
    [[nodiscard]] QColor markOn(int year, int month, int day) const
    {
        const auto it = vm->marks().find(QDate(year, month, day));
        return it == vm->marks().end() ? QColor() : it->second;
    }
    // The colour expected for a holiday: the system pink at 0.7 opacity, unlike the date and note
    // marks, which are compared with unaltered colours.
    static QColor pink(bool dark = false)
    {
        QColor c = systemColor(SystemColor::pink, dark);
        c.setAlphaF(0.7);
        return c;
    }
    std::unique_ptr<NotesViewModel> vm;
    std::unique_ptr<QAbstractItemModelTester> todayTester;
    std::unique_ptr<QAbstractItemModelTester> upcomingTester;
};

TEST_P(NotesViewModelTest, NoNotesShowTheEmptyStateAndAZeroCard)
{
    NotesViewModel &s = screen();
    EXPECT_TRUE(s.showsEmpty());
    EXPECT_EQ(s.upcomingCountText(), "0");
    EXPECT_EQ(s.upcomingDetail(), "добавь первое событие");
    EXPECT_EQ(s.upcoming()->count(), 0);
    EXPECT_EQ(NotesViewModel::labels().emptyTitle, "Нет событий");
    EXPECT_EQ(NotesViewModel::labels().emptyDescription, "Добавь заметку или включи праздники");
    EXPECT_EQ(NotesViewModel::labels().calendarHint, "Праздники, даты и заметки. Нажми день.");
}

TEST_P(NotesViewModelTest, TwelveUpcomingNotesCountTwelveAndShowEight)
{
    // Stored from the last to the first, so the expected order can only come from sorting and not
    // from insertion.
    for (int i = 12; i >= 1; --i)
        note(QStringLiteral("Заметка %1").arg(i), day(i));
    note(QStringLiteral("Вчера"), day(-1));
    NotesViewModel &s = screen(AppTab::overview);
    EXPECT_EQ(s.upcomingCountText(), "12");
    EXPECT_EQ(s.upcomingDetail(), "ближайшее: Заметка 1");
    // The list stops at eight rows while the card counts all twelve. Yesterday's one-off note is
    // in neither, or the count would be 13.
    ASSERT_EQ(s.upcoming()->count(), 8);
    EXPECT_EQ(s.upcoming()->row(7).title, "Заметка 8");
}

TEST_P(NotesViewModelTest, UpcomingIncludesEarlierTodayAndSortsByNextOccurrence)
{
    note(QStringLiteral("Утром"), at(2025, 3, 10, 8));
    note(QStringLiteral("Годовщина"), at(2019, 3, 12, 10), true);
    note(QStringLiteral("Завтра"), at(2025, 3, 11, 10));
    note(QStringLiteral("Прошлогодняя"), at(2024, 3, 9, 10), true); // next year
    NotesViewModel &s = screen(AppTab::overview);
    // The clock stands at 14:00 on 10 March 2025, yet the 08:00 note stays because its day is not
    // over. The 2019 note next falls on 12 March 2025, after tomorrow's; the one of 9 March has
    // just passed and waits until 2026, so it comes last.
    EXPECT_EQ(titles(*s.upcoming()), (QStringList { "Утром", "Завтра", "Годовщина", "Прошлогодняя" }));
}

TEST_P(NotesViewModelTest, AYearlyNoteOfAnEarlierYearIsTodaysAndMarkedInTheShownYear)
{
    clock.set(at(2025, 5, 10, 12));
    note(QStringLiteral("Сегодня"), at(2025, 5, 10, 8));
    note(QStringLiteral("Годовщина"), at(2020, 5, 10, 18), true);
    NotesViewModel &s = screen(AppTab::calendar);
    EXPECT_FALSE(s.showsEmpty());
    // Stored-date order: the earlier year first.
    EXPECT_EQ(titles(*s.today()), (QStringList { "Годовщина", "Сегодня" }));
    // Among notes the later stored date wins: this year's one-off note without a reminder.
    EXPECT_EQ(markOn(2025, 5, 10), settings.look().accentColor());
    s.showMonth(at(2027, 1, 15));
    // Only the yearly note reaches 2027, so its orange is no longer covered by the one-off note's
    // accent colour. May 2026 is outside the shown year and has no mark.
    EXPECT_EQ(markOn(2027, 5, 10), systemColor(SystemColor::orange, false));
    EXPECT_FALSE(markOn(2026, 5, 10).isValid());
}

TEST_P(NotesViewModelTest, OneOffNotesAreMarkedByTheirReminder)
{
    note({ .title = QStringLiteral("Просто"), .date = at(2025, 3, 20, 9) });
    note({ .title = QStringLiteral("Напомнить"), .date = at(2025, 3, 21, 9), .reminder = true });
    NotesViewModel &s = screen(AppTab::calendar);
    EXPECT_EQ(markOn(2025, 3, 20), settings.look().accentColor());
    EXPECT_EQ(markOn(2025, 3, 21), systemColor(SystemColor::orange, false));
    // Kept as a copy, so that the check after the preset change compares two different moments.
    const QColor before = markOn(2025, 3, 20);
    settings.look().setAccentPreset(AccentPreset::rose);
    EXPECT_NE(markOn(2025, 3, 20), before);
    EXPECT_EQ(markOn(2025, 3, 20), settings.look().accentColor());
    (void)s;
}

// Every mark takes the calendar's appearance, and changes with it while the screen is shown.
TEST_P(NotesViewModelTest, TheMarksFollowTheCalendarsAppearance)
{
    note({ .title = QStringLiteral("Напомнить"), .date = at(2025, 5, 20, 9), .reminder = true });
    date(QStringLiteral("Встреча"), at(2025, 5, 25, 12), "once");
    NotesViewModel &s = screen(AppTab::calendar);
    s.showMonth(at(2025, 5, 1, 12));
    // The calendar starts light, so beginning with dark makes each pass a real change, and the
    // last one proves the switch works again after going back.
    for (const bool dark : { true, false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        s.calendar()->setDark(dark);
        EXPECT_EQ(markOn(2025, 5, 20), systemColor(SystemColor::orange, dark));
        EXPECT_EQ(markOn(2025, 5, 25), systemColor(SystemColor::teal, dark));
        EXPECT_EQ(markOn(2025, 5, 9), pink(dark));
        // The calendar holds its own set of marks, which must be refreshed together with the view
        // model's.
        EXPECT_EQ(s.calendar()->marks().markedDays.value(QDate(2025, 5, 20)), systemColor(SystemColor::orange, dark));
    }
    // Guards the loop: if both appearances had the same orange, its checks on that colour would
    // prove nothing.
    EXPECT_NE(systemColor(SystemColor::orange, true), systemColor(SystemColor::orange, false));
}

TEST_P(NotesViewModelTest, AHolidayWinsOverADateAndADateOverANote)
{
    note(QStringLiteral("Парад"), at(2025, 5, 9, 10));
    date(QStringLiteral("Встреча"), at(2025, 5, 9, 12), "once");
    NotesViewModel &s = screen(AppTab::calendar);
    s.showMonth(at(2025, 5, 1, 12));
    EXPECT_EQ(markOn(2025, 5, 9), pink());
    // With the holiday out of the way the date's teal shows, not the colour of the note on the
    // same day.
    settings.dates().setHolidayDisabled(QStringLiteral("victory"), true);
    EXPECT_EQ(markOn(2025, 5, 9), systemColor(SystemColor::teal, false));
    EXPECT_EQ(markOn(2025, 1, 1), pink()); // only that holiday is gone
    settings.dates().setHolidaysMasterEnabled(false);
    // Emptying the list of disabled holidays leaves the master switch as the only reason for 1
    // January to be unmarked.
    settings.dates().setDisabledHolidayIds({});
    EXPECT_FALSE(markOn(2025, 1, 1).isValid());
}

// Years of notes behind add no marks: the calendar gets those of the shown month's year and
// of the strip around it, the same over a year of weekly notes as over five.
TEST_P(NotesViewModelTest, TheMarksAreThoseOfTheShownYearWhateverTheYearsBehind)
{
    // Without holidays the first and last marks of the map are sure to be notes.
    settings.dates().setHolidaysMasterEnabled(false);
    const auto weekly = [this](QDate from, QDate to) {
        for (QDate d = from; d <= to; d = d.addDays(7))
            note(QStringLiteral("Заметка"), at(d.year(), d.month(), d.day(), 10));
    };
    weekly(QDate(2024, 6, 2), QDate(2026, 1, 25));
    NotesViewModel &s = screen(AppTab::calendar);
    // A copy, because the view model it comes from is replaced further down.
    const std::map<QDate, QColor> year = s.marks();
    ASSERT_FALSE(year.empty());
    EXPECT_EQ(year.begin()->first, QDate(2025, 1, 5));
    // The notes run on to 25 January 2026, but the marks stop with the last Sunday of the shown
    // year.
    EXPECT_EQ(year.rbegin()->first, QDate(2025, 12, 28));

    // Ends one week before the first series begins, so the two join without a doubled day.
    weekly(QDate(2019, 6, 2), QDate(2024, 5, 26));
    screen(AppTab::calendar);
    EXPECT_EQ(vm->marks(), year);
    EXPECT_EQ(vm->upcoming()->count(), 8) << "the upcoming notes still come from every year";
    // Sundays from 16 March 2025 to 25 January 2026 are 315 days apart, 45 weeks, which makes 46
    // notes.
    EXPECT_EQ(vm->upcomingCountText(), "46");

    // The strip of a January reaches back into the year before.
    vm->showMonth(at(2023, 1, 15, 12));
    // The first Sunday of November 2022: the strip begins two months before the January shown.
    EXPECT_EQ(vm->marks().begin()->first, QDate(2022, 11, 6));
    EXPECT_EQ(vm->marks().rbegin()->first, QDate(2023, 12, 31));
}

TEST_P(NotesViewModelTest, ATapOnAYearlyNoteOpensItsStoredDayWithTheEditor)
{
    NoteEvent *yearly = note(QStringLiteral("Годовщина"), at(2020, 3, 10, 18), true);
    NotesViewModel &s = screen();
    ASSERT_EQ(titles(*s.today()), QStringList { "Годовщина" });
    s.openEditor(yearly->identity());
    ASSERT_NE(s.daySheet(), nullptr);
    // The note is listed today, 10 March 2025, through its repeat, but the editor opens over the
    // day it is stored on.
    EXPECT_EQ(cal.dateOf(s.daySheet()->day()), QDate(2020, 3, 10));
    EXPECT_EQ(s.daySheet()->dateText(), "10 марта 2020 г.");
    ASSERT_NE(s.daySheet()->editor(), nullptr);
    EXPECT_TRUE(s.daySheet()->editor()->isEditing());
    EXPECT_EQ(s.daySheet()->editor()->title(), "Годовщина");

    s.openDay(at(2025, 3, 10));
    ASSERT_NE(s.daySheet(), nullptr);
    // Opening a day directly leaves no editor from the sheet before, and the yearly note is still
    // listed on its 2025 occurrence.
    EXPECT_EQ(s.daySheet()->editor(), nullptr);
    EXPECT_EQ(titles(*s.daySheet()->notes()), QStringList { "Годовщина" });
}

TEST_P(NotesViewModelTest, TheFrameAddActionOpensTheDaySheetWithoutAnEditor)
{
    ContextFrame frame;
    vm = std::make_unique<NotesViewModel>(env(), AppTab::home, &frame);
    // The date has to be set before the request, since raising the flag opens the sheet at once.
    frame.setCalendarAddDate(at(2025, 3, 12, 15));
    frame.setCalendarAddRequested(true);
    // The view model takes the flag back down, so that the next request is a change again.
    EXPECT_FALSE(frame.calendarAddRequested());
    ASSERT_NE(vm->daySheet(), nullptr);
    EXPECT_EQ(cal.dateOf(vm->daySheet()->day()), QDate(2025, 3, 12));
    EXPECT_EQ(vm->daySheet()->editor(), nullptr);
}

TEST_P(NotesViewModelTest, TheTwentyNinthOfFebruaryFallsOnTheFirstOfMarchInCommonYears)
{
    note(QStringLiteral("Високосный"), at(2024, 2, 29, 9), true);
    NotesViewModel &s = screen(AppTab::calendar);
    EXPECT_EQ(markOn(2025, 3, 1), systemColor(SystemColor::orange, false));
    EXPECT_FALSE(markOn(2025, 2, 28).isValid());
    EXPECT_EQ(s.eventsOn(at(2025, 3, 1)).size(), 1u);
    // The note moves to 1 March rather than appearing on both days, in the marks and in the day's
    // list alike.
    EXPECT_TRUE(s.eventsOn(at(2025, 2, 28)).empty());
    s.openDay(at(2025, 3, 1));
    EXPECT_EQ(titles(*s.daySheet()->notes()), QStringList { "Високосный" });

    s.showMonth(at(2028, 6, 1));
    // 2028 is a leap year, so the occurrence returns to its own day and 1 March is left free.
    EXPECT_EQ(markOn(2028, 2, 29), systemColor(SystemColor::orange, false));
    EXPECT_FALSE(markOn(2028, 3, 1).isValid());
    EXPECT_TRUE(s.eventsOn(at(2028, 3, 1)).empty());
    EXPECT_EQ(s.eventsOn(at(2028, 2, 29)).size(), 1u);
}

// Stepped month by month, the calendar gets each month back: the strip then opens around the
// month shown, and the marks are those of its year.
TEST_P(NotesViewModelTest, TheMonthShownGoesBackToTheCalendar)
{
    note(QStringLiteral("Ёлка"), at(2023, 1, 2, 10), true);
    NotesViewModel &s = screen(AppTab::calendar);
    // Ten steps from March 2025 lead to January 2026. If the month were not handed back, every
    // step would start from March again.
    for (int i = 0; i < 10; ++i)
        s.calendar()->shiftDisplayedMonth(1);
    EXPECT_EQ(cal.dateOf(s.calendarMonth()), QDate(2026, 1, 1)); // each step from the month handed back
    EXPECT_EQ(s.calendar()->displayedMonth(), at(2026, 1, 1));
    EXPECT_EQ(markOn(2026, 1, 2), systemColor(SystemColor::orange, false));
    // Strip mode is switched on only after the stepping, so the anchor must come from the month
    // now shown and not from the one at the start.
    settings.look().setCalendarVerticalScroll(true, AppContextID::notes);
    ASSERT_TRUE(s.calendar()->stripMode());
    EXPECT_EQ(s.calendar()->anchorMonth(), at(2026, 1, 1));
    EXPECT_EQ(s.calendar()->stripYearTitle(), "2026");
    EXPECT_EQ(s.calendar()->stripScrollIndex(), 2);
}

TEST_P(NotesViewModelTest, DeletingANoteRemovesItEverywhereAndAsksForThePush)
{
    NoteEvent *gone = note({ .title = QStringLiteral("Удалить"), .date = at(2025, 3, 10, 18), .reminder = true });
    NotesViewModel &s = screen();
    ASSERT_EQ(s.today()->count(), 1);
    s.deleteNote(gone->identity());
    EXPECT_TRUE(gone->isDeleted());
    EXPECT_EQ(push.requests, 1);
    // No recompute() is called here: a delete through the view model refreshes the lists, the card
    // and the marks by itself.
    EXPECT_TRUE(s.showsEmpty());
    EXPECT_EQ(s.upcomingCountText(), "0");
    EXPECT_FALSE(markOn(2025, 3, 10).isValid());
}

TEST_P(NotesViewModelTest, TheNotesOfADayFollowTheRepeatRule)
{
    note(QStringLiteral("Разово"), at(2025, 3, 20, 10));
    note(QStringLiteral("Каждый год"), at(2019, 3, 20, 8), true);
    note(QStringLiteral("Не каждый год"), at(2019, 3, 20, 8));
    note(QStringLiteral("Другой день"), at(2025, 3, 21, 10));
    NotesViewModel &s = screen();
    QStringList found;
    for (const NoteEvent *n : s.eventsOn(at(2025, 3, 20, 23)))
        found << n->title();
    // Asked at 23:00, the answer still covers the whole day. The one-off note of 2019 is left out,
    // and the yearly one comes first by its earlier stored date although it was inserted second.
    EXPECT_EQ(found, (QStringList { "Каждый год", "Разово" }));
}

INSTANTIATE_TEST_SUITE_P(Zones, NotesViewModelTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
