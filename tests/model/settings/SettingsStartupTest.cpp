/*
 * Checks what the settings store makes of the settings file at launch: defaults for missing keys,
 * values of the wrong kind, incomplete orders, migrations from older keys, and which of the
 * results are written back. A test puts raw values into defaults, launches with start(), and
 * compares both the values read and the data left in the file. The raw values have to be stored
 * before the launch, because that is when they are read. restart() launches again on the same
 * file, which shows whether a result is stable or a migration repeats. Much of it turns on one
 * rule: content the store cannot read is left out in memory but stays in the file.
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

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

namespace tarvelo::test {
namespace {

using StartupTest = SettingsFixture;

// Starts from an empty file, so these are the values that the later tests expect as fallbacks,
// such as 28 for a cycle length stored as text or 10 for a reminder hour of 9.5.
TEST_F(StartupTest, FreshStoreHasEveryDefault)
{
    const AppSettingsStore &s = start();
    EXPECT_EQ(s.look().colorSchemeOption(), ColorSchemeOption::system);
    EXPECT_EQ(s.look().accentPreset(), AccentPreset::velt);
    EXPECT_EQ(s.look().activeContextID(), AppContextID::finance);
    EXPECT_EQ(s.look().contextOrder(), QList<AppContextID>(allAppContexts.begin(), allAppContexts.end()));
    EXPECT_TRUE(s.look().disabledContexts().empty());
    EXPECT_TRUE(s.look().disabledTabsByContext().isEmpty());
    // The map is filled for every context at the first launch, not just for the active one.
    for (AppContextID c : allAppContexts)
        EXPECT_EQ(s.look().contextTabOrders().value(c), defaultTabOrder(c));
    EXPECT_TRUE(s.look().lastSelectedTabByContext().isEmpty());
    EXPECT_EQ(s.finance().planSectionOrder(), QList<PlanSectionID>(allPlanSections.begin(), allPlanSections.end()));
    EXPECT_TRUE(s.notifications().notificationsEnabled());
    EXPECT_TRUE(s.notifications().notifyPayments());
    EXPECT_TRUE(s.notifications().notifyInstallments());
    EXPECT_TRUE(s.notifications().notifyMilestones());
    EXPECT_TRUE(s.notifications().notifyCycle());
    EXPECT_FALSE(s.notifications().notifyMood());
    EXPECT_FALSE(s.notifications().notifyIncome());
    EXPECT_EQ(s.notifications().reminderHour(), 10);
    EXPECT_FALSE(s.notifications().notificationsPermissionAsked());
    EXPECT_FALSE(s.account().cloudSyncEnabled());
    EXPECT_TRUE(s.look().hapticsEnabled());
    EXPECT_TRUE(s.look().compactTabBar());
    EXPECT_FALSE(s.finance().roundMoney());
    EXPECT_TRUE(s.finance().showWeekPulse());
    EXPECT_TRUE(s.finance().showOverviewForecast());
    EXPECT_FALSE(s.finance().confirmShoppingCheck());
    EXPECT_FALSE(s.finance().hidePurchasedItems());
    EXPECT_TRUE(s.look().weekStartsOnMonday());
    EXPECT_TRUE(s.finance().pulseIncludeInstallments());
    EXPECT_FALSE(s.account().veltSessionActive());
    // Name, id and backup date are optional values: they are absent, which is not the same as an
    // empty string.
    EXPECT_FALSE(s.account().userName());
    EXPECT_FALSE(s.account().userID());
    EXPECT_FALSE(s.account().lastBackupDate());
    EXPECT_EQ(s.cycle().cycleLengthDays(), 28);
    EXPECT_FALSE(s.cycle().cyclePeriodStart());
    EXPECT_EQ(s.cycle().cyclePeriodLengthDays(), 5);
    EXPECT_TRUE(s.look().calendarVerticalScrollByContext().isEmpty());
    EXPECT_FALSE(s.dates().selectedMilestoneKey());
    // The job list does not start empty. A default job is created and made the active one, so the
    // work context has something to show.
    ASSERT_EQ(s.work().workJobs().size(), 1);
    EXPECT_EQ(s.work().workJobs().first().name, QStringLiteral("Основная"));
    EXPECT_EQ(s.work().activeWorkJobId(), s.work().workJobs().first().id);
    EXPECT_TRUE(s.look().contextColorHex().isEmpty());
    EXPECT_TRUE(s.notifications().contextNotifyEnabled().isEmpty());
    EXPECT_FALSE(s.notifications().notifyIntimate());
    EXPECT_FALSE(s.notifications().notifyWorkShift());
    EXPECT_FALSE(s.notifications().notifyNotes());
    EXPECT_EQ(s.mood().moodReminderHour(), 21);
    EXPECT_EQ(s.mood().zodiacSignRaw(), QStringLiteral("leo"));
    EXPECT_TRUE(s.dates().disabledHolidayIds().isEmpty());
    EXPECT_TRUE(s.dates().holidaysMasterEnabled());
    EXPECT_FALSE(s.dates().milestoneSamplesSeeded());
    EXPECT_EQ(s.cycle().intimateTypes(), IntimateTypeItem::builtIns());
    EXPECT_TRUE(s.cycle().cycleCustomSymptoms().isEmpty());
    EXPECT_TRUE(s.cycle().cycleCustomDischarge().isEmpty());
    // The stored text and the enum value read from it have separate accessors; a later case shows
    // them disagreeing.
    EXPECT_EQ(s.cycle().cycleContraceptiveKindRaw(), QStringLiteral("none"));
    EXPECT_EQ(s.cycle().cycleContraceptiveKind(), CycleContraceptiveKind::none);
    EXPECT_EQ(s.cycle().cycleContraceptiveHour(), 21);
    EXPECT_EQ(s.cycle().cycleContraceptiveMinute(), 0);
    // Built from hour 21 and minute 0, with the minute padded to two digits.
    EXPECT_EQ(s.cycle().contraceptiveTimeText(), QStringLiteral("21:00"));
    EXPECT_EQ(s.cycle().cyclePatchWeekday(), 2);
    EXPECT_TRUE(s.work().workVacations().isEmpty());
    EXPECT_EQ(s.dates().milestoneReminderOffsets(), QList<int>({ 1440, 0 }));
    EXPECT_FALSE(s.look().pendingTabSwitchRaw());
    EXPECT_TRUE(s.finance().customCategoriesByKind().isEmpty());
}

TEST_F(StartupTest, FirstLaunchWritesExactlyTheStartKeys)
{
    start();
    // An exact list, so a start that began writing any other default would fail here. Unwritten
    // defaults leave no trace in the file. The job list and its active id are written together,
    // since the id has to name a stored job.
    EXPECT_EQ(defaults->keys(), QStringList({ "activeWorkJobId", "contextOrder", "contextTabOrders",
                                              "financeContextMigrationDone", "workJobs" }));
    EXPECT_EQ(defaults->boolValue("financeContextMigrationDone"), true);
    EXPECT_EQ(storedData("contextOrder"),
              QByteArray(R"(["finance","notes","cycle","work","mood","lunar","intimate","milestones"])"));
    // Parsed and not compared as bytes, because here the number of contexts and the order of the
    // tabs matter and not the order of the keys.
    const QJsonObject orders = QJsonDocument::fromJson(storedData("contextTabOrders")).object();
    EXPECT_EQ(orders.size(), 8);
    EXPECT_EQ(orders.value("work").toVariant().toStringList(),
              QStringList({ "home", "calendar", "plan", "overview", "settings" }));
}

TEST_F(StartupTest, SecondLaunchKeepsTheDefaultJobTheActiveIdNames)
{
    // Copied before the restart, which replaces the store it came from. Had the first launch not
    // written its default job, the second would create one with another id and the active id would
    // name nothing.
    const QString firstId = start().work().workJobs().first().id;
    const AppSettingsStore &again = restart();
    ASSERT_EQ(again.work().workJobs().size(), 1);
    EXPECT_EQ(again.work().workJobs().first().id, firstId);
    EXPECT_EQ(again.work().activeWorkJobId(), firstId);
}

TEST_F(StartupTest, SingleValuesAreReadByTheirType)
{
    struct Case {
        const char *key;
        // The type inside the variant is what is tested: qlonglong stands for an integer, and the
        // same number as text or as a fraction is a different kind of value.
        QVariant stored;
        // A predicate on the started store, so one table can cover settings of different types.
        std::function<bool(const AppSettingsStore &)> holds;
    };
    // A value of the wrong kind gives the default and is not converted: 9.5 leaves the reminder
    // hour at 10, the text "30" leaves the cycle at 28 days, and the integer 1 does not switch
    // notifyMood on. Enum names are matched with their case, so "Ocean" gives the default accent.
    const std::vector<Case> cases {
        { "reminderHour", 9.5, [](const auto &s) { return s.notifications().reminderHour() == 10; } },
        { "reminderHour", qlonglong(7), [](const auto &s) { return s.notifications().reminderHour() == 7; } },
        { "cycleLengthDays", "30", [](const auto &s) { return s.cycle().cycleLengthDays() == 28; } },
        { "notifyPayments", "NO", [](const auto &s) { return s.notifications().notifyPayments(); } },
        { "notifyMood", qlonglong(1), [](const auto &s) { return !s.notifications().notifyMood(); } },
        { "notifyMood", true, [](const auto &s) { return s.notifications().notifyMood(); } },
        { "haptics", false, [](const auto &s) { return !s.look().hapticsEnabled(); } },
        // The three keys read with the platform's Boolean rule.
        { "veltSessionActive", "YES", [](const auto &s) { return s.account().veltSessionActive(); } },
        { "cloudSync", "0", [](const auto &s) { return !s.account().cloudSyncEnabled(); } },
        { "notificationsPermissionAsked", " 1", [](const auto &s) { return s.notifications().notificationsPermissionAsked(); } },
        { "cloudSync", qlonglong(2), [](const auto &s) { return s.account().cloudSyncEnabled(); } },
        { "colorScheme", "neon", [](const auto &s) { return s.look().colorSchemeOption() == ColorSchemeOption::system; } },
        { "colorScheme", "dark", [](const auto &s) { return s.look().colorSchemeOption() == ColorSchemeOption::dark; } },
        { "accentPreset", "Ocean", [](const auto &s) { return s.look().accentPreset() == AccentPreset::velt; } },
        { "accentPreset", "rose", [](const auto &s) { return s.look().accentPreset() == AccentPreset::rose; } },
        { "zodiacSignRaw", "dragon", [](const auto &s) { return s.mood().zodiacSignRaw() == "dragon"; } },
        { "cycleContraceptiveKindRaw", "implant",
          [](const auto &s) {
              // Text that matches no known kind is kept as it is, while the enum falls back to
              // none.
              return s.cycle().cycleContraceptiveKindRaw() == "implant" && s.cycle().cycleContraceptiveKind() == CycleContraceptiveKind::none;
          } },
        { "userName", qlonglong(5), [](const auto &s) { return !s.account().userName(); } },
        { "userName", "Аня", [](const auto &s) { return s.account().userName() == QStringLiteral("Аня"); } },
        { "lastBackup", "2025-03-01", [](const auto &s) { return !s.account().lastBackupDate(); } },
        // An element of another kind costs only itself.
        { "disabledHolidayIds", QVariantList { "unity", 3 }, [](const auto &s) { return s.dates().disabledHolidayIds() == QStringList { "unity" }; } },
        { "disabledHolidayIds", "unity", [](const auto &s) { return s.dates().disabledHolidayIds().isEmpty(); } },
        { "cycleCustomSymptoms", QVariantList { "Икота" }, [](const auto &s) { return s.cycle().cycleCustomSymptoms() == QStringList { "Икота" }; } },
        // A stored empty list is kept; a missing one, or one without a readable element, gives 1440, 0.
        { "milestoneReminderOffsets", QVariantList {}, [](const auto &s) { return s.dates().milestoneReminderOffsets().isEmpty(); } },
        { "milestoneReminderOffsets", QVariantList { "1440" },
          [](const auto &s) { return s.dates().milestoneReminderOffsets() == QList<int>({ 1440, 0 }); } },
        { "milestoneReminderOffsets", QVariantList { qlonglong(10080), 2.5 },
          [](const auto &s) { return s.dates().milestoneReminderOffsets() == QList<int>({ 10080 }); } },
        { "milestoneReminderOffsets", QVariantList { qlonglong(120) }, [](const auto &s) { return s.dates().milestoneReminderOffsets() == QList<int>({ 120 }); } },
        { "milestoneReminderOffsets", "1440", [](const auto &s) { return s.dates().milestoneReminderOffsets() == QList<int>({ 1440, 0 }); } },
    };
    for (const Case &c : cases) {
        // The old store goes first, because it was opened on the Defaults object that the next
        // line replaces.
        store.reset();
        // The path ends in the key, so settings under test do not mix. Cases with the same key
        // share a path, and the new value replaces the earlier one.
        defaults = std::make_unique<Defaults>(path() + QString::fromLatin1(c.key));
        // Stops the test if the value cannot be stored; otherwise the cases that expect a default
        // could pass without testing anything.
        ASSERT_TRUE(defaults->setObject(QString::fromLatin1(c.key), c.stored));
        EXPECT_TRUE(c.holds(start())) << c.key << " = " << c.stored.toString().toStdString();
    }
}

TEST_F(StartupTest, ContextOrderIsCompletedButKeepsItsOrderAndRepeats)
{
    using C = AppContextID;
    struct Case {
        QByteArray stored;
        QList<AppContextID> expected;
    };
    // The default order, expected where the stored value names no usable context or where finance,
    // already first, is the one that can be read.
    const QList<AppContextID> all(allAppContexts.begin(), allAppContexts.end());
    // The stored contexts come first and the missing ones follow in default order: "work","notes"
    // is followed by the other six. A repeat does not stand in for a missing context, so
    // "notes","notes" gives two plus seven, nine in all.
    const std::vector<Case> cases {
        { R"(["work","notes"])", { C::work, C::notes, C::finance, C::cycle, C::mood, C::lunar, C::intimate, C::milestones } },
        { R"(["notes","notes"])",
          { C::notes, C::notes, C::finance, C::cycle, C::work, C::mood, C::lunar, C::intimate, C::milestones } },
        { R"(["finance","garden"])", all },
        { R"([])", all },
        { R"({"a":1})", all },
    };
    for (const Case &c : cases) {
        store.reset();
        defaults = std::make_unique<Defaults>(path());
        storeJson("contextOrder", c.stored);
        // Marks the finance migration as done, so the launch reads the stored order without the
        // migration rewriting it.
        defaults->setBool("financeContextMigrationDone", true);
        EXPECT_EQ(start().look().contextOrder(), c.expected) << c.stored.toStdString();
    }
}

TEST_F(StartupTest, MigrationMovesFinanceTabsOutOfNotes)
{
    // Savings and plan are not among the default tabs of notes, and they mark this list as
    // finance's. It is in fact finance's whole default order.
    storeJson("contextTabOrders", R"({"notes":["home","calendar","overview","savings","plan","settings"]})");
    defaults->setString("activeContextID", "notes");
    const AppSettingsStore &s = start();
    EXPECT_EQ(s.look().contextTabOrders().value(AppContextID::finance), defaultTabOrder(AppContextID::finance));
    // Once its list has moved to finance, notes gets its own default order.
    EXPECT_EQ(s.look().contextTabOrders().value(AppContextID::notes), defaultTabOrder(AppContextID::notes));
    EXPECT_EQ(s.look().activeContextID(), AppContextID::finance);
    // The active context follows the tabs it was showing, and here the change is written to the
    // file, not just made in memory.
    EXPECT_EQ(defaults->string("activeContextID"), QStringLiteral("finance"));
    // A non-empty stored map is neither completed nor given other contexts by the start.
    EXPECT_FALSE(s.look().contextTabOrders().contains(AppContextID::work));
    // Work has no entry in the map, so visibleTabs() falls back to its default order.
    EXPECT_EQ(s.look().visibleTabs(AppContextID::work), defaultTabOrder(AppContextID::work));
    EXPECT_EQ(defaults->boolValue("financeContextMigrationDone"), true);
}

TEST_F(StartupTest, MigrationLeavesARealNotesOrderAlone)
{
    // The same start without savings and plan. Nothing here belongs to finance alone, so the list
    // stays with notes and notes stays active.
    storeJson("contextTabOrders", R"({"notes":["home","calendar","overview","settings"]})");
    defaults->setString("activeContextID", "notes");
    const AppSettingsStore &s = start();
    // Finance receives an entry although nothing was moved to it.
    EXPECT_EQ(s.look().contextTabOrders().value(AppContextID::finance), defaultTabOrder(AppContextID::finance));
    EXPECT_EQ(s.look().contextTabOrders().value(AppContextID::notes), defaultTabOrder(AppContextID::notes));
    EXPECT_EQ(s.look().activeContextID(), AppContextID::notes);
    EXPECT_EQ(defaults->string("activeContextID"), QStringLiteral("notes"));
}

TEST_F(StartupTest, AfterTheMigrationAnUnknownActiveContextReadsAsFinanceAndIsNotWritten)
{
    defaults->setBool("financeContextMigrationDone", true);
    defaults->setString("activeContextID", "garden");
    storeJson("contextTabOrders", R"({"finance":["home"]})");
    const AppSettingsStore &s = start();
    EXPECT_EQ(s.look().activeContextID(), AppContextID::finance);
    // The fallback to finance applies in memory; the unknown name stays in the file.
    EXPECT_EQ(defaults->string("activeContextID"), QStringLiteral("garden"));
    // The short finance order is not filled up in the file, and with the migration already done no
    // context order is written either.
    EXPECT_EQ(storedData("contextTabOrders"), QByteArray(R"({"finance":["home"]})"));
    EXPECT_FALSE(defaults->contains("contextOrder"));
}

TEST_F(StartupTest, LegacyTabOrderSeedsFinanceWhenNoOrdersAreStored)
{
    defaults->setBool("financeContextMigrationDone", true);
    // The older key holds a single order without a context. It is used for finance because the map
    // stored next to it has no entry that counts.
    storeJson("tabOrder", R"(["home","plan","settings"])");
    // An empty order does not count as an entry.
    storeJson("contextTabOrders", R"({"notes":[]})");
    const AppSettingsStore &s = start();
    // Listed with the finance tabs it lacks, and written as it was.
    EXPECT_EQ(s.look().contextTabOrders().value(AppContextID::finance),
              QList<AppTab>({ AppTab::home, AppTab::plan, AppTab::settings, AppTab::calendar, AppTab::overview,
                              AppTab::savings }));
    for (AppContextID c : allAppContexts) {
        if (c != AppContextID::finance) {
            // The other contexts do not inherit the old order; they start with their defaults.
            EXPECT_EQ(s.look().contextTabOrders().value(c), defaultTabOrder(c));
        }
    }
    const QJsonObject written = QJsonDocument::fromJson(storedData("contextTabOrders")).object();
    EXPECT_EQ(written.size(), 8);
    // The file keeps the three tabs as they were, while the list in memory has all six. The
    // missing ones are added when the order is read.
    EXPECT_EQ(written.value("finance").toVariant().toStringList(), QStringList({ "home", "plan", "settings" }));
    // The old key is left in place, and the restart below depends on it: finance is filled from it
    // once more, because the map stored there has no usable entry.
    EXPECT_TRUE(defaults->contains("tabOrder"));

    // Nor does one under a key that names no context; that one is kept, so the filled map is
    // not written over it.
    const ContextTabOrders filled = s.look().contextTabOrders();
    const QByteArray unknown = R"({"garden":["home"],"notes":[]})";
    storeJson("contextTabOrders", unknown);
    const AppSettingsStore &again = restart();
    EXPECT_EQ(again.look().contextTabOrders(), filled);
    // The filled map equals the earlier one in memory, but writing it would have removed the entry
    // for "garden".
    EXPECT_EQ(storedData("contextTabOrders"), unknown);
}

// A value this build cannot read whole keeps its readable members and is not replaced.
TEST_F(StartupTest, StoredTabMapsSkipWhatTheyCannotRead)
{
    // An empty set of hidden tabs is a valid entry, unlike an empty tab order: it says that
    // nothing is hidden. The entry for the unknown context is left out, so the size is 1.
    storeJson("disabledTabsByContext", R"({"work":[],"garden":["home"]})");
    // Here the tab is unknown and in the second round below the context is. Either way just that
    // pair is lost, and finance keeps plan.
    storeJson("lastSelectedTabByContext", R"({"finance":"plan","notes":"garden"})");
    storeJson("planSectionOrder", R"(["shopping","shopping"])");
    storeJson("disabledContexts", R"(["mood","lunar"])");
    const AppSettingsStore &s = start();
    ASSERT_TRUE(s.look().disabledTabsByContext().contains(AppContextID::work));
    EXPECT_TRUE(s.look().disabledTabsByContext().value(AppContextID::work).empty());
    EXPECT_EQ(s.look().disabledTabsByContext().size(), 1);
    EXPECT_EQ(s.look().lastSelectedTabByContext(), LastSelectedTabs({ { AppContextID::finance, AppTab::plan } }));
    // Both repeats stay in front and the five missing sections follow in default order, seven
    // entries in all.
    EXPECT_EQ(s.finance().planSectionOrder(),
              QList<PlanSectionID>({ PlanSectionID::shopping, PlanSectionID::shopping, PlanSectionID::incomes,
                                     PlanSectionID::expenses, PlanSectionID::reserves, PlanSectionID::installments,
                                     PlanSectionID::budgets }));
    EXPECT_EQ(s.look().disabledContexts(), std::set<AppContextID>({ AppContextID::mood, AppContextID::lunar }));

    // Replaces the stored values under the running store; they take effect at the restart two
    // lines below.
    storeJson("lastSelectedTabByContext", R"({"finance":"plan","garden":"home"})");
    storeJson("planSectionOrder", R"(["shopping","taxes"])");
    const AppSettingsStore &again = restart();
    EXPECT_EQ(again.look().lastSelectedTabByContext(), LastSelectedTabs({ { AppContextID::finance, AppTab::plan } }));
    EXPECT_EQ(again.finance().planSectionOrder(),
              QList<PlanSectionID>({ PlanSectionID::shopping, PlanSectionID::incomes, PlanSectionID::expenses,
                                     PlanSectionID::reserves, PlanSectionID::installments, PlanSectionID::budgets }));

    // Nothing of it readable: the default, and the stored value stays.
    storeJson("planSectionOrder", R"(["taxes"])");
    const AppSettingsStore &third = restart();
    EXPECT_EQ(third.finance().planSectionOrder(), QList<PlanSectionID>(allPlanSections.begin(), allPlanSections.end()));
    EXPECT_EQ(storedData("planSectionOrder"), QByteArray(R"(["taxes"])"));
}

// The finance-context migration rewrites the tab orders and the context order; while either
// holds a part this build cannot read, it runs in memory only, and again at the next start.
TEST_F(StartupTest, MigrationWritesNothingOverOrdersItCannotReadWhole)
{
    // Notes holds the finance tabs, so the migration has work to do, but "garden" means the map
    // cannot be read whole and so must not be written over.
    const QByteArray orders = R"({"garden":["home"],"notes":["home","calendar","overview","savings","plan","settings"]})";
    storeJson("contextTabOrders", orders);
    defaults->setString("activeContextID", "notes");
    // Since the first launch does not set the done flag, the second has to repeat the migration
    // and arrive at the same result.
    for (int launch = 0; launch < 2; ++launch) {
        const AppSettingsStore &s = launch == 0 ? start() : restart();
        EXPECT_EQ(s.look().contextTabOrders().value(AppContextID::finance), defaultTabOrder(AppContextID::finance));
        EXPECT_EQ(s.look().contextTabOrders().value(AppContextID::notes), defaultTabOrder(AppContextID::notes));
        // The orders have moved in memory, but the active context stays notes, because that change
        // would also have to be stored.
        EXPECT_EQ(s.look().activeContextID(), AppContextID::notes);
        EXPECT_EQ(storedData("contextTabOrders"), orders);
        EXPECT_FALSE(defaults->contains("contextOrder"));
        // Without this flag a later launch tries again. Setting it now would leave the old orders
        // in the file for good, with nothing left to move them.
        EXPECT_FALSE(defaults->contains("financeContextMigrationDone"));
    }

    // The user's change stores the moved orders, the unknown context's order still beside them.
    store->look().moveTabs({ 0 }, 1, AppContextID::notes);
    // Moving index 0 to the gap at 1 keeps the order as it was. What counts is that the call
    // writes the map, with the moved orders in it.
    const QList<AppTab> notes = store->look().contextTabOrders().value(AppContextID::notes);
    const QJsonObject written = QJsonDocument::fromJson(storedData("contextTabOrders")).object();
    EXPECT_EQ(written.value("finance").toVariant().toStringList(), settingsjson::rawValues(defaultTabOrder(AppContextID::finance)));
    // The unknown context's order is carried into the new map with its content unchanged.
    EXPECT_EQ(written.value("garden"), QJsonArray({ "home" }));
    const AppSettingsStore &after = restart();
    EXPECT_EQ(after.look().contextTabOrders().value(AppContextID::finance), defaultTabOrder(AppContextID::finance));
    // The stored notes list no longer holds finance tabs, so another run of the migration has
    // nothing to move and the written order stays.
    EXPECT_EQ(after.look().contextTabOrders().value(AppContextID::notes), notes);
}

// The active context moves from notes to finance only with the orders it follows: while they
// cannot be written, "notes" may be the user's own later choice, and it is kept at every start.
TEST_F(StartupTest, AMigrationThatCannotBeWrittenKeepsTheActiveContextAsStored)
{
    storeJson("contextTabOrders",
              R"({"garden":["home"],"notes":["home","calendar","overview","savings","plan","settings"]})");
    defaults->setString("activeContextID", "notes");
    // Each choice is checked by the launch in the next round: the launches see notes from the
    // file, then work, then notes again. The last round shows that notes survives as the user's
    // own choice too.
    for (const AppContextID chosen : { AppContextID::work, AppContextID::notes, AppContextID::notes }) {
        SCOPED_TRACE(rawValue(chosen).toStdString());
        // Read from the running store before restart() replaces it. In the first round there is no
        // store yet, and the value is the one put into the file above.
        const AppContextID before = store ? store->look().activeContextID() : AppContextID::notes;
        AppSettingsStore &s = store ? restart() : start();
        EXPECT_EQ(s.look().activeContextID(), before);
        EXPECT_EQ(defaults->string("activeContextID"), rawValue(before));
        // The flag stays absent, so the migration does run again at each launch and still leaves
        // the active context alone.
        EXPECT_FALSE(defaults->contains("financeContextMigrationDone"));
        // Set after the checks, so it is the value the next launch has to find.
        s.look().setActiveContextID(chosen);
    }
}

// A stored order lists every member it may hold, its own first and in their stored order: one
// left short by hand or written before a member existed as much as one with a member this build
// cannot read. Repeats stay; an empty order, or one with nothing readable, gives the default.
// The start writes none of it back.
TEST_F(StartupTest, StoredOrdersListEveryMemberAndAreNotWrittenBack)
{
    using P = PlanSectionID;
    using T = AppTab;
    using C = AppContextID;
    const QList<P> allSections(allPlanSections.begin(), allPlanSections.end());
    struct Case {
        const char *name;
        const char *key;
        // Serves as the input and also as the data expected in the file after both launches.
        QByteArray stored;
        // Runs after the first launch and again after the second, so it must not depend on
        // anything that is written in between.
        std::function<void(const AppSettingsStore &)> check;
    };
    const std::vector<Case> cases {
        { "plan sections read whole", "planSectionOrder", R"(["shopping"])",
          [](const AppSettingsStore &s) {
              // Shopping is last by default but comes first here because it was stored; the other
              // five follow in default order.
              EXPECT_EQ(s.finance().planSectionOrder(),
                        QList<P>({ P::shopping, P::incomes, P::expenses, P::reserves, P::installments, P::budgets }));
          } },
        { "plan sections read in part", "planSectionOrder", R"(["shopping","garden"])",
          [](const AppSettingsStore &s) {
              // The same result as without "garden": an unknown name is dropped and leaves no gap.
              EXPECT_EQ(s.finance().planSectionOrder(),
                        QList<P>({ P::shopping, P::incomes, P::expenses, P::reserves, P::installments, P::budgets }));
          } },
        { "plan sections repeated", "planSectionOrder", R"(["budgets","budgets"])",
          [](const AppSettingsStore &s) {
              // Two stored entries and the five sections that were missing make seven.
              EXPECT_EQ(s.finance().planSectionOrder(), QList<P>({ P::budgets, P::budgets, P::incomes, P::expenses,
                                                                   P::reserves, P::installments, P::shopping }));
          } },
        { "plan sections empty", "planSectionOrder", R"([])",
          [&](const AppSettingsStore &s) { EXPECT_EQ(s.finance().planSectionOrder(), allSections); } },
        { "plan sections none readable", "planSectionOrder", R"(["garden"])",
          [&](const AppSettingsStore &s) { EXPECT_EQ(s.finance().planSectionOrder(), allSections); } },
        { "tabs read whole and in part", "contextTabOrders",
          R"({"finance":["plan","home"],"notes":["settings","garden","calendar"],"work":[],"mood":["garden"]})",
          [](const AppSettingsStore &s) {
              // Plan and home keep their stored order, and the rest of finance's tabs follow as in
              // its default: calendar, overview, savings, settings.
              EXPECT_EQ(s.look().contextTabOrders().value(C::finance),
                        QList<T>({ T::plan, T::home, T::calendar, T::overview, T::savings, T::settings }));
              // The unknown tab between the two is dropped, and the list is filled with the tabs
              // of notes, not with those of finance.
              EXPECT_EQ(s.look().contextTabOrders().value(C::notes),
                        QList<T>({ T::settings, T::calendar, T::home, T::overview }));
              // An empty order, and one with nothing readable, is no entry: the default applies.
              EXPECT_FALSE(s.look().contextTabOrders().contains(C::work));
              EXPECT_FALSE(s.look().contextTabOrders().contains(C::mood));
              EXPECT_EQ(s.look().visibleTabs(C::work), defaultTabOrder(C::work));
              EXPECT_EQ(s.look().visibleTabs(C::mood), defaultTabOrder(C::mood));
          } },
        { "tabs repeated", "contextTabOrders", R"({"cycle":["home","home"]})",
          [](const AppSettingsStore &s) {
              EXPECT_EQ(s.look().contextTabOrders().value(C::cycle),
                        QList<T>({ T::home, T::home, T::calendar, T::overview, T::settings }));
          } },
        { "the old finance tabs", "tabOrder", R"(["plan","garden","home"])",
          [](const AppSettingsStore &s) {
              // No map by context is put into the file in this case, so finance takes its order
              // from the old key.
              EXPECT_EQ(s.look().contextTabOrders().value(C::finance),
                        QList<T>({ T::plan, T::home, T::calendar, T::overview, T::savings, T::settings }));
          } },
        { "contexts", "contextOrder", R"(["work","notes","work"])",
          [](const AppSettingsStore &s) {
              // The second "work" keeps its place as third, and the six contexts that were not
              // stored follow.
              EXPECT_EQ(s.look().contextOrder(), QList<C>({ C::work, C::notes, C::work, C::finance, C::cycle, C::mood,
                                                           C::lunar, C::intimate, C::milestones }));
          } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Store, then defaults, then the file: nothing is left open on the file when it is
        // deleted.
        store.reset();
        defaults.reset();
        // All cases use one path but different keys, so leftovers would matter: a tab map from an
        // earlier case would take the place of the old "tabOrder" key.
        QFile::remove(path());
        defaults = std::make_unique<Defaults>(path());
        // Keeps the finance migration out of these cases; it is tested on its own and may rewrite
        // the orders.
        defaults->setBool("financeContextMigrationDone", true);
        storeJson(QString::fromLatin1(c.key), c.stored);
        c.check(start());
        EXPECT_EQ(storedData(QString::fromLatin1(c.key)), c.stored);
        // A second launch on the untouched file must give the same lists, so filling them up does
        // not add anything twice.
        c.check(restart());
        EXPECT_EQ(storedData(QString::fromLatin1(c.key)), c.stored);
    }
}

// The migration judges the tabs of notes as they were stored: the finance tabs it finds there
// move to finance, which then lists the finance tabs they lack.
TEST_F(StartupTest, MigratedTabsAreCompletedAsTheContextTheyMoveTo)
{
    using T = AppTab;
    // Savings is missing, yet plan alone is enough to show that the tabs are finance's.
    storeJson("contextTabOrders", R"({"notes":["plan","home"]})");
    defaults->setString("activeContextID", "notes");
    const AppSettingsStore &s = start();
    // Filled up as a finance order, so savings is among the added tabs; the defaults of notes
    // would not have it.
    EXPECT_EQ(s.look().contextTabOrders().value(AppContextID::finance),
              QList<T>({ T::plan, T::home, T::calendar, T::overview, T::savings, T::settings }));
    EXPECT_EQ(s.look().contextTabOrders().value(AppContextID::notes), defaultTabOrder(AppContextID::notes));
    EXPECT_EQ(s.look().activeContextID(), AppContextID::finance);
    // What the migration writes is the orders it moved, as they were.
    const QJsonObject written = QJsonDocument::fromJson(storedData("contextTabOrders")).object();
    // The two moved tabs are stored without the four added ones, so a later launch fills the list
    // again.
    EXPECT_EQ(written.value("finance").toVariant().toStringList(), QStringList({ "plan", "home" }));
}

TEST_F(StartupTest, LegacyVerticalScrollIsCarriedOverOnce)
{
    // The older key is one Boolean without a context; the launch turns it into entries by context.
    defaults->setBool("calendarVerticalScroll", true);
    const AppSettingsStore &s = start();
    // Finance is left out of the carry-over, while the other contexts take over the old value.
    EXPECT_FALSE(s.look().calendarVerticalScroll(AppContextID::finance));
    for (AppContextID c : allAppContexts) {
        if (c != AppContextID::finance) {
            EXPECT_TRUE(s.look().calendarVerticalScroll(c));
        }
    }
    // Removing the old key is what limits this to one time: a later launch finds nothing to carry
    // over and cannot overwrite newer choices.
    EXPECT_FALSE(defaults->contains("calendarVerticalScroll"));
    EXPECT_TRUE(defaults->contains("calendarVerticalScrollByContext"));
    // Eight contexts without finance make seven entries, read this time from the new map.
    EXPECT_EQ(restart().look().calendarVerticalScrollByContext().size(), 7);
}

TEST_F(StartupTest, LegacyVerticalScrollThatIsNoTrueBooleanStays)
{
    // A stored false has nothing to carry over, and text or the integer 1 is not taken for true,
    // though the looser rule of a few other keys would accept "YES".
    for (const QVariant &legacy : { QVariant(false), QVariant("YES"), QVariant(qlonglong(1)) }) {
        store.reset();
        defaults = std::make_unique<Defaults>(path());
        // The rounds share one path, so the new key is cleared before each of them.
        defaults->remove("calendarVerticalScrollByContext");
        defaults->setObject("calendarVerticalScroll", legacy);
        EXPECT_TRUE(start().look().calendarVerticalScrollByContext().isEmpty());
        // The old value stays where it is, and no empty map is written for it.
        EXPECT_TRUE(defaults->contains("calendarVerticalScroll"));
        EXPECT_FALSE(defaults->contains("calendarVerticalScrollByContext"));
    }
}

TEST_F(StartupTest, StoredListsFallBackOnlyWhereTheyMust)
{
    // Three empty lists with different outcomes: jobs get a default job and intimate types the
    // built-in ones, but no vacations is an ordinary state and stays.
    storeJson("workJobs", "[]");
    storeJson("workVacations", "[]");
    storeJson("intimateTypes", "[]");
    const AppSettingsStore &s = start();
    EXPECT_EQ(s.work().workJobs().size(), 1);
    EXPECT_TRUE(s.work().workVacations().isEmpty());
    EXPECT_EQ(s.cycle().intimateTypes(), IntimateTypeItem::builtIns());
    // The default job list is written, so the active job id names a stored job.
    const QJsonArray jobs = QJsonDocument::fromJson(storedData("workJobs")).array();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].toObject().value("id").toString(), defaults->string("activeWorkJobId"));

    // The vacation lacks its emoji and the type below has text where a Boolean belongs, so neither
    // can be read.
    storeJson("workVacations", R"([{"id":"v","jobId":"j","startMillis":1,"endMillis":2}])");
    storeJson("intimateTypes", R"([{"id":"a","name":"A","isBuiltIn":"no"}])");
    const AppSettingsStore &again = restart();
    // With its one element unreadable, each list behaves like the empty list above.
    EXPECT_TRUE(again.work().workVacations().isEmpty());
    EXPECT_EQ(again.cycle().intimateTypes(), IntimateTypeItem::builtIns());
}

// One element this build cannot read costs neither its readable neighbours nor itself: it is
// written back unchanged after the list on every write.
TEST_F(StartupTest, UnreadableListElementsAreSkippedAndKept)
{
    // The pay mode is what makes this job unreadable. Jobs A and B below have no pay mode and are
    // read, so the field may be absent but not hold an unknown value.
    const QByteArray badJob = R"({"id":"X","name":"Старая","colorHex":"000000","pattern":[true],"patternStartMillis":0,"payMode":"weekly"})";
    // Readable and unreadable elements alternate, and 42 is not even an object, so the test shows
    // that reading goes on after each failure.
    storeJson("workJobs", R"([{"id":"A","name":"Склад","colorHex":"FF0000","pattern":[true],"patternStartMillis":0},)"
                              + badJob + R"(,42,{"id":"B","name":"Офис","colorHex":"00FF00","pattern":[false],"patternStartMillis":0}])");
    // Lacks the emoji that its readable neighbour has.
    const QByteArray badVacation = R"({"id":"v2","jobId":"A","startMillis":1,"endMillis":2})";
    storeJson("workVacations", R"([{"id":"v1","jobId":"A","startMillis":1,"endMillis":2,"emoji":"🏖️"},)" + badVacation + "]");
    // Lacks isBuiltIn, without which a type is not read.
    const QByteArray badType = R"({"id":"t2","name":"Второй"})";
    storeJson("intimateTypes", R"([{"id":"t1","name":"Свой","isBuiltIn":false},)" + badType + "]");

    AppSettingsStore &s = start();
    ASSERT_EQ(s.work().workJobs().size(), 2);
    EXPECT_EQ(s.work().workJobs()[0].id, QStringLiteral("A"));
    // B was the fourth stored element and is the second in memory; skipped elements leave no gap.
    EXPECT_EQ(s.work().workJobs()[1].id, QStringLiteral("B"));
    ASSERT_EQ(s.work().workVacations().size(), 1);
    EXPECT_EQ(s.work().workVacations()[0].id, QStringLiteral("v1"));
    ASSERT_EQ(s.cycle().intimateTypes().size(), 1);
    EXPECT_EQ(s.cycle().intimateTypes()[0].id, QStringLiteral("t1"));

    // Next, each list is changed in a different way, by an upsert, a removal and a whole new list,
    // because each of them writes its key and could lose the skipped elements.
    WorkJob renamed = s.work().workJobs()[0];
    renamed.name = QStringLiteral("Склад 2");
    s.work().upsertWorkJob(renamed);
    s.work().removeWorkVacation(QStringLiteral("v1"));
    s.cycle().setIntimateTypes(IntimateTypeItem::builtIns());

    const QJsonArray jobs = QJsonDocument::fromJson(storedData("workJobs")).array();
    // Two readable jobs and two kept elements. The readable ones come first, so B moves up to
    // index 1 and the kept ones follow at 2 and 3 in their old order.
    ASSERT_EQ(jobs.size(), 4);
    EXPECT_EQ(jobs[0].toObject().value("name").toString(), QStringLiteral("Склад 2"));
    EXPECT_EQ(jobs[2].toObject(), QJsonDocument::fromJson(badJob).object());
    EXPECT_EQ(jobs[3].toInt(), 42);
    // The last readable vacation is gone, but the unreadable one still holds its place in the
    // file.
    EXPECT_EQ(storedData("workVacations"), "[" + QJsonDocument::fromJson(badVacation).toJson(QJsonDocument::Compact) + "]");
    const QJsonArray types = QJsonDocument::fromJson(storedData("intimateTypes")).array();
    // Six built-in types and the kept one, which comes last at index 6.
    ASSERT_EQ(types.size(), 7);
    EXPECT_EQ(types[6].toObject(), QJsonDocument::fromJson(badType).object());

    // The kept elements are skipped again at the next launch and do not turn up in the lists.
    const AppSettingsStore &again = restart();
    EXPECT_EQ(again.work().workJobs().size(), 2);
    EXPECT_EQ(again.work().workJobs()[0].name, QStringLiteral("Склад 2"));
    EXPECT_TRUE(again.work().workVacations().isEmpty());
    EXPECT_EQ(again.cycle().intimateTypes(), IntimateTypeItem::builtIns());
}

TEST_F(StartupTest, AJobListWithoutAReadableJobGetsTheDefaultInFront)
{
    // The payday rule is unknown, so this job cannot be read, and it is the only one in the list.
    const QByteArray badJob = R"({"id":"X","name":"Старая","colorHex":"000000","pattern":[true],"patternStartMillis":0,"paydayRule":"never"})";
    storeJson("workJobs", "[" + badJob + "]");
    const AppSettingsStore &s = start();
    ASSERT_EQ(s.work().workJobs().size(), 1);
    EXPECT_EQ(s.work().workJobs()[0].name, QStringLiteral("Основная"));
    const QJsonArray jobs = QJsonDocument::fromJson(storedData("workJobs")).array();
    // One job in memory but two in the file: the new default comes first and the unreadable job
    // after it, as in any other write of the list.
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs[0].toObject().value("id").toString(), s.work().workJobs()[0].id);
    EXPECT_EQ(jobs[1].toObject(), QJsonDocument::fromJson(badJob).object());
}

TEST_F(StartupTest, ActiveJobIdIsKeptEvenWhenItNamesNoJob)
{
    defaults->setString("activeWorkJobId", "gone");
    // The default job created at this launch does not take over the active id: a stored id is kept
    // as it is, whether or not a job has it.
    EXPECT_EQ(start().work().activeWorkJobId(), QStringLiteral("gone"));
    EXPECT_EQ(defaults->string("activeWorkJobId"), QStringLiteral("gone"));
}

TEST_F(StartupTest, DecodedMapsAreWrittenBackAndBrokenOnesLeftAlone)
{
    // The extra spaces are there on purpose. They are gone after the launch, which shows that the
    // map was written again.
    storeJson("contextColorHex", R"({ "work" : "FF0000" })");
    // The integer 1 is no Boolean, so this map cannot be read: it counts as empty in memory, and
    // its bytes stay as they were.
    storeJson("contextNotifyEnabled", R"({"mood":1})");
    storeJson("customCategoriesByKind", R"({"expense":["Кофе"]})");
    const AppSettingsStore &s = start();
    EXPECT_EQ(s.look().contextColorHex(AppContextID::work), QStringLiteral("FF0000"));
    EXPECT_EQ(storedData("contextColorHex"), QByteArray(R"({"work":"FF0000"})"));
    EXPECT_TRUE(s.notifications().contextNotifyEnabled().isEmpty());
    EXPECT_EQ(storedData("contextNotifyEnabled"), QByteArray(R"({"mood":1})"));
    // The map uses the kind's name as a plain text key, with a list of names under it.
    EXPECT_EQ(s.finance().customCategoriesByKind().value("expense"), QStringList({ "Кофе" }));
}

} // namespace
} // namespace tarvelo::test
