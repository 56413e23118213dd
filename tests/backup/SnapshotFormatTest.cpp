/*
 * Pins down how snapshot JSON is read and written: defaults for missing keys, lenient amounts,
 * flags, whole numbers and dates, and the wording of refusals. Small helpers build a JSON text
 * around the value under test, read it with a fixed clock and return either the snapshot or the
 * error text. Round trips through the writer check that dates survive unchanged. The last test
 * damages a sound snapshot at random and checks that each refusal still takes one of the known
 * forms.
 */
#include "backup/BackupError.h"
#include "backup/SnapshotFormat.h"
#include "backup/SnapshotReadFailure.h"
#include "backup/SnapshotReader.h"
#include "backup/SnapshotWriter.h"
#include "platform/Clock.h"
#include "support/TestSupport.h"

#include "BackupTestData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace tarvelo::test {
namespace {


// Fixed, so that values defaulting to the time of reading can be compared exactly.
const FixedClock readClock(utc(2025, 3, 1, 12));

// A refusal comes back as the variant's other alternative, which lets the tests look at its kind
// and path before it is turned into a text.
std::variant<Snapshot, SnapshotReadFailure> read(const QByteArray &json)
{
    return SnapshotReader::readSnapshot(json, readClock);
}

/// The backup error text of a failing read, or "ok".
QString errorOf(const QByteArray &json)
{
    auto result = read(json);
    if (auto *f = std::get_if<SnapshotReadFailure>(&result))
        return SnapshotFormat::makeDecodeError(*f).description();
    return QStringLiteral("ok");
}

// Takes off the prefix common to the cloud errors, leaving the part that differs between cases.
// The "ok" of a successful read has no prefix and passes through unchanged.
QString detailOf(const QByteArray &json)
{
    return errorOf(json).remove(QStringLiteral("Неверный формат данных из облака: "));
}

// ADD_FAILURE marks the test as failed but does not stop it, so an empty snapshot is returned to
// go on with; a following first() then throws instead of reading a record that is not there.
Snapshot snapshotOf(const QByteArray &json)
{
    auto result = read(json);
    if (auto *f = std::get_if<SnapshotReadFailure>(&result))
        ADD_FAILURE() << "read failed: " << SnapshotFormat::makeDecodeError(*f).description().toStdString();
    return std::get_if<Snapshot>(&result) ? std::get<Snapshot>(std::move(result)) : Snapshot {};
}

/// The first record of class T in a snapshot; throws (failing the test) when there is none.
template <class T> const T &first(const Snapshot &s)
{
    // The result refers to a record of the snapshot, so keep the snapshot while using it. A
    // temporary one may be passed only when the field is read within the same expression, as the
    // tests below do.
    const auto records = s.fetch<T>();
    if (records.empty())
        throw std::runtime_error("no record of the class");
    return *records.front();
}

/// A snapshot of one income anchored at `anchor`, dated `anchor` too.
Snapshot incomeAt(const QDateTime &anchor)
{
    return snapshotWith(Income::create({ .title = QStringLiteral("t"), .anchorDate = anchor }, anchor), anchor);
}

// Title and anchor date are the keys an income cannot do without, so a failure comes from
// `members` alone. The comma is added only when there are members: "amount":5 gives
// {"title":"t","anchorDate":0,"amount":5}.
QByteArray incomeWith(const QByteArray &members)
{
    return R"({"incomes":[{"title":"t","anchorDate":0)" + (members.isEmpty() ? "" : "," + members) + "}]}";
}

// The comma before `members` is fixed here, unlike in incomeWith, so an empty argument would make
// malformed JSON.
QByteArray shoppingWith(const QByteArray &members)
{
    return R"({"shopping":[{"name":"n",)" + members + "}]}";
}

TEST(SnapshotFormat, EmptyObjectReadsAsEmptySnapshotDatedAtReading)
{
    const Snapshot s = snapshotOf("{}");
    EXPECT_EQ(s.exportedAt, readClock.now());
    // These seven kinds come out as present but empty when their arrays are missing.
    for (RecordKind kind : { RecordKind::Income, RecordKind::FixedExpense, RecordKind::InstallmentPlan,
                             RecordKind::FlexibleBudget, RecordKind::OneTimeTransaction, RecordKind::SavingsGoal,
                             RecordKind::ShoppingItem }) {
        ASSERT_TRUE(s.records[std::size_t(kind)]) << int(kind);
        EXPECT_TRUE(s.records[std::size_t(kind)]->empty());
    }
    // These four stay unset instead, so a snapshot that does not carry the kind can be told from
    // one that carries an empty list of it.
    for (RecordKind kind : { RecordKind::SpendingRecord, RecordKind::ContextEntry, RecordKind::ImportantDate,
                             RecordKind::NoteEvent })
        EXPECT_FALSE(s.records[std::size_t(kind)]) << int(kind);

    // A null array counts as a missing one: spending stays unset and incomes come out empty. The
    // empty contextEntries array, however, is carried, so that kind is set.
    const Snapshot withNulls = snapshotOf(
        R"({"exportedAt":null,"incomes":null,"spending":null,"contextEntries":[],"noteEvents":null})");
    EXPECT_EQ(withNulls.exportedAt, readClock.now());
    EXPECT_FALSE(withNulls.records[std::size_t(RecordKind::SpendingRecord)]);
    ASSERT_TRUE(withNulls.records[std::size_t(RecordKind::ContextEntry)]);
    EXPECT_TRUE(withNulls.of(RecordKind::ContextEntry).empty());
    EXPECT_TRUE(withNulls.of(RecordKind::Income).empty());
}

TEST(SnapshotFormat, NullOnDefaultedKeysReadsAsMissing)
{
    const Snapshot missing = snapshotOf(
        R"({"incomes":[{"title":"t","anchorDate":0}],"expenses":[{"title":"e","anchorDate":0}],)"
        R"("shopping":[{"name":"s"}],"goals":[{"title":"g"}],"importantDates":[{"title":"d","date":5}],)"
        R"("noteEvents":[{"title":"n","date":6}]})");
    const Snapshot nulls = snapshotOf(
        R"({"incomes":[{"title":"t","anchorDate":0,"amount":null,"dayOfMonth":null,"category":null,)"
        R"("recurrenceRaw":null,"isActive":null,"createdAt":null,"id":null}],)"
        R"("expenses":[{"title":"e","anchorDate":0,"monthlyReserveEnabled":null,"monthlyReserveAmount":null,)"
        R"("reservedAmount":null}],"shopping":[{"name":"s","quantity":null,"unitPrice":null,"totalPrice":null,)"
        R"("isPurchased":null,"budgetCategory":null,"purchasedAt":null}],)"
        R"("goals":[{"title":"g","targetDate":null,"plannedMonthly":null}],)"
        R"("importantDates":[{"title":"d","date":5,"emoji":null,"createdAt":null,"reminderOffsetsRaw":null,)"
        R"("recurrenceRaw":null,"intervalYears":null,"isEnded":null,"endedAt":null,"linkedHolidayId":null}],)"
        R"("noteEvents":[{"title":"n","date":6,"emoji":null,"note":null,"isReminder":null,"createdAt":null,)"
        R"("isYearly":null,"holidayId":null,"linkedToMilestones":null}]})");
    // Comparing the encoded bytes covers the written fields of all these records at once. Both
    // snapshots are read with the same fixed clock, so times taken from the reading are equal too.
    EXPECT_EQ(SnapshotWriter::encodeSnapshot(missing), SnapshotWriter::encodeSnapshot(nulls));

    const Income &income = first<Income>(missing);
    EXPECT_EQ(income.amount(), Decimal());
    EXPECT_EQ(income.dayOfMonth(), 1);
    EXPECT_EQ(income.category(), QString());
    EXPECT_EQ(income.recurrenceRaw(), QStringLiteral("monthly"));
    EXPECT_TRUE(income.isActive());
    // An income without a creation time gets the time of reading, whereas the important date and
    // the note below take their own date.
    EXPECT_EQ(income.createdAt(), readClock.now());
    // A missing id leaves the identity empty; the reader does not make one up.
    EXPECT_EQ(missing.of(RecordKind::Income).front().identity, QString());
    const FixedExpense &expense = first<FixedExpense>(missing);
    EXPECT_FALSE(expense.monthlyReserveEnabled() || expense.monthlyReserveAmount());
    EXPECT_EQ(expense.reservedAmount(), Decimal());
    const ShoppingItem &item = first<ShoppingItem>(missing);
    EXPECT_EQ(item.quantity(), 1);
    EXPECT_FALSE(item.unitPrice() || item.totalPrice() || item.isPurchased() || item.purchasedAt());
    const ImportantDate &date = first<ImportantDate>(missing);
    EXPECT_EQ(date.emoji(), QString::fromUtf8("\u2B50\uFE0F"));
    EXPECT_EQ(date.createdAt(), date.date());
    EXPECT_EQ(date.reminderOffsetsRaw(), QStringLiteral("1440,0"));
    EXPECT_EQ(date.recurrenceRaw(), QStringLiteral("yearly"));
    EXPECT_EQ(date.intervalYears(), 1);
    EXPECT_FALSE(date.isEnded() || date.endedAt());
    const NoteEvent &note = first<NoteEvent>(missing);
    EXPECT_EQ(note.emoji(), QString::fromUtf8("\U0001F4DD"));
    EXPECT_EQ(note.createdAt(), note.date());
    EXPECT_FALSE(note.isYearly() || note.linkedToMilestones() || note.isReminder());
}

// A budget's or a spending's creation time orders which budget took the spending: one not
// carried stays unknown, neither the time of reading nor the record's date.
TEST(SnapshotFormat, CreatedAtDefaultsToTheRecordsDateOrStaysUnknown)
{
    const Snapshot s = snapshotOf(R"({"spending":[{"title":"t","date":1714521600000}],)"
                                     R"("budgets":[{"title":"b","startDate":0,"endDate":0,"createdAt":null}],)"
                                     R"("contextEntries":[{"contextRaw":"mood","date":1000,"kind":"k"}]})");
    EXPECT_FALSE(first<SpendingRecord>(s).createdAt().isValid());
    EXPECT_FALSE(first<FlexibleBudget>(s).createdAt().isValid());
    // A context entry is not part of that ordering and falls back to its own date, here 1000 ms
    // after the epoch.
    EXPECT_EQ(first<ContextEntry>(s).createdAt(), QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC));
}

// One input and the error text expected for it without the cloud prefix; a detail of "ok" marks an
// input that must read. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores and must be unique.
struct FailureCase {
    const char *name;
    QByteArray json;
    QString detail;
};

// Found by the test framework through the argument's namespace; without it a failing case would be
// printed as raw bytes of the struct.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class SnapshotFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SnapshotFailures, NameTheKindAndThePath)
{
    EXPECT_EQ(detailOf(GetParam().json), GetParam().detail);
}

// Several cases hold two faults to fix which is reported. Arrays follow the reader's order:
// budgets stands first in the text, yet incomes.0 is named. Fields do too: an expense with both
// createdAt and reservedAmount set to true fails with the amount's message, so the creation time
// is read later. Wrong types, nulls and missing keys name a path, while the rules for amounts,
// flags, whole numbers and dates give only their own message.
INSTANTIATE_TEST_SUITE_P(
    Reading, SnapshotFailures,
    ::testing::Values(
        FailureCase { "MissingTitle", R"({"incomes":[{"anchorDate":0}]})", QStringLiteral("нет поля title (incomes.0)") },
        FailureCase { "FirstMissingInTableOrder", R"({"incomes":[{"amount":"1"}]})",
                      QStringLiteral("нет поля title (incomes.0)") },
        FailureCase { "MissingInLaterElement", R"({"goals":[{"title":"a"},{"savedAmount":"1"}]})",
                      QStringLiteral("нет поля title (goals.1)") },
        FailureCase { "MissingDate", R"({"spending":[{"title":"a"}]})", QStringLiteral("нет поля date (spending.0)") },
        FailureCase { "CategoryNumber", incomeWith(R"("category":5)"), QStringLiteral("неверный тип в incomes.0.category") },
        FailureCase { "RecurrenceArray", incomeWith(R"("recurrenceRaw":[])"),
                      QStringLiteral("неверный тип в incomes.0.recurrenceRaw") },
        FailureCase { "RequiredNull", R"({"incomes":[{"title":null,"anchorDate":0}]})",
                      QStringLiteral("пустое значение в incomes.0.title") },
        // The date rule's own "Date is null" gives way to the empty value and its path.
        FailureCase { "DateNull", R"({"incomes":[{"title":"t","anchorDate":null}]})",
                      QStringLiteral("пустое значение в incomes.0.anchorDate") },
        FailureCase { "ElementNotObject", R"({"incomes":[1]})", QStringLiteral("неверный тип в incomes.0") },
        FailureCase { "ElementNull", R"({"noteEvents":[null]})", QStringLiteral("пустое значение в noteEvents.0") },
        FailureCase { "ArrayNotArray", R"({"budgets":{}})", QStringLiteral("неверный тип в budgets") },
        FailureCase { "TopLevelArray", "[]", QStringLiteral("неверный тип") },
        FailureCase { "TopLevelNull", "null", QStringLiteral("пустое значение") },
        FailureCase { "TopLevelString", R"("x")", QStringLiteral("неверный тип") },
        FailureCase { "AmountBool", incomeWith(R"("amount":true)"), QStringLiteral("Expected string or number") },
        FailureCase { "AmountObject", incomeWith(R"("amount":{})"), QStringLiteral("Expected string or number") },
        FailureCase { "AmountTooLongInPlainNotation", incomeWith(R"("amount":1e-400)"),
                      QStringLiteral("Expected string or number") },
        FailureCase { "ArraysInKeyOrderNotTextOrder", R"({"budgets":[{}],"incomes":[{}]})",
                      QStringLiteral("нет поля title (incomes.0)") },
        FailureCase { "ExportedAtBeforeArrays", R"({"incomes":[1],"exportedAt":true})",
                      QStringLiteral("Unsupported date format") },
        FailureCase { "CreationTimeIsReadLast", R"({"expenses":[{"title":"e","anchorDate":0,"createdAt":true,)"
                                                R"("reservedAmount":true}]})",
                      QStringLiteral("Expected string or number") },
        FailureCase { "RepeatedArrayTakesTheLast", R"({"goals":[1],"goals":[{"title":"g"}],"shopping":[{}]})",
                      QStringLiteral("нет поля name (shopping.0)") },
        FailureCase { "FailureInNestedUnknownIgnored", incomeWith(R"("extra":[{"title":null}])"), QStringLiteral("ok") },
        FailureCase { "FlagFraction", shoppingWith(R"("isPurchased":0.5)"), QStringLiteral("Expected bool") },
        FailureCase { "FlagBeyond64Bits", shoppingWith(R"("isPurchased":1e30)"), QStringLiteral("Expected bool") },
        FailureCase { "FlagArray", shoppingWith(R"("isPurchased":[])"), QStringLiteral("Expected bool") },
        FailureCase { "IntLeadingBlank", shoppingWith(R"("quantity":" 12")"), QStringLiteral("Expected int") },
        FailureCase { "IntEmpty", shoppingWith(R"("quantity":"")"), QStringLiteral("Expected int") },
        FailureCase { "IntBool", shoppingWith(R"("quantity":true)"), QStringLiteral("Expected int") },
        FailureCase { "IntTextBeyond64Bits", shoppingWith(R"("quantity":"9223372036854775808")"),
                      QStringLiteral("Expected int") },
        FailureCase { "IntBeyond64Bits", shoppingWith(R"("quantity":1e19)"), QStringLiteral("Expected int") },
        FailureCase { "IntDoubleSign", shoppingWith(R"("quantity":"+-1")"), QStringLiteral("Expected int") },
        FailureCase { "DayOfMonthObject", incomeWith(R"("dayOfMonth":{})"), QStringLiteral("Expected int") },
        FailureCase { "TextIdentityIsNotRequired", incomeWith(R"("id":5)"), QStringLiteral("ok") }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SnapshotFormat, MalformedTextIsCorruptDataWithoutPath)
{
    // Among these are a nesting of 70, lone surrogates written as escapes and as bytes, an
    // overlong UTF-8 form, sequences cut short and a bare control character. The texts with a zero
    // byte are given with their length, since the constructor would otherwise stop at that byte
    // and test a shorter text.
    for (const QByteArray &json : { QByteArray(""), QByteArray("{"), QByteArray(R"({"incomes":[}])"),
                                    QByteArray("{} x"), QByteArray("{\"a\":\"\xff\"}"), QByteArray("{\"a\":01}"),
                                    QByteArray(70, '[') + QByteArray(70, ']'),
                                    // Beyond a double's range: the parser refuses such numbers.
                                    QByteArray(R"({"incomes":[{"title":"t","anchorDate":0,"amount":1e500}]})"),
                                    // A syntax fault wins over a reading failure before it.
                                    QByteArray(R"({"incomes":[1]} x)"),
                                    QByteArray(R"({"a":"\udc00"})"), QByteArray(R"({"a":"\ud800"})"),
                                    QByteArray("{\"a\":\"\xed\xa0\x80\"}"), QByteArray("{\"a\":\"\xc0\xaf\"}"),
                                    QByteArray("{}\0 ", 4), QByteArray("{\"a\":\"\xf0"), QByteArray("{\"a\":\"\xe0\0\"}", 8), QByteArray("{\"a\":\"\x01\"}") }) {
        auto result = read(json);
        // ASSERT, because std::get on the next line would throw if the text had been read.
        ASSERT_TRUE(std::holds_alternative<SnapshotReadFailure>(result)) << json.toStdString();
        EXPECT_EQ(std::get<SnapshotReadFailure>(result).kind, SnapshotReadFailure::Kind::CorruptData);
        // The parser's own description, without a path.
        EXPECT_TRUE(errorOf(json).startsWith(QStringLiteral("Неверный формат данных из облака: Invalid JSON at byte ")))
            << errorOf(json).toStdString();
    }
}

TEST(SnapshotFormat, NestingUpToTheCapReads)
{
    // The snapshot, an array, a record, then 61 levels inside an unknown key: 64 in all.
    const QByteArray deep = R"({"incomes":[{"title":"t","anchorDate":0,"x":)" + QByteArray(61, '[') + QByteArray(61, ']')
        + "}]}";
    EXPECT_EQ(errorOf(deep), QStringLiteral("ok"));
    // One level more: 3 + 62 = 65, just past the cap. The brackets are balanced, so depth is the
    // only reason to refuse the text.
    const QByteArray deeper = R"({"incomes":[{"title":"t","anchorDate":0,"x":)" + QByteArray(62, '[')
        + QByteArray(62, ']') + "}]}";
    EXPECT_TRUE(errorOf(deeper).endsWith(QStringLiteral(": nesting too deep"))) << errorOf(deeper).toStdString();
}

TEST(SnapshotFormat, OversizedInputIsRefusedBeforeParsing)
{
    // One byte over the limit and nothing but blanks. Parsing this would report invalid JSON, so
    // the "too large" message shows that the size is checked first.
    const QByteArray huge(SnapshotFormat::maxSnapshotBytes + 1, ' ');
    EXPECT_TRUE(errorOf(huge).contains(QStringLiteral("too large"))) << errorOf(huge).toStdString();
}

TEST(SnapshotFormat, BackupErrorHasItsDomainCodeAndPrefix)
{
    // decodeSnapshot throws its refusal, where readSnapshot returns it as a value.
    try {
        (void)SnapshotReader::decodeSnapshot("[1]", readClock);
        FAIL() << "no error";
    } catch (const BackupError &e) {
        EXPECT_EQ(e.domain(), QStringLiteral("TarveloBackup"));
        EXPECT_EQ(e.code(), 1);
        EXPECT_EQ(e.description(), QStringLiteral("Неверный формат данных из облака: неверный тип"));
    }
    // An ordinary exception can be wrapped as well; its own text then becomes the detail after the
    // prefix.
    const std::runtime_error other("disk on fire");
    EXPECT_EQ(SnapshotFormat::makeDecodeError(other).description(), QStringLiteral("Неверный формат данных из облака: disk on fire"));
}

TEST(SnapshotFormat, AmountsKeepEveryDigitOfTheirText)
{
    // Numbers are taken from their text and not through a double, which could not hold the 38
    // digits of the longest case. Strings are read by another rule: blanks around them are dropped
    // and a comma serves as the decimal point, but unreadable text gives 0 and no error. So the
    // number 1e3 is 1000 while the string "1e3" is 0.
    const std::pair<QByteArray, const char *> cases[] = {
        { "1500.5", "1500.5" },
        { "\"1500.5\"", "1500.5" },
        { "5", "5" },
        { "0.1", "0.1" },
        { "-20.75", "-20.75" },
        { "1.0", "1" },
        { "1e3", "1000" },
        { "2.5E-3", "0.0025" },
        { "-0", "0" },
        { "12345678901234567890.123456789012345678", "12345678901234567890.123456789012345678" },
        { "\" 12,50 \"", "12.5" },
        { "\"abc\"", "0" },
        { "\"1e3\"", "0" },
    };
    for (const auto &[value, amount] : cases)
        EXPECT_EQ(first<Income>(snapshotOf(incomeWith("\"amount\":" + value))).amount(), dec(amount))
            << value.toStdString();
}

TEST(SnapshotFormat, FlagsAndWholeNumbersReadLeniently)
{
    // Of the strings, only "true" and "1" in exactly that form count as set; the others here read
    // as false without an error. Whole numbers are set unless zero, and 2.0 counts as whole, while
    // 0.5 is refused in the failure table above.
    const std::pair<QByteArray, bool> flags[] = {
        { "true", true }, { "false", false }, { "\"true\"", true }, { "\"1\"", true }, { "\"yes\"", false },
        { "\"TRUE\"", false }, { "\"false\"", false }, { "0", false }, { "5", true }, { "-1", true }, { "2.0", true },
    };
    for (const auto &[value, expected] : flags)
        EXPECT_EQ(first<ShoppingItem>(snapshotOf(shoppingWith("\"isPurchased\":" + value))).isPurchased(), expected)
            << value.toStdString();

    // Whole numbers are read in 64 bits, then kept within the stored int's range.
    constexpr qint64 intMax = std::numeric_limits<int>::max();
    constexpr qint64 intMin = std::numeric_limits<int>::min();
    // Fractions are cut toward zero, so 2.7 gives 2 and -3.9 gives -3. 1e18 fits in 64 bits and is
    // then held at the int maximum, whereas 1e19 does not fit and is refused, as IntBeyond64Bits
    // shows. A value too small for a double still reads as 0.
    const std::pair<QByteArray, qint64> ints[] = {
        { "12", 12 },
        { "\"12\"", 12 },
        { "\"+12\"", 12 },
        { "\"-7\"", -7 },
        { "2.7", 2 },
        { "-3.9", -3 },
        { "1e18", intMax },
        { "9223372036854775807", intMax },
        { "\"-9223372036854775808\"", intMin },
        { "0.5e-400", 0 },
    };
    for (const auto &[value, expected] : ints)
        EXPECT_EQ(first<ImportantDate>(snapshotOf(R"({"importantDates":[{"title":"d","date":0,"intervalYears":)" + value
                                                  + "}]}"))
                      .intervalYears(),
                  expected)
            << value.toStdString();
}

TEST(SnapshotFormat, DatesInEveryNotationReadAsTheSameInstant)
{
    // Milliseconds since the epoch, bare or as a string, and date texts with T or a blank, with or
    // without fraction, and with the offset's colon or without. The offset is taken off: 19:30 at
    // -04:30 on 30 April is 00:00 UTC on 1 May. A fraction of a millisecond is dropped.
    const QByteArray notations[] = {
        "1714521600000",
        "\"1714521600000\"",
        "\"2024-05-01T00:00:00Z\"",
        "\"2024-05-01T00:00:00.000Z\"",
        "\"2024-05-01 03:00:00+0300\"",
        "\"2024-05-01T03:00:00+03:00\"",
        "\"2024-05-01 00:00:00Z\"",
        "\"2024-04-30T19:30:00-0430\"",
        "1714521600000.9",
        "1.7145216e12",
    };
    for (const QByteArray &n : notations)
        EXPECT_EQ(first<Income>(snapshotOf(R"({"incomes":[{"title":"t","anchorDate":)" + n + "}]}")).anchorDate(),
                  utc(2024, 5, 1))
            << n.toStdString();
    // Digits after the third are cut, not rounded: .1239 s is 123 ms, not 124.
    EXPECT_EQ(first<Income>(snapshotOf(R"({"incomes":[{"title":"t","anchorDate":"2024-05-01T00:00:00.1239Z"}]})"))
                  .anchorDate(),
              utc(2024, 5, 1, 0, 0, 0, 123));
}

// A date that reads in none of the accepted forms is corrupt data, named by the date rule alone.
TEST(SnapshotFormat, UnreadableDatesAreAnUnsupportedFormat)
{
    // Impossible dates and times are refused rather than rolled over, so 30 February does not
    // become 1 March and hour 24 does not become the next day. A text without a zone is refused
    // too. 9223372036854775808 is one more than a 64-bit count can hold. The last case names year
    // 1, but its offset moves it into the year before.
    const QByteArray bad[] = {
        "\"\"", "true", "{}", "[0]", "\"99999999999999999999\"", "\"2024-02-30T00:00:00Z\"",
        "\"2024-05-01T00:00:00\"", "\"2024-05-01T24:00:00Z\"", "\"2024-05-01T00:00:00.Z\"",
        "\"2024-05-01T00:00:00+25:00\"", "\"2024-05-01T00:00:00Z!\"", "\"2024-5-1T00:00:00Z\"",
        "\" 1714521600000\"", "\"первое мая\"", "1e300", "9223372036854775808", "\"9223372036854775808\"",
        // Text notations have four-digit years and stay within the years 1...9999.
        "\"10000-01-01T00:00:00Z\"", "\"0001-01-01T00:00:00+01:00\"",
    };
    for (const QByteArray &value : bad) {
        const QByteArray json = R"({"incomes":[{"title":"t","anchorDate":)" + value + "}]}";
        EXPECT_EQ(detailOf(json), QStringLiteral("Unsupported date format")) << value.toStdString();
        // Read a second time because detailOf returns only the text, which does not show the kind
        // or the path.
        auto result = read(json);
        ASSERT_TRUE(std::holds_alternative<SnapshotReadFailure>(result));
        EXPECT_EQ(std::get<SnapshotReadFailure>(result).kind, SnapshotReadFailure::Kind::CorruptData);
        // The path is kept for the log; the error text leaves it out.
        EXPECT_EQ(std::get<SnapshotReadFailure>(result).path,
                  QStringList({ QStringLiteral("incomes"), QStringLiteral("0"), QStringLiteral("anchorDate") }));
    }
}

TEST(SnapshotFormat, DatesKeepTheirMillisecond)
{
    // The 1969 date lies 999 ms before the epoch, so its count is negative and a division that
    // cuts toward zero would shift it. The first and last dates are the ends of the range the text
    // notations allow.
    for (const QDateTime &d : { utc(2024, 5, 1, 13, 14, 15, 999), utc(1969, 12, 31, 23, 59, 59, 1), utc(1, 1, 1),
                                utc(9999, 12, 31, 23, 59, 59, 999) }) {
        EXPECT_EQ(first<Income>(snapshotOf(SnapshotWriter::encodeSnapshot(incomeAt(d)))).anchorDate(), d);
        EXPECT_EQ(SnapshotFormat::encodeDate(d), d.toMSecsSinceEpoch());
    }
}

TEST(SnapshotFormat, EveryDateTheWriterCanWriteReadsBack)
{
    // The writer writes any valid date as its milliseconds; the earliest and latest are the
    // ends of the 64-bit count.
    const QDateTime earliest = QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::min(), Qt::UTC);
    const QDateTime latest = QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::max(), Qt::UTC);
    ASSERT_TRUE(earliest.isValid() && latest.isValid());
    // Dates outside the years 1 to 9999 could not come back from a text notation; as a count of
    // milliseconds they can.
    for (const QDateTime &d : { earliest, latest, utc(10000, 1, 1), utc(-1, 12, 31, 23, 59, 59, 999),
                                QDateTime::fromMSecsSinceEpoch(-9000000000000000LL, Qt::UTC) }) {
        const QByteArray bytes = SnapshotWriter::encodeSnapshot(incomeAt(d));
        // Checks the written form itself, since a round trip alone would also pass with some other
        // notation that both sides agree on.
        ASSERT_TRUE(bytes.contains("\"anchorDate\":" + QByteArray::number(d.toMSecsSinceEpoch())));
        const Snapshot back = snapshotOf(bytes);
        EXPECT_EQ(first<Income>(back).anchorDate(), d) << bytes.toStdString();
        EXPECT_EQ(back.exportedAt, d);
        // Writing what was read must give the same bytes, so nothing in the snapshot, its export
        // date included, may change on the way.
        EXPECT_EQ(SnapshotWriter::encodeSnapshot(back), bytes);
    }
    // As digits in a string too, the same count.
    EXPECT_EQ(first<Income>(snapshotOf(R"({"incomes":[{"title":"t","anchorDate":"253402300800000"}]})")).anchorDate(),
              utc(10000, 1, 1));
}

TEST(SnapshotFormat, AmountTextIsPlainWithAtMostTenFractionDigits)
{
    // A tie at the eleventh digit goes to the even neighbour: 0.12345678905 stays at ...890 and
    // then loses its trailing zero, while 0.12345678915 goes up to ...892. By the same rule
    // 0.00000000005 becomes plain 0. Whole amounts keep all their digits and are not written with
    // an exponent.
    const std::pair<const char *, const char *> cases[] = {
        { "1234.5", "1234.5" },
        { "1500", "1500" },
        { "0", "0" },
        { "-20.75", "-20.75" },
        { "0.1", "0.1" },
        { "0.00000000005", "0" },
        { "0.12345678905", "0.123456789" },
        { "0.12345678915", "0.1234567892" },
        { "123456789012345678901234567890", "123456789012345678901234567890" },
    };
    for (const auto &[amount, text] : cases)
        EXPECT_EQ(SnapshotFormat::amountText(dec(amount)), QString::fromLatin1(text)) << amount;
}

TEST(SnapshotFormat, UnknownKeysAreIgnoredAndRepeatedKeysTakeTheLast)
{
    // Unknown keys are skipped at the top level and inside a record, whatever they hold. The
    // second title wins, so the income is called "b".
    const Snapshot s = snapshotOf(
        R"({"version":3,"incomes":[{"title":"a","title":"b","anchorDate":0,"extra":{"deep":[1,2]}}]})");
    EXPECT_EQ(first<Income>(s).title(), QStringLiteral("b"));
}

TEST(SnapshotFormat, TextsKeepEscapesAndNonAsciiCharacters)
{
    const Snapshot s = snapshotOf(R"({"incomes":[{"title":"\u0417\u041f \"\\\/\n\t\ud83d\ude00 ₽","anchorDate":0}]})");
    EXPECT_EQ(first<Income>(s).title(), QString::fromUtf8("ЗП \"\\/\n\t\U0001F600 ₽"));
}

/// A place in a JSON value: key names and array positions.
using JsonPlace = QVariantList;

// Lists a value before what lies inside it, so the empty place of the root comes first. Objects
// and arrays are listed as well as the values within them, which lets a whole record or array be
// swapped. For {"a":[1]} the places are the root, a, and a followed by 0.
void placesIn(const QJsonValue &value, const JsonPlace &at, QList<JsonPlace> &places)
{
    places << at;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            placesIn(it.value(), JsonPlace(at) << it.key(), places);
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            placesIn(array.at(i), JsonPlace(at) << int(i), places);
    }
}

/// `value` with what is at `place` (from position `from` on) replaced by `with`, or taken out.
QJsonValue changedAt(const QJsonValue &value, const JsonPlace &place, qsizetype from, const std::optional<QJsonValue> &with)
{
    // The place is used up, so this is the value to replace. Only an empty place with no
    // replacement gets here without one, and it gives null.
    if (from == place.size())
        return with.value_or(QJsonValue());
    // Taking something out is the work of its container, so the descent stops one step before the
    // end when there is no replacement.
    const bool last = from + 1 == place.size();
    if (value.isObject()) {
        // Qt's JSON objects and arrays are values: the change is made in a copy, and each level
        // must put the changed child back and return itself, or the change would be lost.
        QJsonObject object = value.toObject();
        const QString key = place.at(from).toString();
        if (last && !with)
            object.remove(key);
        else
            object.insert(key, changedAt(object.value(key), place, from + 1, with));
        return object;
    }
    QJsonArray array = value.toArray();
    const int index = place.at(from).toInt();
    if (last && !with)
        array.removeAt(index);
    else
        array.replace(index, changedAt(array.at(index), place, from + 1, with));
    return array;
}

/// The sound snapshot of every kind damaged one way, chosen by `random`: a value swapped for one
/// of another type or form, a member or element taken out, the text cut short, a byte overwritten.
QByteArray damaged(const QByteArray &sound, std::mt19937 &random)
{
    // Gives 0 to size - 1, so the size must be at least 1; with 0 the range would be upside down.
    const auto pick = [&random](auto size) { return std::uniform_int_distribution<qsizetype>(0, qsizetype(size) - 1)(random); };
    const QJsonValue others[] = {
        true, false, QJsonValue(), 0, -1, 0.5, 1e30, QString(), QStringLiteral("x"), QStringLiteral("12"),
        QStringLiteral(" 7"), QStringLiteral("2024-02-30T00:00:00Z"), QStringLiteral("2024-05-01 00:00:00"),
        QStringLiteral("99999999999999999999"), QJsonArray(), QJsonObject(), QJsonArray { 1 },
        QJsonObject { { QStringLiteral("a"), 1 } },
    };
    // Cases 0 and 1 share one branch, so half of the draws change a value and a quarter each cut
    // the text or overwrite a byte.
    switch (pick(4)) {
    case 0:
    case 1: {
        const QJsonValue root = QJsonDocument::fromJson(sound).object();
        QList<JsonPlace> places;
        placesIn(root, {}, places);
        const JsonPlace &place = places.at(pick(places.size()));
        std::optional<QJsonValue> with;
        // The root cannot be taken out and always gets a replacement. Any other place is emptied
        // in one draw of three and swapped in the other two.
        if (place.isEmpty() || pick(3) != 0)
            with = others[pick(std::size(others))];
        const QJsonValue changed = changedAt(root, place, 0, with);
        // A document holds an object or an array only. When the root was swapped for a plain
        // value, toArray() gives an empty array and the text becomes [].
        return changed.isObject() ? QJsonDocument(changed.toObject()).toJson(QJsonDocument::Compact)
                                  : QJsonDocument(changed.toArray()).toJson(QJsonDocument::Compact);
    }
    case 2:
        // The length drawn is below the full size, so at least one byte is lost, and the result
        // may be empty.
        return sound.left(pick(sound.size()));
    default: {
        QByteArray text = sound;
        // The new byte can be any of 256, also one that breaks the UTF-8, and may happen to equal
        // the old one, which leaves the snapshot sound.
        text[pick(text.size())] = char(pick(256));
        return text;
    }
    }
}

// A few hundred snapshots damaged at random, as a cloud copy or a kept file may come: every
// refusal is one of the backup error's forms, for the sync and for the kept copies alike.
TEST(SnapshotFormat, EveryRefusalOfADamagedSnapshotIsOneOfTheBackupErrorsForms)
{
    const QByteArray sound = fixture("every-kind.json");
    // If the undamaged snapshot were refused, the refusals below would say nothing about the
    // damage.
    ASSERT_EQ(errorOf(sound), QStringLiteral("ok"));
    // A path: an array's key, then a position and a field's key.
    const QString path = QStringLiteral("[A-Za-z]+(\\.[0-9]+(\\.[A-Za-z]+)?)?");
    // The path may be absent for a wrong type or an empty value, because the top-level value
    // itself can be at fault. A missing key names the record it is missing from, and corrupt data
    // gives one of the fixed messages or the parser's own. A new kind of failure needs an entry
    // here, or forms.at() below throws.
    const std::map<SnapshotReadFailure::Kind, QRegularExpression> forms = {
        { SnapshotReadFailure::Kind::WrongType, QRegularExpression(QStringLiteral("^неверный тип( в %1)?$").arg(path)) },
        { SnapshotReadFailure::Kind::EmptyValue, QRegularExpression(QStringLiteral("^пустое значение( в %1)?$").arg(path)) },
        { SnapshotReadFailure::Kind::MissingKey,
          QRegularExpression(QStringLiteral("^нет поля [A-Za-z]+ \\([A-Za-z]+\\.[0-9]+\\)$")) },
        { SnapshotReadFailure::Kind::CorruptData,
          QRegularExpression(QStringLiteral("^(Expected string or number|Expected bool|Expected int|Unsupported date "
                                            "format|Invalid JSON at byte [0-9]+: .+)$")) },
    };
    // A fixed seed repeats the same damage from run to run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20250301);
    std::set<SnapshotReadFailure::Kind> kinds;
    int refused = 0;
    for (int i = 0; i < 500; ++i) {
        const QByteArray json = damaged(sound, random);
        auto result = read(json);
        const auto *failure = std::get_if<SnapshotReadFailure>(&result);
        // Some damage is harmless, such as an optional key taken out or a letter changed within a
        // title.
        if (!failure)
            continue;
        ++refused;
        kinds.insert(failure->kind);
        // Prints the damaged text along with a failed check in the rest of this round; without it
        // the failing input would not be known.
        SCOPED_TRACE(json.toStdString());
        const BackupError error = SnapshotFormat::makeDecodeError(*failure);
        const QString cloud = QStringLiteral("Неверный формат данных из облака: ");
        ASSERT_TRUE(error.description().startsWith(cloud)) << error.description().toStdString();
        const QString detail = error.description().mid(cloud.size());
        EXPECT_TRUE(forms.at(failure->kind).match(detail).hasMatch()) << detail.toStdString();
        // The kept copy's error differs only in its prefix, so the detail checked against the form
        // above serves both texts.
        EXPECT_EQ(error.keptCopyDescription(), QStringLiteral("Неверный формат сохранённой копии: ") + detail);
    }
    // The batch reaches every kind of refusal.
    EXPECT_EQ(kinds.size(), 4u);
    // Keeps the test from passing with hardly anything checked, should most of the damaged texts
    // come to be read without complaint.
    EXPECT_GT(refused, 100);
}

} // namespace
} // namespace tarvelo::test
