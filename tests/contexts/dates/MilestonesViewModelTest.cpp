/*
 * Checks the view model behind the milestones screen on its different tabs: the selected date and
 * its dial, the calendar marks, the nearest dates, deletion, the samples and the plus button. A
 * test fills the store and the settings, builds a screen for a tab and reads its state. Settings
 * outlive a single view model, which is how the selection and the one-time offer of samples reach
 * the next one. After a record is changed directly, a test calls recompute() or endTurn(), or
 * builds a new screen.
 */
#include "MilestonesFixture.h"

#include "contexts/dates/MilestoneDaySheetModel.h"
#include "contexts/dates/MilestoneListModel.h"
#include "contexts/dates/MilestonesViewModel.h"
#include "model/contexts/dates/HolidayIds.h"
#include "model/RussianWords.h"
#include "model/settings/DatesSettings.h"
#include "model/settings/LookSettings.h"
#include "platform/store/ModelContext.h"

#include <QAbstractItemModelTester>

namespace tarvelo::test {
namespace {

// The mark colour these tests expect while no context colour has been set.
const QColor teal = QColor(0x14, 0xB8, 0xA6);

// The same colour at lower opacity. The tests use 0.55 for the first day of a repeating date and
// 0.45 for a holiday, so a mark's opacity tells which rule drew it.
QColor faded(double opacity)
{
    QColor c = teal;
    c.setAlphaF(opacity);
    return c;
}

class MilestonesViewModelTest : public MilestonesFixture {
protected:
    // Puts a tester on each of the three list models, so that the changes a test causes later are
    // checked for model consistency as well.
    std::unique_ptr<MilestonesViewModel> screen(AppTab tab = AppTab::home, ContextFrame *frame = nullptr)
    {
        auto vm = std::make_unique<MilestonesViewModel>(env(), tab, frame);
        testers.push_back(std::make_unique<QAbstractItemModelTester>(vm->upcoming()));
        testers.push_back(std::make_unique<QAbstractItemModelTester>(vm->activeTimers()));
        testers.push_back(std::make_unique<QAbstractItemModelTester>(vm->finishedTimers()));
        return vm;
    }
    static QStringList titles(const MilestoneListModel &list)
    {
        QStringList out;
        for (const MilestoneRow &row : list.rows())
            out << row.title;
        return out;
    }
    // Returns nullopt for a day without a mark, which keeps "not marked" apart from any colour.
    std::optional<QColor> mark(const MilestonesViewModel &vm, QDate day) const
    {
        const auto it = vm.marks().find(day);
        return it == vm.marks().end() ? std::nullopt : std::optional<QColor>(it->second);
    }
    // Grows with each screen() call and lives as long as the fixture, so testers may outlast the
    // view models they were made for.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

TEST_P(MilestonesViewModelTest, SamplesAreOfferedOnceInAnEmptyStore)
{
    // Undoes the fixture's default, which counts the samples as offered already.
    settings.dates().setMilestoneSamplesSeeded(false);
    {
        const auto vm = screen();
        const auto dates = store->fetch<ImportantDate>();
        ASSERT_EQ(dates.size(), 2u);
        EXPECT_EQ(dates[0]->title(), "Отпуск");
        EXPECT_EQ(dates[0]->emoji(), "🏖️");
        // Counted from the clock's 10 March 2025, the samples fall on 3 April and 20 April.
        EXPECT_EQ(dates[0]->date(), cal.addingDays(24, now()));
        EXPECT_EQ(dates[1]->title(), "День рождения");
        EXPECT_EQ(dates[1]->emoji(), "🎂");
        EXPECT_EQ(dates[1]->date(), cal.addingDays(41, now()));
        for (const ImportantDate *d : dates) {
            EXPECT_EQ(d->reminderOffsetsRaw(), "1440,0");
            EXPECT_EQ(d->recurrenceRaw(), "yearly");
            EXPECT_EQ(d->createdAt(), now());
            EXPECT_FALSE(d->isEnded());
        }
        EXPECT_EQ(vm->selectedTitle(), "Отпуск");
        // Seeding the samples is not a user's write and asks for no household push.
        EXPECT_EQ(push.requests, 0);
        for (ImportantDate *d : dates)
            store->remove(d);
    }
    endTurn();
    // The store is empty again, yet no samples return: the offer is remembered in the settings and
    // does not depend on what the store holds.
    const auto again = screen(AppTab::overview);
    EXPECT_TRUE(store->fetch<ImportantDate>().empty());
    EXPECT_TRUE(again->showsTimersEmpty());
    EXPECT_FALSE(again->hasSelection());
}

TEST_P(MilestonesViewModelTest, AStoreWithDatesGetsNoSamplesLater)
{
    settings.dates().setMilestoneSamplesSeeded(false);
    date(QStringLiteral("Свадьба"), day(5));
    // Building the screen is enough to use up the offer, even though nothing is inserted because a
    // date exists. The second screen, over an emptied store, shows that.
    screen();
    EXPECT_EQ(store->fetch<ImportantDate>().size(), 1u);
    store->remove(store->fetch<ImportantDate>().front());
    endTurn();
    screen();
    EXPECT_TRUE(store->fetch<ImportantDate>().empty());
}

TEST_P(MilestonesViewModelTest, APastOneTimeDateIsNotUpcomingButStaysMarked)
{
    date(QStringLiteral("Вчера"), day(-1), "once");
    const auto vm = screen(AppTab::calendar);
    EXPECT_FALSE(vm->hasSelection());
    EXPECT_FALSE(vm->showsUpcoming());
    EXPECT_EQ(vm->upcoming()->count(), 0);
    // Being marked does not depend on being upcoming: 9 March keeps the full colour although the
    // date has no next occurrence.
    EXPECT_EQ(mark(*vm, cal.dateOf(day(-1))), teal);
    // The calendar draws the same marks, with the hint under it.
    EXPECT_EQ(vm->calendar()->marks().markedDays.value(cal.dateOf(day(-1))), teal);
    EXPECT_EQ(vm->calendar()->hint(), "Нажми день — добавить. Тап по событию — изменить.");
    EXPECT_FALSE(vm->calendar()->showsLegend());
}

TEST_P(MilestonesViewModelTest, AYearlyDateIsMarkedAtItsNextOccurrenceAndFadedOnItsFirstDay)
{
    date(QStringLiteral("Знакомство"), at(2022, 6, 1, 10));
    date(QStringLiteral("Годовщина"), at(2022, 3, 10, 18)); // today's occurrence shares no day with its first
    const auto vm = screen(AppTab::calendar);
    EXPECT_EQ(mark(*vm, QDate(2025, 6, 1)), teal);
    // The first day and the next occurrence are two marks of one record, here three years apart.
    EXPECT_EQ(mark(*vm, QDate(2022, 6, 1)), faded(0.55));
    EXPECT_EQ(mark(*vm, QDate(2025, 3, 10)), teal);

    // Entered today: the occurrence and the first date share the day, and the faded mark wins.
    date(QStringLiteral("Сегодня"), at(2025, 3, 10, 20));
    vm->recompute();
    EXPECT_EQ(mark(*vm, QDate(2025, 3, 10)), faded(0.55));
}

TEST_P(MilestonesViewModelTest, HolidayMarksGiveWayToLinkedDatesOnly)
{
    // Linked on its own day: no holiday mark there, the date's own marks stay.
    date(QStringLiteral("Новый год"), at(2025, 1, 1), "yearly", QStringLiteral("new_year"));
    // An unlinked date on 8 March is overwritten by the holiday mark.
    date(QStringLiteral("Встреча"), at(2025, 3, 8, 12), "once");
    const auto vm = screen(AppTab::calendar);
    // The opacity of 0.55 shows that this is the record's first-day mark; a holiday mark would
    // have 0.45.
    EXPECT_EQ(mark(*vm, QDate(2025, 1, 1)), faded(0.55));
    // The one-time date would give this day the full colour. Without a holiday link it does not
    // hold back the holiday mark, which is drawn later.
    EXPECT_EQ(mark(*vm, QDate(2025, 3, 8)), faded(0.45));
    EXPECT_EQ(mark(*vm, QDate(2025, 5, 9)), faded(0.45));
    EXPECT_EQ(mark(*vm, QDate(2026, 1, 1)), teal); // the next occurrence

    // In the following year the holiday's mark is drawn over the linked date's occurrence.
    vm->showMonth(at(2026, 1, 15));
    EXPECT_EQ(mark(*vm, QDate(2026, 1, 1)), faded(0.45));

    // Removing the holiday marks brings back the occurrence hidden beneath, so the marks are built
    // anew and not just erased. No recompute() is needed after a settings change.
    settings.dates().setHolidaysMasterEnabled(false);
    EXPECT_EQ(mark(*vm, QDate(2026, 1, 1)), teal);
    EXPECT_EQ(mark(*vm, QDate(2026, 5, 9)), std::nullopt);
    settings.dates().setHolidaysMasterEnabled(true);
    settings.dates().setDisabledHolidayIds({ QStringLiteral("victory") });
    EXPECT_EQ(mark(*vm, QDate(2026, 5, 9)), std::nullopt);
    // Disabling one holiday leaves the others of that year marked.
    EXPECT_EQ(mark(*vm, QDate(2026, 6, 12)), faded(0.45));
}

TEST_P(MilestonesViewModelTest, StoppedDatesAreNeverMarked)
{
    ImportantDate *stopped = date(QStringLiteral("Стоп"), day(3), "yearly");
    stopped->markEnded(now());
    // Holiday marks would fill the map too; with them off, an empty map speaks for the stopped
    // date alone.
    settings.dates().setHolidaysMasterEnabled(false);
    const auto vm = screen(AppTab::calendar);
    EXPECT_TRUE(vm->marks().empty());
}

TEST_P(MilestonesViewModelTest, MarkerColourFollowsTheContextColourOrTheAccent)
{
    date(QStringLiteral("Скоро"), day(2), "once");
    settings.dates().setHolidaysMasterEnabled(false);
    settings.look().setContextColorHex(QStringLiteral("3B82F6"), AppContextID::milestones);
    const auto vm = screen(AppTab::calendar);
    EXPECT_EQ(mark(*vm, cal.dateOf(day(2))), QColor(0x3B, 0x82, 0xF6));
    // Text that is not a colour falls back to the accent, and the existing view model picks up the
    // change.
    settings.look().setContextColorHex(QStringLiteral("nope"), AppContextID::milestones);
    EXPECT_EQ(mark(*vm, cal.dateOf(day(2))), settings.look().accentColor());
}

// One layout of the nearest dates. Collapsed chips show at most two and the button counts the
// rest, so 7 dates give "Ещё 5" and 3 give "Ещё 1". Rows show at most five.
struct NearestCase {
    const char *name;
    int dates;
    // Handed to setCalendarVerticalScroll(). Chips and the button appear only in the cases where
    // this is true.
    bool strip;
    bool expanded;
    int shown;
    bool chips;
    const char *button; // empty: no button
};

TEST_P(MilestonesViewModelTest, NearestDatesAsChipsOrRows)
{
    const NearestCase cases[] = {
        { "strip, seven, collapsed", 7, true, false, 2, true, "Ещё 5" },
        { "strip, seven, expanded", 7, true, true, 5, false, "Свернуть" },
        { "strip, three, collapsed", 3, true, false, 2, true, "Ещё 1" },
        { "strip, two", 2, true, false, 2, true, "" },
        { "scrolling, seven", 7, false, false, 5, false, "" },
        { "scrolling, seven, toggled", 7, false, true, 5, false, "" },
        { "scrolling, one", 1, false, false, 1, false, "" },
    };
    for (const NearestCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Dates of the previous case would otherwise add to the count of this one.
        store->replaceAll({});
        // The last date entered is the soonest: with seven, "Дата 1" falls on day 10 and "Дата 7"
        // on day 4. The first row must therefore carry the number c.dates.
        for (int i = 0; i < c.dates; ++i)
            date(QStringLiteral("Дата %1").arg(i + 1), day(10 - i)); // entered latest-first
        settings.look().setCalendarVerticalScroll(c.strip, AppContextID::milestones);
        // A new screen for each case starts collapsed, so a single toggle always means expanded,
        // and toggling has no effect in the scrolling layout.
        const auto vm = screen(AppTab::calendar);
        if (c.expanded)
            vm->toggleShowAllUpcoming();
        EXPECT_TRUE(vm->showsUpcoming());
        EXPECT_EQ(vm->upcoming()->count(), c.shown);
        EXPECT_EQ(vm->upcomingAsChips(), c.chips);
        EXPECT_EQ(vm->showsMoreButton(), *c.button != 0);
        if (*c.button) {
            EXPECT_EQ(vm->moreButtonText(), QString::fromUtf8(c.button));
        }
        // Soonest first.
        EXPECT_EQ(vm->upcoming()->row(0).title, QStringLiteral("Дата %1").arg(c.dates));
    }
}

TEST_P(MilestonesViewModelTest, NextAndPreviousWrapAroundAndRememberTheDate)
{
    // Entered out of order, so the positions below show that the selection walks the dates by
    // time.
    date(QStringLiteral("Третья"), day(30));
    date(QStringLiteral("Первая"), day(2), "once");
    date(QStringLiteral("Вторая"), day(9));
    const auto vm = screen();
    EXPECT_EQ(vm->selectedTitle(), "Первая");
    EXPECT_EQ(vm->positionLabel(), "1 из 3");
    EXPECT_TRUE(vm->showsNavigation());
    vm->next();
    vm->next();
    EXPECT_EQ(vm->positionLabel(), "3 из 3");
    EXPECT_EQ(vm->selectedTitle(), "Третья");
    EXPECT_EQ(vm->selectedDateText(), RussianWords::longDate(cal.dateOf(day(30))));
    CountdownDialModel *third = vm->dial();
    ASSERT_NE(third, nullptr);
    // Steps past the last date, from 3 back to 1; previous() below crosses the same edge the other
    // way.
    vm->next();
    EXPECT_EQ(vm->positionLabel(), "1 из 3");
    EXPECT_EQ(vm->selectedTitle(), "Первая");
    EXPECT_NE(vm->dial(), third); // a fresh dial for another date
    vm->previous();
    EXPECT_EQ(vm->selectedTitle(), "Третья");
    // The key is stored in the settings as the selection moves, which lets a new screen open on
    // the same date.
    EXPECT_EQ(settings.dates().selectedMilestoneKey(), vm->selectedKey());
}

TEST_P(MilestonesViewModelTest, OneDateHasNoNavigationAndNoPosition)
{
    date(QStringLiteral("Одна"), day(4));
    const auto vm = screen();
    EXPECT_FALSE(vm->showsNavigation());
    EXPECT_EQ(vm->positionLabel(), "");
    // With one date, wrapping around leads back to the same one.
    vm->next();
    EXPECT_EQ(vm->selectedTitle(), "Одна");
}

TEST_P(MilestonesViewModelTest, TheSelectionSurvivesARestartWhileUpcoming)
{
    date(QStringLiteral("А"), day(1));
    ImportantDate *second = date(QStringLiteral("Б"), day(2));
    date(QStringLiteral("В"), day(3));
    {
        const auto vm = screen();
        vm->next();
        EXPECT_EQ(vm->selectedTitle(), "Б");
    }
    // Each screen() here is a new view model that restores the selection from the settings.
    EXPECT_EQ(screen()->selectedTitle(), "Б");
    EXPECT_EQ(screen()->positionLabel(), "2 из 3");

    // Ended: a fresh screen shows the first upcoming date.
    second->markEnded(now());
    // The remembered date is no longer upcoming, so the choice goes to the first one and not to
    // the neighbour "В".
    EXPECT_EQ(screen()->selectedTitle(), "А");
}

TEST_P(MilestonesViewModelTest, ADeletedSelectionFallsBackWithinTheList)
{
    date(QStringLiteral("А"), day(1));
    date(QStringLiteral("Б"), day(2));
    date(QStringLiteral("В"), day(3));
    const auto vm = screen();
    vm->next();
    vm->next();
    EXPECT_EQ(vm->selectedTitle(), "В");
    vm->requestDelete(vm->selectedKey());
    EXPECT_TRUE(vm->asksDelete());
    EXPECT_EQ(push.requests, 0);
    vm->confirmDelete();
    EXPECT_FALSE(vm->asksDelete());
    EXPECT_EQ(push.requests, 1);
    // The selection was third of three. Its place no longer exists, so it moves to the new last
    // date and not back to the first.
    EXPECT_EQ(vm->selectedTitle(), "Б");
    EXPECT_EQ(vm->positionLabel(), "2 из 2");

    vm->requestDelete(vm->selectedKey());
    vm->cancelDelete();
    EXPECT_FALSE(vm->asksDelete());
    EXPECT_EQ(vm->upcomingDates().size(), 2u);
}

TEST_P(MilestonesViewModelTest, ThePlusButtonOpensANewDate)
{
    // Declared before the view model that receives its address, so it is destroyed after it.
    ContextFrame frame(AppContextID::milestones, AppTab::home, clock);
    date(QStringLiteral("А"), day(1));
    const auto vm = screen(AppTab::home, &frame);
    // Moves the time on after the screen is built, so the checks below tell the moment of the
    // press from the moment of construction.
    clock.advanceSeconds(60);
    EXPECT_TRUE(frame.showsAddButton());
    frame.requestAdd();
    // The view model takes up the request and clears it within requestAdd(), so the same press
    // cannot open a second editor.
    EXPECT_FALSE(frame.addRequested());
    ASSERT_NE(vm->editor(), nullptr);
    EXPECT_FALSE(vm->editor()->isEditing());
    EXPECT_EQ(vm->editor()->date(), now());
    EXPECT_EQ(frame.calendarAddDate(), now());

    ContextFrame calendarFrame(AppContextID::milestones, AppTab::calendar, clock);
    const auto calendar = screen(AppTab::calendar, &calendarFrame);
    calendarFrame.requestAdd();
    EXPECT_FALSE(calendarFrame.addRequested());
    EXPECT_FALSE(calendarFrame.calendarAddRequested());
    ASSERT_NE(calendar->editor(), nullptr);
    EXPECT_EQ(calendar->editor()->date(), now());
    calendar->editor()->cancel();
    EXPECT_EQ(calendar->editor(), nullptr);
}

TEST_P(MilestonesViewModelTest, ThePlusButtonShowsOnHomeCalendarAndTimers)
{
    for (AppTab tab : allAppTabs) {
        ContextFrame frame(AppContextID::milestones, tab, clock);
        const auto vm = screen(tab, &frame);
        // The tab name is printed on failure, since the loop gives no other sign of which tab was
        // tried.
        EXPECT_EQ(frame.showsAddButton(), tab == AppTab::home || tab == AppTab::calendar || tab == AppTab::overview)
            << rawValue(tab).toStdString();
    }
}

TEST_P(MilestonesViewModelTest, OtherTabsShowThePlaceholder)
{
    EXPECT_EQ(screen(AppTab::home)->content(), "home");
    EXPECT_EQ(screen(AppTab::calendar)->content(), "calendar");
    EXPECT_EQ(screen(AppTab::overview)->content(), "overview");
    EXPECT_EQ(screen(AppTab::plan)->content(), "other");
    EXPECT_EQ(MilestonesViewModel::labels().comingSoon, "Раздел в разработке");
}

INSTANTIATE_TEST_SUITE_P(Zones, MilestonesViewModelTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
