/*
 * Exercises the income and expense lists of the plan, the editors that add, change and delete
 * their records, and the opener that leads from a planned record to its editor. Tests put records
 * straight into the store with fixture helpers, drive a view model, then check the view model, the
 * store and the push counter. A list is read again after endTurn(), so that call belongs between a
 * change and the check of a refreshed row or total. The editor fixture extends the list fixture
 * and loops over both kinds through their shared base. Both suites run once per time zone.
 */
#include "finance/plan/incomes-and-expenses/AddExpenseViewModel.h"
#include "finance/plan/incomes-and-expenses/AddIncomeViewModel.h"
#include "finance/plan/incomes-and-expenses/ExpensesViewModel.h"
#include "finance/plan/incomes-and-expenses/IncomesViewModel.h"
#include "finance/plan/host/PlanEditorOpener.h"
#include "finance/plan/incomes-and-expenses/RecurringRowsModel.h"

#include "finance/home/HomeFixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace tarvelo::test {
namespace {

/// One income or expense to store: amount, rule, day, and whether it is active.
struct Planned {
    // Kept as text and turned into a Decimal by dec(), so a case can state an exact decimal value
    // without passing through floating point.
    const char *amount;
    Recurrence recurrence;
    bool active = true;
};

// Inserts records directly into the store, bypassing the editors, so the list tests depend on
// nothing but the list view models. The helpers return the stored object, which a test can then
// change or remove to see how the list follows.
class RecurringListsTest : public HomeFixture {
protected:
    // The default day of month (10) differs from the day of the default anchor (5 March), so a
    // test can tell which of the two a view model used. The anchor is stored as the start of that
    // day in the zone under test.
    Income *addIncome(const QString &title, const Planned &p, int dayOfMonth = 10, QDate anchor = QDate(2025, 3, 5))
    {
        return store->insert(Income::create({ .title = title, .amount = dec(p.amount), .dayOfMonth = dayOfMonth,
                                              .recurrence = p.recurrence, .anchorDate = cal.startOfDay(anchor),
                                              .isActive = p.active },
                                            created()));
    }
    // Takes the same defaults as addIncome(), plus a reserving flag that sets the monthly reserve
    // switch but no reserve amount; a test that needs an amount sets it on the returned record.
    FixedExpense *addExpense(const QString &title, const Planned &p, int dayOfMonth = 10,
                             QDate anchor = QDate(2025, 3, 5), bool reserving = false)
    {
        return store->insert(FixedExpense::create({ .title = title, .amount = dec(p.amount),
                                                    .dayOfMonth = dayOfMonth, .category = QStringLiteral("Жильё"),
                                                    .recurrence = p.recurrence,
                                                    .anchorDate = cal.startOfDay(anchor), .isActive = p.active,
                                                    .monthlyReserveEnabled = reserving },
                                                  created()));
    }
    std::vector<Income *> incomes() const { return store->fetch<Income>(); }
    std::vector<FixedExpense *> expenses() const { return store->fetch<FixedExpense>(); }
};

// The total adds up monthly equivalents of active incomes: 80 000 monthly counts in full, 120 000
// every six months counts as 20 000, and the one-off 12 000 counts as nothing, which gives 100
// 000.
TEST_P(RecurringListsTest, IncomesTotalTheirMonthlyEquivalentsAndDimTheInactive)
{
    Income *salary = addIncome("Зарплата", { "80000", Recurrence::monthly }, 25);
    addIncome("Премия", { "120000", Recurrence::every6Months }, 5);
    addIncome("Подарок", { "12000", Recurrence::once }, 1);
    IncomesViewModel vm(env());
    // Stays attached until the end of the test, so it also watches the model while rows change
    // after the salary is switched off. Warning mode logs a broken model rule instead of failing
    // the test.
    QAbstractItemModelTester tester(vm.rows(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_FALSE(vm.isEmpty());
    EXPECT_EQ(vm.monthlyTotalText(), "100\u00A0000\u00A0₽");
    ASSERT_EQ(vm.rows()->count(), 3);
    EXPECT_EQ(vm.rows()->row(0).title, "Подарок"); // by day of month
    EXPECT_EQ(vm.rows()->row(2).key, salary->identity());
    // The salary has day 25 and an anchor on the 5th, so this also shows that a monthly rule is
    // described by its day of month, not by its anchor.
    EXPECT_EQ(vm.rows()->row(2).scheduleText, "25-е число");
    EXPECT_EQ(vm.rows()->row(2).amountText, "80\u00A0000\u00A0₽");
    EXPECT_FALSE(vm.rows()->row(2).dimmed);

    salary->setIsActive(false);
    endTurn();
    // With the salary inactive only the half-yearly bonus is left: 120 000 / 6 = 20 000. The row
    // itself stays in the list and is merely dimmed.
    EXPECT_EQ(vm.monthlyTotalText(), "20\u00A0000\u00A0₽");
    EXPECT_TRUE(vm.rows()->find(salary->identity())->dimmed);
}

// The monthly shares are 30 000 + 6 000 / 6 + 2 400 / 12 + 4 800 / 24 = 30 000 + 1 000 + 200 + 200
// = 31 400; the one-off 9 999 adds nothing. Unlike an income, an expense that becomes inactive
// changes the total but not its row.
TEST_P(RecurringListsTest, ExpensesTotalTheirMonthlyEquivalentsAndLookAlikeWhenInactive)
{
    FixedExpense *rent = addExpense("Аренда", { "30000", Recurrence::monthly }, 1);
    addExpense("Страховка", { "6000", Recurrence::every6Months }, 2);
    addExpense("Подписка", { "2400", Recurrence::yearly }, 5, QDate(2025, 3, 5), true);
    addExpense("Техосмотр", { "4800", Recurrence::every2Years }, 7);
    addExpense("Ремонт", { "9999", Recurrence::once }, 9);
    ExpensesViewModel vm(env());
    EXPECT_EQ(vm.monthlyTotalText(), "31\u00A0400\u00A0₽");
    // Rows come in order of day of month (1, 2, 5, 7, 9), so index 2 is the subscription on the
    // 5th.
    const RecurringRow &subscription = vm.rows()->row(2);
    EXPECT_EQ(subscription.scheduleText, "5 мар., год");
    EXPECT_EQ(subscription.category, "Жильё");
    EXPECT_TRUE(subscription.reserving);
    EXPECT_FALSE(vm.rows()->row(0).reserving);

    // Copied by value, because the comparison below needs the row as it was before the list
    // refreshed; a reference into the model could show the new state on both sides.
    const RecurringRow before = *vm.rows()->find(rent->identity());
    rent->setIsActive(false);
    endTurn();
    // Without the 30 000 rent the remaining shares are 1 000 + 200 + 200.
    EXPECT_EQ(vm.monthlyTotalText(), "1\u00A0400\u00A0₽");
    EXPECT_EQ(*vm.rows()->find(rent->identity()), before);
}

// A list counts as empty when it has no records at all. One inactive expense is enough to leave
// the empty state, although the total it produces is zero.
TEST_P(RecurringListsTest, EmptyListsAndOnlyInactiveOnes)
{
    IncomesViewModel incomesVm(env());
    ExpensesViewModel expensesVm(env());
    EXPECT_TRUE(incomesVm.isEmpty());
    EXPECT_EQ(incomesVm.labels().emptyTitle, "Нет доходов");
    EXPECT_EQ(incomesVm.labels().emptyDescription, "Добавь зарплату или другой регулярный доход");
    EXPECT_TRUE(expensesVm.isEmpty());
    EXPECT_EQ(expensesVm.labels().emptyTitle, "Нет обязательных расходов");
    EXPECT_EQ(expensesVm.labels().emptyDescription, "Аренда, подписки раз в год, кредиты");

    addExpense("Аренда", { "30000", Recurrence::monthly, false });
    endTurn();
    EXPECT_FALSE(expensesVm.isEmpty());
    EXPECT_EQ(expensesVm.monthlyTotalText(), "0\u00A0₽");
}

// Deleting from the list needs no confirmation step, and each removal that finds its record asks
// for one push.
TEST_P(RecurringListsTest, SwipeDeleteRemovesAtOnceAndAsksForAPush)
{
    Income *salary = addIncome("Зарплата", { "80000", Recurrence::monthly });
    FixedExpense *rent = addExpense("Аренда", { "30000", Recurrence::monthly });
    IncomesViewModel incomesVm(env());
    ExpensesViewModel expensesVm(env());
    // Passing an expense's identity to the income list must neither delete the expense nor request
    // a push; the rent is still there for its own list to remove below.
    incomesVm.remove(rent->identity()); // not an income: nothing happens
    EXPECT_EQ(push.requests, 0);
    incomesVm.remove(salary->identity());
    expensesVm.remove(rent->identity());
    endTurn();
    EXPECT_TRUE(incomes().empty());
    EXPECT_TRUE(expenses().empty());
    // One request for the income and one for the expense; the rejected call above added none.
    EXPECT_EQ(push.requests, 2);
    EXPECT_TRUE(incomesVm.isEmpty());
}

// Adding twice in a row must give a new editor each time, not the cancelled one, and a tap on a
// row must load that row's record.
TEST_P(RecurringListsTest, EveryAddOpensAFreshEditorAndARowTapOpensItsRecord)
{
    Income *salary = addIncome("Зарплата", { "80000", Recurrence::monthly });
    IncomesViewModel vm(env());
    // The notification belongs to the shared base of both lists, hence the base class in the
    // member pointer.
    QSignalSpy opened(&vm, &RecurringListViewModel::editorChanged);
    for (int press = 0; press < 2; ++press) {
        vm.addNew();
        ASSERT_NE(vm.editor(), nullptr);
        EXPECT_FALSE(vm.editor()->isEditing());
        EXPECT_EQ(vm.editor()->navigationTitle(), "Новый доход");
        vm.editor()->cancel();
        EXPECT_EQ(vm.editor(), nullptr);
    }
    // Each press notifies twice, once when the editor appears and once when cancel() takes it
    // away: 2 × 2 = 4.
    EXPECT_EQ(opened.count(), 4);
    vm.edit(salary->identity());
    ASSERT_NE(vm.editor(), nullptr);
    EXPECT_EQ(vm.editor()->navigationTitle(), "Изменить доход");
    EXPECT_EQ(vm.editor()->title(), "Зарплата");
    // The open editor has to go first; otherwise the null check after the unknown identity could
    // not show that the call opened nothing.
    vm.closeEditor();
    vm.edit(QStringLiteral("Income/00000000000000000000000000000000"));
    EXPECT_EQ(vm.editor(), nullptr);

    ExpensesViewModel expensesVm(env());
    expensesVm.addNew();
    ASSERT_NE(expensesVm.editor(), nullptr);
    EXPECT_EQ(expensesVm.editor()->navigationTitle(), "Новый расход");
}

/// The two editors, driven alike through their shared base.
enum class Kind { income, expense };
struct EditorCase {
    Kind kind;
};

// Adds editor factories and a uniform way to read back what was saved. Deriving from the list
// fixture supplies addIncome(), addExpense() and the fetch helpers.
class RecurringEditorTest : public RecurringListsTest {
protected:
    // An empty identity opens an editor for a new record, a filled one edits the stored record
    // with that identity. The result is typed as the base, so a test can use it for either kind
    // but cannot reach the reserve settings.
    std::unique_ptr<RecurringEditorViewModel> editor(Kind kind, const QString &identity = {})
    {
        if (kind == Kind::income)
            return std::make_unique<AddIncomeViewModel>(env(), identity);
        return std::make_unique<AddExpenseViewModel>(env(), identity);
    }
    // Keeps the concrete type, which the reserve tests need for calls such as
    // setMonthlyReserveEnabled().
    std::unique_ptr<AddExpenseViewModel> expenseEditor(const QString &identity = {})
    {
        return std::make_unique<AddExpenseViewModel>(env(), identity);
    }
    // Returns the common base, enough for identity() and for removal. A test that sets a field of
    // the concrete type has to cast according to the same kind it passed in.
    Record *addRecord(Kind kind, const Planned &p, int dayOfMonth = 10)
    {
        if (kind == Kind::income)
            return addIncome("Старое", p, dayOfMonth);
        return addExpense("Старое", p, dayOfMonth);
    }
    /// The single stored record's fields, read alike for both kinds.
    struct Stored {
        QString title;
        Decimal amount;
        int dayOfMonth = 0;
        QString recurrenceRaw;
        // The calendar day of the stored moment in the zone under test, so expectations can be
        // written as plain dates whatever the zone.
        QDate anchor;
        bool active = false;
    };
    // Reads the store anew on every call and returns copies, so a result does not follow later
    // changes. Callers use back() for the record saved last and therefore rely on fetch order.
    std::vector<Stored> stored(Kind kind) const
    {
        std::vector<Stored> out;
        if (kind == Kind::income)
            for (const Income *i : incomes())
                out.push_back({ i->title(), i->amount(), i->dayOfMonth(), i->recurrenceRaw(),
                                cal.dateOf(i->anchorDate()), i->isActive() });
        else
            for (const FixedExpense *e : expenses())
                out.push_back({ e->title(), e->amount(), e->dayOfMonth(), e->recurrenceRaw(),
                                cal.dateOf(e->anchorDate()), e->isActive() });
        return out;
    }
};

const Kind bothKinds[] = { Kind::income, Kind::expense };
const char *kindName(Kind kind) { return kind == Kind::income ? "income" : "expense"; }

// Both editors start as active monthly records where checked, but differ in day, category and
// presets: an income proposes the 15th and an expense the 1st. The reserve of a new expense is off
// and its field is empty.
TEST_P(RecurringEditorTest, NewRecordsStartWithTheirDefaults)
{
    AddIncomeViewModel income(env(), {});
    EXPECT_EQ(income.day(), 15);
    EXPECT_EQ(income.category(), "Зарплата");
    EXPECT_EQ(income.recurrence(), Recurrence::monthly);
    EXPECT_TRUE(income.isActive());
    EXPECT_EQ(income.categoryPresets(), QStringList({ "Зарплата", "Фриланс", "Подарки", "Инвестиции", "Другое" }));
    EXPECT_EQ(income.labels().mainSection, "Доход");
    AddExpenseViewModel expense(env(), {});
    EXPECT_EQ(expense.day(), 1);
    EXPECT_EQ(expense.category(), "Подписки");
    EXPECT_EQ(expense.categoryPresets(),
              QStringList({ "Жильё", "Связь", "Кредиты", "Подписки", "Страховка", "Другое" }));
    EXPECT_FALSE(expense.monthlyReserveEnabled());
    EXPECT_TRUE(expense.monthlyReserveText().isEmpty());
    EXPECT_EQ(expense.labels().mainSection, "Расход");
}

// The averages are computed from the typed text before anything is saved, and no title is needed
// for them. For example, 1 000 every six months gives 1 000 / 6 = 166,67 a month and 2 000 a year.
TEST_P(RecurringEditorTest, AverageFiguresFollowAmountAndRecurrence)
{
    struct AverageCase {
        const char *amount;
        Recurrence recurrence;
        const char *month;
        const char *year;
    };
    // The one-off case is the exception: it has no monthly share, yet its full 500 still appears
    // as the yearly figure.
    const AverageCase cases[] = {
        { "1 000", Recurrence::every6Months, "166,67\u00A0₽", "2\u00A0000\u00A0₽" },
        { "500", Recurrence::once, "0\u00A0₽", "500\u00A0₽" },
        { "1200", Recurrence::yearly, "100\u00A0₽", "1\u00A0200\u00A0₽" },
        { "500", Recurrence::monthly, "500\u00A0₽", "6\u00A0000\u00A0₽" },
    };
    for (Kind kind : bothKinds)
        for (const AverageCase &c : cases) {
            SCOPED_TRACE(std::string(kindName(kind)) + " " + c.amount);
            auto e = editor(kind);
            e->setAmountText(QString::fromUtf8(c.amount));
            e->setRecurrence(c.recurrence);
            EXPECT_TRUE(e->showsAverage());
            EXPECT_EQ(e->monthlyAverageText(), QString::fromUtf8(c.month));
            EXPECT_EQ(e->yearlyAverageText(), QString::fromUtf8(c.year));
        }
}

// Saving needs a title that is not blank and an amount that can be read. Zero is a valid amount,
// whereas an empty field or a lone comma is not.
TEST_P(RecurringEditorTest, AmountAndTitleDecideTheSave)
{
    struct InputCase {
        const char *title;
        const char *amount;
        bool canSave;
        const char *storedTitle;
        const char *storedAmount;
    };
    // Spaces may group digits, and either a comma or a point may start the fraction, so "80 000,5"
    // is stored as 80000.5. "1,234" is refused, so a comma followed by three digits is taken
    // neither as thousands nor as a fraction. Titles lose surrounding blanks, including tabs and
    // the no-break space.
    const InputCase cases[] = {
        { "Зарплата", "80 000,5", true, "Зарплата", "80000.5" },
        { "Зарплата", ",", false, "", "" },
        { "Зарплата", "", false, "", "" },
        { "Зарплата", "1,234", false, "", "" },
        { "Зарплата", "1.5", true, "Зарплата", "1.5" },
        { "  \t ", "100", false, "", "" },
        { " \u00a0Аренда \t", "0", true, "Аренда", "0" },
    };
    for (Kind kind : bothKinds)
        for (const InputCase &c : cases) {
            SCOPED_TRACE(std::string(kindName(kind)) + " '" + c.title + "' '" + c.amount + "'");
            // Clears what the previous case saved, so that the count checked below is exactly one
            // or zero.
            for (Income *i : incomes())
                store->remove(i);
            for (FixedExpense *e : expenses())
                store->remove(e);
            endTurn();
            auto e = editor(kind);
            e->setTitle(QString::fromUtf8(c.title));
            e->setAmountText(QString::fromUtf8(c.amount));
            EXPECT_EQ(e->canSave(), c.canSave);
            // The averages depend on the amount alone: they show for a blank title with 100 and
            // for an amount of 0.
            EXPECT_EQ(e->showsAverage(), e->amount().has_value());
            // save() checks the input itself and reports refusal through its result, so calling it
            // while canSave() is false stores nothing.
            EXPECT_EQ(e->save(), c.canSave);
            endTurn();
            const auto records = stored(kind);
            ASSERT_EQ(records.size(), c.canSave ? 1u : 0u);
            if (c.canSave) {
                EXPECT_EQ(records[0].title, QString::fromUtf8(c.storedTitle));
                EXPECT_EQ(records[0].amount, dec(c.storedAmount));
            }
        }
}

// An inactive record is still saved and pushed; the switch affects the stored flag alone. Each
// successful save asks for exactly one push and one close.
TEST_P(RecurringEditorTest, NewRecordsKeepTheActiveSwitchAndAskForAPush)
{
    for (Kind kind : bothKinds)
        for (bool active : { true, false }) {
            SCOPED_TRACE(std::string(kindName(kind)) + (active ? " active" : " inactive"));
            // The counter keeps growing across the four passes, so each pass compares against its
            // own starting value.
            const int before = push.requests;
            auto e = editor(kind);
            e->setTitle(QStringLiteral("Новое"));
            e->setAmountText(QStringLiteral("100"));
            e->setIsActive(active);
            QSignalSpy closed(e.get(), &RecurringEditorViewModel::closeRequested);
            ASSERT_TRUE(e->save());
            EXPECT_EQ(closed.count(), 1);
            EXPECT_EQ(push.requests, before + 1);
            // Read without endTurn(): a fetch already sees the new record as soon as save()
            // returns.
            EXPECT_EQ(stored(kind).back().active, active);
        }
}

// The day of month has two sources. A monthly rule takes it from the day menu, a dated rule from
// the chosen date, and the record must get the one that matches the rule being saved.
TEST_P(RecurringEditorTest, MonthlyStoresTheMenuDayOthersTheDatesDay)
{
    for (Kind kind : bothKinds) {
        SCOPED_TRACE(kindName(kind));
        auto e = editor(kind);
        e->setTitle(QStringLiteral("Премия"));
        e->setAmountText(QStringLiteral("1000"));
        // Chosen first and then left behind by the switch to yearly: the record must get 19 from
        // the date, not this 28.
        e->setDay(28);
        EXPECT_TRUE(e->showsDayMenu());
        e->setRecurrence(Recurrence::yearly);
        EXPECT_FALSE(e->showsDayMenu());
        EXPECT_EQ(e->dateLabel(), "Дата платежа");
        e->setAnchorIsoDate(QStringLiteral("2025-07-19"));
        ASSERT_TRUE(e->save());
        endTurn();
        const Stored s = stored(kind).back();
        EXPECT_EQ(s.dayOfMonth, 19);
        EXPECT_EQ(s.anchor, QDate(2025, 7, 19));
        EXPECT_EQ(s.recurrenceRaw, "yearly");

        auto monthly = editor(kind);
        monthly->setTitle(QStringLiteral("Оклад"));
        monthly->setAmountText(QStringLiteral("1000"));
        // Day 31 is stored as chosen, even though shorter months do not have it.
        monthly->setDay(31);
        ASSERT_TRUE(monthly->save());
        endTurn();
        const Stored m = stored(kind).back();
        EXPECT_EQ(m.dayOfMonth, 31);
        EXPECT_EQ(m.recurrenceRaw, "monthly");
        EXPECT_EQ(m.anchor, cal.dateOf(now())); // the moment the editor was opened
    }
    // A one-off has a plain date label, while a repeating payment names the payment date.
    AddExpenseViewModel once(env(), {});
    once.setRecurrence(Recurrence::once);
    EXPECT_EQ(once.dateLabel(), "Дата");
}

// Opening an editor for a stored record fills its fields from that record, and saving updates the
// same record, so the count stays at one.
TEST_P(RecurringEditorTest, EditingCopiesTheRecordAndWritesItBack)
{
    for (Kind kind : bothKinds) {
        SCOPED_TRACE(kindName(kind));
        Record *record = addRecord(kind, { "2400", Recurrence::every6Months }, 5);
        auto e = editor(kind, record->identity());
        EXPECT_TRUE(e->isEditing());
        EXPECT_EQ(e->title(), "Старое");
        EXPECT_EQ(e->amountText(), "2400");
        EXPECT_EQ(e->recurrence(), Recurrence::every6Months);
        EXPECT_EQ(e->anchorIsoDate(), "2025-03-05");
        // The trailing space is dropped on save here too, just as for a new record.
        e->setTitle(QStringLiteral("Новое "));
        e->setIsActive(false);
        ASSERT_TRUE(e->save());
        endTurn();
        ASSERT_EQ(stored(kind).size(), 1u);
        EXPECT_EQ(stored(kind)[0].title, "Новое");
        EXPECT_FALSE(stored(kind)[0].active);
        store->remove(record);
        endTurn();
    }
}

// A rule the program does not know is shown as monthly, with the record's own day 12 in the menu
// and not the anchor's 5. Merely opening and saving such a record must not lose the unknown value,
// so the raw text survives until a field is really changed.
TEST_P(RecurringEditorTest, AnUnknownRecurrenceOpensAndSavesAsMonthly)
{
    for (Kind kind : bothKinds) {
        SCOPED_TRACE(kindName(kind));
        Record *record = addRecord(kind, { "500", Recurrence::yearly }, 12);
        // The raw setter lives on the concrete types, and the cast matches because addRecord()
        // chose the type from the same kind.
        if (kind == Kind::income)
            static_cast<Income *>(record)->setRecurrenceRaw(QStringLiteral("fortnightly"));
        else
            static_cast<FixedExpense *>(record)->setRecurrenceRaw(QStringLiteral("fortnightly"));
        auto e = editor(kind, record->identity());
        EXPECT_EQ(e->recurrence(), Recurrence::monthly);
        EXPECT_TRUE(e->showsDayMenu());
        EXPECT_EQ(e->day(), 12);
        // Saved without a change, nothing is written; saved with one, the rule shown is.
        ASSERT_TRUE(e->save());
        endTurn();
        EXPECT_EQ(stored(kind)[0].recurrenceRaw, "fortnightly");
        auto changed = editor(kind, record->identity());
        changed->setAmountText("600");
        ASSERT_TRUE(changed->save());
        endTurn();
        // Changing just the amount from 500 to 600 is enough to write the displayed rule over the
        // unknown one; the day of month stays 12.
        EXPECT_EQ(stored(kind)[0].recurrenceRaw, "monthly");
        EXPECT_EQ(stored(kind)[0].dayOfMonth, 12);
        store->remove(record);
        endTurn();
    }
}

// deleteRecord() is called directly, as if the question had already been answered with yes. It
// removes the record, closes the editor once and asks for one push.
TEST_P(RecurringEditorTest, ConfirmedDeleteRemovesTheRecordAndAsksForAPush)
{
    for (Kind kind : bothKinds) {
        SCOPED_TRACE(kindName(kind));
        Record *record = addRecord(kind, { "500", Recurrence::monthly });
        auto e = editor(kind, record->identity());
        EXPECT_EQ(e->labels().deleteQuestion, kind == Kind::income ? "Удалить доход?" : "Удалить расход?");
        const int before = push.requests;
        QSignalSpy closed(e.get(), &RecurringEditorViewModel::closeRequested);
        e->deleteRecord();
        endTurn();
        EXPECT_EQ(closed.count(), 1);
        EXPECT_TRUE(stored(kind).empty());
        EXPECT_EQ(push.requests, before + 1);
    }
}

// Replaced by a pull under its identity: the save writes the amount typed onto the record there,
// its other fields as the pull left them; the delete deletes it.
TEST_P(RecurringEditorTest, ARecordReplacedByAPullTakesTheSaveAndTheDelete)
{
    for (Kind kind : bothKinds) {
        SCOPED_TRACE(kindName(kind));
        Record *record = addRecord(kind, { "500", Recurrence::monthly });
        // Copied out before the pull, so that everything afterwards finds the record by identity
        // and never through the old pointer.
        const QString identity = record->identity();
        // Both editors are opened on the old record before it is replaced. One then saves and the
        // other deletes, so neither starts with knowledge of the pulled version.
        auto saving = editor(kind, identity);
        auto deleting = editor(kind, identity);
        // A pull replaces the record under the same identity.
        std::vector<ModelContext::Replacement> pulled;
        if (kind == Kind::income)
            pulled.push_back({ Income::create({ .title = QStringLiteral("С сервера"), .amount = 10 }, now()),
                               identity });
        else
            pulled.push_back({ FixedExpense::create({ .title = QStringLiteral("С сервера"), .amount = 10 }, now()),
                               identity });
        store->replaceAll(std::move(pulled));
        endTurn();
        // Starts the count afresh, so the final 2 stands for the save and the delete alone.
        push.requests = 0;
        QSignalSpy savedClose(saving.get(), &RecurringEditorViewModel::closeRequested);
        saving->setAmountText(QStringLiteral("900"));
        EXPECT_TRUE(saving->save());
        EXPECT_EQ(savedClose.count(), 1);
        endTurn();
        ASSERT_EQ(stored(kind).size(), 1u);
        // The title was not touched in the editor, so the pulled title wins over the "Старое" the
        // editor had loaded, while the typed 900 replaces the pulled 10.
        EXPECT_EQ(stored(kind)[0].title, "С сервера");
        EXPECT_EQ(stored(kind)[0].amount, Decimal(900));
        QSignalSpy deletedClose(deleting.get(), &RecurringEditorViewModel::closeRequested);
        deleting->deleteRecord();
        EXPECT_EQ(deletedClose.count(), 1);
        endTurn();
        EXPECT_TRUE(stored(kind).empty());
        EXPECT_EQ(push.requests, 2);
        store->replaceAll({});
        endTurn();
    }
}

// Turning the reserve on divides the amount by the whole months left until the next payment,
// counting at least one. From 10 March, 15 September is 6 months away, so 12 000 / 6 = 2 000; 13
// days away counts as one month and suggests all 12 000.
TEST_P(RecurringEditorTest, ReserveSuggestionFillsAnEmptyFieldWhenTurnedOn)
{
    struct SuggestionCase {
        const char *name;
        QDate due;
        const char *text;
    };
    // Today is 10 March 2025.
    const SuggestionCase cases[] = {
        { "6 whole months", QDate(2025, 9, 15), "2000" },
        { "1 month 20 days", QDate(2025, 4, 30), "12000" },
        { "13 days", QDate(2025, 3, 23), "12000" },
        { "next year's day, already past this year", QDate(2024, 1, 10), "1200" }, // due 10 Jan 2026: 10 months
    };
    for (const SuggestionCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto e = expenseEditor();
        e->setAmountText(QStringLiteral("12 000"));
        EXPECT_FALSE(e->showsReserve()); // monthly
        e->setRecurrence(Recurrence::yearly);
        e->setAnchorIsoDate(c.due.toString(Qt::ISODate));
        EXPECT_TRUE(e->showsReserve());
        e->setMonthlyReserveEnabled(true);
        EXPECT_EQ(e->monthlyReserveText(), c.text);
        EXPECT_EQ(e->reserveNote(), "К дате платежа накопится 12\u00A0000\u00A0₽");
        // Off and on again keeps whatever is there.
        e->setMonthlyReserveText(QStringLiteral("777"));
        e->setMonthlyReserveEnabled(false);
        e->setMonthlyReserveEnabled(true);
        EXPECT_EQ(e->monthlyReserveText(), "777");
    }
    // The reserve section needs both a readable amount and a rule that allows reserving: yearly
    // without an amount hides it, and so does a one-off with an amount.
    auto e = expenseEditor();
    e->setRecurrence(Recurrence::yearly);
    e->setMonthlyReserveEnabled(true); // no amount yet: nothing to suggest
    EXPECT_TRUE(e->monthlyReserveText().isEmpty());
    EXPECT_FALSE(e->showsReserve());
    e->setRecurrence(Recurrence::once);
    e->setAmountText(QStringLiteral("100"));
    EXPECT_FALSE(e->showsReserve());
}

// The stored flag requires the switch and a rule that allows a reserve. The stored amount requires
// the switch and a readable text, so 150 survives a change to monthly although the flag is
// cleared.
TEST_P(RecurringEditorTest, ReserveFlagNeedsARuleThatAllowsItWhileTheAmountFollowsTheSwitch)
{
    struct ReserveCase {
        const char *name;
        Recurrence recurrence;
        bool switchOn;
        const char *text;
        bool flag;
        std::optional<Decimal> amount;
    };
    const ReserveCase cases[] = {
        { "yearly, empty field", Recurrence::yearly, true, "", true, std::nullopt },
        { "yearly, typed", Recurrence::yearly, true, "150,5", true, Decimal(1505) / Decimal(10) },
        { "yearly, lone comma", Recurrence::yearly, true, ",", true, std::nullopt },
        { "changed to monthly", Recurrence::monthly, true, "150", false, Decimal(150) },
        { "changed to once", Recurrence::once, true, "150", false, Decimal(150) },
        { "switch off", Recurrence::every2Years, false, "150", false, std::nullopt },
    };
    for (const ReserveCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (FixedExpense *old : expenses())
            store->remove(old);
        endTurn();
        auto e = expenseEditor();
        e->setTitle(QStringLiteral("Страховка"));
        e->setAmountText(QStringLiteral("12000"));
        e->setRecurrence(Recurrence::yearly);
        // Filled before the switch goes on, so that a typed value is not replaced by the
        // suggestion.
        e->setMonthlyReserveText(QString::fromLatin1(c.text));
        e->setMonthlyReserveEnabled(c.switchOn);
        // Set again because switching on fills an empty field with a suggestion; without this line
        // the empty case would save that suggestion instead of no amount.
        e->setMonthlyReserveText(QString::fromLatin1(c.text));
        // The final rule comes last, since the switch has to be turned on under a rule that offers
        // a reserve before the change to monthly or once.
        e->setRecurrence(c.recurrence);
        ASSERT_TRUE(e->save());
        endTurn();
        ASSERT_EQ(expenses().size(), 1u);
        EXPECT_EQ(expenses()[0]->monthlyReserveEnabled(), c.flag);
        EXPECT_EQ(expenses()[0]->monthlyReserveAmount(), c.amount);
        EXPECT_EQ(expenses()[0]->reservedAmount(), Decimal(0));
    }
}

// Changing the price must not disturb the savings: the 3 000 already reserved and the fixed 1 000
// a month stay as stored, with no new suggestion worked out from 13 000.
TEST_P(RecurringEditorTest, EditingAnExpenseKeepsWhatWasReserved)
{
    FixedExpense *insurance = addExpense("Страховка", { "12000", Recurrence::yearly }, 5, QDate(2025, 9, 5), true);
    insurance->setMonthlyReserveAmount(Decimal(1000));
    insurance->setReservedAmount(Decimal(3000));
    auto e = expenseEditor(insurance->identity());
    EXPECT_TRUE(e->monthlyReserveEnabled());
    EXPECT_EQ(e->monthlyReserveText(), "1000");
    EXPECT_TRUE(e->showsReserve());
    e->setAmountText(QStringLiteral("13000"));
    ASSERT_TRUE(e->save());
    endTurn();
    EXPECT_EQ(insurance->amount(), Decimal(13000));
    EXPECT_EQ(insurance->reservedAmount(), Decimal(3000));
    EXPECT_EQ(insurance->monthlyReserveAmount(), Decimal(1000));
    EXPECT_TRUE(insurance->monthlyReserveEnabled());
}

// The opener holds one editor at a time: opening the expense drops the income editor. It refuses a
// kind that does not fit the record as well as an identity that is no longer stored.
TEST_P(RecurringEditorTest, TheDaySheetOpensTheEditorOfAPlannedRecord)
{
    Income *salary = addIncome("Зарплата", { "80000", Recurrence::monthly });
    FixedExpense *rent = addExpense("Аренда", { "30000", Recurrence::monthly });
    PlanEditorOpener opener(env());
    EXPECT_FALSE(opener.open(QStringLiteral("expense"), salary->identity())); // the kind must match
    EXPECT_FALSE(opener.open(QStringLiteral("oneTime"), salary->identity()));
    ASSERT_TRUE(opener.open(QStringLiteral("income"), salary->identity()));
    ASSERT_NE(opener.incomeEditor(), nullptr);
    EXPECT_EQ(opener.incomeEditor()->title(), "Зарплата");
    ASSERT_TRUE(opener.open(QStringLiteral("expense"), rent->identity()));
    EXPECT_EQ(opener.incomeEditor(), nullptr);
    ASSERT_NE(opener.expenseEditor(), nullptr);
    opener.expenseEditor()->setAmountText(QStringLiteral("31000"));
    EXPECT_TRUE(opener.expenseEditor()->save());
    // A successful save closes the editor at once, without endTurn(), so the accessor has to be
    // asked again and no earlier pointer should be kept.
    EXPECT_EQ(opener.expenseEditor(), nullptr);
    EXPECT_EQ(rent->amount(), Decimal(31000));
    EXPECT_EQ(push.requests, 1);
    const QString gone = salary->identity();
    store->remove(salary);
    endTurn();
    EXPECT_FALSE(opener.open(QStringLiteral("income"), gone));
}

INSTANTIATE_TEST_SUITE_P(Zones, RecurringListsTest, ::testing::ValuesIn(testZones()), ZoneName());
// A derived fixture does not inherit the instantiation of its base suite, so the editor tests need
// their own to run in each zone.
INSTANTIATE_TEST_SUITE_P(Zones, RecurringEditorTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
