#include "backup/SnapshotRestore.h"
#include "backup/SnapshotWriter.h"
#include "model/ModelSchema.h"
#include "platform/Clock.h"
#include "support/StoreFixture.h"
#include "support/TestSupport.h"

#include "BudgetHousehold.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

namespace tarvelo::test {
namespace {

// A snapshot that carries no creation time for some records (every other client writes none for
// budgets) gives the figures of the household it came from: such a record is held to no order of
// making, through the restore, the store, the next snapshot written and the ledger's edits.
class UnknownCreationTime : public ::testing::TestWithParam<std::tuple<QByteArray, Stripped>> {
protected:
    Calendar cal = calendarIn(std::get<0>(GetParam()));
    Stripped stripped = std::get<1>(GetParam());
    QDateTime now = householdNow(cal);
    FixedClock clock { now };
    CountingPush push;

    /// The household's snapshot as it comes in, stripped as the case says.
    QByteArray incoming()
    {
        auto source = memoryStore();
        fillBudgetHousehold(*source, cal, push);
        EXPECT_EQ(homeFigures(*source, cal, now), budgetHouseholdFigures()) << "the household itself";
        return QJsonDocument(strippedSnapshot(SnapshotWriter::makeSnapshotData(*source, clock), stripped))
            .toJson(QJsonDocument::Compact);
    }

    /// A creation time is known exactly where the snapshot carried one.
    void expectTimesAsCarried(const ModelContext &store)
    {
        for (const FlexibleBudget *budget : store.fetch<FlexibleBudget>())
            EXPECT_EQ(budget->createdAt().isValid(), !stripsBudgets(stripped)) << budget->title().toStdString();
        for (const SpendingRecord *record : store.fetch<SpendingRecord>())
            EXPECT_EQ(record->createdAt().isValid(), !stripsSpending(stripped)) << record->title().toStdString();
    }

    void expectTheHousehold(const ModelContext &store)
    {
        EXPECT_EQ(homeFigures(store, cal, now), budgetHouseholdFigures());
        expectTimesAsCarried(store);
    }
};

TEST_P(UnknownCreationTime, RestoreSaveReopenAndWriteKeepEveryCharge)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.sqlite"));
    {
        auto store = ModelContext::open(path, modelSchema());
        SnapshotRestore::restore(incoming(), *store, clock);
        SCOPED_TRACE("restored");
        expectTheHousehold(*store);
        store->save();
    }
    auto reopened = ModelContext::open(path, modelSchema());
    {
        SCOPED_TRACE("reopened");
        expectTheHousehold(*reopened);
    }

    // The next snapshot invents no time for what has none, and reads back the same, however
    // much later.
    const QByteArray written = SnapshotWriter::makeSnapshotData(*reopened, clock);
    EXPECT_EQ(carriesCreationTimes(written, QStringLiteral("budgets")), std::vector<bool>(2, !stripsBudgets(stripped)));
    EXPECT_EQ(carriesCreationTimes(written, QStringLiteral("spending")), std::vector<bool>(4, !stripsSpending(stripped)));
    auto again = memoryStore();
    SnapshotRestore::restore(written, *again, FixedClock(now.addDays(30)));
    SCOPED_TRACE("written and restored again");
    expectTheHousehold(*again);
}

TEST_P(UnknownCreationTime, EditsAndDeletesAfterTheRestoreRelieveTheBudgetThatTookTheRecord)
{
    auto store = memoryStore();
    SnapshotRestore::restore(incoming(), *store, clock);
    const LedgerScope scope { .context = *store, .calendar = cal, .now = now.addSecs(600), .push = push };
    const auto record = [&store](const char *title) {
        for (SpendingRecord *r : store->fetch<SpendingRecord>())
            if (r->title() == QString::fromUtf8(title))
                return r;
        ADD_FAILURE() << title;
        return static_cast<SpendingRecord *>(nullptr);
    };
    const auto spent = [&store] { return budgetsSpent(*store); };
    const QString food = QStringLiteral("Еда"), groceries = QStringLiteral("Продукты");

    // Yesterday's 300 becomes 250 in the same budget.
    SpendingMirrors::saveSpendToday(*record("Продукты"), groceries, Decimal(250), groceries, groceries, food, true, scope);
    EXPECT_EQ(spent(), (QStringList { "Еда: 450", "Кафе: 140" }));
    SpendingLedger::deleteSpending(*record("Хлеб"), scope);
    EXPECT_EQ(spent(), (QStringList { "Еда: 250", "Кафе: 140" }));
    // Today's coffee moves from "Кафе" to "Еда".
    SpendingMirrors::saveSpendToday(*record("Кофе"), QStringLiteral("Кофе"), Decimal(140), groceries, groceries, food,
                                    true, scope);
    EXPECT_EQ(spent(), (QStringList { "Еда: 390", "Кафе: 0" }));
    expectTimesAsCarried(*store);
}

INSTANTIATE_TEST_SUITE_P(ZonesAndSnapshots, UnknownCreationTime,
                         ::testing::Combine(::testing::ValuesIn(testZones()),
                                            ::testing::Values(Stripped::Nothing, Stripped::BudgetTimes,
                                                              Stripped::SpendingTimes, Stripped::Both)),
                         [](const auto &info) {
                             return ZoneName()({ std::get<0>(info.param), info.index })
                                 + "_stripped_" + strippedName(std::get<1>(info.param));
                         });

} // namespace
} // namespace tarvelo::test
