/*
 * Runs editor view models against a store whose records are swapped for new objects while the
 * editor is open, then checks what a save or a delete leaves behind. A table gives, per editor,
 * the stored record, the user's change and the other member's change, and one parameterized test
 * crosses it with four fates and both actions. The order is fixed: store the record, open the
 * editor, type, copy the store, alter the copy, put it in place, then act. Identities, not
 * pointers, carry a record across the swap. Besides the edited record, the checks cover the food
 * budget's running total, push requests and kept snapshots, all held by the per-case world.
 */
#include "backup/SnapshotReader.h"
#include "contexts/dates/ImportantDateEditorModel.h"
#include "contexts/dates/NoteEventEditorModel.h"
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
#include "model/ImportantDate.h"
#include "model/Income.h"
#include "model/InstallmentPlan.h"
#include "model/ModelSchema.h"
#include "model/NoteEvent.h"
#include "model/OneTimeTransaction.h"
#include "model/OverriddenVersions.h"
#include "model/ShoppingItem.h"
#include "model/SpendingMirrors.h"
#include "model/SpendingRecord.h"
#include "platform/store/EntitySpec.h"
#include "platform/store/ModelContext.h"
#include "support/ScreenWorld.h"
#include "support/TestSupport.h"
#include "ui/forms/RecordGone.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tarvelo::test {
namespace {

/// What a save kept of another member's version it went over, as the sync would get it.
class KeptOverridden final : public OverriddenVersions {
public:
    void keepOverridden(const QByteArray &snapshot) override { snapshots.push_back(snapshot); }
    // One entry per call, so the size tells how many times a save reported an overridden version.
    std::vector<QByteArray> snapshots;
};

/// A store file with a running food budget that the spending and the one-time expense charge.
class PushedWorld : public StoreWorld {
public:
    explicit PushedWorld(const QByteArray &zone) : StoreWorld(zone, 2026, 12, 10, 12)
    {
        store = ModelContext::open(dir.filePath(QStringLiteral("editor.store")), modelSchema());
        // The budget runs from two days ago to seven days ahead, so a spending made now falls
        // inside it. Its spent amount is not given here, and with no spending records it has to
        // equal an empty sum.
        food = store->insert(FlexibleBudget::create({ .title = QStringLiteral("Еда"),
                                                      .totalAmount = 10000,
                                                      .startDate = today(-2),
                                                      .endDate = today(7),
                                                      .category = QStringLiteral("Еда") },
                                                    now()))
                   ->identity();
    }
    // Start of the current day moved by calendar days; a negative offset lies in the past.
    [[nodiscard]] QDateTime today(int offset = 0) const { return cal.addingDays(offset, cal.startOfDay(now())); }
    [[nodiscard]] ScreenEnvironment env()
    {
        ScreenEnvironment e = screenEnvironment(*this);
        // The environment holds a pointer into this world, so the world has to outlive any editor
        // made from it. The tests declare it first, which makes it the last to be destroyed.
        e.overridden = &kept;
        return e;
    }
    /// The food budget's spent against what the spending records charge it (all of them do).
    void expectFoodInStep() const
    {
        // Sums all spending records without looking at their category, so a case that stores a
        // spending charged elsewhere would break this check. With no records the sum stays at the
        // default Decimal.
        Decimal charged;
        for (const SpendingRecord *r : store->fetch<SpendingRecord>())
            charged = charged + r->amount();
        const FlexibleBudget *budget = store->find<FlexibleBudget>(food);
        // A fatal assertion here leaves only this helper; the calling test goes on.
        ASSERT_NE(budget, nullptr);
        EXPECT_EQ(budget->spentAmount(), charged) << "the food budget's spent left its charges";
    }

    // Kept as an identity because the budget object is replaced too, and a pointer to it would not
    // survive the swap.
    QString food;
    KeptOverridden kept;
};

/// The store as the other member's push brings it: a copy of every record, some changed.
class TheirStore {
public:
    explicit TheirStore(const ModelContext &store)
    {
        // Walks the schema rather than a list of kinds, so the budget and the spending records
        // travel along with the edited record.
        for (const EntitySpec *entity : store.schema().entities)
            for (const Record *record : store.records(entity->kind)) {
                // The store can still list records marked deleted; copying them would bring them
                // back as live ones.
                if (record->isDeleted())
                    continue;
                // Field by field through the entity's own read and write, which gives a separate
                // object: changing the copy leaves the open store as it was.
                std::unique_ptr<Record> copy = entity->make();
                for (const FieldSpec &field : entity->fields)
                    field.write(*copy, field.read(*record));
                // The identity travels beside the record, and this is what lets the new object be
                // found under the old name after the swap.
                m_records.push_back({ std::move(copy), record->identity() });
            }
    }
    // The reference stays good while other entries move, since the records sit behind unique_ptr,
    // but ends when that record is removed. An unknown identity throws, so a wrong one fails the
    // test instead of changing nothing.
    [[nodiscard]] Record &operator[](const QString &identity)
    {
        for (ModelContext::Replacement &r : m_records)
            if (r.identity == identity)
                return *r.record;
        throw std::out_of_range("no such record there");
    }
    // The field is an index into the entity's field list, the same numbering the editor table
    // uses; it is not range checked.
    void set(const QString &identity, int field, const FieldValue &value)
    {
        Record &record = (*this)[identity];
        record.entitySpec().fields[std::size_t(field)].write(record, value);
    }
    // An identity that is not in the copy is ignored.
    void remove(const QString &identity)
    {
        std::erase_if(m_records, [&](const ModelContext::Replacement &r) { return r.identity == identity; });
    }
    /// The spending record a one-time transaction's mirror is, by its note.
    [[nodiscard]] QString spendingNoted(const QString &prefix) const
    {
        // The kind is tested before the cast, since the list mixes kinds and the static_cast
        // checks nothing. The first match wins, and an empty string means there is none.
        for (const ModelContext::Replacement &r : m_records)
            if (r.record->recordKind() == RecordKind::SpendingRecord
                && static_cast<const SpendingRecord &>(*r.record).note().startsWith(prefix))
                return r.identity;
        return {};
    }
    // Moves the total by a difference, so a negative amount takes a charge back. The identity has
    // to name a FlexibleBudget because the cast is unchecked.
    void addSpent(const QString &budget, const Decimal &amount)
    {
        auto &b = static_cast<FlexibleBudget &>((*this)[budget]);
        b.setSpentAmount(b.spentAmount() + amount);
    }

    /// Puts this content in place of the store's, as a pull does: every record object is new.
    void replace(ModelContext &store) &&
    {
        // Stays empty until the callback reports, which tells a replacement still running from one
        // that has finished.
        std::optional<ModelContext::BackgroundEnd> end;
        // The records are move-only through their unique_ptr, so a shared_ptr holds them to keep
        // the lambda copyable. They are moved out again into the feed, which means this object is
        // spent after one call; the && qualifier makes callers say so.
        store.replaceAllInBackground(
            [incoming = std::make_shared<std::vector<ModelContext::Replacement>>(std::move(m_records))](
                ModelContext::ReplacementFeed &feed) { feed.put(std::move(*incoming)); },
            store.watchChanges(), {}, [&end](const ModelContext::BackgroundEnd &e) { end = e; });
        // The wait keeps the event loop turning so that the callback can arrive, for at most 120
        // seconds.
        ASSERT_TRUE(QTest::qWaitFor([&end] { return end.has_value(); }, 120'000));
        // Ending is not enough: a replacement that ended without replacing would leave the old
        // objects in place and the case would test nothing.
        ASSERT_TRUE(end->replaced);
    }

private:
    std::vector<ModelContext::Replacement> m_records;
};

// What happened to the edited record on the other device between opening the editor and acting in
// it.
enum class ThereFate { unchanged, otherField, sameField, deleted };

/// An editor opened for a stored record, what the user changes in it and what the other
/// member changes there.
struct OpenEditor {
    const char *name;
    // Gives a bare pointer that the caller owns; the test puts it straight into a unique_ptr.
    std::function<QObject *(const ScreenEnvironment &, const QString &)> make;
    /// Stores the record and gives its identity.
    std::function<QString(PushedWorld &)> stored;
    // Looked up by name through the meta-object, as the property is, so a misspelt name shows up
    // when the test runs, not when it compiles.
    const char *deleteAction;
    /// The user's change: a property of the editor, and the field it lands in.
    const char *property;
    // What the editor's property takes, which can differ in form from what the field then holds:
    // the text 400 is typed and Decimal(400) is saved.
    QVariant typed;
    int field;
    FieldValue saved;
    /// The value the other member gives that field, and another field the user leaves alone.
    FieldValue theirs;
    // Has to differ from the user's field, or the check that both changes survive would contradict
    // itself.
    int otherField;
    FieldValue otherValue;
    /// What else the other member's device changes with the fate (a charge moving with it).
    std::function<void(TheirStore &, PushedWorld &, const QString &identity, ThereFate)> alongside = {};
};

// Brings stored and expected values to one form before they are compared. A Decimal becomes its
// text and an absent value an invalid QVariant; other types are wrapped as they are.
QVariant asVariant(const FieldValue &value)
{
    return std::visit(
        [](const auto &v) -> QVariant {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<V, Decimal>)
                return v.toString();
            else
                return QVariant::fromValue(v);
        },
        value);
}

QVariant storedValue(const Record &record, int field)
{
    return asVariant(record.entitySpec().fields[std::size_t(field)].read(record));
}

QString ru(const char *s) { return QString::fromUtf8(s); }

/// A charge moving with the spending's amount on the other device.
void chargeMovesThere(TheirStore &there, PushedWorld &w, const QString &identity, ThereFate fate, const QString &spending,
                 const Decimal &was, const Decimal &theirs)
{
    // Keeps the other device's budget in line with its records. For 300 changed to 350 the budget
    // gains 50; for a deletion it loses the full 300. The other two fates move no money.
    if (fate == ThereFate::sameField)
        there.addSpent(w.food, theirs - was);
    if (fate == ThereFate::deleted) {
        there.addSpent(w.food, Decimal() - was);
        // A spending edited directly is its own charge, and the test removes it later. A mirror is
        // a second record and has to go here, or its amount would still be counted with the budget
        // already lowered.
        if (spending != identity)
            there.remove(spending);
    }
}

std::vector<OpenEditor> openEditors()
{
    // The amounts are chosen so that old, typed and other value all differ within a row, which
    // lets a failed comparison show whose value landed.
    return {
        { "spending charged to a budget",
          [](const ScreenEnvironment &env, const QString &id) { return new SpendTodayViewModel(env, id, env.now()); },
          [](PushedWorld &w) {
              SpendingMirrors::recordSpendToday(ru("Сыр"), 300, ru("Еда"), ru("Еда"), ru("Еда"), true, w.now(),
                                                w.scope());
              // The world starts with a budget and no spendings, so the first record fetched is
              // the one just made.
              return w.store->fetch<SpendingRecord>().front()->identity();
          },
          "deleteRecord", "amountText", ru("400"), 1, Decimal(400), Decimal(350), 0, ru("Сыр с рынка"),
          [](TheirStore &there, PushedWorld &w, const QString &id, ThereFate fate) { chargeMovesThere(there, w, id, fate, id, 300, 350); } },
        { "shopping item",
          [](const ScreenEnvironment &env, const QString &id) { return new AddShoppingItemViewModel(env, id); },
          [](PushedWorld &w) {
              // This row gives no accompanying change: nothing is charged before the editor acts,
              // and the food budget is expected to stay in step with the spending records
              // afterwards.
              return w.store->insert(ShoppingItem::create({ .name = ru("Молоко"), .quantity = 1, .unitPrice = Decimal(90),
                                                            .budgetCategory = ru("Еда") },
                                                          w.now()))
                  ->identity();
          },
          "deleteItem", "name", ru("Кефир"), 0, ru("Кефир"), ru("Ряженка"), 1, qint64(3) },
        { "budget",
          [](const ScreenEnvironment &env, const QString &id) { return new AddBudgetViewModel(env, id); },
          [](PushedWorld &w) {
              // A second budget beside the food one, in its own category. Its 200 already spent
              // has no spending record behind it, which is fine because the in-step check reads
              // the food budget by identity.
              return w.store->insert(FlexibleBudget::create({ .title = ru("Кафе"), .totalAmount = 5000,
                                                              .spentAmount = Decimal(200), .startDate = w.today(-1),
                                                              .endDate = w.today(5), .category = ru("Кафе") },
                                                            w.now()))
                  ->identity();
          },
          "deleteBudget", "title", ru("Кафе и обеды"), 0, ru("Кафе и обеды"), ru("Рестораны"), 2,
          Decimal(450) },
        { "income",
          [](const ScreenEnvironment &env, const QString &id) { return new AddIncomeViewModel(env, id); },
          [](PushedWorld &w) {
              return w.store->insert(Income::create({ .title = ru("Зарплата"), .amount = 90000, .dayOfMonth = 10 }, w.now()))
                  ->identity();
          },
          "deleteRecord", "amountText", ru("95000"), 1, Decimal(95000), Decimal(91000), 0, ru("Оклад") },
        { "fixed expense",
          [](const ScreenEnvironment &env, const QString &id) { return new AddExpenseViewModel(env, id); },
          [](PushedWorld &w) {
              return w.store->insert(FixedExpense::create({ .title = ru("Страховка"), .amount = 24000, .dayOfMonth = 10 },
                                                          w.now()))
                  ->identity();
          },
          "deleteRecord", "title", ru("ОСАГО"), 0, ru("ОСАГО"), ru("КАСКО"), 1, Decimal(25000) },
        { "installment plan",
          [](const ScreenEnvironment &env, const QString &id) { return new AddInstallmentViewModel(env, id); },
          [](PushedWorld &w) {
              return w.store->insert(InstallmentPlan::create({ .title = ru("Ноутбук"), .monthlyPayment = 5000,
                                                               .totalAmount = 60000, .paidAmount = 10000,
                                                               .startDate = w.today(-60), .endDate = w.today(300) },
                                                             w.now()))
                  ->identity();
          },
          "deletePlan", "title", ru("Ноутбук рабочий"), 0, ru("Ноутбук рабочий"), ru("Ноутбук домашний"), 3,
          Decimal(15000) },
        { "one-time expense of today, charged through its mirror",
          [](const ScreenEnvironment &env, const QString &id) {
              return new AddOneTimeTransactionViewModel(env, id, env.now());
          },
          [](PushedWorld &w) {
              OneTimeTransaction *t = w.store->insert(OneTimeTransaction::create(
                  { .title = ru("Ужин"), .amount = 1500, .date = w.today(), .category = ru("Еда") }, w.now()));
              // Makes the spending record that carries the charge. Without it the lookup by note
              // below would find nothing and there would be no charge to follow.
              SpendingMirrors::syncOneTimeTransaction(*t, w.scope());
              return t->identity();
          },
          "deleteTransaction", "amountText", ru("1800"), 1, Decimal(1800), Decimal(1600), 0, ru("Ужин в кафе"),
          [](TheirStore &there, PushedWorld &w, const QString &id, ThereFate fate) {
              // The mirror has an identity of its own, so it is found by the prefix of its note;
              // this world holds a single one-time transaction.
              const QString mirror = there.spendingNoted(QStringLiteral("onetime-"));
              // Field 1 of a spending record is its amount. It has to follow the transaction to
              // 1600, because the budget gains 100 in the next step and the two would otherwise
              // disagree before the editor even acts.
              if (fate == ThereFate::sameField)
                  there.set(mirror, 1, Decimal(1600));
              chargeMovesThere(there, w, id, fate, mirror, 1500, 1600);
          } },
        { "note",
          [](const ScreenEnvironment &env, const QString &id) { return new NoteEventEditorModel(env, id, env.now()); },
          [](PushedWorld &w) {
              return w.store->insert(NoteEvent::create({ .title = ru("Врач"), .date = w.today(3), .note = ru("к 10"),
                                                         .emoji = ru("💊") },
                                                       w.now()))
                  ->identity();
          },
          "deleteNote", "title", ru("Стоматолог"), 0, ru("Стоматолог"), ru("Терапевт"), 2, ru("взять полис") },
        { "important date",
          [](const ScreenEnvironment &env, const QString &id) {
              return new ImportantDateEditorModel(env, id, env.now());
          },
          [](PushedWorld &w) {
              return w.store->insert(ImportantDate::create({ .title = ru("Годовщина"), .date = w.today(40),
                                                             .emoji = ru("⭐️"), .recurrenceRaw = ru("yearly"),
                                                             .intervalYears = 1, .linkedHolidayId = {} },
                                                           w.now()))
                  ->identity();
          },
          "deleteDate", "title", ru("Свадьба"), 0, ru("Свадьба"), ru("Помолвка"), 2, ru("🎂") },
    };
}

const char *thereFateName(ThereFate fate)
{
    switch (fate) {
    case ThereFate::unchanged:
        return "unchanged there";
    case ThereFate::otherField:
        return "another field changed there";
    case ThereFate::sameField:
        return "the same field changed there";
    case ThereFate::deleted:
        return "deleted there";
    }
    // Reached only by a value outside the four enumerators; the switch has no default.
    return "";
}

// The parameter is the time zone handed to the world.
class EditorAcrossReplacementTest : public ::testing::TestWithParam<QByteArray> {};

// Every editor of a stored record, open while another member's push replaces the store (every
// record object new), the record there unchanged, changed in another field, changed in the
// field the user changes, or deleted. A save writes what the user changed onto the record there
// and leaves the other member's other changes; where both changed one field the user's value
// stands and the other's is kept as a merge keeps it; a record deleted there gets nothing and the
// sheet says so, until the user keeps the sheet's version as a new record. A delete deletes the
// record there with its charge.
TEST_P(EditorAcrossReplacementTest, ASaveOrADeleteLandsOnTheRecordAsItIsThere)
{
    // Each combination gets a fresh world and store, so no case sees another's records. A fatal
    // assertion in the body ends the whole test for that zone, leaving the remaining combinations
    // unrun.
    for (const OpenEditor &c : openEditors())
        for (const ThereFate fate : { ThereFate::unchanged, ThereFate::otherField, ThereFate::sameField, ThereFate::deleted })
            for (const bool saving : { true, false }) {
                SCOPED_TRACE(std::string(c.name) + ", " + thereFateName(fate) + ", " + (saving ? "save" : "delete"));
                PushedWorld w(GetParam());
                const QString identity = c.stored(w);
                endTurn();
                // Value, serial and kind are read now, since the record object they come from is
                // about to be replaced and may have no successor.
                const QVariant otherBefore = storedValue(*w.store->record(identity), c.otherField);
                const quint64 serial = w.store->record(identity)->serial();
                const RecordKind kind = w.store->record(identity)->recordKind();
                std::unique_ptr<QObject> editor(c.make(w.env(), identity));
                // The string form of the signal is needed because the editor is known here only as
                // a QObject.
                QSignalSpy closed(editor.get(), SIGNAL(closeRequested()));
                if (saving) {
                    // setProperty gives false for a name that is not a declared property, so a
                    // wrong name in the table cannot pass as a change that was typed.
                    ASSERT_TRUE(editor->setProperty(c.property, c.typed));
                }

                // The copy is taken from the store, where the typed value has not been saved, so
                // it starts from the version the editor was opened on.
                TheirStore there(*w.store);
                if (fate == ThereFate::otherField)
                    there.set(identity, c.otherField, c.otherValue);
                if (fate == ThereFate::sameField)
                    there.set(identity, c.field, c.theirs);
                if (c.alongside)
                    c.alongside(there, w, identity, fate);
                if (fate == ThereFate::deleted)
                    there.remove(identity);
                std::move(there).replace(*w.store);
                endTurn();
                const Record *now = w.store->record(identity);
                // The record has to be missing exactly when it was deleted there; otherwise the
                // case is not the one its trace names.
                ASSERT_EQ(now == nullptr, fate == ThereFate::deleted);
                if (now) {
                    // The serial tells one record object from another under the same identity. An
                    // equal serial would mean the editor still works on the object it was opened
                    // with.
                    ASSERT_NE(now->serial(), serial) << "the record object was not replaced";
                }
                // Counts from here on, so that requests made while storing and replacing are not
                // taken for the action's own.
                w.push.requests = 0;

                if (!saving) {
                    ASSERT_TRUE(QMetaObject::invokeMethod(editor.get(), c.deleteAction));
                    // The sheet closes after a delete even when the record was already gone, since
                    // the outcome the user asked for holds either way.
                    EXPECT_EQ(closed.count(), 1);
                    endTurn();
                    EXPECT_EQ(w.store->record(identity), nullptr);
                    // A record already deleted there leaves nothing to send.
                    EXPECT_EQ(w.push.requests > 0, fate != ThereFate::deleted);
                    // The charge taken back has to be the one there. With 350 charged on the other
                    // device, returning the 300 the editor opened with would leave 50 on the
                    // budget and no record for it.
                    w.expectFoodInStep();
                    continue;
                }

                bool closes = false;
                ASSERT_TRUE(QMetaObject::invokeMethod(editor.get(), "save", Q_RETURN_ARG(bool, closes)));
                endTurn();
                if (fate == ThereFate::deleted) {
                    EXPECT_FALSE(closes) << "closed as if saved while nothing was written";
                    EXPECT_EQ(closed.count(), 0);
                    EXPECT_EQ(editor->property("goneText").toString(), recordgone::text());
                    EXPECT_EQ(w.store->record(identity), nullptr);
                    // A refused save must not ask for a push either, as nothing was written.
                    EXPECT_EQ(w.push.requests, 0);
                    EXPECT_EQ(editor->property("keepAsNewText").toString(), recordgone::keepAsNewText());
                    ASSERT_TRUE(QMetaObject::invokeMethod(editor.get(), "saveAsNew", Q_RETURN_ARG(bool, closes)));
                    endTurn();
                    EXPECT_TRUE(closes);
                    EXPECT_EQ(closed.count(), 1);
                    // The new record's identity is not known here, so it is sought by value among
                    // the live records of the same kind. For a budget that list includes the food
                    // budget as well.
                    std::vector<QVariant> values;
                    for (const Record *r : w.store->records(kind))
                        if (!r->isDeleted())
                            values.push_back(storedValue(*r, c.field));
                    EXPECT_NE(std::find(values.begin(), values.end(), asVariant(c.saved)), values.end())
                        << "the sheet's version was not kept as a new record";
                    // For the spending, the other device took its 300 back, so the budget starts
                    // from nothing and has to end at the 400 of the new record.
                    w.expectFoodInStep();
                    continue;
                }

                EXPECT_TRUE(closes);
                EXPECT_EQ(closed.count(), 1);
                now = w.store->record(identity);
                ASSERT_NE(now, nullptr);
                EXPECT_EQ(storedValue(*now, c.field), asVariant(c.saved)) << "the user's change did not land";
                // When the other member left this field alone it must still hold its value from
                // before the swap, so a save that writes back more than the user changed is caught
                // if it alters it.
                EXPECT_EQ(storedValue(*now, c.otherField), fate == ThereFate::otherField ? asVariant(c.otherValue) : otherBefore)
                    << "the other member's change was lost";
                EXPECT_GT(w.push.requests, 0);
                // The difference has to be taken from the amount there. A budget at 350 goes to
                // 400 by adding 50; adding the 100 between the opened 300 and the typed 400 would
                // give 450.
                w.expectFoodInStep();
                // Only a clash on one field leaves a version to keep; merging changes to different
                // fields loses nothing. The assertion is fatal because the next step takes the
                // first entry.
                ASSERT_EQ(w.kept.snapshots.size(), fate == ThereFate::sameField ? 1u : 0u);
                if (fate == ThereFate::sameField) {
                    const Snapshot snapshot = SnapshotReader::decodeSnapshot(w.kept.snapshots.front(), w.clock);
                    const auto &theirs = snapshot.of(kind);
                    // The snapshot has to hold the overridden record alone of its kind, not the
                    // whole store.
                    ASSERT_EQ(theirs.size(), 1u);
                    EXPECT_EQ(theirs.front().identity, identity);
                    EXPECT_EQ(storedValue(*theirs.front().record, c.field), asVariant(c.theirs))
                        << "the other member's value was not kept";
                }
            }
}

// The sheet of a month's own amount books onto the expense as it is there; once the expense is
// deleted there, an amount typed is not dropped unsaid and nothing is booked.
TEST_P(EditorAcrossReplacementTest, AMonthAmountBooksOntoTheExpenseThereOrSaysItIsGone)
{
    for (const bool deleted : { false, true }) {
        SCOPED_TRACE(deleted ? "deleted there" : "renamed there");
        PushedWorld w(GetParam());
        // The stored reserve is 2000 and the sheet will be given 1500, so the booked amount can
        // only match the check if it came from what was typed.
        const QString identity = w.store
                                     ->insert(FixedExpense::create({ .title = ru("Страховка"),
                                                                     .amount = 24000,
                                                                     .dayOfMonth = 10,
                                                                     .recurrence = Recurrence::yearly,
                                                                     .anchorDate = w.today(300),
                                                                     .monthlyReserveEnabled = true,
                                                                     .monthlyReserveAmount = Decimal(2000) },
                                                                   w.now()))
                                     ->identity();
        endTurn();
        CustomMonthAmountViewModel sheet(w.env(), CustomMonthAmountViewModel::Kind::reserve, identity);
        QSignalSpy closed(&sheet, &CustomMonthAmountViewModel::closeRequested);
        sheet.setAmountText(ru("1500"));
        TheirStore there(*w.store);
        if (deleted)
            there.remove(identity);
        else
            there.set(identity, 0, ru("ОСАГО"));
        std::move(there).replace(*w.store);
        endTurn();
        // Checked before submitting: the swap itself must leave the sheet open, even when its
        // expense is gone.
        EXPECT_EQ(closed.count(), 0) << "the sheet went with what was typed";
        // The result tells whether the amount was booked, so it is false just when the expense was
        // deleted there.
        EXPECT_EQ(sheet.submit(), !deleted);
        endTurn();
        EXPECT_EQ(closed.count(), deleted ? 0 : 1);
        // The notice has to stay empty for a mere rename, or the user would be told of a loss that
        // did not happen.
        EXPECT_EQ(sheet.goneText(), deleted ? recordgone::text() : QString());
        const auto *expense = w.store->find<FixedExpense>(identity);
        if (deleted) {
            EXPECT_EQ(expense, nullptr);
            // A booking makes a spending record, so an empty list shows that none was left behind
            // without its expense.
            EXPECT_TRUE(w.store->fetch<SpendingRecord>().empty());
            continue;
        }
        ASSERT_NE(expense, nullptr);
        // The title set on the other device must survive the booking, which shows that the sheet
        // wrote onto the new object and did not bring back the old title.
        EXPECT_EQ(expense->title(), ru("ОСАГО"));
        EXPECT_EQ(expense->reservedAmount(), Decimal(1500));
        // One submit, one booking: a second record would mean the amount was booked twice.
        EXPECT_EQ(w.store->fetch<SpendingRecord>().size(), 1u);
    }
}

// Runs both tests once per test zone, since the worlds derive their dates from the start of the
// day in that zone.
INSTANTIATE_TEST_SUITE_P(Zones, EditorAcrossReplacementTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
