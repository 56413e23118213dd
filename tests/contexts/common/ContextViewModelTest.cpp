#include "contexts/common/ContextFrame.h"
#include "contexts/common/ContextViewModel.h"
#include "support/ScreenWorld.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <ostream>

using namespace tarvelo;

namespace {

/// A context view that records the add requests it is asked to answer.
class Probe final : public ContextViewModel {
public:
    Probe(const ScreenEnvironment &env, AppTab tab, ContextFrame *frame, FrameRequests requests)
        : ContextViewModel(env, {}, tab, frame, requests, nullptr)
    {
        attach();
    }
    void recompute() override {}
    void addRequested(const QDateTime &day) override { days.push_back(day); }

    std::vector<QDateTime> days;
};

using Requests = ContextViewModel::FrameRequests;

struct FrameCase {
    const char *name;
    Requests requests;
    bool raiseMilestones;
    bool raiseCalendar;
    bool answersOnTheAddDate; ///< one answer, on the frame's add date (else at now, when answered)
    int answers;
    bool milestonesStillRaised;
};
void PrintTo(const FrameCase &c, std::ostream *os) { *os << c.name; }

/// A frame on the notes calendar and a clock standing at 14:00 on 12 March 2026.
class ContextViewModelTest : public ::testing::Test, public tarvelo::test::StoreWorld {
protected:
    ContextViewModelTest()
        : StoreWorld("Europe/Moscow", 2026, 3, 12, 14, 0), frame(AppContextID::notes, AppTab::calendar, clock)
    {
    }
    [[nodiscard]] ScreenEnvironment env() { return tarvelo::test::screenEnvironment(*this, false); }

    ContextFrame frame;
};

class FrameRequestsTest : public ContextViewModelTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameRequestsTest, AnswersTheRequestsItTakes)
{
    const FrameCase &c = GetParam();
    Probe probe(env(), AppTab::calendar, &frame, c.requests);
    const QDateTime addDate = cal.date(2026, 3, 20);
    frame.setCalendarAddDate(addDate);
    if (c.raiseMilestones)
        frame.setMilestonesAdd(true);
    if (c.raiseCalendar)
        frame.setCalendarAddRequested(true);

    ASSERT_EQ(int(probe.days.size()), c.answers);
    if (c.answers == 1) {
        EXPECT_EQ(probe.days.front(), c.answersOnTheAddDate ? addDate : clock.now());
        // The frame's add date follows the day answered.
        EXPECT_EQ(frame.calendarAddDate(), probe.days.front());
    }
    EXPECT_EQ(frame.milestonesAdd(), c.milestonesStillRaised);
    EXPECT_FALSE(frame.calendarAddRequested());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, FrameRequestsTest,
    ::testing::Values(FrameCase { "day_sheet_plus", Requests::calendarAdd, false, true, true, 1, false },
                      FrameCase { "day_sheet_leaves_the_milestones_request", Requests::calendarAdd, true, false,
                                  false, 0, true },
                      FrameCase { "milestones_plus_starts_now", Requests::calendarAddAndMilestones, true, false,
                                  false, 1, false },
                      FrameCase { "milestones_day", Requests::calendarAddAndMilestones, false, true, true, 1,
                                  false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ContextViewModelTest, TheTabByRawValueAndAReplacedFrameGoesUnanswered)
{
    Probe probe(env(), AppTab::home, &frame, Requests::calendarAdd);
    QSignalSpy tabs(&probe, &ContextViewModel::tabChanged);
    probe.setTabRaw(QStringLiteral("overview"));
    EXPECT_EQ(probe.tab(), AppTab::overview);
    EXPECT_EQ(probe.content(), QStringLiteral("overview"));
    probe.setTabRaw(QStringLiteral("overview"));
    EXPECT_EQ(tabs.count(), 1);
    probe.setTabRaw(QStringLiteral("no-such-tab"));
    EXPECT_EQ(probe.tab(), AppTab::home);
    probe.setTabRaw(QStringLiteral("plan"));
    EXPECT_EQ(probe.content(), QStringLiteral("other"));

    ContextFrame other(AppContextID::notes, AppTab::calendar, clock);
    probe.setFrame(&other);
    frame.setCalendarAddRequested(true);
    EXPECT_TRUE(probe.days.empty());
    EXPECT_TRUE(frame.calendarAddRequested());
    other.setCalendarAddRequested(true);
    EXPECT_EQ(probe.days.size(), 1u);
}

} // namespace
