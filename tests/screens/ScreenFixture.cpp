#include "screens/ScreenFixture.h"

#include "model/ContextEntry.h"
#include "model/FixedExpense.h"
#include "model/ImportantDate.h"
#include "model/Income.h"
#include "model/NoteEvent.h"
#include "model/SavingsGoal.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"
#include "model/settings/NotificationSettings.h"
#include "model/ShoppingItem.h"
#include "model/SpendingRecord.h"
#include "platform/store/ModelContext.h"

namespace tarvelo::test {

namespace {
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
}

void fillFixtureStore(ModelContext &store)
{
    const QDateTime day(QDate(2026, 3, 10), QTime(9, 0), QTimeZone::utc());
    store.insert(Income::create({ .title = QStringLiteral("Зарплата"), .amount = money("120000"), .dayOfMonth = 5 }, day));
    store.insert(FixedExpense::create({ .title = QStringLiteral("Аренда"), .amount = money("45000"), .dayOfMonth = 15 }, day));
    store.insert(SavingsGoal::create({ .title = QStringLiteral("Отпуск"), .targetAmount = money("150000"),
                                       .savedAmount = money("32000.50") }, day));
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
