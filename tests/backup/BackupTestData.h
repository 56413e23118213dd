/*
 * Supplies the backup tests with repeatable records and a way to compare stores as text.
 * fillEveryKind() writes records with fixed identities and times, so two runs give the same data,
 * and fillMany() produces volume instead. storeImage() turns a store into one line per record
 * through fieldText(), so a store before a backup and one after a restore can be compared as
 * string lists. snapshotWith() skips the store and wraps a single record directly in a Snapshot.
 */
#pragma once

#include "model/ContextEntry.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/ImportantDate.h"
#include "model/Income.h"
#include "model/InstallmentPlan.h"
#include "model/NoteEvent.h"
#include "model/OneTimeTransaction.h"
#include "model/SavingsGoal.h"
#include "model/ShoppingItem.h"
#include "model/SpendingRecord.h"
#include "backup/Snapshot.h"
#include "model/ModelSchema.h"
#include "platform/store/EntitySpec.h"
#include "platform/store/ModelContext.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace tarvelo::test {

/// A file of tests/fixtures/backup.
inline QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(TARVELO_FIXTURES_DIR "/backup/") + QLatin1String(name));
    // ASSERT_TRUE returns without a value and does not compile in a function with a result, so a
    // missing file records a failure and the caller gets empty bytes.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Months and days count from 1, and the time defaults to midnight: utc(2024, 5, 25, 9) is 09:00 on
// 25 May 2024.
inline QDateTime utc(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s, ms), Qt::UTC);
}

// Only for literals known to parse, as the result is dereferenced directly. Starting from text
// keeps an amount such as 150000.01 exact, which a double literal could not.
inline Decimal dec(const char *text)
{
    return *Decimal::parse(std::string_view(text));
}

/// A snapshot holding one record, shaped as the reader gives it: every array a reader may not
/// find absent is present, if empty.
inline Snapshot snapshotWith(std::unique_ptr<Record> record, const QDateTime &exportedAt)
{
    Snapshot s;
    s.exportedAt = exportedAt;
    // emplace() makes an array present though empty. Kinds marked snapshotOptional are left
    // absent, which is a different state from empty.
    for (const EntitySpec *entity : modelSchema().entities)
        if (!entity->snapshotOptional)
            s.records[std::size_t(entity->kind)].emplace();
    // The kind has to be read before the record is moved away in the next statement, which leaves
    // the pointer null.
    const RecordKind kind = record->recordKind();
    // A second emplace() replaces the empty array made above, or creates the missing one for an
    // optional kind; either way the array ends up with exactly this record.
    s.records[std::size_t(kind)].emplace().push_back({ std::move(record), QString() });
    return s;
}

/// A fixed identity for class `className`: the hex digit `digit` repeated.
inline QString fixedId(const char *className, char digit)
{
    // fixedId("Income", '1') gives "Income/" followed by 32 ones.
    return QString::fromLatin1(className) + QLatin1Char('/') + QString(32, QLatin1Char(digit));
}

/// One record of every kind, every field away from its initial value, under fixed identities.
inline void fillEveryKind(ModelContext &store)
{
    // The milliseconds are there on purpose: a copy that kept only whole seconds would give a
    // different image.
    const QDateTime made = utc(2024, 1, 2, 3, 4, 5, 678);
    // The quotation marks inside the title need escaping in any format that writes strings in
    // quotes.
    auto income = Income::create({ .title = QStringLiteral("Зарплата \"основная\""), .amount = dec("150000.01"),
                                   .dayOfMonth = 25, .category = QStringLiteral("Работа"),
                                   .recurrence = Recurrence::every2Years, .anchorDate = utc(2024, 5, 25, 9),
                                   .isActive = false },
                                 made);
    store.insertRecord(std::move(income), fixedId("Income", '1'));

    // Day 31 is missing from some months, 0.1 has no exact binary form and 3750.125 has three
    // decimals, so clamping the day, passing through a double or rounding to two places could each
    // show.
    auto expense = FixedExpense::create({ .title = QStringLiteral("Аренда"), .amount = dec("45000"),
                                          .dayOfMonth = 31, .category = QStringLiteral("Жильё"),
                                          .recurrence = Recurrence::once, .anchorDate = utc(2024, 1, 31),
                                          .monthlyReserveEnabled = true, .monthlyReserveAmount = dec("3750.125"),
                                          .reservedAmount = dec("0.1") },
                                        made);
    store.insertRecord(std::move(expense), fixedId("FixedExpense", '2'));

    // The figures agree with each other: twelve payments of 4999.99 make 59999.88, two of them
    // make the 9999.98 already paid, and February 2024 to January 2025 spans twelve months.
    auto plan = InstallmentPlan::create({ .title = QStringLiteral("Телефон"), .monthlyPayment = dec("4999.99"),
                                          .totalAmount = dec("59999.88"), .paidAmount = dec("9999.98"),
                                          .startDate = utc(2024, 2, 1), .endDate = utc(2025, 1, 1),
                                          .isActive = false },
                                        made);
    store.insertRecord(std::move(plan), fixedId("InstallmentPlan", '3'));

    // The budget ends on the last second of its day, so a copy that dropped the time of day would
    // be noticed.
    auto budget = FlexibleBudget::create({ .title = QStringLiteral("Отпуск"), .totalAmount = dec("100000"),
                                           .spentAmount = dec("12345.67"), .startDate = utc(2024, 7, 1),
                                           .endDate = utc(2024, 7, 14, 23, 59, 59), .category = QStringLiteral("Путешествия") },
                                         made);
    store.insertRecord(std::move(budget), fixedId("FlexibleBudget", '4'));

    // The line break in the note has to survive the round trip as well.
    auto oneTime = OneTimeTransaction::create({ .title = QStringLiteral("Премия"), .amount = dec("20000.5"),
                                                .date = utc(2024, 3, 8, 12), .isIncome = true,
                                                .category = QStringLiteral("Бонус"), .note = QStringLiteral("за\nквартал") },
                                              made);
    store.insertRecord(std::move(oneTime), fixedId("OneTimeTransaction", '5'));

    // The monthly plan is 1500000 / 36 carried to ten decimals, long enough to reveal rounding.
    auto goal = SavingsGoal::create({ .title = QStringLiteral("Машина"), .targetAmount = dec("1500000"),
                                      .savedAmount = dec("250000.75"), .targetDate = utc(2026, 12, 31),
                                      .plannedMonthly = dec("41666.6666666667") },
                                    made);
    store.insertRecord(std::move(goal), fixedId("SavingsGoal", '6'));

    // Three at 89.9 would be 269.7, not 250, so a copy that recalculated the total instead of
    // carrying it over would show.
    auto item = ShoppingItem::create({ .name = QStringLiteral("Молоко"), .quantity = 3, .unitPrice = dec("89.9"),
                                       .totalPrice = dec("250"), .isPurchased = true,
                                       .purchasedAt = utc(2024, 4, 1, 18, 30), .budgetCategory = QStringLiteral("Продукты") },
                                     made);
    store.insertRecord(std::move(item), fixedId("ShoppingItem", '7'));

    // The note repeats the fixed identity of the shopping item inserted above and the title of the
    // flexible budget, and the amount equals the item's total. Change any of these together with
    // the other records.
    auto spending = SpendingRecord::create({ .title = QStringLiteral("Молоко"), .amount = dec("250"),
                                             .date = utc(2024, 4, 1), .category = QStringLiteral("Продукты"),
                                             .budgetCategory = QStringLiteral("Продукты"), .isPlanned = true,
                                             .note = QStringLiteral("shopping-ShoppingItem/77777777777777777777777777777777;budget:Отпуск") },
                                           utc(2024, 4, 1, 18, 30, 1));
    store.insertRecord(std::move(spending), fixedId("SpendingRecord", '8'));

    auto entry = ContextEntry::create({ .contextRaw = QStringLiteral("work"), .date = utc(2024, 4, 2),
                                        .kind = QStringLiteral("shift"), .value = QStringLiteral("day"),
                                        .note = QStringLiteral("job:Кафе\nзаметка") },
                                      utc(2024, 4, 2, 7));
    store.insertRecord(std::move(entry), fixedId("ContextEntry", '9'));

    auto milestone = ImportantDate::create({ .title = QStringLiteral("Годовщина"), .date = utc(2019, 6, 10, 15),
                                             .emoji = QStringLiteral("💍"), .reminderOffsetsRaw = QStringLiteral("10080,60"),
                                             .recurrenceRaw = QStringLiteral("intervalYears"), .intervalYears = 5,
                                             .linkedHolidayId = QStringLiteral("valentine") },
                                           made);
    // These two are set through the pointer, so they must come before insertRecord() takes the
    // record over.
    milestone->setIsEnded(true);
    milestone->setEndedAt(utc(2024, 6, 10, 15, 0, 1));
    store.insertRecord(std::move(milestone), fixedId("ImportantDate", 'a'));

    // A date before 1970 gives a negative Unix time, and the emoji lies outside the 16-bit range,
    // so QString holds it as two code units.
    auto note = NoteEvent::create({ .title = QStringLiteral("День рождения мамы"), .date = utc(1960, 11, 3, 8),
                                    .note = QStringLiteral("позвонить"), .emoji = QStringLiteral("🎂"), .isReminder = true,
                                    .isYearly = true, .holidayId = QStringLiteral("mother"), .linkedToMilestones = true },
                                  made);
    store.insertRecord(std::move(note), fixedId("NoteEvent", 'b'));
}

// Renders a field so that different values do not look alike: strings are quoted, which keeps the
// text "true" apart from the boolean and an empty string apart from an absent value.
inline QString fieldText(const FieldValue &v)
{
    struct Visitor {
        QString operator()(std::monostate) const { return QStringLiteral("<absent>"); }
        QString operator()(bool b) const { return b ? QStringLiteral("true") : QStringLiteral("false"); }
        QString operator()(qint64 i) const { return QString::number(i); }
        QString operator()(const QString &s) const { return QLatin1Char('"') + s + QLatin1Char('"'); }
        QString operator()(const Decimal &d) const { return d.toString(); }
        // Converted to UTC first, so the same instant held in two time zones gives the same text,
        // down to the millisecond.
        QString operator()(const QDateTime &d) const { return d.toUTC().toString(Qt::ISODateWithMs); }
    };
    return std::visit(Visitor {}, v);
}

/// Every record of the store with its identity and every stored field, in fetch order.
inline QStringList storeImage(const ModelContext &store)
{
    QStringList out;
    // Lines are grouped by kind in enum order and keep the store's order within a kind, so
    // comparing two images also compares the order of records.
    for (int k = 0; k < recordKindCount; ++k) {
        for (const Record *r : store.records(static_cast<RecordKind>(k))) {
            QString line = r->identity();
            // Fields come from the entity's own description, so a field added there appears in the
            // image without a change here.
            for (const FieldSpec &f : r->entitySpec().fields)
                line += QLatin1Char(' ') + f.name + QLatin1Char('=') + fieldText(f.read(*r));
            out << line;
        }
    }
    return out;
}

/// `count` records spread over all kinds, for the larger restores.
inline void fillMany(ModelContext &store, int count)
{
    const QDateTime t = utc(2024, 1, 1);
    for (int i = 0; i < count; ++i) {
        // Days repeat after 3650 records, which keeps the dates within about ten years: record
        // 3650 falls on 1 January 2024 again, like record 0.
        const QDateTime day = t.addDays(i % 3650);
        // Four kinds take turns. A count of 10 gives three spending records, three context
        // entries, two one-time transactions and two notes.
        switch (i % 4) {
        case 0:
            // Dividing as Decimal keeps the fraction: record 4 costs 0.04, where integer division
            // would give 0. Record 0 has an amount of zero.
            store.insert(SpendingRecord::create({ .title = QStringLiteral("Кофе %1").arg(i), .amount = Decimal(i) / Decimal(100),
                                                  .date = day, .category = QStringLiteral("Кафе"), .budgetCategory = {},
                                                  .isPlanned = false, .note = QStringLiteral("unplanned") },
                                                day));
            break;
        case 1:
            // With i at 1, 5, 9, 13 and 17 the value runs through 1, 0, 4, 3 and 2, so all five
            // values occur although only every fourth record lands here.
            store.insert(ContextEntry::create({ .contextRaw = QStringLiteral("mood"), .date = day,
                                                .kind = QStringLiteral("moment"), .value = QString::number(i % 5),
                                                .note = {} },
                                              day));
            break;
        case 2:
            store.insert(OneTimeTransaction::create({ .title = QStringLiteral("Разовое %1").arg(i), .amount = Decimal(i),
                                                      .date = day, .isIncome = false, .category = {}, .note = {} },
                                                    day));
            break;
        default:
            store.insert(NoteEvent::create({ .title = QStringLiteral("Заметка %1").arg(i), .date = day, .note = {},
                                             .emoji = QStringLiteral("📝"), .isReminder = false, .isYearly = false,
                                             .holidayId = {}, .linkedToMilestones = false },
                                           day));
        }
    }
}

} // namespace tarvelo::test
