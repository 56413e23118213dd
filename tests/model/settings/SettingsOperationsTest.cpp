/*
 * Calls the setters and list operations of a running settings store and checks the value in
 * memory, the number of change signals and, where it matters, the data in the settings file. A
 * test first launches the store with start(), brings it to a known state, and then attaches a
 * signal spy, so the spy counts just the calls that follow. The fixture's defaults object works on
 * the same stored keys as the store, so a test can remove a key and see whether the next call
 * writes it again. Setters differ in whether a repeated value notifies, and the signal counts pin
 * that down for each one tested.
 */
#include "SettingsTestSupport.h"

#include "model/contexts/dates/HolidayIds.h"
#include "model/settings/CycleSettings.h"
#include "model/settings/DatesSettings.h"
#include "model/settings/FinanceSettings.h"
#include "model/settings/LookSettings.h"
#include "model/settings/NotificationSettings.h"
#include "model/settings/WorkSettings.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

namespace tarvelo::test {
namespace {

using C = AppContextID;
using T = AppTab;
using OperationsTest = SettingsFixture;

TEST_F(OperationsTest, VisibleTabsFollowTheOrderWithoutHiddenTabs)
{
    AppSettingsStore &s = start();
    EXPECT_EQ(s.look().visibleTabs(C::finance), defaultTabOrder(C::finance));
    // This replaces the whole map with a single entry for notes, so mood has no order of its own
    // in the checks below.
    s.look().setContextTabOrders({ { C::notes, { T::home, T::home, T::settings } } });
    s.look().setDisabledTabsByContext({ { C::mood, { T::calendar } } });
    // An order as the store holds it is shown as it is: repeats stay, and so do missing tabs,
    // which only an order read from the file can lack (it is completed when read).
    EXPECT_EQ(s.look().visibleTabs(C::notes), QList<AppTab>({ T::home, T::home, T::settings }));
    // With no entry for mood, its default order is used and calendar is taken out of it.
    EXPECT_EQ(s.look().visibleTabs(C::mood), QList<AppTab>({ T::home, T::overview, T::settings }));
    s.look().setActiveContextID(C::mood);
    // activeContextTabOrder() follows the active context and is compared with the unfiltered
    // default, although calendar is still hidden in mood here.
    EXPECT_EQ(s.look().activeContextTabOrder(), defaultTabOrder(C::mood));
}

// setTab() edits the hidden tabs of one context and leaves the order alone, which is why a tab
// shown again returns to its old place.
TEST_F(OperationsTest, HidingStopsAtOneVisibleTabAndNeverHidesSettings)
{
    AppSettingsStore &s = start();
    QSignalSpy spy(&s.look(), &LookSettings::disabledTabsByContextChanged);
    s.look().setTabOrder({ T::home, T::calendar, T::settings }, C::cycle);
    // Hiding settings is refused before anything happens: three tabs stay visible, no signal is
    // sent and no key is written.
    s.look().setTab(T::settings, false, C::cycle);
    EXPECT_EQ(s.look().visibleTabs(C::cycle).size(), 3);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(defaults->contains("disabledTabsByContext"));

    // Both tabs may go because settings stays visible: three tabs become two, then one, with a
    // signal each time.
    s.look().setTab(T::home, false, C::cycle);
    s.look().setTab(T::calendar, false, C::cycle);
    EXPECT_EQ(s.look().visibleTabs(C::cycle), QList<AppTab>({ T::settings }));
    EXPECT_EQ(spy.count(), 2);

    // Showing a tab that is not hidden still notifies and writes.
    defaults->remove("disabledTabsByContext");
    s.look().setTab(T::overview, true, C::cycle);
    EXPECT_EQ(spy.count(), 3);
    // The key was removed just before the call, so finding it again proves a new write and not a
    // leftover.
    EXPECT_TRUE(defaults->contains("disabledTabsByContext"));
    // Home comes back in front of settings, while calendar stays hidden.
    s.look().setTab(T::home, true, C::cycle);
    EXPECT_EQ(s.look().visibleTabs(C::cycle), QList<AppTab>({ T::home, T::settings }));
}

TEST_F(OperationsTest, HidingTheLastTabIsRefused)
{
    AppSettingsStore &s = start();
    // Settings is left out on purpose. With it in the order, calendar would not be the last
    // visible tab and could be hidden.
    s.look().setTabOrder({ T::home, T::calendar }, C::lunar);
    s.look().setTab(T::home, false, C::lunar);
    EXPECT_EQ(s.look().visibleTabs(C::lunar), QList<AppTab>({ T::calendar }));
    // Taken after home was hidden, so the comparison is with a map that already has an entry, not
    // with an empty one.
    const auto before = s.look().disabledTabsByContext();
    QSignalSpy spy(&s.look(), &LookSettings::disabledTabsByContextChanged);
    s.look().setTab(T::calendar, false, C::lunar);
    EXPECT_EQ(s.look().disabledTabsByContext(), before);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(OperationsTest, ResetRestoresOrdersButKeepsHiddenTabs)
{
    AppSettingsStore &s = start();
    s.look().setTabOrder({ T::plan, T::home }, C::finance);
    s.look().setTab(T::savings, false, C::finance);
    QSignalSpy spy(&s.look(), &LookSettings::contextTabOrdersChanged);
    s.look().resetAllTabOrders();
    // One reset sends eight signals, as many as there are contexts, and not a single one for the
    // whole map.
    EXPECT_EQ(spy.count(), 8);
    for (AppContextID c : allAppContexts)
        EXPECT_EQ(s.look().contextTabOrders().value(c), defaultTabOrder(c));
    // Savings was hidden before the reset, so five of finance's six default tabs are visible, in
    // their default places.
    EXPECT_EQ(s.look().visibleTabs(C::finance), QList<AppTab>({ T::home, T::calendar, T::overview, T::plan, T::settings }));
}

TEST_F(OperationsTest, ListMoves)
{
    struct Case {
        // Several indexes move as one block and keep their relative order: 0 and 2 moved to 5 put
        // home and overview together in front of settings.
        QList<int> from;
        // A gap in the list as it stood before the move: 0 is before the first tab, 6 is after the
        // last of six. Moving index 0 to 2 puts home before overview, so it ends at index 1. For
        // index 3, the gaps 3 and 4 both mean no change.
        int to;
        QList<AppTab> expected;
    };
    // Finance's default order: home, calendar, overview, savings, plan, settings.
    const std::vector<Case> cases {
        { { 0 }, 2, { T::calendar, T::home, T::overview, T::savings, T::plan, T::settings } },
        { { 4 }, 0, { T::plan, T::home, T::calendar, T::overview, T::savings, T::settings } },
        { { 0 }, 6, { T::calendar, T::overview, T::savings, T::plan, T::settings, T::home } },
        { { 0, 2 }, 5, { T::calendar, T::savings, T::plan, T::home, T::overview, T::settings } },
        { { 3 }, 3, { T::home, T::calendar, T::overview, T::savings, T::plan, T::settings } },
        { { 3 }, 4, { T::home, T::calendar, T::overview, T::savings, T::plan, T::settings } },
        { { 9 }, 0, { T::home, T::calendar, T::overview, T::savings, T::plan, T::settings } },
    };
    AppSettingsStore &s = start();
    for (const Case &c : cases) {
        // Empties the map so that each case starts from the default order and not from the result
        // of the case before.
        s.look().setContextTabOrders({});
        // No context is named, so the move applies to the active one, which is finance on a fresh
        // store.
        s.look().moveTabs(c.from, c.to);
        EXPECT_EQ(s.look().contextTabOrders().value(C::finance), c.expected) << c.from.first() << " -> " << c.to;
        // Even a move that changes nothing, such as the out-of-range index 9, gives finance an
        // entry of its own, and no other context gets one.
        EXPECT_EQ(s.look().contextTabOrders().size(), 1);
    }
    s.look().moveTabs({ 0 }, 2, C::work);
    EXPECT_EQ(s.look().contextTabOrders().value(C::work), QList<AppTab>({ T::calendar, T::home, T::plan, T::overview, T::settings }));

    QSignalSpy contexts(&s.look(), &LookSettings::contextOrderChanged);
    // Index 7 is the last of the eight contexts, milestones in the default order.
    s.look().moveContexts({ 7 }, 0);
    EXPECT_EQ(s.look().contextOrder().first(), C::milestones);
    EXPECT_EQ(contexts.count(), 1);
    s.finance().movePlanSections({ 5 }, 0);
    EXPECT_EQ(s.finance().planSectionOrder().first(), PlanSectionID::shopping);
    EXPECT_EQ(storedData("planSectionOrder"),
              QByteArray(R"(["shopping","incomes","expenses","reserves","installments","budgets"])"));
}

TEST_F(OperationsTest, ContextColoursFlagsAndScrolling)
{
    AppSettingsStore &s = start();
    EXPECT_EQ(s.look().contextColorHex(C::finance), QStringLiteral("8B5CF6"));
    EXPECT_EQ(s.look().contextColorHex(C::milestones), QStringLiteral("14B8A6"));
    QSignalSpy colours(&s.look(), &LookSettings::contextColorHexChanged);
    // An empty string counts as a custom colour: it is returned as it is and does not fall back to
    // the built-in one.
    s.look().setContextColorHex(QString(""), C::work);
    EXPECT_EQ(s.look().contextColorHex(C::work), QString(""));
    EXPECT_TRUE(s.look().hasCustomContextColor(C::work));
    s.look().resetContextColorHex(C::work);
    s.look().resetContextColorHex(C::work);
    EXPECT_EQ(s.look().contextColorHex(C::work), QStringLiteral("3B82F6"));
    EXPECT_FALSE(s.look().hasCustomContextColor(C::work));
    // One set and two resets make three signals, so the second reset notifies although nothing was
    // left to remove.
    EXPECT_EQ(colours.count(), 3);

    EXPECT_TRUE(s.notifications().isContextNotifyEnabled(C::mood));
    QSignalSpy notify(&s.notifications(), &NotificationSettings::contextNotifyEnabledChanged);
    s.notifications().setContextNotifyEnabled(true, C::mood);
    s.notifications().setContextNotifyEnabled(false, C::mood);
    EXPECT_FALSE(s.notifications().isContextNotifyEnabled(C::mood));
    // The first call sets the value that already applied, and it still counts.
    EXPECT_EQ(notify.count(), 2);

    EXPECT_FALSE(s.look().calendarVerticalScroll(C::notes));
    QSignalSpy scroll(&s.look(), &LookSettings::calendarVerticalScrollByContextChanged);
    s.look().setCalendarVerticalScroll(true, C::notes);
    s.look().setCalendarVerticalScroll(true, C::notes);
    EXPECT_TRUE(s.look().calendarVerticalScroll(C::notes));
    // This setter does compare with the current value: the second identical call sends nothing.
    EXPECT_EQ(scroll.count(), 1);
    EXPECT_EQ(storedData("calendarVerticalScrollByContext"), QByteArray(R"({"notes":true})"));
}

TEST_F(OperationsTest, LastSelectedTabAlwaysNotifies)
{
    AppSettingsStore &s = start();
    QSignalSpy spy(&s.look(), &LookSettings::lastSelectedTabByContextChanged);
    s.look().setLastSelectedTab(T::plan, C::finance);
    s.look().setLastSelectedTab(T::plan, C::finance);
    // Choosing the same tab twice sends two signals, unlike the scroll setting above.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(storedData("lastSelectedTabByContext"), QByteArray(R"({"finance":"plan"})"));
}

TEST_F(OperationsTest, JobsUpsertAndRemove)
{
    AppSettingsStore &s = start();
    const QString firstId = s.work().workJobs().first().id;
    // The new job has an id of its own, so the upsert appends it. The active id stays with the
    // first job because one was already set.
    WorkJob second = WorkJob::makeDefault(clock, Calendar(QTimeZone("Europe/Moscow")));
    second.name = QStringLiteral("Вторая");
    s.work().upsertWorkJob(second);
    EXPECT_EQ(s.work().workJobs().size(), 2);
    EXPECT_EQ(s.work().activeWorkJobId(), firstId);

    // The copy keeps its id, so the upsert replaces the job in its place and the size stays 2.
    WorkJob renamed = s.work().workJobs().first();
    renamed.name = QStringLiteral("Склад");
    s.work().upsertWorkJob(renamed);
    EXPECT_EQ(s.work().workJobs().first().name, QStringLiteral("Склад"));
    EXPECT_EQ(s.work().workJobs().size(), 2);

    s.work().removeWorkJob(second.id);
    EXPECT_EQ(s.work().activeWorkJobId(), firstId);
    s.work().upsertWorkJob(second);
    // Now the active job itself is removed, and the remaining job becomes the active one.
    s.work().removeWorkJob(firstId);
    EXPECT_EQ(s.work().activeWorkJobId(), second.id);

    // Removing the last job does not leave the list empty: a job with another id takes its place
    // and becomes active.
    s.work().removeWorkJob(second.id);
    ASSERT_EQ(s.work().workJobs().size(), 1);
    EXPECT_NE(s.work().workJobs().first().id, second.id);
    EXPECT_EQ(s.work().activeWorkJobId(), s.work().workJobs().first().id);
    EXPECT_EQ(launchAgain().work().workJobs(), s.work().workJobs());
}

TEST_F(OperationsTest, UpsertingAJobActivatesItOnlyWhenNoneIsActive)
{
    AppSettingsStore &s = start();
    // The job made at the start is still in the list; just the choice of an active one is cleared.
    s.work().setActiveWorkJobId(std::nullopt);
    WorkJob job = WorkJob::makeDefault(clock, Calendar(QTimeZone("Europe/Moscow")));
    s.work().upsertWorkJob(job);
    EXPECT_EQ(s.work().activeWorkJobId(), job.id);
    // With no active id, removing a job leaves it absent.
    s.work().setActiveWorkJobId(std::nullopt);
    // The job made at the start remains, so the list does not run empty and no replacement job is
    // made active.
    s.work().removeWorkJob(job.id);
    EXPECT_FALSE(s.work().activeWorkJobId());
}

TEST_F(OperationsTest, HolidaysIntimateTypesAndCycleChoices)
{
    AppSettingsStore &s = start();
    s.dates().setHolidayDisabled("unity", true);
    s.dates().setHolidayDisabled("unity", true);
    EXPECT_EQ(s.dates().disabledHolidayIds(), QStringList({ "unity" }));
    s.dates().setDisabledHolidayIds({ "unity", "labour", "unity" });
    // The list was given unity twice, and enabling it once leaves neither.
    s.dates().setHolidayDisabled("unity", false);
    EXPECT_EQ(s.dates().disabledHolidayIds(), QStringList({ "labour" }));
    s.dates().setAllHolidaysDisabled(true);
    EXPECT_EQ(s.dates().disabledHolidayIds(), builtInHolidayIds());
    EXPECT_EQ(s.dates().disabledHolidayIds().size(), 20);
    // The position is checked as well as the size, because the ids are listed in a fixed order.
    EXPECT_EQ(s.dates().disabledHolidayIds()[16], QStringLiteral("earth_day"));
    s.dates().setAllHolidaysDisabled(false);
    EXPECT_TRUE(s.dates().disabledHolidayIds().isEmpty());

    QSignalSpy types(&s.cycle(), &CycleSettings::intimateTypesChanged);
    // An id that already exists is replaced where it stands, here index 2; a new id goes to the
    // end.
    s.cycle().upsertIntimateType({ "phone", QStringLiteral("Звонок"), true });
    EXPECT_EQ(s.cycle().intimateTypes()[2].name, QStringLiteral("Звонок"));
    s.cycle().upsertIntimateType({ "own", QStringLiteral("Своё"), false });
    EXPECT_EQ(s.cycle().intimateTypes().last().id, QStringLiteral("own"));
    s.cycle().removeIntimateType("solo");
    s.cycle().removeIntimateType("nothing");
    EXPECT_EQ(s.cycle().intimateTypes().size(), 6);
    EXPECT_EQ(s.cycle().intimateTypes().first().id, QStringLiteral("partner"));
    // Two upserts and one removal notify. Removing an unknown id changes nothing and sends no
    // signal.
    EXPECT_EQ(types.count(), 3);

    s.cycle().setCycleCustomSymptoms({ "Жар", "жар", "Икота", "Икота" });
    const QStringList symptoms = s.cycle().allCycleSymptoms();
    // The 18 built-in symptoms come first. "Жар" is one of them and is not added again, "жар"
    // differs in case and counts as new, and the repeated "Икота" is added once: 18 + 2 = 20.
    EXPECT_EQ(symptoms.size(), 20);
    EXPECT_EQ(symptoms.mid(18), QStringList({ "жар", "Икота" }));
    EXPECT_EQ(symptoms.count("Жар"), 1);
    s.cycle().setCycleCustomDischarge({ "Иные" });
    EXPECT_EQ(s.cycle().allCycleDischarges().size(), 8);
    EXPECT_EQ(s.cycle().allCycleDischarges().first(), QStringLiteral("С кровью"));
}

TEST_F(OperationsTest, ReminderOffsetsStaySortedLargestFirst)
{
    AppSettingsStore &s = start();
    QSignalSpy spy(&s.dates(), &DatesSettings::milestoneReminderOffsetsChanged);
    s.dates().setMilestoneReminderOffset(10080, true);
    EXPECT_EQ(s.dates().milestoneReminderOffsets(), QList<int>({ 10080, 1440, 0 }));
    defaults->remove("milestoneReminderOffsets");
    s.dates().setMilestoneReminderOffset(1440, true);
    // Adding an offset that is already there writes the key again but sends no signal, so the
    // count stays at 1.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(defaults->contains("milestoneReminderOffsets"));
    s.dates().setMilestoneReminderOffset(0, false);
    EXPECT_EQ(s.dates().milestoneReminderOffsets(), QList<int>({ 10080, 1440 }));
    s.dates().setMilestoneReminderOffset(10080, false);
    s.dates().setMilestoneReminderOffset(1440, false);
    EXPECT_TRUE(s.dates().milestoneReminderOffsets().isEmpty());
    // An empty list is stored as a choice of its own, so the next launch does not bring back the
    // default 1440 and 0.
    EXPECT_TRUE(launchAgain().dates().milestoneReminderOffsets().isEmpty());
}

// Adds a time zone name as the test parameter, since the day a moment belongs to depends on the
// zone.
class VacationDaysTest : public SettingsFixture, public ::testing::WithParamInterface<QByteArray> {};

TEST_P(VacationDaysTest, BothEndDaysCountAtAnyTimeOfDay)
{
    AppSettingsStore &s = start(GetParam());
    const Calendar cal = calendarIn(GetParam());
    // Gives a moment in March 2025 in the tested zone as seconds since the epoch, the unit in
    // which the vacations below are stored.
    const auto seconds = [&](int day, int hour) {
        return static_cast<double>(cal.date(2025, 3, day, hour).toSecsSinceEpoch());
    };
    // Starts at 15:00 and ends at 09:00, so comparing plain moments would miss 00:59 on the 10th
    // and 23:59 on the 12th.
    s.work().upsertWorkVacation({ "v1", "job", seconds(10, 15), seconds(12, 9), QStringLiteral("🌴") });
    // Another job's vacation spans the whole month, so a lookup that ignored the job id would fail
    // on the 9th and the 13th.
    s.work().upsertWorkVacation({ "v2", "other", seconds(1, 0), seconds(31, 0), QStringLiteral("🏖") });
    EXPECT_EQ(s.work().workVacationsForJob("job").size(), 1);
    for (int day : { 10, 11, 12 })
        for (int hour : { 0, 23 })
            EXPECT_TRUE(s.work().workVacationOn(cal.date(2025, 3, day, hour, 59), "job")) << day << ' ' << hour;
    EXPECT_FALSE(s.work().workVacationOn(cal.date(2025, 3, 9, 23, 59), "job"));
    EXPECT_FALSE(s.work().workVacationOn(cal.date(2025, 3, 13, 0, 0), "job"));

    // The same id replaces the first entry in place. An end before the start is stored as given,
    // and the 19th does not count as vacation.
    s.work().upsertWorkVacation({ "v1", "job", seconds(20, 0), seconds(19, 0), QStringLiteral("🌴") });
    EXPECT_EQ(s.work().workVacations().size(), 2);
    EXPECT_EQ(s.work().workVacations().first().startMillis, seconds(20, 0));
    EXPECT_FALSE(s.work().workVacationOn(cal.date(2025, 3, 19, 12), "job"));
    s.work().removeWorkVacation("v1");
    EXPECT_EQ(s.work().workVacations().size(), 1);
    EXPECT_TRUE(s.work().workVacationsForJob("job").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Zones, VacationDaysTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
