/*
 * Checks what assigning a setting does: what is stored under which key, when a change signal is
 * sent, and what a later store reads back. Each test takes a store from start(), calls setters on
 * its areas, then looks at the fixture's defaults, at signal spies or at its remover. Storing and
 * notifying are held apart: in the cases checked here, an unchanged value is still written but not
 * announced. The last test makes a round trip, assigning in one store and reading from a second
 * one that launchAgain() builds.
 */
#include "SettingsTestSupport.h"

#include "model/settings/AccountSettings.h"
#include "model/settings/CycleSettings.h"
#include "model/settings/DatesSettings.h"
#include "model/settings/FinanceSettings.h"
#include "model/settings/LookSettings.h"
#include "model/settings/MoodSettings.h"
#include "model/settings/NotificationSettings.h"
#include "model/settings/WorkSettings.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QSignalSpy>

namespace tarvelo::test {
namespace {

using AssignmentTest = SettingsFixture;

// The setting starts as false, so assigning false changes nothing in memory and must stay silent,
// while the following true is a real change and sends one signal.
TEST_F(AssignmentTest, EqualValueIsWrittenAgainWithoutNotice)
{
    AppSettingsStore &s = start();
    QSignalSpy spy(&s.finance(), &FinanceSettings::roundMoneyChanged);
    // With the key taken away behind the store's back, a stored false afterwards can only come
    // from the setter. Without this step, a setter that skipped equal values could go unnoticed.
    defaults->remove("roundMoney");
    s.finance().setRoundMoney(false);
    EXPECT_EQ(defaults->boolValue("roundMoney"), false);
    EXPECT_EQ(spy.count(), 0);
    s.finance().setRoundMoney(true);
    EXPECT_EQ(defaults->boolValue("roundMoney"), true);
    EXPECT_EQ(spy.count(), 1);
}

// Pins the key names and value types of the stored data. Renaming a key or changing its form would
// leave values already saved by users unread, so these literals are a contract with existing files
// and not a mirror of the setter names.
TEST_F(AssignmentTest, KeysAndStoredForms)
{
    AppSettingsStore &s = start();
    s.look().setColorSchemeOption(ColorSchemeOption::dark);
    s.account().setCloudSyncEnabled(true);
    s.look().setHapticsEnabled(false);
    const QDateTime backup(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC);
    s.account().setLastBackupDate(backup);
    s.notifications().setReminderHour(8);
    s.dates().setDisabledHolidayIds({ "unity" });
    // The offsets are plain ints in the setter but are expected back from the array as 64-bit
    // integers, hence the qlonglong below.
    s.dates().setMilestoneReminderOffsets({ 120 });
    // One section out of six is stored as just that one, in JSON bytes. The missing members are
    // filled in when an order is read, not when it is assigned.
    s.finance().setPlanSectionOrder({ PlanSectionID::shopping });
    EXPECT_EQ(defaults->string("colorScheme"), QStringLiteral("dark"));
    EXPECT_EQ(defaults->boolValue("cloudSync"), true);
    EXPECT_EQ(defaults->boolValue("haptics"), false);
    EXPECT_EQ(defaults->date("lastBackup"), backup);
    EXPECT_EQ(defaults->integerValue("reminderHour"), 8);
    EXPECT_EQ(defaults->stringArray("disabledHolidayIds"), QStringList({ "unity" }));
    EXPECT_EQ(defaults->array("milestoneReminderOffsets"), QVariantList{ QVariant(qlonglong(120)) });
    EXPECT_EQ(storedData("planSectionOrder"), QByteArray(R"(["shopping"])"));
    // These are the setter-style names of four settings whose keys are shorter: colorScheme,
    // cloudSync, haptics and lastBackup. Nothing may appear under the long names, or the value
    // would live in two places.
    for (const char *unused : { "colorSchemeOption", "cloudSyncEnabled", "hapticsEnabled", "lastBackupDate" })
        EXPECT_FALSE(defaults->contains(QString::fromLatin1(unused))) << unused;
}

// For an optional setting, nullopt is stored as the absence of its key, not as an empty or null
// value. A reader can therefore tell "not set" from "set to an empty text".
TEST_F(AssignmentTest, NoneRemovesTheKey)
{
    AppSettingsStore &s = start();
    s.account().setUserName(QStringLiteral("Аня"));
    s.cycle().setCyclePeriodStart(QDateTime(QDate(2025, 2, 20), QTime(0, 0), Qt::UTC));
    s.look().setPendingTabSwitchRaw(QStringLiteral("plan"));
    // Stops the test if the name never reached the defaults, because its absence at the end would
    // then prove nothing.
    ASSERT_TRUE(defaults->contains("userName"));
    s.account().setUserName(std::nullopt);
    // No user id was assigned in this test, so this also covers clearing a setting that has no
    // value; the backup date and the milestone key below are in the same position.
    s.account().setUserID(std::nullopt);
    s.account().setLastBackupDate(std::nullopt);
    s.cycle().setCyclePeriodStart(std::nullopt);
    s.dates().setSelectedMilestoneKey(std::nullopt);
    s.work().setActiveWorkJobId(std::nullopt);
    s.look().setPendingTabSwitchRaw(std::nullopt);
    for (const char *key : { "userName", "userID", "lastBackup", "cyclePeriodStart", "selectedMilestoneKey",
                             "activeWorkJobId", "pendingTabSwitchRaw" })
        EXPECT_FALSE(defaults->contains(QString::fromLatin1(key))) << key;
}

// The removal of pending reminders hangs on the assignment of false, not on a change of value.
// Switching on leaves the remover alone, and two assignments of false in a row give two calls.
TEST_F(AssignmentTest, SwitchingNotificationsOffClearsPendingRemindersEveryTime)
{
    AppSettingsStore &s = start();
    s.notifications().setNotificationsEnabled(true);
    EXPECT_EQ(remover.calls, 0);
    s.notifications().setNotificationsEnabled(false);
    // The value is already false here, so a setter that returned early on equal values would leave
    // the count at 1.
    s.notifications().setNotificationsEnabled(false);
    EXPECT_EQ(remover.calls, 2);
    EXPECT_EQ(defaults->boolValue("notificationsEnabled"), false);
}

// The typed kind is a view over the raw text setting: assigning patch stores "patch" under the raw
// key, sends the raw signal once, and reads back as the enum. The time text is likewise derived
// from the separate hour and minute settings.
TEST_F(AssignmentTest, ContraceptiveKindAndTime)
{
    AppSettingsStore &s = start();
    QSignalSpy raw(&s.cycle(), &CycleSettings::cycleContraceptiveKindRawChanged);
    QSignalSpy time(&s.cycle(), &CycleSettings::contraceptiveTimeTextChanged);
    s.cycle().setCycleContraceptiveKind(CycleContraceptiveKind::patch);
    EXPECT_EQ(defaults->string("cycleContraceptiveKindRaw"), QStringLiteral("patch"));
    EXPECT_EQ(s.cycle().cycleContraceptiveKind(), CycleContraceptiveKind::patch);
    EXPECT_EQ(raw.count(), 1);
    s.cycle().setCycleContraceptiveHour(7);
    s.cycle().setCycleContraceptiveMinute(5);
    // Repeating minute 5 must not announce the text again. Hour 7 gives the first signal and the
    // first minute 5 the second, so the count stays at 2, and both parts are padded to two digits
    // in "07:05".
    s.cycle().setCycleContraceptiveMinute(5);
    EXPECT_EQ(s.cycle().contraceptiveTimeText(), QStringLiteral("07:05"));
    EXPECT_EQ(time.count(), 2);
}

// Finance is the context a new store starts with, so assigning it is stored without a signal.
// Moving on to mood is stored and announced once.
TEST_F(AssignmentTest, ActiveContextWrittenAgainWithoutNotice)
{
    AppSettingsStore &s = start();
    QSignalSpy spy(&s.look(), &LookSettings::activeContextIDChanged);
    s.look().setActiveContextID(AppContextID::finance);
    EXPECT_EQ(defaults->string("activeContextID"), QStringLiteral("finance"));
    EXPECT_EQ(spy.count(), 0);
    s.look().setActiveContextID(AppContextID::mood);
    EXPECT_EQ(defaults->string("activeContextID"), QStringLiteral("mood"));
    EXPECT_EQ(spy.count(), 1);
}

// The values assigned here match those in every-setting.json where both have them, and
// SettingsFileTest expects the ones in that file to differ from the defaults. A setting that was
// not stored, or not read, would come back as its default and fail. A new setting needs both an
// assignment before launchAgain() and an expectation after it. disabledContexts has no assignment,
// as it is read at start and never written.
TEST_F(AssignmentTest, EverySettingSurvivesARestart)
{
    using C = AppContextID;
    using T = AppTab;
    AppSettingsStore &s = start();
    // The half second is deliberate: a stored form that kept whole seconds only would return
    // 09:30:15.000 and fail the comparison.
    const QDateTime moment(QDate(2025, 3, 1), QTime(9, 30, 15, 500), Qt::UTC);
    // Starts from a complete default job, then changes several fields, so that the comparison
    // after the restart covers both altered and untouched fields.
    WorkJob job = WorkJob::makeDefault(clock, Calendar(QTimeZone("Europe/Moscow")));
    job.name = QStringLiteral("Склад");
    job.rate = *Decimal::parse(QStringLiteral("350.5"));
    job.payMode = WorkPayMode::hourly;
    job.paydayRule = WorkPaydayRule::everyNShifts;
    job.pattern = { true, false, false };
    // The vacation refers to the job by its id, so the two must be stored with the same id. The
    // palm tree lies outside the basic Unicode plane and takes two UTF-16 units, which checks that
    // such text survives encoding.
    const WorkVacation vacation { "v1", job.id, 1741564800, 1741824000, QStringLiteral("🌴") };

    s.look().setColorSchemeOption(ColorSchemeOption::light);
    s.look().setAccentPreset(AccentPreset::ocean);
    s.look().setActiveContextID(C::work);
    s.look().setContextOrder({ C::work, C::finance, C::notes, C::cycle, C::mood, C::lunar, C::intimate, C::milestones });
    s.look().setDisabledTabsByContext({ { C::finance, { T::savings, T::plan } } });
    // Both orders are left short on purpose. On reading, finance gains calendar, overview and
    // savings, while work gains calendar, plan and overview but no savings, so the completion
    // depends on the tabs each context has.
    s.look().setContextTabOrders({ { C::finance, { T::plan, T::home, T::settings } }, { C::work, { T::home, T::settings } } });
    s.look().setLastSelectedTabByContext({ { C::work, T::plan } });
    s.finance().setPlanSectionOrder({ PlanSectionID::budgets, PlanSectionID::incomes });
    s.notifications().setNotificationsEnabled(false);
    s.notifications().setNotifyPayments(false);
    s.notifications().setNotifyInstallments(false);
    s.notifications().setNotifyMilestones(false);
    s.notifications().setNotifyCycle(false);
    s.notifications().setNotifyMood(true);
    s.notifications().setNotifyIncome(true);
    s.notifications().setReminderHour(7);
    s.notifications().setNotificationsPermissionAsked(true);
    s.account().setCloudSyncEnabled(true);
    s.look().setHapticsEnabled(false);
    s.look().setCompactTabBar(false);
    s.finance().setRoundMoney(true);
    s.finance().setShowWeekPulse(false);
    s.finance().setShowOverviewForecast(false);
    s.finance().setConfirmShoppingCheck(true);
    s.finance().setHidePurchasedItems(true);
    s.look().setWeekStartsOnMonday(false);
    s.finance().setPulseIncludeInstallments(false);
    s.account().setVeltSessionActive(true);
    s.account().setUserName(QStringLiteral("Аня"));
    s.account().setUserID(QStringLiteral("42"));
    s.account().setLastBackupDate(moment);
    s.cycle().setCycleLengthDays(31);
    // Three days earlier is 26 February 2025 at 09:30:15.500. The time of day has to come back as
    // well, so the start must not be cut down to a date.
    s.cycle().setCyclePeriodStart(moment.addDays(-3));
    s.cycle().setCyclePeriodLengthDays(6);
    s.look().setCalendarVerticalScrollByContext({ { "mood", true }, { "work", false } });
    s.dates().setSelectedMilestoneKey(QStringLiteral("ImportantDate/abc"));
    s.work().setWorkJobs({ job });
    s.work().setActiveWorkJobId(job.id);
    s.look().setContextColorHexMap({ { "work", "112233" } });
    s.notifications().setContextNotifyEnabledMap({ { "mood", false } });
    s.notifications().setNotifyIntimate(true);
    s.notifications().setNotifyWorkShift(true);
    s.notifications().setNotifyNotes(true);
    s.mood().setMoodReminderHour(20);
    s.mood().setZodiacSignRaw(QStringLiteral("pisces"));
    // "unity" before "halloween" is not alphabetical, so the comparison after the restart would
    // also catch a list that was sorted on the way.
    s.dates().setDisabledHolidayIds({ "unity", "halloween" });
    s.dates().setHolidaysMasterEnabled(false);
    s.dates().setMilestoneSamplesSeeded(true);
    s.cycle().setIntimateTypes({ { "x", QStringLiteral("Свой"), false } });
    s.cycle().setCycleCustomSymptoms({ "Икота" });
    s.cycle().setCycleCustomDischarge({ "Иные" });
    // Assigned as raw text here and read as the enum after the restart, the opposite direction to
    // the contraceptive test above.
    s.cycle().setCycleContraceptiveKindRaw(QStringLiteral("ring"));
    s.cycle().setCycleContraceptiveHour(8);
    s.cycle().setCycleContraceptiveMinute(45);
    s.cycle().setCyclePatchWeekday(6);
    s.work().setWorkVacations({ vacation });
    s.dates().setMilestoneReminderOffsets({ 43200, 120 });
    s.look().setPendingTabSwitchRaw(QStringLiteral("plan"));
    s.finance().setCustomCategoriesByKind({ { "expense", { "Кофе", "Такси" } } });

    // The expectations below still read from s as well as r, so the first store has to stay alive
    // beside the second. Where the expected value is taken from s, the check is that both stores
    // agree; literals are used where the value itself matters.
    const AppSettingsStore &r = launchAgain();
    EXPECT_EQ(r.look().colorSchemeOption(), ColorSchemeOption::light);
    EXPECT_EQ(r.look().accentPreset(), AccentPreset::ocean);
    EXPECT_EQ(r.look().activeContextID(), C::work);
    EXPECT_EQ(r.look().contextOrder(), s.look().contextOrder());
    EXPECT_EQ(r.look().disabledTabsByContext(), s.look().disabledTabsByContext());
    // The orders come back listing every member, the ones they lack after their own.
    EXPECT_EQ(r.look().contextTabOrders(),
              ContextTabOrders({ { C::finance, { T::plan, T::home, T::settings, T::calendar, T::overview, T::savings } },
                                 { C::work, { T::home, T::settings, T::calendar, T::plan, T::overview } } }));
    EXPECT_EQ(r.look().lastSelectedTabByContext(), s.look().lastSelectedTabByContext());
    // Two sections were assigned; the other four follow in a fixed order after them, so the user's
    // own choice stays in front.
    EXPECT_EQ(r.finance().planSectionOrder(),
              QList<PlanSectionID>({ PlanSectionID::budgets, PlanSectionID::incomes, PlanSectionID::expenses,
                                     PlanSectionID::reserves, PlanSectionID::installments, PlanSectionID::shopping }));
    EXPECT_FALSE(r.notifications().notificationsEnabled());
    EXPECT_FALSE(r.notifications().notifyPayments());
    EXPECT_FALSE(r.notifications().notifyInstallments());
    EXPECT_FALSE(r.notifications().notifyMilestones());
    EXPECT_FALSE(r.notifications().notifyCycle());
    EXPECT_TRUE(r.notifications().notifyMood());
    EXPECT_TRUE(r.notifications().notifyIncome());
    EXPECT_EQ(r.notifications().reminderHour(), 7);
    EXPECT_TRUE(r.notifications().notificationsPermissionAsked());
    EXPECT_TRUE(r.account().cloudSyncEnabled());
    EXPECT_FALSE(r.look().hapticsEnabled());
    EXPECT_FALSE(r.look().compactTabBar());
    EXPECT_TRUE(r.finance().roundMoney());
    EXPECT_FALSE(r.finance().showWeekPulse());
    EXPECT_FALSE(r.finance().showOverviewForecast());
    EXPECT_TRUE(r.finance().confirmShoppingCheck());
    EXPECT_TRUE(r.finance().hidePurchasedItems());
    EXPECT_FALSE(r.look().weekStartsOnMonday());
    EXPECT_FALSE(r.finance().pulseIncludeInstallments());
    EXPECT_TRUE(r.account().veltSessionActive());
    EXPECT_EQ(r.account().userName(), QStringLiteral("Аня"));
    EXPECT_EQ(r.account().userID(), QStringLiteral("42"));
    EXPECT_EQ(r.account().lastBackupDate(), moment);
    EXPECT_EQ(r.cycle().cycleLengthDays(), 31);
    EXPECT_EQ(r.cycle().cyclePeriodStart(), moment.addDays(-3));
    EXPECT_EQ(r.cycle().cyclePeriodLengthDays(), 6);
    EXPECT_EQ(r.look().calendarVerticalScrollByContext(), s.look().calendarVerticalScrollByContext());
    EXPECT_EQ(r.dates().selectedMilestoneKey(), QStringLiteral("ImportantDate/abc"));
    EXPECT_EQ(r.work().workJobs(), QList<WorkJob>({ job }));
    EXPECT_EQ(r.work().activeWorkJobId(), job.id);
    EXPECT_EQ(r.look().contextColorHex(), s.look().contextColorHex());
    EXPECT_EQ(r.notifications().contextNotifyEnabled(), s.notifications().contextNotifyEnabled());
    EXPECT_TRUE(r.notifications().notifyIntimate());
    EXPECT_TRUE(r.notifications().notifyWorkShift());
    EXPECT_TRUE(r.notifications().notifyNotes());
    EXPECT_EQ(r.mood().moodReminderHour(), 20);
    EXPECT_EQ(r.mood().zodiacSignRaw(), QStringLiteral("pisces"));
    EXPECT_EQ(r.dates().disabledHolidayIds(), QStringList({ "unity", "halloween" }));
    EXPECT_FALSE(r.dates().holidaysMasterEnabled());
    EXPECT_TRUE(r.dates().milestoneSamplesSeeded());
    EXPECT_EQ(r.cycle().intimateTypes(), s.cycle().intimateTypes());
    EXPECT_EQ(r.cycle().cycleCustomSymptoms(), QStringList({ "Икота" }));
    EXPECT_EQ(r.cycle().cycleCustomDischarge(), QStringList({ "Иные" }));
    EXPECT_EQ(r.cycle().cycleContraceptiveKind(), CycleContraceptiveKind::ring);
    EXPECT_EQ(r.cycle().contraceptiveTimeText(), QStringLiteral("08:45"));
    EXPECT_EQ(r.cycle().cyclePatchWeekday(), 6);
    EXPECT_EQ(r.work().workVacations(), QList<WorkVacation>({ vacation }));
    EXPECT_EQ(r.dates().milestoneReminderOffsets(), QList<int>({ 43200, 120 }));
    EXPECT_EQ(r.look().pendingTabSwitchRaw(), QStringLiteral("plan"));
    EXPECT_EQ(r.finance().customCategoriesByKind(), s.finance().customCategoriesByKind());
}

} // namespace
} // namespace tarvelo::test
