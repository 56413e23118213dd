#include "finance/home/AddOneTimeTransactionViewModel.h"
#include "finance/home/DayDetailViewModel.h"
#include "finance/home/DayEntriesModel.h"
#include "finance/home/HomeViewModel.h"
#include "finance/home/SpendTodayViewModel.h"
#include "finance/home/TodaySpendingModel.h"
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
#include "model/SpendingLedger.h"
#include "model/SpendingLinks.h"
#include "model/SpendingMirrors.h"
#include "model/SpendingMonths.h"
#include "model/SpendingRecord.h"
#include "model/SpendingTags.h"
#include "support/ScreenWorld.h"
#include "support/StoreFixture.h"
#include "support/StoredContent.h"
#include "ui/categories/CustomCategories.h"
#include "ui/money/MoneyFormatting.h"

#include <QMetaObject>

#include <algorithm>
#include <functional>
#include <map>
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
    /// record (a budget the editor preselected charged, a repeat rule this version does not know
    /// written as monthly, a date written as the start of its day): the title check leaves it out.
    bool moreThanTheTitle = false;
    /// The title of the other record a title change renames with this one, as the two are one:
    /// the owner's ("OneTimeTransaction.title") or the mirror's ("SpendingRecord.title"); none
    /// for a record of its own.
    const char *tiedTitle = nullptr;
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
          },
          false, "OneTimeTransaction.title" },
        { &quickSpending, "purchase of an item bought today",
          [](Household &w) {
              ShoppingItem *item = w.store->insert(ShoppingItem::create(
                  { .name = "Молоко", .quantity = 3, .unitPrice = share(), .totalPrice = Decimal(24000) / Decimal(27),
                    .isPurchased = true, .purchasedAt = w.now(), .budgetCategory = "Еда" },
                  w.now()));
              SpendingMirrors::recordShoppingPurchase(*item, w.scope());
              return w.recordNoted(QStringLiteral("shopping-"))->identity();
          },
          false, "ShoppingItem.name" },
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
          false, "SpendingRecord.title" },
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
        std::vector<std::string> expected { table + "." + c.editor->titleProperty };
        if (c.tiedTitle)
            expected.push_back(c.tiedTitle);
        std::vector<std::string> changed = after.changedPlaces(before);
        std::sort(expected.begin(), expected.end());
        std::sort(changed.begin(), changed.end());
        EXPECT_EQ(changed, expected) << ::testing::PrintToString(after.changes(before));
    }
}

// ---- Changed saves of records another object owns ----

/// A record that is another object's copy, as the household holds it.
struct Tied {
    QString record;    ///< the spending record's identity
    QString owner;     ///< its owner's; empty for a spending of its own
    QDate day;         ///< the day it is dated on
    Decimal outside;   ///< the owner's running total beyond its month records, before the edit
};

/// The sum of the month records whose notes start with `owner` + "-".
Decimal monthRecordsSum(Household &w, const QString &owner)
{
    Decimal sum;
    for (const SpendingRecord *r : w.store->fetch<SpendingRecord>())
        if (r->note().startsWith(owner + u'-'))
            sum += r->amount();
    return sum;
}

/// Every budget has spent exactly what the planned records charged to it on its days add up to.
void budgetsAgree(Household &w)
{
    const std::vector<FlexibleBudget *> budgets = w.store->fetch<FlexibleBudget>();
    std::map<const FlexibleBudget *, Decimal> charged;
    for (const SpendingRecord *r : w.store->fetch<SpendingRecord>()) {
        if (!r->isPlanned())
            continue;
        const std::vector<FlexibleBudget *> found = SpendingLedger::budgetsRunningOn(budgets, r->date(), w.cal);
        const std::vector<const FlexibleBudget *> running(found.begin(), found.end());
        if (const FlexibleBudget *b = SpendingLedger::chargedBudget(*r, running))
            charged[b] += r->amount();
    }
    for (const FlexibleBudget *b : budgets)
        EXPECT_EQ(b->spentAmount(), charged[b]) << b->title().toStdString() << " and the records charged to it";
}

/// A kind of tied record: how the household comes to hold one, and what owner and record agree on.
struct TiedKind {
    const char *name;
    std::function<Tied(Household &)> make;
    std::function<void(Household &, const Tied &)> agree;
};

const TiedKind oneTimeMirror {
    "one-time expense's mirror",
    [](Household &w) {
        OneTimeTransaction *t = w.store->insert(OneTimeTransaction::create(
            { .title = "Наушники", .amount = 1500, .date = w.today(), .category = "Покупки" }, w.now()));
        SpendingMirrors::syncOneTimeTransaction(*t, w.scope());
        return Tied { w.recordNoted(SpendingTags::oneTimeTag(*t))->identity(), t->identity(), w.cal.dateOf(w.today()), {} };
    },
    [](Household &w, const Tied &tied) {
        const OneTimeTransaction *t = w.store->find<OneTimeTransaction>(tied.owner);
        ASSERT_NE(t, nullptr);
        const SpendingLinks links(w.store->fetch<SpendingRecord>());
        const std::span<SpendingRecord *const> mirrors = links.linkedTo(SpendingTags::oneTimeTag(*t));
        ASSERT_EQ(mirrors.size(), 1u) << "one mirror, as the calendar and the home count it once";
        const SpendingRecord *m = mirrors.front();
        EXPECT_EQ(m->title(), t->title());
        EXPECT_EQ(m->amount(), t->amount());
        EXPECT_EQ(m->category(), t->category());
        EXPECT_TRUE(w.cal.isSameDay(m->date(), t->date()));
        EXPECT_EQ(m->isPlanned(), !SpendingTags::hasUnplannedMark(t->note()));
        budgetsAgree(w);
    },
};

const TiedKind purchase {
    "purchase of a shopping item",
    [](Household &w) {
        ShoppingItem *item = w.store->insert(ShoppingItem::create(
            { .name = "Молоко", .quantity = 2, .unitPrice = Decimal(45), .totalPrice = Decimal(90), .isPurchased = true,
              .purchasedAt = w.now(), .budgetCategory = "Еда" },
            w.now()));
        SpendingMirrors::recordShoppingPurchase(*item, w.scope());
        return Tied { w.recordNoted(SpendingTags::shoppingTag(*item))->identity(), item->identity(), w.cal.dateOf(w.today()), {} };
    },
    [](Household &w, const Tied &tied) {
        const ShoppingItem *item = w.store->find<ShoppingItem>(tied.owner);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isPurchased()) << "still in «Куплено»";
        const SpendingRecord *r = SpendingLedger::linkedShoppingRecord(
            *item, SpendingLinks(w.store->fetch<SpendingRecord>()), w.cal, w.now());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->title(), item->name());
        EXPECT_EQ(std::optional<Decimal>(r->amount()), item->totalPrice());
        EXPECT_EQ(r->category(), item->budgetCategory());
        if (item->unitPrice()) {
            EXPECT_EQ(formatMoneyForEditing(*item->unitPrice() * Decimal(item->quantity())), formatMoneyForEditing(r->amount()))
                << "the price of one piece follows";
        }
        budgetsAgree(w);
    },
};

/// A month's booking agrees with its owner: the owner's running total counts it once (what it
/// held beyond its month records is unchanged) and stays within the owner's amount.
template <class Owner> TiedKind monthBooking(const char *name, Owner *Household::*owner, const QString &prefix,
                                            const Decimal &(Owner::*total)() const,
                                            const Decimal &(Owner::*bound)() const)
{
    return {
        name,
        [owner, prefix, total](Household &w) {
            Owner *o = w.*owner;
            const QString key = prefix + o->identity();
            const SpendingRecord *r = w.recordNoted(key + u'-');
            return Tied { r->identity(), o->identity(), w.cal.dateOf(r->date()), (o->*total)() - monthRecordsSum(w, key) };
        },
        [owner, prefix, total, bound](Household &w, const Tied &tied) {
            const Owner *o = w.*owner;
            EXPECT_EQ((o->*total)() - monthRecordsSum(w, prefix + o->identity()), tied.outside);
            EXPECT_LE((o->*total)(), (o->*bound)());
            budgetsAgree(w);
        },
    };
}
const TiedKind reserveContribution = monthBooking<FixedExpense>("reserve contribution", &Household::insurance,
                                                                SpendingTags::reservePrefix,
                                                                &FixedExpense::reservedAmount, &FixedExpense::amount);
const TiedKind installmentPayment = monthBooking<InstallmentPlan>("installment payment", &Household::laptop,
                                                                  QStringLiteral("installment-"),
                                                                  &InstallmentPlan::paidAmount,
                                                                  &InstallmentPlan::totalAmount);

// Spending of its own saved "Из бюджета" on a day no budget runs (the household's budget
// starts tomorrow): a «Еда» budget made afterwards over the day neither counts it nor is
// relieved of it when it goes.
const TiedKind planSpendingWithoutBudget {
    "spending of its own, no budget running",
    [](Household &w) {
        w.food->setStartDate(w.today(1));
        return Tied { w.keep(SpendingRecord::create(spent("Рынок", 700, w.today(), "Еда", false, "unplanned"), w.now())),
                      {}, w.cal.dateOf(w.today()), {} };
    },
    [](Household &w, const Tied &tied) {
        SpendingRecord *r = w.store->find<SpendingRecord>(tied.record);
        ASSERT_NE(r, nullptr);
        FlexibleBudget *later = w.store->insert(FlexibleBudget::create(
            { .title = "Еда сегодня", .totalAmount = 3000, .startDate = w.today(), .endDate = w.today(), .category = "Еда" },
            w.now()));
        SpendingMirrors::recordSpendToday("Хлеб", 300, "Еда", QStringLiteral("Еда"), later->title(), true, w.now(), w.scope());
        const FlexibleBudget *running[] = { later };
        EXPECT_EQ(SpendingLedger::chargedBudget(*r, running), nullptr) << "counted in a budget that never took it";
        SpendingLedger::deleteSpending(*r, w.scope());
        EXPECT_EQ(later->spentAmount(), Decimal(300)) << "relieved of what it never took";
    },
};

const TiedKind budgetSpending {
    "spending of its own from a budget",
    [](Household &w) {
        const SpendingRecord *r = SpendingMirrors::recordSpendToday("Кофе", 300, "Еда", QStringLiteral("Еда"),
                                                                    w.food->title(), true, w.now(), w.scope());
        return Tied { r->identity(), {}, w.cal.dateOf(w.today()), {} };
    },
    [](Household &w, const Tied &) { budgetsAgree(w); },
};

/// What the user changes in an editor before saving.
using Change = std::function<void(QObject &editor)>;
Change amount(const char *text)
{
    return [text](QObject &e) { ASSERT_TRUE(e.setProperty("amountText", QString::fromUtf8(text))); };
}
Change outsideThePlan()
{
    return [](QObject &e) { ASSERT_TRUE(e.setProperty("isPlanned", false)); };
}
Change fromABudget()
{
    return [](QObject &e) { ASSERT_TRUE(e.setProperty("isPlanned", true)); };
}

/// Saves, and checks whether the editor took the change: an amount its owner does not take
/// keeps the confirm button disabled and the sheet open, with nothing written.
/// Whether a group of the day sheet lists the record of `key`.
bool lists(const DayEntriesModel *group, const QString &key)
{
    return !key.isEmpty() && std::any_of(group->rows().begin(), group->rows().end(),
                                         [&](const DayEntryRow &r) { return r.key == key; });
}

void confirm(QObject &editor, const Editor &kind, bool takes)
{
    EXPECT_EQ(editor.property(kind.confirmEnabled).toBool(), takes);
    EXPECT_EQ(save(&editor, kind), takes);
}

/// How the user reaches an editor for the record and saves a change in it.
using Route = std::function<void(StoreWorld &, const Tied &, const Change &, bool takes)>;

// The home's list of today's spending: a tap opens the quick editor.
const Route fromHome = [](StoreWorld &w, const Tied &tied, const Change &change, bool takes) {
    HomeViewModel home(screenEnvironment(w));
    const std::vector<TodaySpendingRow> &rows = home.todayRecords()->rows();
    ASSERT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const TodaySpendingRow &r) { return r.key == tied.record; }))
        << "listed on the home";
    home.editSpending(tied.record);
    ASSERT_NE(home.editor(), nullptr);
    change(*home.editor());
    confirm(*home.editor(), quickSpending, takes);
};

// The calendar's day sheet: a spending row opens the quick editor, a one-time row the one-time
// editor; the record is found in the group that lists it.
const Route fromCalendar = [](StoreWorld &w, const Tied &tied, const Change &change, bool takes) {
    DayDetailViewModel sheet(screenEnvironment(w), tied.day);
    QObject *editor = nullptr;
    const Editor *kind = nullptr;
    if (lists(sheet.spending(), tied.record)) {
        sheet.editSpending(tied.record);
        editor = sheet.spendEditor();
        kind = &quickSpending;
    } else if (lists(sheet.oneTime(), tied.owner)) {
        sheet.editOneTime(tied.owner);
        editor = sheet.oneTimeEditor();
        kind = &oneTime;
    }
    ASSERT_NE(editor, nullptr) << "listed on the day sheet";
    change(*editor);
    confirm(*editor, *kind, takes);
};

// The owner's own editors.
const Route inShoppingEditor = [](StoreWorld &w, const Tied &tied, const Change &, bool) {
    AddShoppingItemViewModel editor(screenEnvironment(w), tied.owner);
    editor.editTotalPrice(QStringLiteral("120"));
    EXPECT_TRUE(editor.save());
};
const Route inOneTimeEditor = [](StoreWorld &w, const Tied &tied, const Change &change, bool takes) {
    AddOneTimeTransactionViewModel editor(screenEnvironment(w), tied.owner, w.now());
    change(editor);
    confirm(editor, oneTime, takes);
};
// The month sheet of the plan screen books a month once: for a booked month it writes nothing.
template <CustomMonthAmountViewModel::Kind kind>
const Route inMonthSheet = [](StoreWorld &w, const Tied &tied, const Change &, bool) {
    CustomMonthAmountViewModel sheet(screenEnvironment(w), kind, tied.owner);
    sheet.setAmountText(QStringLiteral("1 000"));
    EXPECT_FALSE(sheet.canSubmit());
    EXPECT_FALSE(sheet.submit());
};
const Route inInstallmentHistory = [](StoreWorld &w, const Tied &tied, const Change &, bool) {
    AddInstallmentViewModel editor(screenEnvironment(w), tied.owner);
    editor.undoPayment(tied.record);
    EXPECT_EQ(w.store->find<SpendingRecord>(tied.record), nullptr);
};

struct ChangedCase {
    const TiedKind *kind;
    const char *editor;
    const Route *route;
    Change change;
    bool takes = true; ///< the editor takes the change (an amount within the owner's bounds)
};

std::vector<ChangedCase> changedCases()
{
    return {
        { &oneTimeMirror, "quick editor from home, amount", &fromHome, amount("1 800") },
        { &oneTimeMirror, "quick editor from home, outside the plan", &fromHome, outsideThePlan() },
        { &oneTimeMirror, "calendar, amount", &fromCalendar, amount("2 000") },
        { &oneTimeMirror, "one-time editor, amount", &inOneTimeEditor, amount("1 200") },

        { &purchase, "quick editor from home, amount", &fromHome, amount("190") },
        { &purchase, "calendar, amount", &fromCalendar, amount("75") },
        { &purchase, "quick editor from home, nothing", &fromHome, amount("0"), false },
        { &purchase, "shopping editor, price", &inShoppingEditor, {} },

        { &reserveContribution, "quick editor from home, amount", &fromHome, amount("3 000") },
        { &reserveContribution, "quick editor from home, beyond what is left", &fromHome, amount("30 000"), false },
        // The calendar's day sheet leaves a contribution out: money put aside is not spent.
        { &reserveContribution, "quick editor from home, all that is left", &fromHome, amount("24 000") },
        { &reserveContribution, "quick editor from home, just beyond what is left", &fromHome, amount("24 000,01"), false },
        { &reserveContribution, "month sheet", &inMonthSheet<CustomMonthAmountViewModel::Kind::reserve>, {} },

        { &installmentPayment, "quick editor from home, amount", &fromHome, amount("4 000") },
        { &installmentPayment, "quick editor from home, beyond what is owed", &fromHome, amount("90 000"), false },
        { &installmentPayment, "calendar, beyond what is owed", &fromCalendar, amount("50 000,01"), false },
        { &installmentPayment, "month sheet", &inMonthSheet<CustomMonthAmountViewModel::Kind::installment>, {} },
        { &installmentPayment, "installment editor's history", &inInstallmentHistory, {} },

        { &planSpendingWithoutBudget, "quick editor from home, from a budget", &fromHome, fromABudget() },
        { &planSpendingWithoutBudget, "calendar, from a budget", &fromCalendar, fromABudget() },

        { &budgetSpending, "quick editor from home, amount", &fromHome, amount("350") },
        { &budgetSpending, "calendar, outside the plan", &fromCalendar, outsideThePlan() },
    };
}

// The rule every editor that reaches a record another object owns keeps: after a changed save,
// record and owner agree — a one-time expense and its mirror, an item in «Куплено» and its
// purchase, an expense's or plan's running total and its month's booking (within what is left),
// a budget and what its records charge it.
TEST_P(FinanceEditorSavesTest, AChangedSaveKeepsARecordAndItsOwnerInStep)
{
    for (const ChangedCase &c : changedCases()) {
        SCOPED_TRACE(std::string(c.kind->name) + " × " + c.editor);
        Household world(GetParam());
        const Tied tied = c.kind->make(world);
        (*c.route)(world, tied, c.change, c.takes);
        c.kind->agree(world, tied);
    }
}

// ---- Which budget pays, through every editor that reaches a record ----

/// A household of a salary of 100 000 on the 25th, rent of 30 000 on the 20th and, unless it
/// has none, two budgets from yesterday over ten days: «Продукты» (Еда) of 9 000 and «Подарки»
/// of 1 800. With nothing spent: free 100 000 - 30 000 - 10 800 = 59 200, and today, with nine
/// days left, 1 000 + 200 = 1 200 may be spent.
class PlanHousehold : public StoreWorld {
public:
    PlanHousehold(const QByteArray &zone, bool withBudgets) : StoreWorld(zone, 2026, 12, 10, 12)
    {
        store = ModelContext::open(dir.filePath(QStringLiteral("finance.store")), modelSchema());
        store->insert(Income::create({ .title = "Зарплата", .amount = 100000, .dayOfMonth = 25,
                                       .anchorDate = today(-100) },
                                     now()));
        store->insert(FixedExpense::create({ .title = "Квартира", .amount = 30000, .dayOfMonth = 20,
                                             .anchorDate = today(-100) },
                                           now()));
        if (!withBudgets)
            return;
        food = store->insert(FlexibleBudget::create({ .title = "Продукты", .totalAmount = 9000, .startDate = today(-1),
                                                      .endDate = today(8), .category = "Еда" },
                                                    now()));
        gifts = store->insert(FlexibleBudget::create({ .title = "Подарки", .totalAmount = 1800, .startDate = today(-1),
                                                       .endDate = today(8), .category = "Подарки" },
                                                     now()));
    }
    [[nodiscard]] QDateTime today(int offset = 0) const { return cal.addingDays(offset, cal.startOfDay(now())); }

    FlexibleBudget *food = nullptr;
    FlexibleBudget *gifts = nullptr;
};

/// What the budgets and the home show: spent of «Продукты» and «Подарки», «Свободно после
/// обязательного» and «Сегодня осталось» (written "1 166,67": the no-break spaces as plain ones).
struct Figures {
    int food;
    int gifts;
    int free;
    const char *allowance;
};

void expectFigures(PlanHousehold &w, const Figures &f, const char *when)
{
    if (w.food) {
        EXPECT_EQ(w.food->spentAmount(), Decimal(f.food)) << when << ": «Продукты» spent";
        EXPECT_EQ(w.gifts->spentAmount(), Decimal(f.gifts)) << when << ": «Подарки» spent";
    }
    HomeViewModel home(screenEnvironment(w));
    EXPECT_EQ(home.freeBalanceText(), formatMoney(Decimal(f.free), false)) << when << ": «Свободно»";
    const QString allowance = QString::fromUtf8(f.allowance).replace(u' ', QChar(0xA0)) + QStringLiteral("\u00A0₽");
    EXPECT_EQ(home.allowanceText(), allowance) << when << ": «Сегодня осталось»";
}

/// The subjects of the table: a spending of its own of 450 and a one-time expense of 700 in
/// "Покупки" (which its category's budget «Продукты» takes), dated `offset` days from today.
Tied ownSpending(PlanHousehold &w, int offset, bool planned, const std::optional<QString> &budgetTitle = {})
{
    const SpendingRecord *r = SpendingMirrors::recordSpendToday("Рынок", 450, "Еда", QStringLiteral("Еда"), budgetTitle,
                                                                planned, w.today(offset), w.scope());
    return { r->identity(), {}, w.cal.dateOf(r->date()), {} };
}
/// A spending stored as every one saved before was: "Из бюджета" naming «Продукты», saved while no
/// budget ran (before «Продукты» was made, which has spent 300 since), or with no budget at all.
Tied spendingSavedWithoutBudget(PlanHousehold &w, const QString &note, std::optional<QString> budgetCategory)
{
    if (w.food)
        w.food->setSpentAmount(300);
    const SpendingRecord *r = w.store->insert(SpendingRecord::create(
        { .title = "Рынок", .amount = 450, .date = w.today(), .category = "Еда",
          .budgetCategory = std::move(budgetCategory), .isPlanned = true, .note = note },
        w.now().addSecs(-3600)));
    return { r->identity(), {}, w.cal.dateOf(w.today()), {} };
}
Tied oneTimeExpense(PlanHousehold &w, int offset, const QString &note)
{
    OneTimeTransaction *t = w.store->insert(OneTimeTransaction::create(
        { .title = "Ваза", .amount = 700, .date = w.today(offset), .category = "Покупки", .note = note }, w.now()));
    SpendingMirrors::syncOneTimeTransaction(*t, w.scope());
    const SpendingLinks links(w.store->fetch<SpendingRecord>());
    const SpendingRecord *mirror = SpendingLedger::linkedOneTimeRecord(*t, links);
    return { mirror ? mirror->identity() : QString(), t->identity(), w.cal.dateOf(t->date()), {} };
}

Change retitled()
{
    return [](QObject &e) { ASSERT_TRUE(e.setProperty("title", QStringLiteral("Новое название"))); };
}
Change movedTo(const char *isoDate)
{
    return [isoDate](QObject &e) { ASSERT_TRUE(e.setProperty("isoDate", QString::fromUtf8(isoDate))); };
}

// The new spending sheet of the home.
const Route newFromHome = [](StoreWorld &w, const Tied &, const Change &change, bool takes) {
    HomeViewModel home(screenEnvironment(w));
    home.newSpending();
    ASSERT_NE(home.editor(), nullptr);
    change(*home.editor());
    confirm(*home.editor(), quickSpending, takes);
};
// Deletions: the home list's menu, the quick editor's button, the day sheet's swipe (of a
// spending row, or of the one-time row the expense is listed by), the one-time editor's button.
const Route deletedFromHome = [](StoreWorld &w, const Tied &tied, const Change &, bool) {
    HomeViewModel home(screenEnvironment(w));
    home.deleteRecord(tied.record);
};
const Route deletedInQuickEditor = [](StoreWorld &w, const Tied &tied, const Change &, bool) {
    HomeViewModel home(screenEnvironment(w));
    home.editSpending(tied.record);
    ASSERT_NE(home.editor(), nullptr);
    home.editor()->deleteRecord();
};
const Route swipedInCalendar = [](StoreWorld &w, const Tied &tied, const Change &, bool) {
    DayDetailViewModel sheet(screenEnvironment(w), tied.day);
    if (lists(sheet.spending(), tied.record))
        sheet.deleteSpending(tied.record);
    else if (lists(sheet.oneTime(), tied.owner))
        sheet.deleteOneTime(tied.owner);
    else
        ADD_FAILURE() << "listed on the day sheet";
};
const Route deletedInOneTimeEditor = [](StoreWorld &w, const Tied &tied, const Change &, bool) {
    AddOneTimeTransactionViewModel editor(screenEnvironment(w), tied.owner, w.now());
    editor.deleteTransaction();
};

struct PlanCase {
    const char *name; ///< the record, its stored plan part and day × the editor and the field
    bool withBudgets;
    std::function<Tied(PlanHousehold &)> make;
    const Route *route;
    Change change;
    Figures before;
    Figures after;
    /// An expense dated ahead: the budget that takes it when its day comes ("": none).
    const char *paysOnItsDay = nullptr;
};

std::vector<PlanCase> planCases()
{
    const auto named = [](int offset) {
        return [offset](PlanHousehold &w) { return ownSpending(w, offset, true, QStringLiteral("Продукты")); };
    };
    const auto byCategory = [](PlanHousehold &w) { return ownSpending(w, 0, true); };
    const auto outside = [](int offset) {
        return [offset](PlanHousehold &w) { return ownSpending(w, offset, false); };
    };
    const auto beforeTheBudget = [](PlanHousehold &w) {
        return spendingSavedWithoutBudget(w, "budget:Продукты", QStringLiteral("Еда"));
    };
    const auto withNoBudget = [](PlanHousehold &w) { return spendingSavedWithoutBudget(w, "", std::nullopt); };
    const auto oneTime = [](int offset, const char *note) {
        return [offset, note](PlanHousehold &w) { return oneTimeExpense(w, offset, QString::fromUtf8(note)); };
    };
    const auto nothing = [](PlanHousehold &) { return Tied {}; };
    const Change test100 = [](QObject &e) {
        ASSERT_TRUE(e.setProperty("title", QStringLiteral("Test")));
        ASSERT_TRUE(e.setProperty("amountText", QStringLiteral("100")));
        ASSERT_TRUE(e.setProperty("isPlanned", true));
    };
    // Today 450 charged: 1 200 - 450. Yesterday's or tomorrow's 450: (9 000 - 450) / 9 + 200.
    const Figures charged { 450, 0, 59200, "750" };
    const Figures chargedOtherDay { 450, 0, 59200, "1 150" };
    const Figures untouched { 0, 0, 59200, "1 200" };
    const Figures outsideToday { 0, 0, 58750, "1 200" };
    // «Продукты» made after the spending, 300 spent since: (9 000 - 300) / 9 + 200.
    const Figures notTaken { 300, 0, 58750, "1 166,67" };
    const Figures expenseAhead { 0, 0, 58500, "1 200" };
    return {
        // Spending of its own, «Продукты» named.
        { "named, today × quick editor from home, title", true, named(0), &fromHome, retitled(), charged, charged },
        { "named, today × quick editor from home, amount", true, named(0), &fromHome, amount("600"), charged,
          { 600, 0, 59200, "600" } },
        { "named, today × quick editor from home, outside the plan", true, named(0), &fromHome, outsideThePlan(),
          charged, outsideToday },
        { "named, yesterday × day sheet, amount", true, named(-1), &fromCalendar, amount("900"), chargedOtherDay,
          { 900, 0, 59200, "1 100" } },
        { "named, tomorrow × day sheet, outside the plan", true, named(1), &fromCalendar, outsideThePlan(),
          chargedOtherDay, outsideToday },
        { "named, today × home delete", true, named(0), &deletedFromHome, {}, charged, untouched },
        { "named, today × quick editor delete", true, named(0), &deletedInQuickEditor, {}, charged, untouched },
        { "named, yesterday × day sheet delete", true, named(-1), &swipedInCalendar, {}, chargedOtherDay, untouched },
        // Charged by its category, no budget named.
        { "none named, today × quick editor from home, title", true, byCategory, &fromHome, retitled(), charged,
          charged },
        // Outside the plan.
        { "outside, today × quick editor from home, title", true, outside(0), &fromHome, retitled(), outsideToday,
          outsideToday },
        { "outside, today × quick editor from home, from a budget", true, outside(0), &fromHome, fromABudget(),
          outsideToday, charged },
        { "outside, tomorrow × day sheet, from a budget", true, outside(1), &fromCalendar, fromABudget(), outsideToday,
          chargedOtherDay },
        { "outside, today × day sheet delete", true, outside(0), &swipedInCalendar, {}, outsideToday, untouched },
        // Saved "Из бюджета" naming «Продукты» before it was made: «Продукты» never took it.
        { "saved before its budget, today × quick editor from home, title", true, beforeTheBudget, &fromHome,
          retitled(), notTaken, notTaken },
        { "saved before its budget, today × quick editor from home, amount", true, beforeTheBudget, &fromHome,
          amount("600"), notTaken, { 300, 0, 58600, "1 166,67" } },
        { "saved before its budget, today × home delete", true, beforeTheBudget, &deletedFromHome, {}, notTaken,
          { 300, 0, 59200, "1 166,67" } },
        { "saved before its budget, today × day sheet delete", true, beforeTheBudget, &swipedInCalendar, {}, notTaken,
          { 300, 0, 59200, "1 166,67" } },
        // Moved into it now: taken whole; (9 000 - 300) / 9 - 450 + 200.
        { "saved before its budget, today × quick editor from home, from a budget", true, beforeTheBudget, &fromHome,
          fromABudget(), notTaken, { 750, 0, 59200, "716,67" } },
        // No budget runs: free 100 000 - 30 000 = 70 000, nothing may be spent from a budget.
        { "new spending «Из бюджета» Test 100, no budget", false, nothing, &newFromHome, test100,
          { 0, 0, 70000, "0" }, { 0, 0, 69900, "0" } },
        { "outside, today, no budget × quick editor from home, from a budget", false, outside(0), &fromHome,
          fromABudget(), { 0, 0, 69550, "0" }, { 0, 0, 69550, "0" } },
        { "saved «Из бюджета» with no budget, today × quick editor from home, title", false, withNoBudget, &fromHome,
          retitled(), { 0, 0, 69550, "0" }, { 0, 0, 69550, "0" } },
        { "saved «Из бюджета» with no budget, today × day sheet delete", false, withNoBudget, &swipedInCalendar, {},
          { 0, 0, 69550, "0" }, { 0, 0, 70000, "0" } },

        // A one-time expense of 700: ahead it is among the payments (59 200 - 700), when due its
        // mirror is charged or counted outside the plan.
        { "one-time «Подарки» named, in 2 days × one-time editor, title", true, oneTime(2, "budget:Подарки"),
          &inOneTimeEditor, retitled(), expenseAhead, expenseAhead, "Подарки" },
        { "one-time outside, in 2 days × one-time editor, title", true, oneTime(2, "unplanned"), &inOneTimeEditor,
          retitled(), expenseAhead, expenseAhead, "" },
        { "one-time none named, in 2 days × one-time editor, amount", true, oneTime(2, ""), &inOneTimeEditor,
          amount("900"), expenseAhead, { 0, 0, 58300, "1 200" }, "Продукты" },
        { "one-time outside, today × one-time editor, moved 2 days ahead", true, oneTime(0, "unplanned"),
          &inOneTimeEditor, movedTo("2026-12-12"), { 0, 0, 58500, "1 200" }, expenseAhead, "" },
        { "one-time «Подарки» named, today × one-time editor, title", true, oneTime(0, "budget:Подарки"),
          &inOneTimeEditor, retitled(), { 0, 700, 59200, "500" }, { 0, 700, 59200, "500" } },
        { "one-time «Подарки» named, today × quick editor from home, amount", true, oneTime(0, "budget:Подарки"),
          &fromHome, amount("900"), { 0, 700, 59200, "500" }, { 0, 900, 59200, "300" } },
        { "one-time none named, today × day sheet, amount", true, oneTime(0, ""), &fromCalendar, amount("900"),
          { 700, 0, 59200, "500" }, { 900, 0, 59200, "300" } },
        // Yesterday's 700: (9 000 - 700) / 9 + 200.
        { "one-time none named, yesterday × day sheet, title", true, oneTime(-1, ""), &fromCalendar, retitled(),
          { 700, 0, 59200, "1 122,22" }, { 700, 0, 59200, "1 122,22" } },
        { "one-time outside, today × quick editor from home, from a budget", true, oneTime(0, "unplanned"), &fromHome,
          fromABudget(), { 0, 0, 58500, "1 200" }, { 700, 0, 59200, "500" } },
        { "one-time «Подарки» named, today × day sheet delete", true, oneTime(0, "budget:Подарки"), &swipedInCalendar,
          {}, { 0, 700, 59200, "500" }, untouched },
        { "one-time none named, today × home delete of its mirror", true, oneTime(0, ""), &deletedFromHome, {},
          { 700, 0, 59200, "500" }, untouched },
        { "one-time «Подарки» named, in 2 days × one-time editor delete", true, oneTime(2, "budget:Подарки"),
          &deletedInOneTimeEditor, {}, expenseAhead, untouched },
    };
}

// Every editor that reaches a record, for each plan part it may be stored with (a budget
// named, outside the plan, none) and each day (past, today, ahead): which budget pays before
// and after the change, and what the home shows. A budget pays only what it took; spending no
// budget took counts in the free money; an expense ahead keeps the plan it was saved with.
TEST_P(FinanceEditorSavesTest, AChangedSaveChargesOnlyTheBudgetThatTookTheRecord)
{
    for (const PlanCase &c : planCases()) {
        SCOPED_TRACE(c.name);
        PlanHousehold world(GetParam(), c.withBudgets);
        const Tied tied = c.make(world);
        endTurn();
        expectFigures(world, c.before, "before");
        (*c.route)(world, tied, c.change, true);
        endTurn();
        expectFigures(world, c.after, "after");
        if (!c.paysOnItsDay)
            continue;
        OneTimeTransaction *expense = world.store->find<OneTimeTransaction>(tied.owner);
        ASSERT_NE(expense, nullptr);
        const Decimal food = world.food->spentAmount();
        const Decimal gifts = world.gifts->spentAmount();
        world.clock.set(world.at(2026, 12, 12, 9));
        SpendingMirrors::syncDueOneTimeMirrors(world.scope());
        const QString payer = QString::fromUtf8(c.paysOnItsDay);
        const Decimal &taken = expense->amount();
        EXPECT_EQ(world.food->spentAmount() - food, payer == u"Продукты" ? taken : Decimal()) << "on its day";
        EXPECT_EQ(world.gifts->spentAmount() - gifts, payer == u"Подарки" ? taken : Decimal()) << "on its day";
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, FinanceEditorSavesTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
