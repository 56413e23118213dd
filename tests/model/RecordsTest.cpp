/*
 * Pins down the rules of the record classes: the order of the schema and its fields, what create()
 * fills in or corrects, how setters report changes to a store, and how derived amounts, shares and
 * dates are worked out. Most tests build records with create() and a fixed creation time and read
 * them back without a store; those about change tracking and duplicates insert into an in-memory
 * one. Rules that depend on calendar days sit in a parameterised fixture and run once per test
 * time zone.
 */
#include "support/TestSupport.h"

#include "model/ContextEntry.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/ImportantDate.h"
#include "model/Income.h"
#include "model/InstallmentPlan.h"
#include "model/NoteEvent.h"
#include "model/SavingsGoal.h"
#include "model/ShoppingItem.h"
#include "model/SpendingRecord.h"

#include <functional>

namespace tarvelo {
namespace {

// The result is dereferenced unchecked, so the text must be a valid decimal. Going through text
// keeps a value such as 0.1 exact, which a double could not.
Decimal dec(const char *text)
{
    return *Decimal::parse(std::string_view(text));
}

// A fixed instant in UTC, so expected values depend neither on the day of the run nor on the
// machine's zone.
const QDateTime kNow = QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC);

TEST(RecordsTest, SchemaListsElevenClassesInOrder)
{
    const Schema &schema = modelSchema();
    EXPECT_EQ(schema.version, QStringLiteral("1.0.0"));
    QStringList names;
    for (std::size_t i = 0; i < schema.entities.size(); ++i) {
        names << schema.entities[i]->className;
        // An entity's kind doubles as its position in the list. Inserting or moving a class
        // without changing the enum to match breaks this.
        EXPECT_EQ(static_cast<std::size_t>(schema.entities[i]->kind), i);
    }
    EXPECT_EQ(names, (QStringList { "Income", "FixedExpense", "FlexibleBudget", "OneTimeTransaction", "SavingsGoal",
                                    "ShoppingItem", "InstallmentPlan", "SpendingRecord", "ImportantDate",
                                    "ContextEntry", "NoteEvent" }));
    const EntitySpec &fixed = FixedExpense::spec();
    QStringList fields;
    for (const FieldSpec &f : fixed.fields)
        fields << f.name;
    // Order counts as much as the names: a field's index is its place here, from 0 for title to 10
    // for reservedAmount, and setters report changes by that index.
    EXPECT_EQ(fields, (QStringList { "title", "amount", "dayOfMonth", "category", "recurrenceRaw", "anchorDate",
                                     "isActive", "createdAt", "monthlyReserveEnabled", "monthlyReserveAmount",
                                     "reservedAmount" }));
}

// Every setter reports the index its field has in the class's field table.
TEST(RecordsTest, SettersReportTheirFieldIndex)
{
    auto store = test::memoryStore();
    auto *expense = store->insert(
        FixedExpense::create({ .title = QStringLiteral("Аренда"), .amount = Decimal(30000), .dayOfMonth = 5 }, kNow));
    // Saving clears the marks left by the insert, so the loop starts with no unsaved fields.
    store->save();
    const EntitySpec &spec = FixedExpense::spec();
    // The name is resolved to an index through the spec, so a setter that reports a neighbouring
    // field's index is caught. createdAt is set to the value it already holds and must still be
    // reported: setters do not compare old with new.
    const struct {
        const char *field;
        std::function<void()> set;
    } setters[] = {
        { "title", [&] { expense->setTitle(QStringLiteral("x")); } },
        { "reservedAmount", [&] { expense->setReservedAmount(Decimal(1)); } },
        { "monthlyReserveAmount", [&] { expense->setMonthlyReserveAmount(Decimal(2)); } },
        { "createdAt", [&] { expense->setCreatedAt(kNow); } },
    };
    for (const auto &setter : setters) {
        EXPECT_TRUE(store->unsavedFields(*expense).empty()) << setter.field;
        setter.set();
        EXPECT_EQ(store->unsavedFields(*expense), std::vector<int> { spec.fieldIndex(QString::fromLatin1(setter.field)) })
            << setter.field;
        // Without this save the next round would still see this setter's field as unsaved and fail
        // its first check.
        store->save();
    }
    // A setter stores the value unchanged: no clamp after creation.
    expense->setDayOfMonth(45);
    EXPECT_EQ(expense->dayOfMonth(), 45);
}

// A record outside a store takes assignments without reporting them anywhere.
TEST(RecordsTest, SettersWorkBeforeInsertion)
{
    auto expense = FixedExpense::create({ .title = QStringLiteral("Аренда"), .amount = Decimal(30000), .dayOfMonth = 5 }, kNow);
    expense->setTitle(QStringLiteral("x"));
    expense->setMonthlyReserveAmount(Decimal(2));
    EXPECT_EQ(expense->title(), QStringLiteral("x"));
    EXPECT_EQ(expense->monthlyReserveAmount(), std::optional<Decimal>(Decimal(2)));
    // Assignments alone give a record no identity: it stays empty, and the serial stays 0, while
    // the record is outside a store.
    EXPECT_TRUE(expense->identity().isEmpty());
    EXPECT_EQ(expense->serial(), 0u);
}

// A regular income and a fixed expense take the fields they share from their creator alike.
TEST(RecordsTest, IncomesAndExpensesTakeTheirSharedFieldsAlike)
{
    const QDateTime anchor = kNow.addDays(-40);
    // Days outside 1 to 31 are moved to the nearer end, and a missing anchor becomes the creation
    // time. The last row passes an anchor 40 days back and isActive false, to show that given
    // values are not overwritten by the defaults.
    const struct {
        const char *name;
        int dayOfMonth;
        std::optional<QDateTime> anchorDate;
        bool isActive;
        int storedDay;
        QDateTime storedAnchor;
    } cases[] = {
        { "day 0 becomes the 1st", 0, std::nullopt, true, 1, kNow },
        { "day 45 becomes the 31st", 45, std::nullopt, true, 31, kNow },
        { "a given anchor stays", 15, anchor, false, 15, anchor },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto income = Income::create({ .title = QStringLiteral("Зарплата"), .amount = Decimal(90000),
                                             .dayOfMonth = c.dayOfMonth, .recurrence = Recurrence::yearly,
                                             .anchorDate = c.anchorDate, .isActive = c.isActive },
                                           kNow);
        const auto expense = FixedExpense::create({ .title = QStringLiteral("Аренда"), .amount = Decimal(30000),
                                                    .dayOfMonth = c.dayOfMonth, .recurrence = Recurrence::yearly,
                                                    .anchorDate = c.anchorDate, .isActive = c.isActive,
                                                    .reservedAmount = Decimal(500) },
                                                  kNow);
        EXPECT_EQ(income->title(), QStringLiteral("Зарплата"));
        EXPECT_EQ(expense->title(), QStringLiteral("Аренда"));
        EXPECT_EQ(income->amount(), Decimal(90000));
        EXPECT_EQ(expense->amount(), Decimal(30000));
        EXPECT_EQ(expense->reservedAmount(), Decimal(500));
        // A generic lambda, because the two records are separate types that merely have accessors
        // of the same names. Running the same checks on both keeps their creation rules from
        // drifting apart.
        const auto expectShared = [&](const auto &record) {
            EXPECT_EQ(record.dayOfMonth(), c.storedDay);
            EXPECT_EQ(record.recurrenceRaw(), QStringLiteral("yearly"));
            EXPECT_EQ(record.anchorDate(), c.storedAnchor);
            EXPECT_EQ(record.isActive(), c.isActive);
            EXPECT_EQ(record.createdAt(), kNow);
        };
        expectShared(*income);
        expectShared(*expense);
    }
}

// Covers what create() supplies when the caller leaves a value out, and which given values it
// corrects. Such defaults end up in stored records, so changing one makes new records differ from
// old ones.
TEST(RecordsTest, CreationRules)
{
    EXPECT_EQ(Income::create({ .title = QStringLiteral("a"), .amount = Decimal(1), .dayOfMonth = 0 }, kNow)->dayOfMonth(), 1);
    EXPECT_EQ(Income::create({ .title = QStringLiteral("a"), .amount = Decimal(1), .dayOfMonth = 45 }, kNow)->dayOfMonth(), 31);

    auto income = Income::create({ .title = QStringLiteral("a"), .amount = Decimal(1), .dayOfMonth = 10 }, kNow);
    EXPECT_EQ(income->category(), QStringLiteral("Зарплата"));
    EXPECT_EQ(income->recurrenceRaw(), QStringLiteral("monthly"));
    EXPECT_EQ(income->anchorDate(), kNow);
    EXPECT_EQ(income->createdAt(), kNow);
    EXPECT_TRUE(income->isActive());

    auto expense = FixedExpense::create(
        { .title = QStringLiteral("b"), .amount = Decimal(1), .dayOfMonth = 3, .recurrence = Recurrence::every6Months }, kNow);
    EXPECT_EQ(expense->category(), QStringLiteral("Другое"));
    EXPECT_EQ(expense->recurrenceRaw(), QStringLiteral("every6Months"));
    EXPECT_FALSE(expense->monthlyReserveEnabled());
    EXPECT_FALSE(expense->monthlyReserveAmount().has_value());
    EXPECT_EQ(expense->reservedAmount(), Decimal(0));

    // A quantity below 1 is stored as 1, and the total is worked out from the corrected quantity:
    // 0 at 120 gives 1 × 120 = 120. A total the caller gives wins, so 300 stays although 3 × 120
    // is 360. With neither price the total stays absent rather than becoming 0. The last row needs
    // exact decimals, as 3 × 0.1 in doubles is not quite 0.3.
    struct ShopCase {
        int quantity;
        std::optional<Decimal> unit, total;
        int storedQuantity;
        std::optional<Decimal> storedTotal;
    };
    const ShopCase shop[] = {
        { 0, Decimal(120), std::nullopt, 1, Decimal(120) },
        { 3, Decimal(120), std::nullopt, 3, Decimal(360) },
        { 3, Decimal(120), Decimal(300), 3, Decimal(300) },
        { -2, std::nullopt, std::nullopt, 1, std::nullopt },
        { 3, dec("0.1"), std::nullopt, 3, dec("0.3") },
    };
    for (const ShopCase &c : shop) {
        auto item = ShoppingItem::create({ .name = QStringLiteral("x"), .quantity = c.quantity, .unitPrice = c.unit,
                                           .totalPrice = c.total, .budgetCategory = QStringLiteral("Еда") },
                                         kNow);
        EXPECT_EQ(item->quantity(), c.storedQuantity);
        EXPECT_EQ(item->totalPrice(), c.storedTotal);
        EXPECT_FALSE(item->isPurchased());
    }

    auto withoutBudget = SpendingRecord::create({ .title = QStringLiteral("x"), .amount = Decimal(1), .date = kNow }, kNow);
    EXPECT_FALSE(withoutBudget->budgetCategory().has_value());
    // No category and an empty category are different states: a null QString that was passed in is
    // kept as a present value and not turned into an absent one.
    auto emptyBudget = SpendingRecord::create(
        { .title = QStringLiteral("x"), .amount = Decimal(1), .date = kNow, .budgetCategory = QString() }, kNow);
    EXPECT_EQ(emptyBudget->budgetCategory(), std::optional<QString>(QString()));

    auto milestone = ImportantDate::create({ .title = QStringLiteral("x"), .date = kNow, .emoji = QStringLiteral("🎉") }, kNow);
    EXPECT_EQ(milestone->reminderOffsetsRaw(), QStringLiteral("1440,0"));
    EXPECT_EQ(milestone->recurrenceRaw(), QStringLiteral("yearly"));
    EXPECT_EQ(milestone->intervalYears(), 1);
    EXPECT_FALSE(milestone->isEnded());
    EXPECT_FALSE(milestone->endedAt().has_value());
    // Unlike endedAt, which is an absent optional, a missing holiday link is an empty string.
    EXPECT_EQ(milestone->linkedHolidayId(), QString());
}

TEST(RecordsTest, RecurrenceReadsExactRawValuesOnly)
{
    struct Case {
        const char *raw;
        Recurrence expected;
    };
    // Matching is case-sensitive: "every2years" with a small y is not "every2Years" and falls back
    // to monthly, as do "Once" and the empty string.
    const Case cases[] = {
        { "once", Recurrence::once },       { "every6Months", Recurrence::every6Months },
        { "yearly", Recurrence::yearly },   { "every2Years", Recurrence::every2Years },
        { "every2years", Recurrence::monthly }, { "", Recurrence::monthly }, { "Once", Recurrence::monthly },
    };
    for (const Case &c : cases)
        EXPECT_EQ(readRecurrence(QString::fromLatin1(c.raw)), c.expected) << c.raw;
    // recurrenceFromRaw() tells the caller that a value is unknown, where readRecurrence() hides
    // it behind monthly. Use the first when the difference matters.
    EXPECT_FALSE(recurrenceFromRaw(QStringLiteral("weekly")).has_value());
    // Each recurrence must survive the trip to its raw text and back, so a new one needs an entry
    // in both directions.
    for (Recurrence r : allRecurrences)
        EXPECT_EQ(recurrenceFromRaw(rawValue(r)), r);
}

// Remaining amounts stop at 0 and shares stay between 0 and 1, whatever the stored amounts are.
// The stored amounts themselves are not corrected.
TEST(RecordsTest, RemainingAmountsAndProgressShares)
{
    auto expense = FixedExpense::create({ .title = QStringLiteral("x"), .amount = Decimal(1000), .dayOfMonth = 1,
                                          .reservedAmount = Decimal(1200) },
                                        kNow);
    // 1200 reserved for 1000 would leave −200 and a share of 1.2; they read as 0 and 1.
    EXPECT_EQ(expense->remainingToReserve(), Decimal(0));
    EXPECT_DOUBLE_EQ(expense->reserveProgress(), 1.0);
    // With nothing to reach the share is 0, which also avoids dividing by zero. The goal below
    // follows the same rule although 500 is already saved.
    expense->setAmount(Decimal(0));
    EXPECT_DOUBLE_EQ(expense->reserveProgress(), 0.0);
    expense->setAmount(Decimal(1000));
    // A third of 1000 has no finite decimal form, so multiplying back by 3 falls just short of
    // 1000. The gap must not be rounded away.
    expense->setReservedAmount(Decimal(1000) / Decimal(3) * Decimal(3));
    EXPECT_GT(expense->remainingToReserve(), Decimal(0)) << "a tiny remainder is faithful";

    auto goal = SavingsGoal::create({ .title = QStringLiteral("x"), .targetAmount = Decimal(0), .savedAmount = Decimal(500) }, kNow);
    EXPECT_DOUBLE_EQ(goal->progress(), 0.0);
    goal->setTargetAmount(Decimal(1000));
    goal->setSavedAmount(Decimal(250));
    EXPECT_DOUBLE_EQ(goal->progress(), 0.25);
    // A negative saved amount would give −0.005, which is raised to 0.
    goal->setSavedAmount(Decimal(-5));
    EXPECT_DOUBLE_EQ(goal->progress(), 0.0);

    auto plan = InstallmentPlan::create({ .title = QStringLiteral("x"), .monthlyPayment = Decimal(100), .totalAmount = Decimal(1200),
                                          .paidAmount = Decimal(1300), .startDate = kNow, .endDate = kNow },
                                        kNow);
    EXPECT_EQ(plan->remainingAmount(), Decimal(0));
    EXPECT_DOUBLE_EQ(plan->progress(), 1.0);

    auto budget = FlexibleBudget::create({ .title = QStringLiteral("Еда"), .totalAmount = Decimal(100), .spentAmount = Decimal(130),
                                           .startDate = kNow, .endDate = kNow, .category = QStringLiteral("Еда") },
                                         kNow);
    EXPECT_EQ(budget->remaining(), Decimal(0));
}

// The parameter is a time zone id. Dates are built with the same calendar that the methods under
// test receive, so each expectation has to hold in every zone of the list.
class RecordsCalendarTest : public ::testing::TestWithParam<QByteArray> {
protected:
    Calendar cal = test::calendarIn(GetParam());
};

TEST_P(RecordsCalendarTest, MonthsLeftOfAnInstallmentPlan)
{
    const QDateTime now = cal.date(2026, 3, 10, 15, 0);
    struct Case {
        QDateTime end;
        int expected;
    };
    // The rows fit one rule: whole months from today to the end date, cut towards zero, plus one,
    // and not below 0. 9 March 2027 is 11 whole months away, which gives 12; 11 February is less
    // than a month back, so 0 + 1 = 1; 10 February is −1 + 1 = 0. Hours play no part: an end at
    // 8:00 today still counts at 15:00.
    const Case cases[] = {
        { cal.date(2026, 3, 10, 8, 0), 1 },  // today
        { cal.date(2026, 3, 3), 1 },         // a week ago
        { cal.date(2026, 1, 10), 0 },        // two months ago
        { cal.date(2026, 2, 11), 1 },        // less than a whole month ago
        { cal.date(2026, 2, 10), 0 },        // a whole month ago
        { cal.date(2026, 4, 10), 2 },        // a whole month ahead
        { cal.date(2027, 3, 9), 12 },
    };
    for (const Case &c : cases) {
        auto plan = InstallmentPlan::create({ .title = QStringLiteral("x"), .startDate = now, .endDate = c.end }, now);
        EXPECT_EQ(plan->monthsLeft(now, cal), c.expected) << c.end.toString(Qt::ISODate).toStdString();
    }
}

TEST_P(RecordsCalendarTest, BudgetIsCurrentOnWholeDays)
{
    // The times of day are chosen to mislead. The budget starts at 18:00 and ends at 6:00, yet
    // 00:01 on the first day and 23:59 on the last are both inside, and midnight after the last
    // day is the first moment outside.
    auto budget = FlexibleBudget::create({ .title = QStringLiteral("x"), .startDate = cal.date(2026, 3, 1, 18, 0),
                                           .endDate = cal.date(2026, 3, 10, 6, 0), .category = QStringLiteral("x") },
                                         cal.date(2026, 3, 1));
    EXPECT_TRUE(budget->isCurrent(cal.date(2026, 3, 1, 0, 1), cal));
    EXPECT_TRUE(budget->isCurrent(cal.date(2026, 3, 10, 23, 59), cal));
    EXPECT_FALSE(budget->isCurrent(cal.date(2026, 3, 11, 0, 0), cal));
    EXPECT_FALSE(budget->isCurrent(cal.date(2026, 2, 28, 23, 59), cal));
    // 25 February lies between the new end and the start of 1 March, so a check that quietly
    // swapped the two ends would accept it.
    budget->setEndDate(cal.date(2026, 2, 20));
    EXPECT_FALSE(budget->isCurrent(cal.date(2026, 2, 25), cal)) << "an inverted range is never current";
}

TEST_P(RecordsCalendarTest, NoteEventNextOccurrence)
{
    auto note = NoteEvent::create({ .title = QStringLiteral("x"), .date = cal.date(2019, 3, 10, 14, 30, 45),
                                    .emoji = QStringLiteral("📝"), .isYearly = true },
                                  cal.date(2019, 1, 1));
    struct Case {
        QDateTime reference;
        QDateTime expected;
    };
    // The day decides, not the time: at 20:00 on 10 March the answer is still 14:30 that day,
    // although it has passed, and only from 11 March does it move to the next year. The 45 seconds
    // of the original date are not carried over.
    const Case cases[] = {
        { cal.date(2025, 2, 1), cal.date(2025, 3, 10, 14, 30) },
        { cal.date(2025, 3, 10, 20, 0), cal.date(2025, 3, 10, 14, 30) },
        { cal.date(2025, 3, 11), cal.date(2026, 3, 10, 14, 30) },
    };
    for (const Case &c : cases)
        EXPECT_EQ(note->nextOccurrence(c.reference, cal), c.expected) << c.reference.toString(Qt::ISODate).toStdString();

    // A one-off note returns its own date unchanged, seconds included, even when that lies years
    // before the reference.
    note->setIsYearly(false);
    EXPECT_EQ(note->nextOccurrence(cal.date(2030, 1, 1), cal), note->date());

    auto leap = NoteEvent::create({ .title = QStringLiteral("x"), .date = cal.date(2024, 2, 29, 10, 0), .isYearly = true }, cal.date(2024, 1, 1));
    // 2025 has no 29 February, so the occurrence moves forward to 1 March rather than back to the
    // 28th. Only the day is compared here.
    EXPECT_EQ(cal.dateOf(leap->nextOccurrence(cal.date(2025, 1, 5), cal)), QDate(2025, 3, 1));
}

// Runs each TEST_P above once for every zone, with the zone in the test's name, so a failure shows
// where it happened.
INSTANTIATE_TEST_SUITE_P(Zones, RecordsCalendarTest, ::testing::ValuesIn(test::testZones()), test::ZoneName());

TEST(RecordsTest, ContextEntriesAreNotMerged)
{
    // The two entries share context, date and kind and differ only in value. Both must remain:
    // inserting does not replace an earlier entry for the same moment.
    auto ctx = test::memoryStore();
    for (int i = 0; i < 2; ++i)
        ctx->insert(ContextEntry::create({ .contextRaw = QStringLiteral("mood"), .date = kNow, .kind = QStringLiteral("mood"),
                                           .value = QString::number(i), .note = QString() },
                                         kNow));
    EXPECT_EQ(ctx->fetch<ContextEntry>().size(), 2u);
}

} // namespace
} // namespace tarvelo
