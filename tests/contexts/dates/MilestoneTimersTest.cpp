/*
 * Checks the two timer lists of the overview tab, active and finished, and the actions offered on
 * their rows. Records are inserted first and the view model is built after them; its actions take
 * a record's identity and show in the lists without a further call. Settings carry the choice of a
 * date from this tab to the home tab, which is a separate view model.
 */
#include "MilestonesFixture.h"

#include "contexts/dates/MilestoneListModel.h"
#include "contexts/dates/MilestonesViewModel.h"
#include "model/settings/LookSettings.h"

namespace tarvelo::test {
namespace {

class MilestoneTimersTest : public MilestonesFixture {
protected:
    std::unique_ptr<MilestonesViewModel> timers() { return std::make_unique<MilestonesViewModel>(env(), AppTab::overview); }
    static QStringList titles(const MilestoneListModel &list)
    {
        QStringList out;
        for (const MilestoneRow &row : list.rows())
            out << row.title;
        return out;
    }
};

// A past one-time date that was never stopped belongs to neither list: it has no occurrence left
// to count to and no stop to report.
TEST_P(MilestoneTimersTest, OnlyNeverStoppedPastOneTimeDatesShowNoTimers)
{
    date(QStringLiteral("Прошлое"), day(-3), "once");
    date(QStringLiteral("Давно"), at(2020, 1, 1), "once");
    const auto vm = timers();
    EXPECT_TRUE(vm->showsTimersEmpty());
    EXPECT_EQ(MilestonesViewModel::labels().timersEmpty, "Нет таймеров");

    ImportantDate *stopped = date(QStringLiteral("Стоп"), day(5));
    stopped->markEnded(now());
    // This record is newer than the view model, so the lists are rebuilt here in place of an
    // endTurn().
    vm->recompute();
    EXPECT_FALSE(vm->showsTimersEmpty());
    EXPECT_EQ(vm->activeTimers()->count(), 0);
    EXPECT_EQ(titles(*vm->finishedTimers()), QStringList { "Стоп" });
}

TEST_P(MilestoneTimersTest, OpeningTheThirdOfFiveShowsItOnTheDial)
{
    // Inserted from the farthest, day 15, to the nearest, day 3, so the expected order must come
    // from sorting and not from insertion.
    for (int i = 5; i >= 1; --i)
        date(QStringLiteral("Дата %1").arg(i), day(i * 3));
    const auto vm = timers();
    ASSERT_EQ(titles(*vm->activeTimers()),
              (QStringList { "Дата 1", "Дата 2", "Дата 3", "Дата 4", "Дата 5" }));
    // The position counts from zero, while the label on the dial counts from one: position 2 is "3
    // из 5".
    EXPECT_EQ(vm->activeTimers()->row(2).position, 2);
    vm->openOnHome(vm->activeTimers()->row(2).key);
    EXPECT_EQ(settings.look().pendingTabSwitchRaw(), std::optional<QString>(QStringLiteral("home")));

    // The shell then builds the home tab afresh.
    const auto home = std::make_unique<MilestonesViewModel>(env(), AppTab::home);
    EXPECT_EQ(home->selectedTitle(), "Дата 3");
    EXPECT_EQ(home->positionLabel(), "3 из 5");
}

TEST_P(MilestoneTimersTest, TheLaterStopIsListedFirst)
{
    ImportantDate *a = date(QStringLiteral("А"), day(4));
    ImportantDate *b = date(QStringLiteral("Б"), day(8));
    ImportantDate *old = date(QStringLiteral("Без времени"), day(-400), "once");
    old->setIsEnded(true); // stopped without a stop time: placed by its date
    const auto vm = timers();
    vm->stopTimer(a->identity());
    // Separates the two stop times by a minute. With equal times the order of "А" and "Б" would
    // prove nothing.
    clock.advanceSeconds(60);
    vm->stopTimer(b->identity());
    EXPECT_EQ(titles(*vm->finishedTimers()), (QStringList { "Б", "А", "Без времени" }));
    EXPECT_EQ(a->endedAt(), std::optional<QDateTime>(now().addSecs(-60)));
    EXPECT_EQ(vm->activeTimers()->count(), 0);
    // Stop from a menu asks for the household push like every other write.
    EXPECT_EQ(push.requests, 2);
    // The finished row's captions are the stopped ones, in the secondary colour.
    EXPECT_TRUE(vm->finishedTimers()->row(0).countdownText.startsWith(QStringLiteral("Прошло ")));
    EXPECT_TRUE(vm->finishedTimers()->row(0).recurrenceText.startsWith(QStringLiteral("Завершён · добавлен ")));
    EXPECT_FALSE(vm->finishedTimers()->row(0).countdownAccent);
}

TEST_P(MilestoneTimersTest, ARestartedPastOneTimeDateLeavesBothLists)
{
    ImportantDate *past = date(QStringLiteral("Прошлое"), day(-2), "once");
    past->markEnded(day(-1));
    ImportantDate *yearly = date(QStringLiteral("Ежегодное"), day(-2));
    yearly->markEnded(day(-1));
    const auto vm = timers();
    EXPECT_EQ(vm->finishedTimers()->count(), 2);
    // Restarting clears both the flag and the stop time. The one-time date of 8 March is then
    // merely past and drops out of sight, while the yearly one counts on to 8 March 2026.
    vm->restartTimer(past->identity());
    vm->restartTimer(yearly->identity());
    EXPECT_EQ(push.requests, 2);
    EXPECT_FALSE(past->isEnded());
    EXPECT_EQ(past->endedAt(), std::nullopt);
    EXPECT_EQ(titles(*vm->activeTimers()), QStringList { "Ежегодное" });
    EXPECT_EQ(vm->finishedTimers()->count(), 0);
}

TEST_P(MilestoneTimersTest, MenusAskBeforeDeleting)
{
    ImportantDate *a = date(QStringLiteral("А"), day(4));
    const auto vm = timers();
    // Only the question is raised here; the record stays in the store until confirmDelete().
    vm->requestDelete(a->identity());
    EXPECT_TRUE(vm->asksDelete());
    EXPECT_EQ(store->fetch<ImportantDate>().size(), 1u);
    vm->confirmDelete();
    EXPECT_TRUE(a->isDeleted());
    EXPECT_TRUE(vm->showsTimersEmpty());
}

INSTANTIATE_TEST_SUITE_P(Zones, MilestoneTimersTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
