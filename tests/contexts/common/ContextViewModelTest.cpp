/*
 * Checks how a view-model, its frame and its calendar pass requests to each other, using a probe
 * that records the days it is asked to add or open. The frame holds two request flags and an add
 * date; raising a flag makes the attached view answer if it declared that action for the tab, and
 * an answered flag is set back. Calendar steps go to the view-model and come back as a new month,
 * while day taps also move the frame's add date. Order matters: a flag raised before the view
 * attaches gets no answer.
 */
#include "ContextProbe.h"

#include "contexts/common/ContextFrame.h"
#include "contexts/common/ContextMonthCalendarModel.h"
#include "contexts/common/ContextViewModel.h"
#include "model/settings/LookSettings.h"
#include "support/ScreenWorld.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <ostream>

namespace tarvelo::test {
namespace {

/// What the milestones screen declares: a new record on home and overview, a day entry on the
/// calendar.
ContextAddActions newRecordsAndDays()
{
    return { { AppTab::home, ContextAddAction::newRecord },
             { AppTab::calendar, ContextAddAction::dayEntry },
             { AppTab::overview, ContextAddAction::newRecord } };
}

struct FrameCase {
    const char *name;
    bool declaresNewRecords; ///< the view declares newRecordsAndDays(), else the standard actions
    AppTab frameTab;
    bool raiseNewRecord;
    bool raiseDayEntry;
    int answers;
    bool answersOnTheAddDate; ///< the one answer is on the frame's add date, else at now
    // True where a new record was raised on a tab that declares none, so the flag is left
    // standing.
    bool newRecordStillRaised;
};
void PrintTo(const FrameCase &c, std::ostream *os) { *os << c.name; }

/// A clock standing at 14:00 on 12 March 2026 in Moscow.
class ContextViewModelTest : public ::testing::Test, public tarvelo::test::StoreWorld {
protected:
    ContextViewModelTest() : StoreWorld("Europe/Moscow", 2026, 3, 12, 14, 0)
    {
    }
    [[nodiscard]] ScreenEnvironment env() { return tarvelo::test::screenEnvironment(*this, false); }

};

class FrameRequestsTest : public ContextViewModelTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameRequestsTest, AnswersTheRequestsItDeclared)
{
    const FrameCase &c = GetParam();
    ContextFrame frame(AppContextID::mood, c.frameTab, clock);
    ContextProbe probe(env(), AppContextID::mood, c.frameTab, &frame,
                       c.declaresNewRecords ? newRecordsAndDays() : ContextAddActions::standard());
    // Differs from the clock's 12 March, so an answer shows which of the two dates it took. It is
    // set before the flags because the view answers as soon as one is raised.
    const QDateTime addDate = cal.date(2026, 3, 20);
    frame.setCalendarAddDate(addDate);
    if (c.raiseNewRecord)
        frame.setAddRequested(true);
    if (c.raiseDayEntry)
        frame.setCalendarAddRequested(true);

    ASSERT_EQ(int(probe.added.size()), c.answers);
    if (c.answers == 1) {
        EXPECT_EQ(probe.added.front(), c.answersOnTheAddDate ? addDate : clock.now());
        // The frame's add date follows the day answered.
        EXPECT_EQ(frame.calendarAddDate(), probe.added.front());
        EXPECT_EQ(probe.calendarAddDate(), probe.added.front());
    }
    EXPECT_EQ(frame.addRequested(), c.newRecordStillRaised);
    EXPECT_FALSE(frame.calendarAddRequested());
    EXPECT_TRUE(probe.opened.empty());
}

// A day entry takes the frame's add date, a new record the current time: with 20 March set,
// new_record_starts_now still answers at 14:00 on the 12th and moves the add date there.
INSTANTIATE_TEST_SUITE_P(
    Requests, FrameRequestsTest,
    ::testing::Values(
        FrameCase { "day_entry", false, AppTab::calendar, false, true, 1, true, false },
        FrameCase { "a_new_record_is_left_where_none_was_declared", false, AppTab::calendar, true, false, 0, false,
                    true },
        FrameCase { "new_record_starts_now", true, AppTab::home, true, false, 1, false, false },
        FrameCase { "a_new_record_on_a_day_entry_tab_is_left", true, AppTab::calendar, true, false, 0, false, true },
        FrameCase { "day_entry_where_new_records_are_declared", true, AppTab::calendar, false, true, 1, true,
                    false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ContextViewModelTest, ThePlusButtonDoesWhatTheViewDeclares)
{
    // Before a view declares anything, every context but finance adds a day entry on its
    // calendar tab.
    for (AppContextID context : allAppContexts)
        for (AppTab tab : allAppTabs)
            EXPECT_EQ(ContextFrame(context, tab, clock).showsAddButton(),
                      context != AppContextID::finance && tab == AppTab::calendar)
                << rawValue(context).toStdString() << "-" << rawValue(tab).toStdString();

    // A view declaring new records on home and overview shows the button on three tabs.
    for (AppTab tab : allAppTabs) {
        ContextFrame frame(AppContextID::milestones, tab, clock);
        // Made before the probe, whose constructor declares the actions. On the calendar tab the
        // button already stands for a day entry, so the declaration changes nothing and gives no
        // signal; on home and overview the button appears, with one signal.
        QSignalSpy shown(&frame, &ContextFrame::addActionChanged);
        ContextProbe probe(env(), AppContextID::milestones, tab, &frame, newRecordsAndDays());
        const bool expected = tab == AppTab::home || tab == AppTab::calendar || tab == AppTab::overview;
        EXPECT_EQ(frame.showsAddButton(), expected) << rawValue(tab).toStdString();
        EXPECT_EQ(shown.count(), tab == AppTab::calendar ? 0 : int(expected)) << rawValue(tab).toStdString();
    }

    // The button: a new record where declared; anywhere else an entry on the current day.
    ContextFrame home(AppContextID::milestones, AppTab::home, clock);
    ContextProbe declared(env(), AppContextID::milestones, AppTab::home, &home, newRecordsAndDays());
    QSignalSpy dayEntries(&home, &ContextFrame::calendarAddRequestedChanged);
    // Moves the current time away from the moment the frame was built, so a date kept from
    // construction would fail.
    clock.advanceSeconds(90);
    home.requestAdd();
    ASSERT_EQ(declared.added.size(), 1u);
    EXPECT_EQ(declared.added.front(), clock.now());
    EXPECT_EQ(dayEntries.count(), 0);

    // No view is attached to this frame, so nothing answers and the flag stays raised. The date
    // must be in place before the signal goes out, or seen would hold the old one.
    ContextFrame plan(AppContextID::work, AppTab::plan, clock);
    QDateTime seen;
    // The view reads the date when it hears of the request.
    QObject::connect(&plan, &ContextFrame::calendarAddRequestedChanged, [&] { seen = plan.calendarAddDate(); });
    clock.advanceSeconds(90);
    plan.requestAdd();
    EXPECT_EQ(seen, clock.now());
    EXPECT_TRUE(plan.calendarAddRequested());
    EXPECT_FALSE(plan.addRequested());
}

// Attaching clears both flags, even the new record that the standard actions do not declare on
// this tab; raised after attaching, that same flag would be left standing.
TEST_F(ContextViewModelTest, ARequestRaisedBeforeTheViewCameIsSetBackUnanswered)
{
    ContextFrame frame(AppContextID::cycle, AppTab::calendar, clock);
    frame.setCalendarAddRequested(true);
    frame.setAddRequested(true);
    ContextProbe probe(env(), AppContextID::cycle, AppTab::calendar, &frame);
    EXPECT_TRUE(probe.added.empty());
    EXPECT_FALSE(frame.calendarAddRequested());
    EXPECT_FALSE(frame.addRequested());
    // The next press is heard.
    frame.requestAdd();
    EXPECT_EQ(probe.added.size(), 1u);
}

TEST_F(ContextViewModelTest, TheTabByRawValueAndAReplacedFrameGoesUnanswered)
{
    ContextFrame frame(AppContextID::notes, AppTab::calendar, clock);
    ContextProbe probe(env(), AppContextID::notes, AppTab::home, &frame);
    QSignalSpy tabs(&probe, &ContextViewModel::tabChanged);
    probe.setTabRaw(QStringLiteral("overview"));
    EXPECT_EQ(probe.tab(), AppTab::overview);
    EXPECT_EQ(probe.content(), QStringLiteral("overview"));
    // Setting the tab it already has gives no signal, so the count stays at one.
    probe.setTabRaw(QStringLiteral("overview"));
    EXPECT_EQ(tabs.count(), 1);
    probe.setTabRaw(QStringLiteral("no-such-tab"));
    EXPECT_EQ(probe.tab(), AppTab::home);
    probe.setTabRaw(QStringLiteral("plan"));
    EXPECT_EQ(probe.content(), QStringLiteral("other"));

    ContextFrame other(AppContextID::notes, AppTab::calendar, clock);
    // From here the old frame is no longer listened to: its flag is neither answered nor cleared,
    // while a request on the new frame is answered.
    probe.setFrame(&other);
    frame.setCalendarAddRequested(true);
    EXPECT_TRUE(probe.added.empty());
    EXPECT_TRUE(frame.calendarAddRequested());
    other.setCalendarAddRequested(true);
    EXPECT_EQ(probe.added.size(), 1u);
}

TEST_F(ContextViewModelTest, TheCalendarsStepsComeBackAlignedAndADayTapOpensTheDay)
{
    ContextFrame frame(AppContextID::mood, AppTab::calendar, clock);
    ContextProbe probe(env(), AppContextID::mood, AppTab::calendar, &frame);
    ContextMonthCalendarModel &calendar = *probe.calendar();
    EXPECT_TRUE(calendar.tappable());
    EXPECT_EQ(calendar.displayedMonth(), clock.now());
    EXPECT_EQ(probe.calendarMonth(), clock.now());

    QSignalSpy months(&probe, &ContextViewModel::calendarMonthChanged);
    // The step reports 12 April 14:00 and the view-model keeps that moment; it then hands the
    // month back, and setMonth moves the calendar to the 1st. Handing it back must not count as
    // another step, which the single signal and single recompute confirm.
    calendar.shiftDisplayedMonth(1);
    EXPECT_EQ(probe.calendarMonth(), cal.date(2026, 4, 12, 14));
    EXPECT_EQ(calendar.displayedMonth(), cal.date(2026, 4, 1)); // the month passed back re-aligns
    EXPECT_EQ(months.count(), 1);
    EXPECT_EQ(probe.recomputes, 1);

    calendar.tapDay(QStringLiteral("2026-04-20"));
    ASSERT_EQ(probe.opened.size(), 1u);
    EXPECT_EQ(probe.opened.front(), cal.date(2026, 4, 20));
    EXPECT_EQ(frame.calendarAddDate(), cal.date(2026, 4, 20));
    EXPECT_TRUE(probe.added.empty());
    // An invalid date is dropped, so the count does not change.
    probe.openDay(QDateTime());
    EXPECT_EQ(probe.opened.size(), 1u);
}

// Months stepped one by one in the single month, then the strip: it is built around the month
// shown, not around the month the screen opened on.
TEST_F(ContextViewModelTest, TheStripOpensAroundTheMonthShown)
{
    ContextProbe probe(env(), AppContextID::mood, AppTab::calendar, nullptr);
    ContextMonthCalendarModel &calendar = *probe.calendar();
    for (int i = 0; i < 7; ++i)
        calendar.shiftDisplayedMonth(1);
    // The strip is switched on through the settings rather than by toggleMode, and the model
    // follows.
    settings.look().setCalendarVerticalScroll(true, AppContextID::mood);
    ASSERT_TRUE(calendar.stripMode());
    // Seven steps from March reach October. The view-model hands each one back through setMonth,
    // which also moves the anchor; a calendar on its own would keep it in March.
    EXPECT_EQ(calendar.anchorMonth(), cal.date(2026, 10, 1));
    EXPECT_EQ(calendar.stripYearTitle(), QStringLiteral("2026"));
    EXPECT_EQ(calendar.stripScrollIndex(), 2);
}

} // namespace
} // namespace tarvelo::test
