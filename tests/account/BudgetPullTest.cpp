#include "account/SyncWorld.h"

#include "backup/BudgetHousehold.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

#include <tuple>

namespace tarvelo {
namespace {

using test::Device;
using test::HomeFigures;
using test::Stripped;

// Other clients of a household push budgets without a creation time. Pulled, such a budget
// still takes the spending made before the pull, and stays so through this device's pushes, a
// restart, and another device's pull of what it pushed.
class BudgetPull : public ::testing::TestWithParam<std::tuple<Stripped, bool>> {
protected:
    test::LoopbackAccountServer server;
    Calendar cal = test::calendarIn("America/New_York");
    QDateTime now = test::householdNow(cal);
    FixedClock clock { now };
    test::CountingPush push;
    Stripped stripped = std::get<0>(GetParam());
    bool automatic = std::get<1>(GetParam());

    void SetUp() override { server.addAccount(test::syncAccount(QStringLiteral("7"))); }

    /// The household as another client of it pushed it.
    QJsonObject othersSnapshot()
    {
        auto store = test::memoryStore();
        test::fillBudgetHousehold(*store, cal, push);
        return test::strippedSnapshot(SnapshotWriter::makeSnapshotData(*store, clock), stripped);
    }

    [[nodiscard]] HomeFigures figures(const Device &device) const { return test::homeFigures(*device.store, cal, now); }
};

TEST_P(BudgetPull, EveryChargeIsKeptThroughPullsPushesAndRestarts)
{
    Device device(server, QStringLiteral("7"), clock);
    server.setSnapshot(QStringLiteral("7"), 1, othersSnapshot());
    const test::SyncOutcome pulled = device.pull(automatic);
    ASSERT_FALSE(pulled) << test::outcomeText(pulled).toStdString();
    EXPECT_EQ(figures(device), test::budgetHouseholdFigures());

    // A spending saved here goes out with the budgets, which gain no creation time on the way.
    const LedgerScope scope { .context = *device.store, .calendar = cal, .now = now, .push = push };
    const QString groceries = QStringLiteral("Продукты");
    SpendingMirrors::recordSpendToday(QStringLiteral("Сыр"), Decimal(50), groceries, groceries, QStringLiteral("Еда"),
                                      true, now, scope);
    const HomeFigures withCheese = figures(device);
    EXPECT_EQ(withCheese.spent, (QStringList { "Еда: 550", "Кафе: 140" }));
    EXPECT_EQ(withCheese.allowance, *Decimal::parse(std::string_view("47.5"))); // 437.5 less today's 200 + 140 + 50
    const test::SyncOutcome pushed = device.syncNow();
    ASSERT_FALSE(pushed) << test::outcomeText(pushed).toStdString();
    const QByteArray onServer = QJsonDocument(server.snapshot(QStringLiteral("7")).toObject()).toJson();
    EXPECT_EQ(test::carriesCreationTimes(onServer, QStringLiteral("budgets")),
              std::vector<bool>(2, !test::stripsBudgets(stripped)));

    device.restart();
    EXPECT_EQ(figures(device), withCheese) << "after a restart";
    Device other(server, QStringLiteral("7"), clock);
    EXPECT_EQ(figures(other), withCheese) << "on another device";
}

INSTANTIATE_TEST_SUITE_P(Snapshots, BudgetPull,
                         ::testing::Combine(::testing::Values(Stripped::Nothing, Stripped::BudgetTimes, Stripped::Both),
                                            ::testing::Bool()),
                         [](const auto &info) {
                             return std::string("stripped_") + test::strippedName(std::get<0>(info.param))
                                 + (std::get<1>(info.param) ? "_automatic" : "_asked_for");
                         });

} // namespace
} // namespace tarvelo
