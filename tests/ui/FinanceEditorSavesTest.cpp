#include "finance/home/AddOneTimeTransactionViewModel.h"
#include "finance/home/SpendTodayViewModel.h"
#include "finance/plan/budgets/AddBudgetViewModel.h"
#include "finance/plan/incomes-and-expenses/AddExpenseViewModel.h"
#include "finance/plan/incomes-and-expenses/AddIncomeViewModel.h"
#include "finance/plan/installments/AddInstallmentViewModel.h"
#include "finance/plan/month-bookings/CustomMonthAmountViewModel.h"
#include "finance/plan/shopping/AddShoppingItemViewModel.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/Income.h"
#include "model/InstallmentPlan.h"
#include "model/ModelSchema.h"
#include "model/OneTimeTransaction.h"
#include "model/ShoppingItem.h"
#include "model/SpendingMirrors.h"
#include "model/SpendingMonths.h"
#include "model/SpendingRecord.h"
#include "model/SpendingTags.h"
#include "support/ScreenWorld.h"
#include "support/StoreFixture.h"
#include "support/StoredContent.h"
#include "ui/categories/CustomCategories.h"

#include <QMetaObject>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

/// The store world over a real store file; a household as the issue of a contribution
/// charged to a budget found it: a budget "Еда на неделю" of 30 000 over ten days from today
/// with 500 spent today, a yearly insurance of 24 000 with 2 000 put aside today, and a laptop
/// bought in instalments with this month's payment made.
class Household : public StoreWorld {
public:
    explicit Household(const QByteArray &zone) : StoreWorld(zone, 2026, 12, 10, 12)
    {
        store = ModelContext::open(dir.filePath(QStringLiteral("finance.store")), modelSchema());
        const QDateTime today = cal.startOfDay(now());
        food = store->insert(FlexibleBudget::create({ .title = QStringLiteral("Еда на неделю"),
                                                      .totalAmount = 30000,
                                                      .startDate = today,
                                                      .endDate = cal.addingDays(9, today),
                                                      .category = QStringLiteral("Еда") },
                                                    now()));
        SpendingMirrors::recordSpendToday(QStringLiteral("Продукты"), 500, QStringLiteral("Еда"), QStringLiteral("Еда"),
                                          food->title(), true, now(), scope());
        insurance = store->insert(FixedExpense::create({ .title = QStringLiteral("Страховка"),
                                                         .amount = 24000,
                                                         .dayOfMonth = 10,
                                                         .category = QStringLiteral("Страховка"),
                                                         .recurrence = Recurrence::yearly,
                                                         .anchorDate = cal.addingMonths(12, today),
                                                         .monthlyReserveEnabled = true,
                                                         .monthlyReserveAmount = Decimal(2000) },
                                                       now()));
        SpendingMonths::addReserveContribution(*insurance, 2000, scope());
        laptop = store->insert(InstallmentPlan::create({ .title = QStringLiteral("Ноутбук"),
                                                         .monthlyPayment = 5000,
                                                         .totalAmount = 60000,
                                                         .paidAmount = 10000,
                                                         .startDate = cal.addingMonths(-2, today),
                                                         .endDate = cal.addingMonths(10, today) },
                                                       now()));
        SpendingMonths::addInstallmentPayment(*laptop, std::nullopt, scope());
        customcategories::add(settings, QStringLiteral("Подарки"), CustomCategoryKind::spend);
        customcategories::add(settings, QStringLiteral("Подарки"), CustomCategoryKind::budget);
    }

    [[nodiscard]] QDateTime today(int offset = 0) const { return cal.addingDays(offset, cal.startOfDay(now())); }
    [[nodiscard]] SpendingRecord *recordNoted(const QString &prefix) const
    {
        for (SpendingRecord *r : store->fetch<SpendingRecord>())
            if (r->note().startsWith(prefix))
                return r;
        return nullptr;
    }
    template <class T> QString keep(std::unique_ptr<T> record) { return store->insert(std::move(record))->identity(); }

    /// Ends the turn, so the store and the settings are written, and reads both back.
    StoredContent onDisk()
    {
        endTurn();
        return StoredContent::read(*store, defaults);
    }

    FlexibleBudget *food = nullptr;
    FixedExpense *insurance = nullptr;
    InstallmentPlan *laptop = nullptr;
};

/// Numbers at the edges of what the stores and the fields hold: a share with as many places as
/// a decimal keeps (a yearly bill spread over months), the largest amount a field takes, and
/// one beyond what can be typed (from a backup or another device).
Decimal share() { return Decimal(24000) / Decimal(9); }
Decimal largestTyped() { return StoreWorld::dec("999999999999.99"); }
Decimal beyondTyping() { return StoreWorld::dec("12345678901234567.5"); }
/// A text of 5 MB.
QString hugeText() { return QString(5 * 1024 * 1024, u'я'); }

using Maker = std::function<QObject *(const ScreenEnvironment &, const QString &)>;

struct Editor {
    const char *name;
    Maker make;
    const char *titleProperty = "title"; ///< null: the sheet has no title
    const char *confirm = "save";
    const char *confirmEnabled = "canSave";
};

const Editor quickSpending { "quick spending",
                             [](const ScreenEnvironment &env, const QString &id) {
                                 return new SpendTodayViewModel(env, id, env.now());
                             } };
const Editor oneTime { "one-time", [](const ScreenEnvironment &env, const QString &id) {
                          return new AddOneTimeTransactionViewModel(env, id, env.now());
                      } };
const Editor income { "income", [](const ScreenEnvironment &env, const QString &id) {
                         return new AddIncomeViewModel(env, id);
                     } };
const Editor expense { "expense", [](const ScreenEnvironment &env, const QString &id) {
                          return new AddExpenseViewModel(env, id);
                      } };
const Editor budget { "budget", [](const ScreenEnvironment &env, const QString &id) {
                         return new AddBudgetViewModel(env, id);
                     } };
const Editor installment { "installment", [](const ScreenEnvironment &env, const QString &id) {
                              return new AddInstallmentViewModel(env, id);
                          } };
// The sheet of a month's own amount books a new contribution or payment; opened for a month
// already booked, its confirmation writes nothing.
const Editor reserveMonth { "month amount, reserve",
                            [](const ScreenEnvironment &env, const QString &id) {
                                return new CustomMonthAmountViewModel(env, CustomMonthAmountViewModel::Kind::reserve,
                                                                      id);
                            },
                            nullptr, "submit", "canSubmit" };
const Editor installmentMonth { "month amount, installment",
                                [](const ScreenEnvironment &env, const QString &id) {
                                    return new CustomMonthAmountViewModel(
                                        env, CustomMonthAmountViewModel::Kind::installment, id);
                                },
                                nullptr, "submit", "canSubmit" };
const Editor shoppingItem { "shopping item",
                            [](const ScreenEnvironment &env, const QString &id) {
                                return new AddShoppingItemViewModel(env, id);
                            },
                            "name" };

/// A stored record opened in an editor.
struct StoredCase {
    const Editor *editor;
    const char *record;
    /// Stores what the case needs beside the household and gives the identity to open.
    std::function<QString(Household &)> stored;
    /// A save after only the title changed rewrites more than the title, as the form shows the
    /// record (a mirror rebuilt, a budget the editor preselected charged, a repeat rule this
    /// version does not know written as monthly, a date written as the start of its day): the
    /// title check leaves it out.
    bool moreThanTheTitle = false;
};

SpendingRecord::Init spent(const QString &title, const Decimal &amount, const QDateTime &date, const QString &category,
                           bool planned, const QString &note, std::optional<QString> budgetCategory = {})
{
    return { .title = title, .amount = amount, .date = date, .category = category,
             .budgetCategory = std::move(budgetCategory), .isPlanned = planned, .note = note };
}

std::vector<StoredCase> storedCases()
{
    const QString food = QStringLiteral("Еда на неделю");
    return {
        // The quick spending editor opens every record of today's list, whatever wrote it.
        { &quickSpending, "budget spending",
          [food](Household &w) {
              return w.keep(SpendingRecord::create(
                  spent("Кофе", 300, w.today(), "Еда", true, "budget:" + food, QStringLiteral("Еда")), w.now()));
          } },
        { &quickSpending, "reserve contribution",
          [](Household &w) { return w.recordNoted(SpendingTags::reservePrefix)->identity(); } },
        { &quickSpending, "installment payment",
          [](Household &w) { return w.recordNoted(QStringLiteral("installment-"))->identity(); } },
        { &quickSpending, "reserve contribution of an earlier month",
          [](Household &w) {
              return w.keep(SpendingRecord::create(
                  spent("Страховка", 2000, w.today(-31), SpendingTags::reserveCategory, true,
                        SpendingTags::reserveKey(*w.insurance, w.today(-31), w.cal)),
                  w.now()));
          } },
        { &quickSpending, "planned while no budget ran",
          [](Household &w) {
              return w.keep(SpendingRecord::create(spent("Рынок", 700, w.today(), "Еда", true, "", QStringLiteral("Еда")),
                                                   w.now()));
          },
          true },
        { &quickSpending, "one-time expense's mirror",
          [](Household &w) {
              OneTimeTransaction *t = w.store->insert(OneTimeTransaction::create(
                  { .title = "Наушники", .amount = 1500, .date = w.today(), .category = "Покупки" }, w.now()));
              SpendingMirrors::syncOneTimeTransaction(*t, w.scope());
              return w.recordNoted(QStringLiteral("onetime-"))->identity();
          } },
        { &quickSpending, "category outside the list",
          [food](Household &w) {
              return w.keep(SpendingRecord::create(
                  spent("Обед", 450, w.today(), "Кафе", true, "budget:" + food, QStringLiteral("Еда")), w.now()));
          } },
        { &quickSpending, "5 MB title",
          [](Household &w) {
              return w.keep(SpendingRecord::create(spent(hugeText(), 90, w.today(), "Другое", false, "unplanned"), w.now()));
          } },
        { &quickSpending, "an amount with every place a decimal keeps",
          [](Household &w) {
              return w.keep(SpendingRecord::create(spent("Такси", share(), w.today(), "Транспорт", false, "unplanned"),
                                                   w.now()));
          } },
        { &quickSpending, "an amount beyond what can be typed",
          [](Household &w) {
              return w.keep(SpendingRecord::create(spent("Квартира", beyondTyping(), w.today(), "Быт", false, ""),
                                                   w.now()));
          } },

        { &oneTime, "expense of today with its mirror",
          [](Household &w) {
              OneTimeTransaction *t = w.store->insert(OneTimeTransaction::create(
                  { .title = "Наушники", .amount = 1500, .date = w.today(), .category = "Покупки" }, w.now()));
              SpendingMirrors::syncOneTimeTransaction(*t, w.scope());
              return t->identity();
          },
          true },
        { &oneTime, "income",
          [](Household &w) {
              return w.keep(OneTimeTransaction::create(
                  { .title = "Премия", .amount = 20000, .date = w.today(3), .isIncome = true, .category = "Зарплата" },
                  w.now()));
          } },
        { &oneTime, "category outside the list",
          [](Household &w) {
              return w.keep(OneTimeTransaction::create(
                  { .title = "Врач", .amount = 3000, .date = w.today(5), .category = "Кафе", .note = "к зубному" }, w.now()));
          } },
        { &oneTime, "5 MB note",
          [](Household &w) {
              return w.keep(OneTimeTransaction::create(
                  { .title = "Билеты", .amount = 8000, .date = w.today(20), .category = "Развлечения", .note = hugeText() },
                  w.now()));
          } },
        { &oneTime, "an amount with every place a decimal keeps",
          [](Household &w) {
              return w.keep(OneTimeTransaction::create(
                  { .title = "Взнос", .amount = share(), .date = w.today(30), .category = "Другое" }, w.now()));
          } },
        { &oneTime, "dated late in its day (written elsewhere)",
          [](Household &w) {
              return w.keep(OneTimeTransaction::create(
                  { .title = "Концерт", .amount = 4500, .date = w.at(2027, 1, 15, 23, 59, 59), .category = "Развлечения" },
                  w.now()));
          },
          true },
        { &oneTime, "an amount beyond what can be typed",
          [](Household &w) {
              return w.keep(OneTimeTransaction::create(
                  { .title = "Дом", .amount = beyondTyping(), .date = w.today(40), .category = "Жильё" }, w.now()));
          } },

        { &income, "salary", [](Household &w) { return w.keep(Income::create({ .title = "Зарплата", .amount = 90000, .dayOfMonth = 10 }, w.now())); } },
        { &income, "category outside the list",
          [](Household &w) {
              return w.keep(Income::create({ .title = "Сдача квартиры", .amount = 30000, .dayOfMonth = 5,
                                             .category = "Аренда" },
                                           w.now()));
          } },
        { &income, "a repeat rule the editor does not know",
          [](Household &w) {
              Income *i = w.store->insert(Income::create({ .title = "Кешбэк", .amount = 700, .dayOfMonth = 3 }, w.now()));
              i->setRecurrenceRaw(QStringLiteral("weekly"));
              return i->identity();
          },
          true },
        { &income, "5 MB title",
          [](Household &w) { return w.keep(Income::create({ .title = hugeText(), .amount = 1, .dayOfMonth = 1 }, w.now())); } },
        { &income, "edge numbers",
          [](Household &w) {
              return w.keep(Income::create({ .title = "Дивиденды", .amount = share(), .dayOfMonth = 31,
                                             .recurrence = Recurrence::every2Years,
                                             .anchorDate = w.at(2027, 1, 31, 23, 59, 59) },
                                           w.now()));
          } },

        { &expense, "yearly with a monthly reserve",
          [](Household &w) { return w.insurance->identity(); } },
        { &expense, "category outside the list",
          [](Household &w) {
              return w.keep(FixedExpense::create({ .title = "Спортзал", .amount = 3500, .dayOfMonth = 20,
                                                   .category = "Спорт" },
                                                 w.now()));
          } },
        { &expense, "a repeat rule the editor does not know",
          [](Household &w) {
              FixedExpense *e = w.store->insert(FixedExpense::create(
                  { .title = "Вода", .amount = 400, .dayOfMonth = 7, .monthlyReserveEnabled = true }, w.now()));
              e->setRecurrenceRaw(QStringLiteral("weekly"));
              return e->identity();
          },
          true },
        { &expense, "reserve switched off with its amount kept",
          [](Household &w) {
              return w.keep(FixedExpense::create({ .title = "Техосмотр", .amount = 6000,
                                                   .dayOfMonth = w.cal.dateOf(w.today(100)).day(),
                                                   .recurrence = Recurrence::yearly,
                                                   .anchorDate = w.today(100),
                                                   .monthlyReserveAmount = Decimal(500) },
                                                 w.now()));
          },
          true },
        { &expense, "5 MB title",
          [](Household &w) { return w.keep(FixedExpense::create({ .title = hugeText(), .amount = 1 }, w.now())); } },
        { &expense, "edge numbers",
          [](Household &w) {
              return w.keep(FixedExpense::create({ .title = "Ипотека",
                                                   .amount = beyondTyping(),
                                                   .dayOfMonth = 31,
                                                   .recurrence = Recurrence::every6Months,
                                                   .anchorDate = w.at(2027, 3, 31, 23, 59, 59),
                                                   .monthlyReserveEnabled = true,
                                                   .monthlyReserveAmount = share(),
                                                   .reservedAmount = largestTyped() },
                                                 w.now()));
          } },

        { &budget, "running budget", [](Household &w) { return w.food->identity(); } },
        { &budget, "category outside the list",
          [](Household &w) {
              return w.keep(FlexibleBudget::create({ .title = "Обеды", .totalAmount = 5000, .startDate = w.today(-2),
                                                     .endDate = w.today(5), .category = "Кафе" },
                                                   w.now()));
          } },
        { &budget, "5 MB title",
          [](Household &w) {
              return w.keep(FlexibleBudget::create(
                  { .title = hugeText(), .totalAmount = 1, .startDate = w.today(), .endDate = w.today(), .category = "Еда" },
                  w.now()));
          } },
        { &budget, "edge numbers, days beyond the menu, an end late in its day",
          [](Household &w) {
              return w.keep(FlexibleBudget::create({ .title = "Квартал",
                                                     .totalAmount = largestTyped(),
                                                     .spentAmount = share(),
                                                     .startDate = w.at(2026, 12, 1, 9, 30),
                                                     .endDate = w.at(2027, 2, 28, 23, 59, 59),
                                                     .category = "Развлечения" },
                                                   w.now()));
          } },
        { &budget, "spent beyond what can be typed",
          [](Household &w) {
              return w.keep(FlexibleBudget::create({ .title = "Ремонт", .totalAmount = 100, .spentAmount = beyondTyping(),
                                                     .startDate = w.today(), .endDate = w.today(3),
                                                     .category = "Другое" },
                                                   w.now()));
          } },

        { &installment, "plan with payments", [](Household &w) { return w.laptop->identity(); } },
        { &installment, "5 MB title",
          [](Household &w) {
              return w.keep(InstallmentPlan::create({ .title = hugeText(), .monthlyPayment = 1, .totalAmount = 12,
                                                      .startDate = w.today(), .endDate = w.today(365) },
                                                    w.now()));
          } },
        { &installment, "edge numbers",
          [](Household &w) {
              return w.keep(InstallmentPlan::create({ .title = "Машина",
                                                      .monthlyPayment = share(),
                                                      .totalAmount = beyondTyping(),
                                                      .paidAmount = largestTyped(),
                                                      .startDate = w.at(2001, 1, 1, 0, 0, 1),
                                                      .endDate = w.at(2099, 12, 31, 23, 59, 59) },
                                                    w.now()));
          } },

        { &reserveMonth, "this month already put aside", [](Household &w) { return w.insurance->identity(); } },
        { &installmentMonth, "this month already paid", [](Household &w) { return w.laptop->identity(); } },

        { &shoppingItem, "item on the list",
          [](Household &w) {
              return w.keep(ShoppingItem::create({ .name = "Молоко", .quantity = 2, .unitPrice = Decimal(95),
                                                   .budgetCategory = "Еда" },
                                                 w.now()));
          } },
        { &shoppingItem, "item bought today",
          [](Household &w) {
              ShoppingItem *item = w.store->insert(ShoppingItem::create(
                  { .name = "Хлеб", .quantity = 1, .unitPrice = Decimal(60), .isPurchased = true,
                    .purchasedAt = w.now(), .budgetCategory = "Еда" },
                  w.now()));
              SpendingMirrors::recordShoppingPurchase(*item, w.scope());
              return item->identity();
          },
          true },
        { &shoppingItem, "category outside the list",
          [](Household &w) {
              return w.keep(ShoppingItem::create({ .name = "Пластырь", .budgetCategory = "Аптека" }, w.now()));
          } },
        { &shoppingItem, "5 MB name",
          [](Household &w) { return w.keep(ShoppingItem::create({ .name = hugeText(), .budgetCategory = "Быт" }, w.now())); } },
        { &shoppingItem, "edge numbers",
          [](Household &w) {
              return w.keep(ShoppingItem::create({ .name = "Плитка", .quantity = 99, .unitPrice = share(),
                                                   .totalPrice = beyondTyping(), .budgetCategory = "Быт" },
                                                 w.now()));
          } },
    };
}

class FinanceEditorSavesTest : public ::testing::TestWithParam<QByteArray> {};

bool save(QObject *editor, const Editor &kind)
{
    bool closes = false;
    EXPECT_TRUE(QMetaObject::invokeMethod(editor, kind.confirm, Q_RETURN_ARG(bool, closes)));
    return closes;
}

// The rule every finance editor keeps: a stored record opened and saved without a change
// leaves the store file and the settings file exactly as they were.
TEST_P(FinanceEditorSavesTest, SavingWithoutAChangeLeavesTheFilesAsTheyWere)
{
    for (const StoredCase &c : storedCases()) {
        SCOPED_TRACE(std::string(c.editor->name) + ": " + c.record);
        Household world(GetParam());
        const QString identity = c.stored(world);
        const StoredContent before = world.onDisk();

        std::unique_ptr<QObject> editor(c.editor->make(screenEnvironment(world), identity));
        EXPECT_FALSE(editor->property("hasChanges").toBool());
        if (c.editor->titleProperty) {
            EXPECT_TRUE(editor->property(c.editor->confirmEnabled).toBool()) << "a stored record opens savable";
        }
        save(editor.get(), *c.editor);
        const StoredContent after = world.onDisk();

        EXPECT_EQ(after.changes(before), std::vector<std::string>());
    }
}

// A save after only the title changed writes the title alone: no number is rounded, no date
// moved, no repeat rule or category replaced, no budget charged.
TEST_P(FinanceEditorSavesTest, ChangingTheTitleChangesOnlyTheTitle)
{
    for (const StoredCase &c : storedCases()) {
        if (c.moreThanTheTitle || !c.editor->titleProperty)
            continue;
        SCOPED_TRACE(std::string(c.editor->name) + ": " + c.record);
        Household world(GetParam());
        const QString identity = c.stored(world);
        const StoredContent before = world.onDisk();

        std::unique_ptr<QObject> editor(c.editor->make(screenEnvironment(world), identity));
        ASSERT_TRUE(editor->setProperty(c.editor->titleProperty, QStringLiteral("Новое название")));
        EXPECT_TRUE(save(editor.get(), *c.editor));
        const StoredContent after = world.onDisk();

        const std::string table = identity.section(u'/', 0, 0).toStdString();
        EXPECT_EQ(after.changedPlaces(before), std::vector<std::string> { table + "." + c.editor->titleProperty })
            << ::testing::PrintToString(after.changes(before));
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, FinanceEditorSavesTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
