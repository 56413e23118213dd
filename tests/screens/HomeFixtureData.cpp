/*
 * Fills a store with home screen records read from a JSON file, in four passes: incomes, expenses,
 * budgets, then spending. Days in the JSON are offsets from the day of `now`, so one file suits a
 * run on any date. Each record gets a later creation time than the one before it, in the order of
 * reading. Records are added to what the store already holds, so a caller that needs exact counts
 * starts from an empty store.
 */
#include "screens/HomeFixtureData.h"

#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/Income.h"
#include "model/SpendingRecord.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace tarvelo::test {

namespace {

// Amounts have to be JSON strings, because toString() gives an empty string for a JSON number or a
// missing key. Text that does not parse becomes Decimal() and raises no test failure.
Decimal amountOf(const QJsonObject &o, const char *key)
{
    return Decimal::parse(o.value(QLatin1String(key)).toString()).value_or(Decimal());
}

} // namespace

bool loadHomeFixture(const QString &name, ModelContext &store, const Calendar &calendar, const QDateTime &now)
{
    QFile file(QStringLiteral(TARVELO_FIXTURES_DIR "/home/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read fixture " << name.toStdString();
        return false;
    }
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    const QDate today = calendar.dateOf(now);
    // A missing offset counts as 0, which is today; -2 gives the start of the day before
    // yesterday.
    const auto day = [&](const QJsonObject &o, const char *key) {
        return calendar.startOfDay(today.addDays(o.value(QLatin1String(key)).toInt()));
    };
    // next() adds its minute before returning, so the first record is created 59 minutes before
    // `now` and a sixtieth would land on `now` itself.
    QDateTime created = now.addSecs(-3600);
    const auto next = [&created] { return created = created.addSecs(60); };

    for (const QJsonValue &v : root.value(QStringLiteral("incomes")).toArray()) {
        const QJsonObject o = v.toObject();
        // Only the day number survives from the offset: on 30 March an offset of 3 gives 2, for 2
        // April. The anchor lies 100 days back whatever the offset is.
        store.insert(Income::create({ .title = o.value(QStringLiteral("title")).toString(),
                                      .amount = amountOf(o, "amount"),
                                      .dayOfMonth = today.addDays(o.value(QStringLiteral("dayOffset")).toInt()).day(),
                                      .anchorDate = calendar.startOfDay(today.addDays(-100)) },
                                    next()));
    }
    for (const QJsonValue &v : root.value(QStringLiteral("expenses")).toArray()) {
        const QJsonObject o = v.toObject();
        store.insert(FixedExpense::create({ .title = o.value(QStringLiteral("title")).toString(),
                                            .amount = amountOf(o, "amount"),
                                            .dayOfMonth = today.addDays(o.value(QStringLiteral("dayOffset")).toInt()).day(),
                                            .anchorDate = calendar.startOfDay(today.addDays(-100)) },
                                          next()));
    }
    for (const QJsonValue &v : root.value(QStringLiteral("budgets")).toArray()) {
        const QJsonObject o = v.toObject();
        // The spent amount is taken as written, not summed from the spending records below, so the
        // fixture itself has to keep the two in step.
        store.insert(FlexibleBudget::create({ .title = o.value(QStringLiteral("title")).toString(),
                                              .totalAmount = amountOf(o, "total"),
                                              .spentAmount = amountOf(o, "spent"),
                                              .startDate = day(o, "startOffset"),
                                              .endDate = day(o, "endOffset"),
                                              .category = o.value(QStringLiteral("category")).toString() },
                                            next()));
    }
    for (const QJsonValue &v : root.value(QStringLiteral("spending")).toArray()) {
        const QJsonObject o = v.toObject();
        std::optional<QString> budgetCategory;
        // An absent key leaves the optional empty, while a key with an empty string sets it to
        // that string.
        if (o.contains(QStringLiteral("budgetCategory")))
            budgetCategory = o.value(QStringLiteral("budgetCategory")).toString();
        store.insert(SpendingRecord::create({ .title = o.value(QStringLiteral("title")).toString(),
                                              .amount = amountOf(o, "amount"),
                                              .date = day(o, "dayOffset"),
                                              .category = o.value(QStringLiteral("category")).toString(),
                                              .budgetCategory = budgetCategory,
                                              .isPlanned = o.value(QStringLiteral("planned")).toBool(),
                                              .note = o.value(QStringLiteral("note")).toString() },
                                            next()));
    }
    return true;
}

} // namespace tarvelo::test
