/*
 * Checks that the editors tell, through their hasChanges property, whether the form still holds
 * what it opened with. A table gives for each editor a way to store a record, a way to build the
 * editor, and one field with a value to type into it. A single test runs the entries against a
 * fresh store, first for a new record and then for a stored one. It reaches the editors only as
 * QObject and by property name, so one loop serves unrelated view model classes.
 */
#include "contexts/dates/ImportantDateEditorModel.h"
#include "contexts/dates/NoteEventEditorModel.h"
#include "finance/home/AddOneTimeTransactionViewModel.h"
#include "finance/home/SpendTodayViewModel.h"
#include "finance/plan/budgets/AddBudgetViewModel.h"
#include "finance/plan/incomes-and-expenses/AddExpenseViewModel.h"
#include "finance/plan/incomes-and-expenses/AddIncomeViewModel.h"
#include "finance/plan/installments/AddInstallmentViewModel.h"
#include "finance/plan/month-bookings/CustomMonthAmountViewModel.h"
#include "finance/plan/savings/AddSavingsGoalViewModel.h"
#include "finance/plan/shopping/AddShoppingItemViewModel.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/ImportantDate.h"
#include "model/Income.h"
#include "model/InstallmentPlan.h"
#include "model/NoteEvent.h"
#include "model/OneTimeTransaction.h"
#include "model/ShoppingItem.h"
#include "model/SpendingRecord.h"
#include "support/StoreFixture.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QSignalSpy>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

/// Each editor, new and opened for a stored record: unchanged as opened, changed once a
/// field differs, unchanged again once it is typed back.
struct EditorCase {
    // Shown in the failure trace, and also compared with "month amount" in the test to leave out
    // that editor's run for a new record: rename the two together.
    const char *name;
    /// Stores the record to edit and returns its identity; null: a new record.
    std::function<QString(StoreWorld &)> record;
    // The caller owns the editor returned. The identity is an empty string for a new record.
    std::function<QObject *(const ScreenEnvironment &, const QString &)> make;
    // Looked up at run time: a misspelt name compiles, and shows up only when setProperty returns
    // false.
    const char *field;
    // Must differ from the opened value both in a new form and in the stored record, as "350" does
    // from the stored 300 for "spending".
    QVariant edited;
};

// The identity is read from the object insert gives back, since `record` has been moved from by
// then.
template <class T> QString store(StoreWorld &w, std::unique_ptr<T> record)
{
    return w.store->insert(std::move(record))->identity();
}

// Built on the first call and then shared. The functions capture nothing and get the world as an
// argument, so one table serves a new StoreWorld in each run.
const std::vector<EditorCase> &editorCases()
{
    static const std::vector<EditorCase> cases = {
        { "spending",
          [](StoreWorld &w) {
              return store(w, SpendingRecord::create({ .title = "Кофе", .amount = 300, .date = w.now(), .category = "Еда" },
                                                     w.now()));
          },
          [](const ScreenEnvironment &env, const QString &id) { return new SpendTodayViewModel(env, id, env.now()); },
          "amountText", QStringLiteral("350") },
        { "one-time",
          [](StoreWorld &w) {
              return store(w, OneTimeTransaction::create(
                                  { .title = "Наушники", .amount = 1500, .date = w.now(), .category = "Другое" }, w.now()));
          },
          [](const ScreenEnvironment &env, const QString &id) {
              return new AddOneTimeTransactionViewModel(env, id, env.now());
          },
          "note", QStringLiteral("в подарок") },
        { "income",
          [](StoreWorld &w) {
              // isActive is left at its default; the edit to false is a change only if the form
              // opens as active, which the test asserts.
              return store(w, Income::create({ .title = "Зарплата", .amount = 90000, .dayOfMonth = 10 }, w.now()));
          },
          [](const ScreenEnvironment &env, const QString &id) { return new AddIncomeViewModel(env, id); }, "isActive",
          false },
        { "expense",
          [](StoreWorld &w) {
              return store(w, FixedExpense::create({ .title = "Аренда", .amount = 30000, .dayOfMonth = 5 }, w.now()));
          },
          [](const ScreenEnvironment &env, const QString &id) { return new AddExpenseViewModel(env, id); },
          "monthlyReserveText", QStringLiteral("500") },
        { "budget",
          [](StoreWorld &w) {
              // The budget ends seven days after it starts, so 14 days differ from its length
              // whether or not the last day is counted.
              return store(w, FlexibleBudget::create({ .title = "Еда", .totalAmount = 5000, .startDate = w.now(),
                                                       .endDate = w.now().addDays(7), .category = "Еда" },
                                                     w.now()));
          },
          [](const ScreenEnvironment &env, const QString &id) { return new AddBudgetViewModel(env, id); },
          "durationDays", 14 },
        { "installment",
          [](StoreWorld &w) {
              // Twelve payments of 5000 make up the total of 60000, in step with the twelve months
              // between the dates.
              return store(w, InstallmentPlan::create({ .title = "Ноутбук", .monthlyPayment = 5000, .totalAmount = 60000,
                                                        .startDate = w.now(), .endDate = w.now().addMonths(12) },
                                                      w.now()));
          },
          [](const ScreenEnvironment &env, const QString &id) { return new AddInstallmentViewModel(env, id); },
          "title", QStringLiteral("Телефон") },
        { "month amount",
          [](StoreWorld &w) {
              // Here the plan is only the owner of a month's payment: the 4000 typed stays below
              // both its monthly 5000 and its total.
              return store(w, InstallmentPlan::create({ .title = "Ноутбук", .monthlyPayment = 5000, .totalAmount = 60000,
                                                        .startDate = w.now(), .endDate = w.now().addMonths(12) },
                                                      w.now()));
          },
          [](const ScreenEnvironment &env, const QString &id) {
              // The kind tells the view model that the identity is an installment plan's, as the
              // same class also serves reserves.
              return new CustomMonthAmountViewModel(env, CustomMonthAmountViewModel::Kind::installment, id);
          },
          "amountText", QStringLiteral("4000") },
        { "savings goal", nullptr,
          [](const ScreenEnvironment &env, const QString &) { return new AddSavingsGoalViewModel(env); }, "planMode",
          1 },
        { "shopping item",
          [](StoreWorld &w) {
              return store(w, ShoppingItem::create({ .name = "Молоко", .quantity = 2 }, w.now()));
          },
          [](const ScreenEnvironment &env, const QString &id) { return new AddShoppingItemViewModel(env, id); },
          "category", QStringLiteral("Дом") },
        { "milestone",
          [](StoreWorld &w) {
              return store(w, ImportantDate::create({ .title = "День рождения", .date = w.now().addDays(30),
                                                      .emoji = QStringLiteral("🎂") },
                                                    w.now()));
          },
          [](const ScreenEnvironment &env, const QString &id) {
              return new ImportantDateEditorModel(env, id, env.now());
          },
          "intervalYears", 2 },
        { "note",
          [](StoreWorld &w) {
              return store(w, NoteEvent::create({ .title = "Встреча", .date = w.now().addDays(3) }, w.now()));
          },
          [](const ScreenEnvironment &env, const QString &id) { return new NoteEventEditorModel(env, id, env.now()); },
          "isYearly", true },
    };
    return cases;
}

TEST(EditorChangesTest, EveryEditorKnowsWhetherItsFormChanged)
{
    for (const EditorCase &c : editorCases()) {
        for (const bool existing : { false, true }) {
            // Without a record function only the new form is tested; calling an empty
            // std::function would throw.
            if (existing && !c.record)
                continue;
            SCOPED_TRACE(std::string(c.name) + (existing ? ", stored" : ", new"));
            // A new world per run keeps records stored by one case out of the next.
            StoreWorld world("Europe/Moscow", 2026, 3, 10, 12);
            // Holds plain pointers into `world`, so `world` has to outlive the editor; declared
            // first, it is destroyed last.
            const ScreenEnvironment env { .store = world.store.get(), .clock = &world.clock, .calendar = world.cal,
                                          .settings = &world.settings, .push = &world.push };
            const QString identity = existing ? c.record(world) : QString();
            // The std::string makes this a comparison of text, not of two char pointers.
            if (!existing && c.name == std::string("month amount"))
                continue; // booked only for a stored plan
            std::unique_ptr<QObject> editor(c.make(env, identity));
            EXPECT_FALSE(editor->property("hasChanges").toBool()) << "as opened";
            // Kept as a QVariant, so the very same value can be set again at the end.
            const QVariant opened = editor->property(c.field);
            ASSERT_NE(opened, c.edited) << "the case must change the field";
            // The string-based SIGNAL form is needed because the static type is QObject, which has
            // no such signal. The spy must exist before the edit to count it.
            QSignalSpy changed(editor.get(), SIGNAL(changed()));
            ASSERT_TRUE(editor->setProperty(c.field, c.edited));
            EXPECT_TRUE(editor->property("hasChanges").toBool()) << c.field << " edited";
            // At least one, as an edit may notify more than once.
            EXPECT_GE(changed.count(), 1);
            // hasChanges has to compare with the opened values: a flag set on the first edit would
            // stay true here.
            ASSERT_TRUE(editor->setProperty(c.field, opened));
            EXPECT_FALSE(editor->property("hasChanges").toBool()) << c.field << " back as opened";
        }
    }
}

} // namespace
} // namespace tarvelo::test
