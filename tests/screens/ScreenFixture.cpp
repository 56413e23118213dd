/*
 * Gives every harness the same user to show: settings with a few choices made, and a store with
 * records dated around one fixed day. The harness fills the settings first and the store after
 * them, and the two depend on each other, since records here name the long category and the
 * intimate type that the settings add. A name or id changed on one side has to change on the
 * other.
 */
#include "screens/ScreenFixture.h"

#include "model/ContextEntry.h"
#include "model/FixedExpense.h"
#include "model/ImportantDate.h"
#include "model/Income.h"
#include "model/NoteEvent.h"
#include "model/SavingsGoal.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/CycleSettings.h"
#include "model/settings/LookSettings.h"
#include "model/settings/NotificationSettings.h"
#include "model/settings/WorkSettings.h"
#include "model/ShoppingItem.h"
#include "model/SpendingRecord.h"
#include "platform/store/ModelContext.h"
#include "ui/categories/CustomCategories.h"

namespace tarvelo::test {

namespace {
// The text must be a valid number, as the parsed result is used without a check. Going through
// text keeps fractions such as 32000.50 exact.
Decimal money(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}
} // namespace

void fillFixtureSettings(AppSettingsStore &settings)
{
    settings.account().setVeltSessionActive(true);
    settings.notifications().setNotificationsPermissionAsked(true);
    settings.look().setContextColorHex(QStringLiteral("E11D48"), AppContextID::cycle);
    settings.look().setLastSelectedTab(AppTab::calendar, AppContextID::work);
    settings.look().setTab(AppTab::overview, false, AppContextID::lunar);
    settings.look().setCalendarVerticalScroll(true, AppContextID::mood);

    // Long names the user may type, so that a screen that does not keep them inside their row
    // shows it: the active job, a second job to pick from, an intimate type, a custom category.
    WorkJob job = settings.work().workJobs().first();
    // The copy keeps the id of the job it came from, and the list of jobs must not be empty for
    // first() to work.
    job.name = longJobName();
    settings.work().upsertWorkJob(job);
    WorkJob second = job;
    // An id of its own keeps this job apart from the one it was copied from, and being inactive it
    // leaves the first job the active one.
    second.id = QStringLiteral("5d0b8a4e-8f0e-4c55-9a3f-2f1b0c7d9e61");
    second.name = QStringLiteral("Подработка");
    second.isActive = false;
    settings.work().upsertWorkJob(second);
    // The id is what the intimate entry in the store holds as its value, so that the entry shows
    // the long name.
    settings.cycle().upsertIntimateType({ .id = QStringLiteral("long-type"), .name = longTypeName(), .isBuiltIn = false });
    customcategories::add(settings, longCategoryName(), CustomCategoryKind::spend);
    // Spendings and fixed expenses keep separate categories, so the name is added once for each
    // kind.
    customcategories::add(settings, longCategoryName(), CustomCategoryKind::expense);
}

void fillFixtureStore(ModelContext &store)
{
    // A fixed moment in UTC, so that the records are the same on any day and in any time zone. The
    // other dates are counted from it: the entry a day earlier falls on 9 March, the meeting on
    // the 12th, the birthday on the 30th.
    const QDateTime day(QDate(2026, 3, 10), QTime(9, 0), QTimeZone::utc());
    store.insert(Income::create({ .title = QStringLiteral("Зарплата"), .amount = money("120000"), .dayOfMonth = 5 }, day));
    store.insert(FixedExpense::create({ .title = QStringLiteral("Аренда"), .amount = money("45000"), .dayOfMonth = 15 }, day));
    store.insert(SavingsGoal::create({ .title = QStringLiteral("Отпуск"), .targetAmount = money("150000"),
                                       .savedAmount = money("32000.50") }, day));
    store.insert(SavingsGoal::create({ .title = longGoalName(), .targetAmount = money("90000"),
                                       .savedAmount = money("1000") }, day));
    store.insert(SpendingRecord::create({ .title = QStringLiteral("Букет"), .amount = money("1800"), .date = day,
                                          .category = longCategoryName() }, day));
    store.insert(ContextEntry::create({ .contextRaw = QStringLiteral("intimate"), .date = day.addDays(-1),
                                        .kind = QStringLiteral("intimate"), .value = QStringLiteral("long-type") }, day));
    store.insert(ShoppingItem::create({ .name = QStringLiteral("Хлеб"), .unitPrice = money("65") }, day));
    store.insert(SpendingRecord::create({ .title = QStringLiteral("Кофе"), .amount = money("250"), .date = day,
                                          .category = QStringLiteral("Кафе") }, day));
    store.insert(ContextEntry::create({ .contextRaw = QStringLiteral("mood"), .date = day, .kind = QStringLiteral("mood"),
                                        .value = QStringLiteral("4") }, day));
    store.insert(ImportantDate::create({ .title = QStringLiteral("День рождения"), .date = day.addDays(20),
                                         .emoji = QStringLiteral("🎂") }, day));
    store.insert(NoteEvent::create({ .title = QStringLiteral("Встреча"), .date = day.addDays(2) }, day));
    store.save();
}

} // namespace tarvelo::test
