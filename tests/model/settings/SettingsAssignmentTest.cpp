#include "SettingsTestSupport.h"

#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QSignalSpy>

namespace tarvelo::test {
namespace {

using AssignmentTest = SettingsFixture;

TEST_F(AssignmentTest, EqualValueIsWrittenAgainWithoutNotice)
{
    AppSettingsStore &s = start();
    QSignalSpy spy(&s, &AppSettingsStore::roundMoneyChanged);
    defaults->remove("roundMoney");
    s.setRoundMoney(false);
    EXPECT_EQ(defaults->boolValue("roundMoney"), false);
    EXPECT_EQ(spy.count(), 0);
    s.setRoundMoney(true);
    EXPECT_EQ(defaults->boolValue("roundMoney"), true);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(AssignmentTest, KeysAndStoredForms)
{
    AppSettingsStore &s = start();
    s.setColorSchemeOption(ColorSchemeOption::dark);
    s.setCloudSyncEnabled(true);
    s.setHapticsEnabled(false);
    const QDateTime backup(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC);
    s.setLastBackupDate(backup);
    s.setReminderHour(8);
    s.setDisabledHolidayIds({ "unity" });
    s.setMilestoneReminderOffsets({ 120 });
    s.setPlanSectionOrder({ PlanSectionID::shopping });
    EXPECT_EQ(defaults->string("colorScheme"), QStringLiteral("dark"));
    EXPECT_EQ(defaults->boolValue("cloudSync"), true);
    EXPECT_EQ(defaults->boolValue("haptics"), false);
    EXPECT_EQ(defaults->date("lastBackup"), backup);
    EXPECT_EQ(defaults->integerValue("reminderHour"), 8);
    EXPECT_EQ(defaults->stringArray("disabledHolidayIds"), QStringList({ "unity" }));
    EXPECT_EQ(defaults->array("milestoneReminderOffsets"), QVariantList({ qlonglong(120) }));
    EXPECT_EQ(storedData("planSectionOrder"), QByteArray(R"(["shopping"])"));
    for (const char *unused : { "colorSchemeOption", "cloudSyncEnabled", "hapticsEnabled", "lastBackupDate" })
        EXPECT_FALSE(defaults->contains(QString::fromLatin1(unused))) << unused;
}

TEST_F(AssignmentTest, NoneRemovesTheKey)
{
    AppSettingsStore &s = start();
    s.setUserName(QStringLiteral("Аня"));
    s.setCyclePeriodStart(QDateTime(QDate(2025, 2, 20), QTime(0, 0), Qt::UTC));
    s.setPendingTabSwitchRaw(QStringLiteral("plan"));
    ASSERT_TRUE(defaults->contains("userName"));
    s.setUserName(std::nullopt);
    s.setUserID(std::nullopt);
    s.setLastBackupDate(std::nullopt);
    s.setCyclePeriodStart(std::nullopt);
    s.setSelectedMilestoneKey(std::nullopt);
    s.setActiveWorkJobId(std::nullopt);
    s.setPendingTabSwitchRaw(std::nullopt);
    for (const char *key : { "userName", "userID", "lastBackup", "cyclePeriodStart", "selectedMilestoneKey",
                             "activeWorkJobId", "pendingTabSwitchRaw" })
        EXPECT_FALSE(defaults->contains(QString::fromLatin1(key))) << key;
}

TEST_F(AssignmentTest, SwitchingNotificationsOffClearsPendingRemindersEveryTime)
{
    AppSettingsStore &s = start();
    s.setNotificationsEnabled(true);
    EXPECT_EQ(remover.calls, 0);
    s.setNotificationsEnabled(false);
    s.setNotificationsEnabled(false);
    EXPECT_EQ(remover.calls, 2);
    EXPECT_EQ(defaults->boolValue("notificationsEnabled"), false);
}

TEST_F(AssignmentTest, ContraceptiveKindAndTime)
{
    AppSettingsStore &s = start();
    QSignalSpy raw(&s, &AppSettingsStore::cycleContraceptiveKindRawChanged);
    QSignalSpy time(&s, &AppSettingsStore::contraceptiveTimeTextChanged);
    s.setCycleContraceptiveKind(CycleContraceptiveKind::patch);
    EXPECT_EQ(defaults->string("cycleContraceptiveKindRaw"), QStringLiteral("patch"));
    EXPECT_EQ(s.cycleContraceptiveKind(), CycleContraceptiveKind::patch);
    EXPECT_EQ(raw.count(), 1);
    s.setCycleContraceptiveHour(7);
    s.setCycleContraceptiveMinute(5);
    s.setCycleContraceptiveMinute(5);
    EXPECT_EQ(s.contraceptiveTimeText(), QStringLiteral("07:05"));
    EXPECT_EQ(time.count(), 2);
}

TEST_F(AssignmentTest, ActiveContextWrittenAgainWithoutNotice)
{
    AppSettingsStore &s = start();
    QSignalSpy spy(&s, &AppSettingsStore::activeContextIDChanged);
    s.setActiveContextID(AppContextID::finance);
    EXPECT_EQ(defaults->string("activeContextID"), QStringLiteral("finance"));
    EXPECT_EQ(spy.count(), 0);
    s.setActiveContextID(AppContextID::mood);
    EXPECT_EQ(defaults->string("activeContextID"), QStringLiteral("mood"));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(AssignmentTest, EverySettingSurvivesARestart)
{
    using C = AppContextID;
    using T = AppTab;
    AppSettingsStore &s = start();
    const QDateTime moment(QDate(2025, 3, 1), QTime(9, 30, 15, 500), Qt::UTC);
    WorkJob job = WorkJob::makeDefault(clock, Calendar(QTimeZone("Europe/Moscow")));
    job.name = QStringLiteral("Склад");
    job.rate = *Decimal::parse(QStringLiteral("350.5"));
    job.payMode = WorkPayMode::hourly;
    job.paydayRule = WorkPaydayRule::everyNShifts;
    job.pattern = { true, false, false };
    const WorkVacation vacation { "v1", job.id, 1741564800, 1741824000, QStringLiteral("🌴") };

    s.setColorSchemeOption(ColorSchemeOption::light);
    s.setAccentPreset(AccentPreset::ocean);
    s.setActiveContextID(C::work);
    s.setContextOrder({ C::work, C::finance, C::notes, C::cycle, C::mood, C::lunar, C::intimate, C::milestones });
    s.setDisabledTabsByContext({ { C::finance, { T::savings, T::plan } } });
    s.setContextTabOrders({ { C::finance, { T::plan, T::home, T::settings } }, { C::work, { T::home, T::settings } } });
    s.setLastSelectedTabByContext({ { C::work, T::plan } });
    s.setPlanSectionOrder({ PlanSectionID::budgets, PlanSectionID::incomes });
    s.setNotificationsEnabled(false);
    s.setNotifyPayments(false);
    s.setNotifyInstallments(false);
    s.setNotifyMilestones(false);
    s.setNotifyCycle(false);
    s.setNotifyMood(true);
    s.setNotifyIncome(true);
    s.setReminderHour(7);
    s.setNotificationsPermissionAsked(true);
    s.setCloudSyncEnabled(true);
    s.setHapticsEnabled(false);
    s.setCompactTabBar(false);
    s.setRoundMoney(true);
    s.setShowWeekPulse(false);
    s.setShowOverviewForecast(false);
    s.setConfirmShoppingCheck(true);
    s.setHidePurchasedItems(true);
    s.setWeekStartsOnMonday(false);
    s.setPulseIncludeInstallments(false);
    s.setVeltSessionActive(true);
    s.setUserName(QStringLiteral("Аня"));
    s.setUserID(QStringLiteral("42"));
    s.setLastBackupDate(moment);
    s.setCycleLengthDays(31);
    s.setCyclePeriodStart(moment.addDays(-3));
    s.setCyclePeriodLengthDays(6);
    s.setCalendarVerticalScrollByContext({ { "mood", true }, { "work", false } });
    s.setSelectedMilestoneKey(QStringLiteral("ImportantDate/abc"));
    s.setWorkJobs({ job });
    s.setActiveWorkJobId(job.id);
    s.setContextColorHexMap({ { "work", "112233" } });
    s.setContextNotifyEnabledMap({ { "mood", false } });
    s.setNotifyIntimate(true);
    s.setNotifyWorkShift(true);
    s.setNotifyNotes(true);
    s.setMoodReminderHour(20);
    s.setZodiacSignRaw(QStringLiteral("pisces"));
    s.setDisabledHolidayIds({ "unity", "halloween" });
    s.setHolidaysMasterEnabled(false);
    s.setMilestoneSamplesSeeded(true);
    s.setIntimateTypes({ { "x", QStringLiteral("Свой"), false } });
    s.setCycleCustomSymptoms({ "Икота" });
    s.setCycleCustomDischarge({ "Иные" });
    s.setCycleContraceptiveKindRaw(QStringLiteral("ring"));
    s.setCycleContraceptiveHour(8);
    s.setCycleContraceptiveMinute(45);
    s.setCyclePatchWeekday(6);
    s.setWorkVacations({ vacation });
    s.setMilestoneReminderOffsets({ 43200, 120 });
    s.setPendingTabSwitchRaw(QStringLiteral("plan"));
    s.setCustomCategoriesByKind({ { "expense", { "Кофе", "Такси" } } });

    const AppSettingsStore &r = launchAgain();
    EXPECT_EQ(r.colorSchemeOption(), ColorSchemeOption::light);
    EXPECT_EQ(r.accentPreset(), AccentPreset::ocean);
    EXPECT_EQ(r.activeContextID(), C::work);
    EXPECT_EQ(r.contextOrder(), s.contextOrder());
    EXPECT_EQ(r.disabledTabsByContext(), s.disabledTabsByContext());
    EXPECT_EQ(r.contextTabOrders(), s.contextTabOrders());
    EXPECT_EQ(r.lastSelectedTabByContext(), s.lastSelectedTabByContext());
    EXPECT_EQ(r.planSectionOrder(), s.planSectionOrder());
    EXPECT_FALSE(r.notificationsEnabled());
    EXPECT_FALSE(r.notifyPayments());
    EXPECT_FALSE(r.notifyInstallments());
    EXPECT_FALSE(r.notifyMilestones());
    EXPECT_FALSE(r.notifyCycle());
    EXPECT_TRUE(r.notifyMood());
    EXPECT_TRUE(r.notifyIncome());
    EXPECT_EQ(r.reminderHour(), 7);
    EXPECT_TRUE(r.notificationsPermissionAsked());
    EXPECT_TRUE(r.cloudSyncEnabled());
    EXPECT_FALSE(r.hapticsEnabled());
    EXPECT_FALSE(r.compactTabBar());
    EXPECT_TRUE(r.roundMoney());
    EXPECT_FALSE(r.showWeekPulse());
    EXPECT_FALSE(r.showOverviewForecast());
    EXPECT_TRUE(r.confirmShoppingCheck());
    EXPECT_TRUE(r.hidePurchasedItems());
    EXPECT_FALSE(r.weekStartsOnMonday());
    EXPECT_FALSE(r.pulseIncludeInstallments());
    EXPECT_TRUE(r.veltSessionActive());
    EXPECT_EQ(r.userName(), QStringLiteral("Аня"));
    EXPECT_EQ(r.userID(), QStringLiteral("42"));
    EXPECT_EQ(r.lastBackupDate(), moment);
    EXPECT_EQ(r.cycleLengthDays(), 31);
    EXPECT_EQ(r.cyclePeriodStart(), moment.addDays(-3));
    EXPECT_EQ(r.cyclePeriodLengthDays(), 6);
    EXPECT_EQ(r.calendarVerticalScrollByContext(), s.calendarVerticalScrollByContext());
    EXPECT_EQ(r.selectedMilestoneKey(), QStringLiteral("ImportantDate/abc"));
    EXPECT_EQ(r.workJobs(), QList<WorkJob>({ job }));
    EXPECT_EQ(r.activeWorkJobId(), job.id);
    EXPECT_EQ(r.contextColorHexMap(), s.contextColorHexMap());
    EXPECT_EQ(r.contextNotifyEnabled(), s.contextNotifyEnabled());
    EXPECT_TRUE(r.notifyIntimate());
    EXPECT_TRUE(r.notifyWorkShift());
    EXPECT_TRUE(r.notifyNotes());
    EXPECT_EQ(r.moodReminderHour(), 20);
    EXPECT_EQ(r.zodiacSignRaw(), QStringLiteral("pisces"));
    EXPECT_EQ(r.disabledHolidayIds(), QStringList({ "unity", "halloween" }));
    EXPECT_FALSE(r.holidaysMasterEnabled());
    EXPECT_TRUE(r.milestoneSamplesSeeded());
    EXPECT_EQ(r.intimateTypes(), s.intimateTypes());
    EXPECT_EQ(r.cycleCustomSymptoms(), QStringList({ "Икота" }));
    EXPECT_EQ(r.cycleCustomDischarge(), QStringList({ "Иные" }));
    EXPECT_EQ(r.cycleContraceptiveKind(), CycleContraceptiveKind::ring);
    EXPECT_EQ(r.contraceptiveTimeText(), QStringLiteral("08:45"));
    EXPECT_EQ(r.cyclePatchWeekday(), 6);
    EXPECT_EQ(r.workVacations(), QList<WorkVacation>({ vacation }));
    EXPECT_EQ(r.milestoneReminderOffsets(), QList<int>({ 43200, 120 }));
    EXPECT_EQ(r.pendingTabSwitchRaw(), QStringLiteral("plan"));
    EXPECT_EQ(r.customCategoriesByKind(), s.customCategoriesByKind());
}

} // namespace
} // namespace tarvelo::test
