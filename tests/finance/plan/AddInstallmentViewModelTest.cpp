/*
 * Runs the installment editor against a store, a fixed clock and a counter of push requests, once
 * for each test zone. A test seeds plans and payments, opens the editor with an empty identity for
 * a new plan or a plan's own identity to edit it, sets the fields, then checks the store, the
 * close signal and the push count. Typed fields reach the plan at save(), while undoPayment() and
 * deletePlan() write at once. Several tests change the plan while the editor is open, to pin down
 * which side wins. endTurn() separates such changes from the checks that follow.
 */
#include "finance/plan/installments/AddInstallmentViewModel.h"
#include "finance/plan/installments/InstallmentPaymentsModel.h"
#include "finance/plan/installments/InstallmentsViewModel.h"
#include "finance/plan/month-bookings/MonthToggleModel.h"

#include "finance/plan/MonthPlanFixture.h"

#include <QAbstractItemModelTester>

namespace tarvelo::test {
namespace {

using AddInstallmentViewModelTest = MonthPlanFixture;

// With the day at 15 March 2026 the end defaults to the same day a year on, and the earliest end
// that can be picked is the start day. Title and amounts start empty, which is why nothing can be
// saved yet.
TEST_P(AddInstallmentViewModelTest, ANewPlanStartsNowAndEndsInAYear)
{
    AddInstallmentViewModel editor(env(), {});
    EXPECT_FALSE(editor.isEditing());
    EXPECT_EQ(editor.navigationTitle(), "Новая рассрочка");
    EXPECT_EQ(editor.startDate(), at(2026, 3, 15));
    EXPECT_EQ(editor.endDate(), at(2027, 3, 15));
    EXPECT_EQ(editor.startDateIso(), "2026-03-15");
    EXPECT_EQ(editor.endDateIso(), "2027-03-15");
    EXPECT_EQ(editor.minimumEndDateIso(), "2026-03-15");
    EXPECT_TRUE(editor.title().isEmpty());
    EXPECT_TRUE(editor.monthlyText().isEmpty());
    EXPECT_TRUE(editor.totalText().isEmpty());
    EXPECT_TRUE(editor.paidText().isEmpty());
    // The labels are static and need no editor. Their prompts hold sample amounts, but the fields
    // above stay empty, so a prompt is never taken for typed input.
    const AddInstallmentLabels labels = AddInstallmentViewModel::labels();
    EXPECT_EQ(labels.monthlyPrompt, "5 000");
    EXPECT_EQ(labels.totalPrompt, "60 000");
    EXPECT_EQ(labels.paidPrompt, "0");
    EXPECT_EQ(labels.namePrompt, "Кредитка Тинькофф");
    EXPECT_FALSE(editor.showsPreview());
    EXPECT_FALSE(editor.showsHistory());
    EXPECT_FALSE(editor.canSave());
}

/// What the editor shows and saves for typed fields.
struct FormCase {
    const char *name;
    const char *title;
    const char *monthly;
    const char *total;
    const char *paid;
    // The preview depends on the two amounts and not on the title: a blank title still shows it
    // while blocking the save.
    bool preview;
    // Total less paid, never below 0, and empty while the preview is hidden.
    const char *remaining;
    bool canSave;
    // This and the next three are left null in the cases that cannot save, so they may be read
    // only after canSave has been checked.
    const char *savedTitle;
    const char *savedMonthly;
    const char *savedTotal;
    const char *savedPaid;
};
// GoogleTest finds this by argument lookup, so SCOPED_TRACE prints the case's name instead of the
// struct's bytes.
void PrintTo(const FormCase &c, std::ostream *os) { *os << c.name; }

TEST_P(AddInstallmentViewModelTest, FormsPreviewAndSave)
{
    // Monthly and total must both be readable, but 0 is a valid monthly payment. An empty or
    // unreadable paid amount counts as 0. In "a decimal comma", "12 006" less "1000,5" gives 11
    // 005,50, and the title loses its outer spaces and tab.
    const FormCase cases[] = {
        { "spaces only", " \t ", "5000", "60000", "", true, "60\u00A0000\u00A0₽", false },
        { "monthly without a total", "Кредитка", "5000", "", "", false, "", false },
        { "paid empty counts as 0", "Кредитка", "5000", "60000", "", true, "60\u00A0000\u00A0₽", true, "Кредитка", "5000",
          "60000", "0" },
        { "paid above the total", "Кредитка", "5000", "60000", "70000", true, "0\u00A0₽", true, "Кредитка", "5000",
          "60000", "70000" },
        { "a monthly payment of 0", "План", "0", "1000", "", true, "1\u00A0000\u00A0₽", true, "План", "0", "1000", "0" },
        { "a decimal comma", "  Ноутбук\t", "1000,5", "12 006", "1000,5", true, "11\u00A0005,50\u00A0₽", true, "Ноутбук",
          "1000.5", "12006", "1000.5" },
        { "a lone comma", "План", ",", "1000", "", false, "", false },
        { "an unreadable paid amount counts as 0", "План", "100", "1000", ",", true, "1\u00A0000\u00A0₽", true, "План", "100",
          "1000", "0" },
    };
    for (const FormCase &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        // Clears the plan saved by the previous case; otherwise the size check of 1 below would
        // fail from the second saving case on.
        for (InstallmentPlan *old : store->fetch<InstallmentPlan>())
            store->remove(old);
        endTurn();
        // Taken after the cleanup's turn, so the checks below count the requests of this case
        // alone.
        const int pushes = push.requests;
        AddInstallmentViewModel editor(env(), {});
        QSignalSpy closed(&editor, &AddInstallmentViewModel::closeRequested);
        editor.setTitle(QString::fromUtf8(c.title));
        editor.setMonthlyText(QString::fromUtf8(c.monthly));
        editor.setTotalText(QString::fromUtf8(c.total));
        editor.setPaidText(QString::fromUtf8(c.paid));
        EXPECT_EQ(editor.showsPreview(), c.preview);
        EXPECT_EQ(editor.remainingText(), QString::fromUtf8(c.remaining));
        EXPECT_EQ(editor.canSave(), c.canSave);
        // Called even when canSave() is false: save() has to refuse by itself, not rely on a
        // disabled button.
        EXPECT_EQ(editor.save(), c.canSave);
        endTurn();
        const auto plans = store->fetch<InstallmentPlan>();
        if (!c.canSave) {
            EXPECT_TRUE(plans.empty());
            EXPECT_EQ(closed.count(), 0);
            EXPECT_EQ(push.requests, pushes);
            // Leaves before the saved values are read, as they are null here.
            continue;
        }
        ASSERT_EQ(plans.size(), 1u);
        const InstallmentPlan &saved = *plans[0];
        EXPECT_EQ(saved.title(), QString::fromUtf8(c.savedTitle));
        EXPECT_EQ(saved.monthlyPayment(), dec(c.savedMonthly));
        EXPECT_EQ(saved.totalAmount(), dec(c.savedTotal));
        EXPECT_EQ(saved.paidAmount(), dec(c.savedPaid));
        EXPECT_TRUE(saved.isActive());
        EXPECT_EQ(saved.createdAt(), now());
        // The dates were not touched in this form, so the defaults of a new plan are what gets
        // stored.
        EXPECT_EQ(saved.startDate(), at(2026, 3, 15));
        EXPECT_EQ(saved.endDate(), at(2027, 3, 15));
        EXPECT_EQ(closed.count(), 1);
        EXPECT_EQ(push.requests, pushes + 1);
    }
}

TEST_P(AddInstallmentViewModelTest, PickedDaysKeepTheTimeAndTheEndStaysFromTheStartOn)
{
    AddInstallmentViewModel editor(env(), {});
    editor.setStartDateIso("2026-04-01");
    // The setter is given a bare day, yet the result must equal the full date and time from at(),
    // just as the default start did.
    EXPECT_EQ(editor.startDate(), at(2026, 4, 1));
    EXPECT_EQ(editor.minimumEndDateIso(), "2026-04-01");
    editor.setEndDateIso("2026-03-20"); // before the start: the start day
    EXPECT_EQ(editor.endDate(), at(2026, 4, 1));
    // Moving the start past the end leaves the end alone; saving compares nothing.
    editor.setStartDateIso("2026-06-01");
    EXPECT_EQ(editor.endDate(), at(2026, 4, 1));
    editor.setTitle(QStringLiteral("План"));
    editor.setMonthlyText(QStringLiteral("100"));
    editor.setTotalText(QStringLiteral("1000"));
    // The end (1 April) now lies before the start (1 June), and the save still succeeds. The limit
    // on the end is applied when the end is set, not when the start moves or at the save.
    ASSERT_TRUE(editor.save());
    const auto plans = store->fetch<InstallmentPlan>();
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0]->startDate(), at(2026, 6, 1));
    EXPECT_EQ(plans[0]->endDate(), at(2026, 4, 1));
}

TEST_P(AddInstallmentViewModelTest, EditingShowsThePaymentsNewestFirst)
{
    InstallmentPlan *p = plan(QStringLiteral("Кредитка"), 5000, 60000, 10000, at(2027, 2, 15));
    InstallmentPlan *other = plan(QStringLiteral("Другой"), 100, 1000, 100, at(2027, 2, 15));
    // Payments go in with another plan's between them. The history must show two rows, February
    // before January, so it has to filter by plan and reverse the order of insertion.
    payment(*p, 5000, at(2026, 1, 15));
    payment(*other, 100, at(2026, 2, 20));
    payment(*p, 4000, at(2026, 2, 15));
    AddInstallmentViewModel editor(env(), p->identity());
    QAbstractItemModelTester tester(editor.payments(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(editor.isEditing());
    EXPECT_EQ(editor.navigationTitle(), "Изменить");
    EXPECT_EQ(editor.title(), "Кредитка");
    // Fields open with plain digits that can be edited; the history rows below carry grouping and
    // the currency sign.
    EXPECT_EQ(editor.monthlyText(), "5000");
    EXPECT_EQ(editor.totalText(), "60000");
    EXPECT_EQ(editor.paidText(), "10000");
    EXPECT_TRUE(editor.showsHistory());
    ASSERT_EQ(editor.payments()->count(), 2);
    EXPECT_EQ(editor.payments()->row(0).dateText, "15 февраля 2026 г.");
    EXPECT_EQ(editor.payments()->row(0).amountText, "4\u00A0000\u00A0₽");
    EXPECT_EQ(editor.payments()->row(1).dateText, "15 января 2026 г.");
    EXPECT_EQ(editor.payments()->row(1).amountText, "5\u00A0000\u00A0₽");

    // The store still holds payments at this point, but an editor for a new plan has no plan to
    // list them for.
    AddInstallmentViewModel fresh(env(), {});
    EXPECT_FALSE(fresh.showsHistory());
}

/// Undoing a payment in the history, then saving.
struct UndoCase {
    const char *name;
    const char *typedPaid; ///< nullptr: the field is left as opened
    // The text in the paid field right after the undo, before anything is saved.
    const char *fieldAfter;
    int savedPaid;
};
void PrintTo(const UndoCase &c, std::ostream *os) { *os << c.name; }

TEST_P(AddInstallmentViewModelTest, UndoThenSaveKeepsThePaidAmountInStepWithThePayments)
{
    const UndoCase cases[] = {
        { "the untouched field follows the plan", nullptr, "5000", 5000 },
        { "a typed paid amount stays", "7000", "7000", 7000 },
    };
    for (const UndoCase &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        // Removing a plan leaves its payments in the store. In the second case the January payment
        // of the first plan is still there, under the same plan title, and the history must still
        // count 1.
        for (InstallmentPlan *old : store->fetch<InstallmentPlan>())
            store->remove(old);
        endTurn();
        InstallmentPlan *p = plan(QStringLiteral("Кредитка"), 5000, 60000, 10000, at(2027, 2, 15));
        payment(*p, 5000, at(2026, 1, 15));
        SpendingRecord *february = payment(*p, 5000, at(2026, 2, 15));
        // Copied now because the undo deletes the record, and the lookup afterwards needs its
        // identity.
        const QString februaryId = february->identity();
        endTurn();
        const int pushes = push.requests;
        AddInstallmentViewModel editor(env(), p->identity());
        if (c.typedPaid)
            editor.setPaidText(QString::fromUtf8(c.typedPaid));
        editor.undoPayment(februaryId);
        // The undo writes at once: 10 000 less the 5000 of February leaves 5000 on the plan before
        // any save.
        EXPECT_EQ(p->paidAmount(), Decimal(5000));
        EXPECT_EQ(store->record(februaryId), nullptr);
        EXPECT_EQ(push.requests, pushes + 1);
        EXPECT_EQ(editor.paidText(), QString::fromUtf8(c.fieldAfter));
        ASSERT_EQ(editor.payments()->count(), 1);
        EXPECT_EQ(editor.payments()->row(0).dateText, "15 января 2026 г.");
        // The undo was written: only a typed amount is left to save.
        EXPECT_EQ(editor.hasChanges(), c.typedPaid != nullptr);
        ASSERT_TRUE(editor.save());
        EXPECT_EQ(p->paidAmount(), Decimal(c.savedPaid));
        // The undo asks for one push. Saving an untouched form adds none, so the total is 1; a
        // typed 7000 is a change to write, so the total is 2.
        EXPECT_EQ(push.requests, pushes + (c.typedPaid ? 2 : 1));
    }
}

// A payment undone here, then one made on another device (the plan's paid there 10 000): a save
// of another field keeps the paid amount there, as the field only followed the undo.
TEST_P(AddInstallmentViewModelTest, AnUndoneFieldIsNotTheUsersChangeAtASave)
{
    InstallmentPlan *p = plan(QStringLiteral("Кредитка"), 5000, 60000, 10000, at(2027, 2, 15));
    payment(*p, 5000, at(2026, 1, 15));
    SpendingRecord *february = payment(*p, 5000, at(2026, 2, 15));
    endTurn();
    AddInstallmentViewModel editor(env(), p->identity());
    editor.undoPayment(february->identity());
    ASSERT_EQ(p->paidAmount(), Decimal(5000));
    p->setPaidAmount(10000);
    endTurn();
    // Gives the save something to write. If it also wrote the paid field, which shows 5000 since
    // the undo, the 10 000 set above would be lost.
    editor.setTitle(QStringLiteral("Кредитная карта"));
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(p->title(), QStringLiteral("Кредитная карта"));
    EXPECT_EQ(p->paidAmount(), Decimal(10000));
}

TEST_P(AddInstallmentViewModelTest, OnlyThisPlansPaymentsCanBeUndone)
{
    InstallmentPlan *p = plan(QStringLiteral("Кредитка"), 5000, 60000, 5000, at(2027, 2, 15));
    InstallmentPlan *other = plan(QStringLiteral("Другой"), 100, 1000, 100, at(2027, 2, 15));
    // A real payment with a valid identity, but of the other plan. The undo must leave both paid
    // amounts, the record and the push count as they were.
    SpendingRecord *foreign = payment(*other, 100, at(2026, 2, 20));
    AddInstallmentViewModel editor(env(), p->identity());
    editor.undoPayment(foreign->identity());
    EXPECT_EQ(p->paidAmount(), Decimal(5000));
    EXPECT_EQ(other->paidAmount(), Decimal(100));
    EXPECT_NE(store->record(foreign->identity()), nullptr);
    EXPECT_EQ(push.requests, 0);
}

TEST_P(AddInstallmentViewModelTest, PaidEditedToZeroKeepsTheMonthPaid)
{
    InstallmentPlan *p = plan(QStringLiteral("Кредитка"), 5000, 60000, 0, at(2027, 2, 15));
    InstallmentsViewModel list(env());
    // Books the month through the list. The last check shows that the booked mark does not hang on
    // the paid amount: setting that to 0 by hand must not clear it.
    list.toggle(p->identity());
    endTurn();
    list.editPlan(p->identity());
    ASSERT_NE(list.editor(), nullptr);
    list.editor()->setPaidText(QStringLiteral("0"));
    ASSERT_TRUE(list.editor()->save());
    endTurn();
    EXPECT_EQ(p->paidAmount(), Decimal(0));
    // The list drops its editor once the save has closed it, so list.editor() must be asked for
    // again after the turn.
    EXPECT_EQ(list.editor(), nullptr);
    EXPECT_TRUE(list.plans()->row(0).booked);
}

TEST_P(AddInstallmentViewModelTest, DeletingFromTheEditorKeepsThePaymentsAndPushes)
{
    InstallmentPlan *p = plan(QStringLiteral("Кредитка"), 5000, 60000, 5000, at(2027, 2, 15));
    payment(*p, 5000, at(2026, 2, 15));
    AddInstallmentViewModel editor(env(), p->identity());
    QSignalSpy closed(&editor, &AddInstallmentViewModel::closeRequested);
    editor.deletePlan();
    endTurn();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(store->fetch<InstallmentPlan>().empty());
    // The payment is money already spent, so it outlives its plan in the spending records.
    EXPECT_EQ(recordsIn(QStringLiteral("Рассрочка")).size(), 1u);
    EXPECT_EQ(push.requests, 1);
}

TEST_P(AddInstallmentViewModelTest, AVanishedPlanIsNotWrittenAndTheSheetSaysSo)
{
    InstallmentPlan *p = plan(QStringLiteral("Кредитка"), 5000, 60000, 5000, at(2027, 2, 15));
    SpendingRecord *february = payment(*p, 5000, at(2026, 2, 15));
    const QString februaryId = february->identity();
    AddInstallmentViewModel editor(env(), p->identity());
    QSignalSpy closed(&editor, &AddInstallmentViewModel::closeRequested);
    // Removed directly in the store, not through the editor, so no push is requested and the open
    // editor is left without its plan.
    store->remove(p);
    endTurn();
    editor.setTitle(QStringLiteral("Новое"));
    editor.undoPayment(februaryId);
    EXPECT_NE(store->record(februaryId), nullptr);
    // The save must neither recreate the plan nor close the sheet, which stays open to show
    // goneText(). The undo before it was ignored too, so the payment is still there.
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(editor.goneText(), recordgone::text());
    // With the plan already gone there is nothing to delete, so this closes the sheet without a
    // push.
    editor.deletePlan();
    EXPECT_EQ(closed.count(), 1);
    endTurn();
    EXPECT_TRUE(store->fetch<InstallmentPlan>().empty());
    EXPECT_EQ(push.requests, 0);
}

// Dates are stored as instants but picked and shown as days, so every test above is repeated in
// each zone.
INSTANTIATE_TEST_SUITE_P(Zones, AddInstallmentViewModelTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
