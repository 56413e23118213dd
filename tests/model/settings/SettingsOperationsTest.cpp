#include "SettingsTestSupport.h"

#include "model/contexts/dates/HolidayIds.h"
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
    EXPECT_EQ(s.visibleTabs(C::finance), defaultTabOrder(C::finance));
    s.setContextTabOrders({ { C::notes, { T::home, T::home, T::settings } } });
    s.setDisabledTabsByContext({ { C::mood, { T::calendar } } });
    // A stored order is used as it is: repeats stay, missing tabs stay missing.
    EXPECT_EQ(s.visibleTabs(C::notes), QList<AppTab>({ T::home, T::home, T::settings }));
    EXPECT_EQ(s.visibleTabs(C::mood), QList<AppTab>({ T::home, T::overview, T::settings }));
    s.setActiveContextID(C::mood);
    EXPECT_EQ(s.activeContextTabOrder(), defaultTabOrder(C::mood));
}

TEST_F(OperationsTest, HidingStopsAtOneVisibleTabAndNeverHidesSettings)
{
    AppSettingsStore &s = start();
    QSignalSpy spy(&s, &AppSettingsStore::disabledTabsByContextChanged);
    s.setTabOrder({ T::home, T::calendar, T::settings }, C::cycle);
    s.setTab(T::settings, false, C::cycle);
    EXPECT_EQ(s.visibleTabs(C::cycle).size(), 3);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(defaults->contains("disabledTabsByContext"));

    s.setTab(T::home, false, C::cycle);
    s.setTab(T::calendar, false, C::cycle);
    EXPECT_EQ(s.visibleTabs(C::cycle), QList<AppTab>({ T::settings }));
    EXPECT_EQ(spy.count(), 2);

    // Showing a tab that is not hidden still notifies and writes.
    defaults->remove("disabledTabsByContext");
    s.setTab(T::overview, true, C::cycle);
    EXPECT_EQ(spy.count(), 3);
    EXPECT_TRUE(defaults->contains("disabledTabsByContext"));
    s.setTab(T::home, true, C::cycle);
    EXPECT_EQ(s.visibleTabs(C::cycle), QList<AppTab>({ T::home, T::settings }));
}

TEST_F(OperationsTest, HidingTheLastTabIsRefused)
{
    AppSettingsStore &s = start();
    s.setTabOrder({ T::home, T::calendar }, C::lunar);
    s.setTab(T::home, false, C::lunar);
    EXPECT_EQ(s.visibleTabs(C::lunar), QList<AppTab>({ T::calendar }));
    const auto before = s.disabledTabsByContext();
    QSignalSpy spy(&s, &AppSettingsStore::disabledTabsByContextChanged);
    s.setTab(T::calendar, false, C::lunar);
    EXPECT_EQ(s.disabledTabsByContext(), before);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(OperationsTest, ResetRestoresOrdersButKeepsHiddenTabs)
{
    AppSettingsStore &s = start();
    s.setTabOrder({ T::plan, T::home }, C::finance);
    s.setTab(T::savings, false, C::finance);
    QSignalSpy spy(&s, &AppSettingsStore::contextTabOrdersChanged);
    s.resetAllTabOrders();
    EXPECT_EQ(spy.count(), 8);
    for (AppContextID c : allAppContexts)
        EXPECT_EQ(s.contextTabOrders().value(c), defaultTabOrder(c));
    EXPECT_EQ(s.visibleTabs(C::finance), QList<AppTab>({ T::home, T::calendar, T::overview, T::plan, T::settings }));
}

TEST_F(OperationsTest, ListMoves)
{
    struct Case {
        QList<int> from;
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
        s.setContextTabOrders({});
        s.moveTabs(c.from, c.to);
        EXPECT_EQ(s.contextTabOrders().value(C::finance), c.expected) << c.from.first() << " -> " << c.to;
        EXPECT_EQ(s.contextTabOrders().size(), 1);
    }
    s.moveTabs({ 0 }, 2, C::work);
    EXPECT_EQ(s.contextTabOrders().value(C::work), QList<AppTab>({ T::calendar, T::home, T::plan, T::overview, T::settings }));

    QSignalSpy contexts(&s, &AppSettingsStore::contextOrderChanged);
    s.moveContexts({ 7 }, 0);
    EXPECT_EQ(s.contextOrder().first(), C::milestones);
    EXPECT_EQ(contexts.count(), 1);
    s.movePlanSections({ 5 }, 0);
    EXPECT_EQ(s.planSectionOrder().first(), PlanSectionID::shopping);
    EXPECT_EQ(storedData("planSectionOrder"),
              QByteArray(R"(["shopping","incomes","expenses","reserves","installments","budgets"])"));
}

TEST_F(OperationsTest, ContextColoursFlagsAndScrolling)
{
    AppSettingsStore &s = start();
    EXPECT_EQ(s.contextColorHex(C::finance), QStringLiteral("8B5CF6"));
    EXPECT_EQ(s.contextColorHex(C::milestones), QStringLiteral("14B8A6"));
    QSignalSpy colours(&s, &AppSettingsStore::contextColorHexChanged);
    s.setContextColorHex(QString(""), C::work);
    EXPECT_EQ(s.contextColorHex(C::work), QString(""));
    EXPECT_TRUE(s.hasCustomContextColor(C::work));
    s.resetContextColorHex(C::work);
    s.resetContextColorHex(C::work);
    EXPECT_EQ(s.contextColorHex(C::work), QStringLiteral("3B82F6"));
    EXPECT_FALSE(s.hasCustomContextColor(C::work));
    EXPECT_EQ(colours.count(), 3);

    EXPECT_TRUE(s.isContextNotifyEnabled(C::mood));
    QSignalSpy notify(&s, &AppSettingsStore::contextNotifyEnabledChanged);
    s.setContextNotifyEnabled(true, C::mood);
    s.setContextNotifyEnabled(false, C::mood);
    EXPECT_FALSE(s.isContextNotifyEnabled(C::mood));
    EXPECT_EQ(notify.count(), 2);

    EXPECT_FALSE(s.calendarVerticalScroll(C::notes));
    QSignalSpy scroll(&s, &AppSettingsStore::calendarVerticalScrollByContextChanged);
    s.setCalendarVerticalScroll(true, C::notes);
    s.setCalendarVerticalScroll(true, C::notes);
    EXPECT_TRUE(s.calendarVerticalScroll(C::notes));
    EXPECT_EQ(scroll.count(), 1);
    EXPECT_EQ(storedData("calendarVerticalScrollByContext"), QByteArray(R"({"notes":true})"));
}

TEST_F(OperationsTest, LastSelectedTabAlwaysNotifies)
{
    AppSettingsStore &s = start();
    QSignalSpy spy(&s, &AppSettingsStore::lastSelectedTabByContextChanged);
    s.setLastSelectedTab(T::plan, C::finance);
    s.setLastSelectedTab(T::plan, C::finance);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(storedData("lastSelectedTabByContext"), QByteArray(R"({"finance":"plan"})"));
}

TEST_F(OperationsTest, JobsUpsertAndRemove)
{
    AppSettingsStore &s = start();
    const QString firstId = s.workJobs().first().id;
    WorkJob second = WorkJob::makeDefault(clock, Calendar(QTimeZone("Europe/Moscow")));
    second.name = QStringLiteral("Вторая");
    s.upsertWorkJob(second);
    EXPECT_EQ(s.workJobs().size(), 2);
    EXPECT_EQ(s.activeWorkJobId(), firstId);

    WorkJob renamed = s.workJobs().first();
    renamed.name = QStringLiteral("Склад");
    s.upsertWorkJob(renamed);
    EXPECT_EQ(s.workJobs().first().name, QStringLiteral("Склад"));
    EXPECT_EQ(s.workJobs().size(), 2);

    s.removeWorkJob(second.id);
    EXPECT_EQ(s.activeWorkJobId(), firstId);
    s.upsertWorkJob(second);
    s.removeWorkJob(firstId);
    EXPECT_EQ(s.activeWorkJobId(), second.id);

    s.removeWorkJob(second.id);
    ASSERT_EQ(s.workJobs().size(), 1);
    EXPECT_NE(s.workJobs().first().id, second.id);
    EXPECT_EQ(s.activeWorkJobId(), s.workJobs().first().id);
    EXPECT_EQ(launchAgain().workJobs(), s.workJobs());
}

TEST_F(OperationsTest, UpsertingAJobActivatesItOnlyWhenNoneIsActive)
{
    AppSettingsStore &s = start();
    s.setActiveWorkJobId(std::nullopt);
    WorkJob job = WorkJob::makeDefault(clock, Calendar(QTimeZone("Europe/Moscow")));
    s.upsertWorkJob(job);
    EXPECT_EQ(s.activeWorkJobId(), job.id);
    // With no active id, removing a job leaves it absent.
    s.setActiveWorkJobId(std::nullopt);
    s.removeWorkJob(job.id);
    EXPECT_FALSE(s.activeWorkJobId());
}

TEST_F(OperationsTest, HolidaysIntimateTypesAndCycleChoices)
{
    AppSettingsStore &s = start();
    s.setHolidayDisabled("unity", true);
    s.setHolidayDisabled("unity", true);
    EXPECT_EQ(s.disabledHolidayIds(), QStringList({ "unity" }));
    s.setDisabledHolidayIds({ "unity", "labour", "unity" });
    s.setHolidayDisabled("unity", false);
    EXPECT_EQ(s.disabledHolidayIds(), QStringList({ "labour" }));
    s.setAllHolidaysDisabled(true);
    EXPECT_EQ(s.disabledHolidayIds(), builtInHolidayIds());
    EXPECT_EQ(s.disabledHolidayIds().size(), 20);
    EXPECT_EQ(s.disabledHolidayIds()[16], QStringLiteral("earth_day"));
    s.setAllHolidaysDisabled(false);
    EXPECT_TRUE(s.disabledHolidayIds().isEmpty());

    QSignalSpy types(&s, &AppSettingsStore::intimateTypesChanged);
    s.upsertIntimateType({ "phone", QStringLiteral("Звонок"), true });
    EXPECT_EQ(s.intimateTypes()[2].name, QStringLiteral("Звонок"));
    s.upsertIntimateType({ "own", QStringLiteral("Своё"), false });
    EXPECT_EQ(s.intimateTypes().last().id, QStringLiteral("own"));
    s.removeIntimateType("solo");
    s.removeIntimateType("nothing");
    EXPECT_EQ(s.intimateTypes().size(), 6);
    EXPECT_EQ(s.intimateTypes().first().id, QStringLiteral("partner"));
    EXPECT_EQ(types.count(), 3);

    s.setCycleCustomSymptoms({ "Жар", "жар", "Икота", "Икота" });
    const QStringList symptoms = s.allCycleSymptoms();
    EXPECT_EQ(symptoms.size(), 20);
    EXPECT_EQ(symptoms.mid(18), QStringList({ "жар", "Икота" }));
    EXPECT_EQ(symptoms.count("Жар"), 1);
    s.setCycleCustomDischarge({ "Иные" });
    EXPECT_EQ(s.allCycleDischarges().size(), 8);
    EXPECT_EQ(s.allCycleDischarges().first(), QStringLiteral("С кровью"));
}

TEST_F(OperationsTest, ReminderOffsetsStaySortedLargestFirst)
{
    AppSettingsStore &s = start();
    QSignalSpy spy(&s, &AppSettingsStore::milestoneReminderOffsetsChanged);
    s.setMilestoneReminderOffset(10080, true);
    EXPECT_EQ(s.milestoneReminderOffsets(), QList<int>({ 10080, 1440, 0 }));
    defaults->remove("milestoneReminderOffsets");
    s.setMilestoneReminderOffset(1440, true);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(defaults->contains("milestoneReminderOffsets"));
    s.setMilestoneReminderOffset(0, false);
    EXPECT_EQ(s.milestoneReminderOffsets(), QList<int>({ 10080, 1440 }));
    s.setMilestoneReminderOffset(10080, false);
    s.setMilestoneReminderOffset(1440, false);
    EXPECT_TRUE(s.milestoneReminderOffsets().isEmpty());
    EXPECT_TRUE(launchAgain().milestoneReminderOffsets().isEmpty());
}

class VacationDaysTest : public SettingsFixture, public ::testing::WithParamInterface<QByteArray> {};

TEST_P(VacationDaysTest, BothEndDaysCountAtAnyTimeOfDay)
{
    AppSettingsStore &s = start(GetParam());
    const Calendar cal = calendarIn(GetParam());
    const auto seconds = [&](int day, int hour) {
        return static_cast<double>(cal.date(2025, 3, day, hour).toSecsSinceEpoch());
    };
    s.upsertWorkVacation({ "v1", "job", seconds(10, 15), seconds(12, 9), QStringLiteral("🌴") });
    s.upsertWorkVacation({ "v2", "other", seconds(1, 0), seconds(31, 0), QStringLiteral("🏖") });
    EXPECT_EQ(s.workVacationsForJob("job").size(), 1);
    for (int day : { 10, 11, 12 })
        for (int hour : { 0, 23 })
            EXPECT_TRUE(s.workVacationOn(cal.date(2025, 3, day, hour, 59), "job")) << day << ' ' << hour;
    EXPECT_FALSE(s.workVacationOn(cal.date(2025, 3, 9, 23, 59), "job"));
    EXPECT_FALSE(s.workVacationOn(cal.date(2025, 3, 13, 0, 0), "job"));

    s.upsertWorkVacation({ "v1", "job", seconds(20, 0), seconds(19, 0), QStringLiteral("🌴") });
    EXPECT_EQ(s.workVacations().size(), 2);
    EXPECT_EQ(s.workVacations().first().startMillis, seconds(20, 0));
    EXPECT_FALSE(s.workVacationOn(cal.date(2025, 3, 19, 12), "job"));
    s.removeWorkVacation("v1");
    EXPECT_EQ(s.workVacations().size(), 1);
    EXPECT_TRUE(s.workVacationsForJob("job").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Zones, VacationDaysTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
