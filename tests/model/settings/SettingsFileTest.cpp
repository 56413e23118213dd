// The settings file as earlier versions wrote it: read back value by value and written back
// byte for byte; and every key's default, unreadable value and reset, as one table.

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

#include <set>

namespace tarvelo::test {
namespace {

// Returns the raw bytes of a file in the settings fixtures directory, unparsed, because some tests
// compare them byte for byte. A file that cannot be opened records a failure but does not stop the
// test; the result is then empty.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(TARVELO_FIXTURES_DIR "/settings/") + name);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name.toStdString();
    return file.readAll();
}

// Adds to the shared fixture the means to start from a prepared file, to get the file back as
// bytes, and to reach a setting by its stored key instead of its typed getter.
class SettingsFileTest : public SettingsFixture {
protected:
    /// Puts the fixture in place of the defaults file and starts over it.
    AppSettingsStore &startFrom(const QString &name)
    {
        // The store and the defaults are both let go before the file is replaced, so nothing they
        // might still write while being destroyed can land on top of the fixture.
        store.reset();
        defaults.reset();
        QFile::remove(path());
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixture(name));
        // Closing flushes the buffered bytes to disk; the Defaults made next opens the same path
        // and must find the whole file.
        file.close();
        defaults = std::make_unique<Defaults>(path());
        return start();
    }

    /// The whole file written again from memory; with `everySetting`, after every setting
    /// has been written in its stored form.
    QByteArray writtenBack(const AppSettingsStore &s, bool everySetting)
    {
        // Goes through the areas generically, so a setting added to an area is written here
        // without a change to this helper.
        if (everySetting)
            for (SettingsArea *area : s.areas())
                for (const SettingBase *setting : area->settings())
                    setting->write();
        // A passing key makes the file due, so it is written from memory as a whole.
        defaults->setBool(QStringLiteral("probe"), true);
        // Taking the probe out again restores the earlier contents, so it leaves no trace in the
        // bytes that are compared.
        defaults->remove(QStringLiteral("probe"));
        // The result is read from disk, so the pending write has to be carried out first.
        EXPECT_TRUE(defaults->flush());
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Searches every area for the setting with this exact stored key. An unknown key records a
    // failure and gives null, and the callers use the result at once, so they must pass only
    // declared keys; TheTableCoversEveryKey holds the table to that.
    SettingBase *setting(const AppSettingsStore &s, const QString &key)
    {
        for (SettingsArea *area : s.areas())
            for (SettingBase *candidate : area->settings())
                if (candidate->key() == key)
                    return candidate;
        ADD_FAILURE() << "no setting under " << key.toStdString();
        return nullptr;
    }
};

// Guards the file format in two steps. Loading and saving without touching a setting must give
// back the same bytes, and then writing each setting from memory must do so too, apart from the
// two orders that get completed.
TEST_F(SettingsFileTest, EarlierFilesAreWrittenBackByteForByte)
{
    EXPECT_EQ(writtenBack(startFrom(QStringLiteral("fresh-install.json")), false),
              fixture(QStringLiteral("fresh-install.json")));
    // Its orders lack members, which the start lists but does not write.
    EXPECT_EQ(writtenBack(startFrom(QStringLiteral("every-setting.json")), false),
              fixture(QStringLiteral("every-setting.json")));
    // Every key is present here, so writing each setting must reproduce its stored bytes, but
    // for the orders: written, they list every member.
    QByteArray everySetting = fixture(QStringLiteral("every-setting.json"));
    // Structured values sit in the file as base64 of their JSON, so the expected file is made by
    // swapping one encoded text for another. The ASSERT leaves only this lambda, not the test; an
    // order that was not found stays unreplaced.
    const auto completed = [&everySetting](const QByteArray &stored, const QByteArray &written) {
        ASSERT_TRUE(everySetting.contains(stored.toBase64()));
        everySetting.replace(stored.toBase64(), written.toBase64());
    };
    // Finance goes from three tabs to six and work from three to five, each keeping its stored
    // tabs in front.
    completed(R"({"finance":["plan","home","settings"],"work":["home","settings"]})",
              R"({"finance":["plan","home","settings","calendar","overview","savings"],)"
              R"("work":["home","settings","calendar","plan","overview"]})");
    completed(R"(["budgets","incomes"])", R"(["budgets","incomes","expenses","reserves","installments","shopping"])");
    // Starts again from the untouched fixture, and this time writes each setting, so the result is
    // compared with the adjusted copy and not with the file itself.
    EXPECT_EQ(writtenBack(startFrom(QStringLiteral("every-setting.json")), true), everySetting);
}

// Compares with literals throughout, not with another store, so a reader and a writer that went
// wrong in the same way could not hide each other's mistake.
TEST_F(SettingsFileTest, EarlierFileReadsBackEveryValue)
{
    using C = AppContextID;
    using T = AppTab;
    const AppSettingsStore &s = startFrom(QStringLiteral("every-setting.json"));
    const QDateTime moment(QDate(2025, 3, 1), QTime(9, 30, 15, 500), Qt::UTC);

    const LookSettings &look = s.look();
    EXPECT_EQ(look.colorSchemeOption(), ColorSchemeOption::light);
    EXPECT_EQ(look.accentPreset(), AccentPreset::ocean);
    EXPECT_EQ(look.activeContextID(), C::work);
    EXPECT_EQ(look.contextOrder(),
              QList<C>({ C::work, C::finance, C::notes, C::cycle, C::mood, C::lunar, C::intimate, C::milestones }));
    // Lunar is disabled and yet still listed in the context order above: switching a context off
    // does not take it out of the order.
    EXPECT_EQ(look.disabledContexts(), std::set<C>({ C::lunar }));
    EXPECT_EQ(look.disabledTabsByContext(), DisabledTabsByContext({ { C::finance, { T::savings, T::plan } } }));
    EXPECT_EQ(look.contextTabOrders(),
              ContextTabOrders({ { C::finance, { T::plan, T::home, T::settings, T::calendar, T::overview, T::savings } },
                                 { C::work, { T::home, T::settings, T::calendar, T::plan, T::overview } } }));
    EXPECT_EQ(look.lastSelectedTabByContext(), LastSelectedTabs({ { C::work, T::plan } }));
    EXPECT_FALSE(look.hapticsEnabled());
    EXPECT_FALSE(look.compactTabBar());
    EXPECT_FALSE(look.weekStartsOnMonday());
    EXPECT_EQ(look.calendarVerticalScrollByContext(), FlagMap({ { "mood", true }, { "work", false } }));
    EXPECT_EQ(look.contextColorHex(), TextMap({ { "work", "112233" } }));
    EXPECT_EQ(look.pendingTabSwitchRaw(), QStringLiteral("plan"));

    const FinanceSettings &finance = s.finance();
    EXPECT_EQ(finance.planSectionOrder(),
              QList<PlanSectionID>({ PlanSectionID::budgets, PlanSectionID::incomes, PlanSectionID::expenses,
                                     PlanSectionID::reserves, PlanSectionID::installments, PlanSectionID::shopping }));
    EXPECT_TRUE(finance.roundMoney());
    EXPECT_FALSE(finance.showWeekPulse());
    EXPECT_FALSE(finance.showOverviewForecast());
    EXPECT_TRUE(finance.confirmShoppingCheck());
    EXPECT_TRUE(finance.hidePurchasedItems());
    EXPECT_FALSE(finance.pulseIncludeInstallments());
    EXPECT_EQ(finance.customCategoriesByKind(),
              TextListMap({ { "expense", { "Кофе", "Такси" } }, { "income", { "Фриланс" } } }));

    const AccountSettings &account = s.account();
    EXPECT_TRUE(account.veltSessionActive());
    EXPECT_EQ(account.userName(), QStringLiteral("Аня"));
    EXPECT_EQ(account.userID(), QStringLiteral("42"));
    EXPECT_TRUE(account.cloudSyncEnabled());
    EXPECT_EQ(account.lastBackupDate(), moment);

    const NotificationSettings &notifications = s.notifications();
    EXPECT_FALSE(notifications.notificationsEnabled());
    EXPECT_FALSE(notifications.notifyPayments());
    EXPECT_FALSE(notifications.notifyInstallments());
    EXPECT_FALSE(notifications.notifyMilestones());
    EXPECT_FALSE(notifications.notifyCycle());
    EXPECT_TRUE(notifications.notifyMood());
    EXPECT_TRUE(notifications.notifyIncome());
    EXPECT_EQ(notifications.reminderHour(), 7);
    EXPECT_TRUE(notifications.notificationsPermissionAsked());
    EXPECT_EQ(notifications.contextNotifyEnabled(), FlagMap({ { "mood", false } }));
    EXPECT_TRUE(notifications.notifyIntimate());
    EXPECT_TRUE(notifications.notifyWorkShift());
    EXPECT_TRUE(notifications.notifyNotes());

    const WorkSettings &work = s.work();
    // Must be an ASSERT, since first() on an empty list is undefined and the lines below depend on
    // the job.
    ASSERT_EQ(work.workJobs().size(), 1);
    const WorkJob &job = work.workJobs().first();
    EXPECT_EQ(job.id, QStringLiteral("6F1C2A54-0B7D-4C51-9E44-3A2B1C0D9E8F"));
    EXPECT_EQ(job.name, QStringLiteral("Склад"));
    EXPECT_EQ(job.rate, *Decimal::parse(QStringLiteral("350.5")));
    EXPECT_EQ(job.payMode, WorkPayMode::hourly);
    EXPECT_EQ(job.paydayRule, WorkPaydayRule::everyNShifts);
    EXPECT_EQ(job.pattern, QList<bool>({ true, false, false }));
    // The active id, the vacation and the job are stored under three separate keys and tied
    // together only by this id.
    EXPECT_EQ(work.activeWorkJobId(), job.id);
    EXPECT_EQ(work.workVacations(),
              QList<WorkVacation>({ { "v1", job.id, 1741564800, 1741824000, QStringLiteral("🌴") } }));

    const CycleSettings &cycle = s.cycle();
    EXPECT_EQ(cycle.cycleLengthDays(), 31);
    // The start is 26 February 2025 at 09:30:15.500, with its time of day kept.
    EXPECT_EQ(cycle.cyclePeriodStart(), moment.addDays(-3));
    EXPECT_EQ(cycle.cyclePeriodLengthDays(), 6);
    EXPECT_EQ(cycle.intimateTypes(),
              QList<IntimateTypeItem>({ { "x", QStringLiteral("Свой"), false }, { "solo", QStringLiteral("Соло"), true } }));
    EXPECT_EQ(cycle.cycleCustomSymptoms(), QStringList({ "Икота" }));
    EXPECT_EQ(cycle.cycleCustomDischarge(), QStringList({ "Иные" }));
    EXPECT_EQ(cycle.cycleContraceptiveKind(), CycleContraceptiveKind::ring);
    // Put together from the two stored numbers for hour and minute, with the hour 8 padded to
    // "08".
    EXPECT_EQ(cycle.contraceptiveTimeText(), QStringLiteral("08:45"));
    EXPECT_EQ(cycle.cyclePatchWeekday(), 6);

    EXPECT_EQ(s.mood().moodReminderHour(), 20);
    EXPECT_EQ(s.mood().zodiacSignRaw(), QStringLiteral("pisces"));

    const DatesSettings &dates = s.dates();
    EXPECT_EQ(dates.selectedMilestoneKey(), QStringLiteral("ImportantDate/abc"));
    EXPECT_EQ(dates.disabledHolidayIds(), QStringList({ "unity", "halloween" }));
    EXPECT_FALSE(dates.holidaysMasterEnabled());
    EXPECT_TRUE(dates.milestoneSamplesSeeded());
    EXPECT_EQ(dates.milestoneReminderOffsets(), QList<int>({ 43200, 120 }));
}

/// One key: a value its reader refuses. Keys whose default is made at start (the first job
/// and its id) are checked apart.
struct KeyCase {
    // The key as it stands in the file. It is turned into a QString with fromLatin1, so it has to
    // be plain Latin-1 text.
    const char *key;
    // Must be something the defaults can store but the setting's reader rejects; a readable value
    // would be taken over and the setting would no longer be at its default.
    QVariant unreadable;
};

// A string where a flag or a date is expected. QVariant::toBool() would turn "YES" into true, so
// the reader has to check the type and not just convert. These constants must stay above keyCases,
// which copies them: within one source file, such objects are initialized in the order they are
// defined.
const QVariant text = QStringLiteral("YES");
// Refused by whole-number settings, which must not round it to 10, and by text settings, which
// must not take it as "9.5".
const QVariant number = 9.5;
const QVariant someDate = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
// The closing brace is missing, so the text fails already as JSON, before its contents are looked
// at.
const QVariant badJson = QByteArray("{\"finance\": [\"nowhere\"]");
// Well-formed JSON of the right shape, but with a name that no enum case has.
const QVariant unknownCase = QByteArray(R"(["nowhere"])");

// The rows cover different ways to be unreadable: a wrong type, broken JSON, a list where a map
// belongs, a wrong value inside a map, and an object with fields left out. An empty list counts as
// unreadable for planSectionOrder, workJobs and intimateTypes. Each declared setting needs a row
// here, or TheTableCoversEveryKey fails.
const KeyCase keyCases[] = {
    { "colorScheme", QStringLiteral("purple") },
    { "accentPreset", QStringLiteral("purple") },
    { "activeContextID", QStringLiteral("purple") },
    { "contextOrder", unknownCase },
    { "disabledContexts", unknownCase },
    { "disabledTabsByContext", QByteArray(R"(["finance"])") },
    { "contextTabOrders", QByteArray(R"({"finance":["nowhere"]})") },
    { "lastSelectedTabByContext", QByteArray(R"({"finance":"nowhere"})") },
    { "haptics", text },
    { "compactTabBar", text },
    { "weekStartsOnMonday", text },
    { "calendarVerticalScrollByContext", badJson },
    { "contextColorHex", QByteArray(R"({"work":7})") },
    { "pendingTabSwitchRaw", number },
    { "planSectionOrder", QByteArray("[]") },
    { "roundMoney", text },
    { "showWeekPulse", text },
    { "showOverviewForecast", text },
    { "confirmShoppingCheck", text },
    { "hidePurchasedItems", text },
    { "pulseIncludeInstallments", text },
    { "customCategoriesByKind", QByteArray(R"({"expense":"Кофе"})") },
    { "veltSessionActive", someDate },
    { "userName", number },
    { "userID", number },
    { "cloudSync", someDate },
    { "lastBackup", text },
    { "notificationsEnabled", text },
    { "notifyPayments", text },
    { "notifyInstallments", text },
    { "notifyMilestones", text },
    { "notifyCycle", text },
    { "notifyMood", text },
    { "notifyIncome", text },
    { "reminderHour", number },
    { "notificationsPermissionAsked", someDate },
    { "contextNotifyEnabled", QByteArray(R"({"mood":"no"})") },
    { "notifyIntimate", text },
    { "notifyWorkShift", text },
    { "notifyNotes", text },
    { "workJobs", QByteArray("[]") },
    { "activeWorkJobId", number },
    { "workVacations", QByteArray(R"([{"id":"v1"}])") },
    { "cycleLengthDays", text },
    { "cyclePeriodStart", text },
    { "cyclePeriodLengthDays", number },
    { "intimateTypes", QByteArray("[]") },
    { "cycleCustomSymptoms", QVariantList { 1, 2 } },
    { "cycleCustomDischarge", text },
    { "cycleContraceptiveKindRaw", number },
    { "cycleContraceptiveHour", number },
    { "cycleContraceptiveMinute", text },
    { "cyclePatchWeekday", number },
    { "moodReminderHour", number },
    { "zodiacSignRaw", number },
    { "selectedMilestoneKey", number },
    { "disabledHolidayIds", number },
    { "holidaysMasterEnabled", text },
    { "milestoneSamplesSeeded", text },
    { "milestoneReminderOffsets", QVariantList { QStringLiteral("1440") } },
};

// Tells the two keys whose default is built when the store starts, so isDefault() and reset() are
// not checked for them.
bool madeAtStart(const QString &key)
{
    return key == QStringLiteral("workJobs") || key == QStringLiteral("activeWorkJobId");
}

// Compares the keys the areas declare with those in the table. Equality works both ways: it
// catches a new setting without a row as well as a row whose setting is gone. Insertion also
// reports two settings that share a key, which would overwrite each other in the file.
TEST_F(SettingsFileTest, TheTableCoversEveryKey)
{
    const AppSettingsStore &s = start();
    std::set<QString> declared, listed;
    for (SettingsArea *area : s.areas())
        for (const SettingBase *setting : area->settings())
            EXPECT_TRUE(declared.insert(setting->key()).second) << "twice: " << setting->key().toStdString();
    for (const KeyCase &c : keyCases)
        listed.insert(QString::fromLatin1(c.key));
    EXPECT_EQ(declared, listed);
}

// Takes each key through three starts: from a fresh file, from a file with an unreadable value,
// and from a file where it was changed and then reset. Every round begins with startFrom(), so
// nothing carries over from the key before.
TEST_F(SettingsFileTest, EveryKeyDefaultUnreadableValueAndReset)
{
    // A second copy beside the working file, because startFrom() replaces the one at path() again
    // and again while this one has to stay as a reference.
    const QString freshPath = dir.filePath(QStringLiteral("fresh.json"));
    {
        // The inner block closes the file at its end, so the bytes are on disk before fresh reads
        // them.
        QFile file(freshPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixture(QStringLiteral("fresh-install.json")));
    }
    const Defaults fresh(freshPath);
    for (const KeyCase &c : keyCases) {
        const QString key = QString::fromLatin1(c.key);
        SCOPED_TRACE(c.key);

        // A new installation starts at the default.
        startFrom(QStringLiteral("fresh-install.json"));
        EXPECT_TRUE(madeAtStart(key) || setting(*store, key)->isDefault());

        // A value of the wrong kind or shape starts at the default too, and stays in the file
        // (only an empty job list gets the default job written, for the active job to name).
        ASSERT_TRUE(defaults->setObject(key, c.unreadable));
        // Reads the value back instead of using the table's own, so the later comparison is
        // between two values in stored form.
        const QVariant stored = defaults->object(key);
        AppSettingsStore &s = restart();
        if (key != QStringLiteral("workJobs")) {
            EXPECT_EQ(defaults->object(key), stored);
        }
        // The job list cannot be asked whether it is at its default, as that job is made at start;
        // it is recognized by being the only one and by its default name.
        if (key == QStringLiteral("workJobs")) {
            ASSERT_EQ(s.work().workJobs().size(), 1);
            EXPECT_EQ(s.work().workJobs().first().name, QStringLiteral("Основная"));
        } else if (key == QStringLiteral("activeWorkJobId")) {
            // The unreadable number is still in the file, as checked above, but in memory the
            // active id falls back to the first job.
            EXPECT_EQ(s.work().activeWorkJobId(), s.work().workJobs().first().id);
        } else {
            EXPECT_TRUE(setting(s, key)->isDefault());
        }

        // From a file where every setting differs from its default, a reset stores the
        // default as a new installation holds it, and reads back as the default.
        startFrom(QStringLiteral("every-setting.json"));
        // This pointer belongs to the store that startFrom() has just made, so it is used only
        // until the next restart.
        SettingBase *changed = setting(*store, key);
        EXPECT_FALSE(changed->isDefault());
        // The two start-made keys have been checked for differing from the default just above, but
        // have no fixed default to reset to.
        if (madeAtStart(key))
            continue;
        changed->reset();
        EXPECT_TRUE(changed->isDefault());
        // The file still holds the lunar entry after the reset, so a restart would read it back
        // and the checks below do not apply.
        if (key == QStringLiteral("disabledContexts"))
            continue; // read at start, never written
        // Keys that a new installation does not store have nothing to compare with; for them only
        // the reading back is checked.
        if (fresh.contains(key)) {
            EXPECT_EQ(defaults->object(key), fresh.object(key));
        }
        // Looked up again in the restarted store, so the answer comes from what was stored and not
        // from the object that was reset.
        EXPECT_TRUE(setting(restart(), key)->isDefault());
    }
}

} // namespace
} // namespace tarvelo::test
