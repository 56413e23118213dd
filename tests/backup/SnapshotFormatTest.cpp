#include "backup/BackupService.h"
#include "backup/JsonTree.h"
#include "platform/Clock.h"
#include "support/TestSupport.h"

#include "BackupTestData.h"

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

using B = BackupService;

const FixedClock readClock(utc(2025, 3, 1, 12));

std::variant<B::Snapshot, SnapshotReadFailure> read(const QByteArray &json)
{
    return B::readSnapshot(json, readClock);
}

/// The backup error text of a failing read, or "ok".
QString errorOf(const QByteArray &json)
{
    auto result = read(json);
    if (auto *f = std::get_if<SnapshotReadFailure>(&result))
        return B::makeDecodeError(*f).description();
    return QStringLiteral("ok");
}

QString detailOf(const QByteArray &json)
{
    return errorOf(json).remove(QStringLiteral("Неверный формат данных из облака: "));
}

B::Snapshot snapshotOf(const QByteArray &json)
{
    auto result = read(json);
    if (auto *f = std::get_if<SnapshotReadFailure>(&result))
        ADD_FAILURE() << "read failed: " << B::makeDecodeError(*f).description().toStdString();
    return std::get_if<B::Snapshot>(&result) ? std::get<B::Snapshot>(result) : B::Snapshot {};
}

QByteArray incomeWith(const QByteArray &members)
{
    return R"({"incomes":[{"title":"t","anchorDate":0)" + (members.isEmpty() ? "" : "," + members) + "}]}";
}

QByteArray shoppingWith(const QByteArray &members)
{
    return R"({"shopping":[{"name":"n",)" + members + "}]}";
}

TEST(SnapshotFormat, EmptyObjectReadsAsEmptySnapshotDatedAtReading)
{
    const B::Snapshot s = snapshotOf("{}");
    EXPECT_EQ(s.exportedAt, readClock.now());
    EXPECT_TRUE(s.incomes.empty() && s.expenses.empty() && s.installments.empty() && s.budgets.empty()
                && s.oneTime.empty() && s.goals.empty() && s.shopping.empty());
    EXPECT_FALSE(s.spending || s.contextEntries || s.importantDates || s.noteEvents);

    const B::Snapshot withNulls = snapshotOf(
        R"({"exportedAt":null,"incomes":null,"spending":null,"contextEntries":[],"noteEvents":null})");
    EXPECT_EQ(withNulls.exportedAt, readClock.now());
    EXPECT_FALSE(withNulls.spending);
    ASSERT_TRUE(withNulls.contextEntries);
    EXPECT_TRUE(withNulls.contextEntries->empty());
}

TEST(SnapshotFormat, NullOnDefaultedKeysReadsAsMissing)
{
    const B::Snapshot missing = snapshotOf(
        R"({"incomes":[{"title":"t","anchorDate":0}],"expenses":[{"title":"e","anchorDate":0}],)"
        R"("shopping":[{"name":"s"}],"goals":[{"title":"g"}],"importantDates":[{"title":"d","date":5}],)"
        R"("noteEvents":[{"title":"n","date":6}]})");
    const B::Snapshot nulls = snapshotOf(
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
    EXPECT_EQ(missing, nulls);

    const B::IncomeDTO &income = missing.incomes.at(0);
    EXPECT_EQ(income.amount.value, QStringLiteral("0"));
    EXPECT_EQ(income.dayOfMonth.value, 1);
    EXPECT_EQ(income.category, QString());
    EXPECT_EQ(income.recurrenceRaw, QStringLiteral("monthly"));
    EXPECT_TRUE(income.isActive.value);
    EXPECT_FALSE(income.createdAt || income.id);
    const B::ExpenseDTO &expense = missing.expenses.at(0);
    EXPECT_FALSE(expense.monthlyReserveEnabled.value || expense.monthlyReserveAmount);
    EXPECT_EQ(expense.reservedAmount.value, QStringLiteral("0"));
    const B::ShoppingDTO &item = missing.shopping.at(0);
    EXPECT_EQ(item.quantity.value, 1);
    EXPECT_FALSE(item.unitPrice || item.totalPrice || item.isPurchased.value || item.purchasedAt);
    const B::ImportantDateDTO &date = missing.importantDates->at(0);
    EXPECT_EQ(date.emoji, QString::fromUtf8("\u2B50\uFE0F"));
    EXPECT_EQ(date.createdAt, date.date);
    EXPECT_EQ(date.reminderOffsetsRaw, QStringLiteral("1440,0"));
    EXPECT_EQ(date.recurrenceRaw, QStringLiteral("yearly"));
    EXPECT_EQ(date.intervalYears.value, 1);
    EXPECT_FALSE(date.isEnded.value || date.endedAt);
    const B::NoteEventDTO &note = missing.noteEvents->at(0);
    EXPECT_EQ(note.emoji, QString::fromUtf8("\U0001F4DD"));
    EXPECT_EQ(note.createdAt, note.date);
    EXPECT_FALSE(note.isYearly.value || note.linkedToMilestones.value || note.isReminder.value);
}

TEST(SnapshotFormat, CreatedAtDefaultsToTheRecordsDate)
{
    const B::Snapshot s = snapshotOf(R"({"spending":[{"title":"t","date":1714521600000}],)"
                                     R"("contextEntries":[{"contextRaw":"mood","date":1000,"kind":"k"}]})");
    EXPECT_EQ(s.spending->at(0).createdAt, utc(2024, 5, 1));
    EXPECT_EQ(s.contextEntries->at(0).createdAt, QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC));
}

struct FailureCase {
    const char *name;
    QByteArray json;
    QString detail;
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class SnapshotFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SnapshotFailures, NameTheKindAndThePath)
{
    EXPECT_EQ(detailOf(GetParam().json), GetParam().detail);
}

INSTANTIATE_TEST_SUITE_P(
    Reading, SnapshotFailures,
    ::testing::Values(
        FailureCase { "MissingTitle", R"({"incomes":[{"anchorDate":0}]})", QStringLiteral("нет поля title (incomes.0)") },
        FailureCase { "FirstMissingInTableOrder", R"({"incomes":[{"amount":"1"}]})",
                      QStringLiteral("нет поля title (incomes.0)") },
        FailureCase { "MissingInLaterElement", R"({"goals":[{"title":"a"},{"savedAmount":"1"}]})",
                      QStringLiteral("нет поля title (goals.1)") },
        FailureCase { "MissingDate", R"({"spending":[{"title":"a"}]})", QStringLiteral("нет поля date (spending.0)") },
        FailureCase { "CategoryNumber", incomeWith(R"("category":5)"),
                      QStringLiteral("неверный тип в incomes.0.category") },
        FailureCase { "RequiredNull", R"({"incomes":[{"title":null,"anchorDate":0}]})",
                      QStringLiteral("пустое значение в incomes.0.title") },
        FailureCase { "DateNull", R"({"incomes":[{"title":"t","anchorDate":null}]})",
                      QStringLiteral("пустое значение в incomes.0.anchorDate") },
        FailureCase { "ElementNotObject", R"({"incomes":[1]})", QStringLiteral("неверный тип в incomes.0") },
        FailureCase { "ElementNull", R"({"noteEvents":[null]})", QStringLiteral("пустое значение в noteEvents.0") },
        FailureCase { "ArrayNotArray", R"({"budgets":{}})", QStringLiteral("неверный тип в budgets") },
        FailureCase { "TopLevelArray", "[]", QStringLiteral("неверный тип") },
        FailureCase { "TopLevelNull", "null", QStringLiteral("пустое значение") },
        FailureCase { "TopLevelString", R"("x")", QStringLiteral("неверный тип") },
        FailureCase { "AmountBool", incomeWith(R"("amount":true)"), QStringLiteral("Expected string or number") },
        FailureCase { "AmountHuge", incomeWith(R"("amount":1e500)"), QStringLiteral("Expected string or number") },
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
        FailureCase { "TextIdentityIsNotRequired", incomeWith(R"("id":5)"), QStringLiteral("ok") }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SnapshotFormat, MalformedTextIsCorruptDataWithoutPath)
{
    for (const QByteArray &json : { QByteArray(""), QByteArray("{"), QByteArray(R"({"incomes":[}])"),
                                    QByteArray("{} x"), QByteArray("{\"a\":\"\xff\"}"), QByteArray("{\"a\":01}"),
                                    QByteArray(70, '[') + QByteArray(70, ']') }) {
        auto result = read(json);
        ASSERT_TRUE(std::holds_alternative<SnapshotReadFailure>(result)) << json.toStdString();
        EXPECT_EQ(std::get<SnapshotReadFailure>(result).kind, SnapshotReadFailure::Kind::CorruptData);
        EXPECT_TRUE(errorOf(json).startsWith(QStringLiteral("Неверный формат данных из облака: Invalid JSON")))
            << errorOf(json).toStdString();
    }
}

TEST(SnapshotFormat, OversizedInputIsRefusedBeforeParsing)
{
    const QByteArray huge(B::maxSnapshotBytes + 1, ' ');
    EXPECT_TRUE(errorOf(huge).contains(QStringLiteral("too large")));
}

TEST(SnapshotFormat, BackupErrorHasItsDomainCodeAndPrefix)
{
    try {
        (void)B::decodeSnapshot("[1]", readClock);
        FAIL() << "no error";
    } catch (const BackupError &e) {
        EXPECT_EQ(e.domain(), QStringLiteral("TarveloBackup"));
        EXPECT_EQ(e.code(), 1);
        EXPECT_EQ(e.description(), QStringLiteral("Неверный формат данных из облака: неверный тип"));
    }
    const std::runtime_error other("disk on fire");
    EXPECT_EQ(B::makeDecodeError(other).description(), QStringLiteral("Неверный формат данных из облака: disk on fire"));
}

struct WrapperCase {
    QByteArray value;
    QString text;
};

TEST(SnapshotFormat, AmountsKeepEveryDigitOfTheirText)
{
    const WrapperCase cases[] = {
        { "1500.5", QStringLiteral("1500.5") },
        { "\"1500.5\"", QStringLiteral("1500.5") },
        { "5", QStringLiteral("5") },
        { "0.1", QStringLiteral("0.1") },
        { "-20.75", QStringLiteral("-20.75") },
        { "1.0", QStringLiteral("1") },
        { "1e3", QStringLiteral("1000") },
        { "2.5E-3", QStringLiteral("0.0025") },
        { "-0", QStringLiteral("0") },
        { "12345678901234567890.123456789012345678", QStringLiteral("12345678901234567890.123456789012345678") },
        { "\" 12,50 \"", QStringLiteral(" 12,50 ") },
        { "\"abc\"", QStringLiteral("abc") },
    };
    for (const WrapperCase &c : cases)
        EXPECT_EQ(snapshotOf(incomeWith("\"amount\":" + c.value)).incomes.at(0).amount.value, c.text)
            << c.value.toStdString();
}

TEST(SnapshotFormat, FlagsAndWholeNumbersReadLeniently)
{
    const std::pair<QByteArray, bool> flags[] = {
        { "true", true }, { "false", false }, { "\"true\"", true }, { "\"1\"", true }, { "\"yes\"", false },
        { "\"TRUE\"", false }, { "\"false\"", false }, { "0", false }, { "5", true }, { "-1", true }, { "2.0", true },
    };
    for (const auto &[value, expected] : flags)
        EXPECT_EQ(snapshotOf(shoppingWith("\"isPurchased\":" + value)).shopping.at(0).isPurchased.value, expected)
            << value.toStdString();

    const std::pair<QByteArray, qint64> ints[] = {
        { "12", 12 },
        { "\"12\"", 12 },
        { "\"+12\"", 12 },
        { "\"-7\"", -7 },
        { "2.7", 2 },
        { "-3.9", -3 },
        { "1e18", 1000000000000000000LL },
        { "9223372036854775807", std::numeric_limits<qint64>::max() },
        { "\"-9223372036854775808\"", std::numeric_limits<qint64>::min() },
        { "0.5e-400", 0 },
    };
    for (const auto &[value, expected] : ints)
        EXPECT_EQ(snapshotOf(shoppingWith("\"quantity\":" + value)).shopping.at(0).quantity.value, expected)
            << value.toStdString();
}

TEST(SnapshotFormat, DatesInEveryNotationReadAsTheSameInstant)
{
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
        EXPECT_EQ(snapshotOf(R"({"incomes":[{"title":"t","anchorDate":)" + n + "}]}").incomes.at(0).anchorDate,
                  utc(2024, 5, 1))
            << n.toStdString();
    EXPECT_EQ(snapshotOf(R"({"incomes":[{"title":"t","anchorDate":"2024-05-01T00:00:00.1239Z"}]})")
                  .incomes.at(0)
                  .anchorDate,
              utc(2024, 5, 1, 0, 0, 0, 123));
}

TEST(SnapshotFormat, UnreadableDatesFail)
{
    const QByteArray bad[] = {
        "\"\"",
        "true",
        "{}",
        "\"99999999999999999999\"",
        "\"2024-02-30T00:00:00Z\"",
        "\"2024-05-01T00:00:00\"",
        "\"2024-05-01T24:00:00Z\"",
        "\"2024-05-01T00:00:00.Z\"",
        "\"2024-5-1T00:00:00Z\"",
        "\" 1714521600000\"",
        "1e300",
        "-9e15",
        "253402300800000",
    };
    for (const QByteArray &value : bad)
        EXPECT_EQ(detailOf(R"({"incomes":[{"title":"t","anchorDate":)" + value + "}]}"),
                  QStringLiteral("Unsupported date format"))
            << value.toStdString();
}

TEST(SnapshotFormat, DatesKeepTheirMillisecond)
{
    for (const QDateTime &d : { utc(2024, 5, 1, 13, 14, 15, 999), utc(1969, 12, 31, 23, 59, 59, 1), utc(1, 1, 1),
                                utc(9999, 12, 31, 23, 59, 59, 999) }) {
        B::Snapshot s;
        s.exportedAt = d;
        s.incomes.push_back({ .title = QStringLiteral("t"), .anchorDate = d });
        EXPECT_EQ(snapshotOf(B::encodeSnapshot(s)).incomes.at(0).anchorDate, d);
        EXPECT_EQ(B::encodeDate(d), d.toMSecsSinceEpoch());
    }
}

TEST(SnapshotFormat, AmountTextIsPlainWithAtMostTenFractionDigits)
{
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
        EXPECT_EQ(B::amountText(dec(amount)), QString::fromLatin1(text)) << amount;
}

TEST(SnapshotFormat, UnknownKeysAreIgnoredAndRepeatedKeysTakeTheLast)
{
    const B::Snapshot s = snapshotOf(
        R"({"version":3,"incomes":[{"title":"a","title":"b","anchorDate":0,"extra":{"deep":[1,2]}}]})");
    EXPECT_EQ(s.incomes.at(0).title, QStringLiteral("b"));
}

TEST(SnapshotFormat, TextsKeepEscapesAndNonAsciiCharacters)
{
    const B::Snapshot s = snapshotOf(R"({"incomes":[{"title":"\u0417\u041f \"\\\/\n\t\ud83d\ude00 ₽","anchorDate":0}]})");
    EXPECT_EQ(s.incomes.at(0).title, QString::fromUtf8("ЗП \"\\/\n\t\U0001F600 ₽"));
}

} // namespace
} // namespace tarvelo::test
