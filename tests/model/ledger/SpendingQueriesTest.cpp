#include "model/ledger/LedgerFixture.h"

namespace tarvelo::test {
namespace {

using namespace SpendingLedger;

using SpendingQueries = LedgerTest;

TEST_P(SpendingQueries, DaySumsKeepTodayAndLeaveReservesOut)
{
    spending("вчера", "1000", at(2025, 3, 11, 23, 59), "");
    SpendingRecord *midnight = spending("полночь", "100", at(2025, 3, 12), "");
    SpendingRecord *unplanned = spending("кофе", "30", at(2025, 3, 12, 9), "unplanned", false);
    SpendingRecord *reserve = spending("страховка", "5000", at(2025, 3, 12), "", true, reserveCategory);
    SpendingRecord *installment = spending("телефон", "700", at(2025, 3, 12, 23, 59), "", true, installmentCategory);
    spending("завтра", "1000", at(2025, 3, 13), "");

    EXPECT_EQ(recordsOnDay(records(), cal, now),
              (std::vector<SpendingRecord *> { midnight, unplanned, reserve, installment }));
    EXPECT_EQ(plannedSpentOnDay(records(), cal, now), dec("800"));
    EXPECT_EQ(spentOnDay(records(), cal, now), dec("830"));
    EXPECT_EQ(spentOnDay({}, cal, now), Decimal());
}

TEST_P(SpendingQueries, UnplannedWindowIncludesBothEndDays)
{
    spending("до", "1", at(2025, 3, 9, 23, 59), "", false);
    spending("первый день", "10", at(2025, 3, 10), "", false);
    spending("запланировано", "100", at(2025, 3, 12), "", true);
    spending("последний день", "1000", at(2025, 3, 16, 18), "", false);
    spending("после", "10000", at(2025, 3, 17), "", false);
    EXPECT_EQ(unplannedSpentBetween(records(), at(2025, 3, 10, 15), at(2025, 3, 16, 1), cal), dec("1010"));
    EXPECT_EQ(unplannedSpentBetween(records(), at(2025, 3, 17), at(2025, 3, 10), cal), Decimal());
}

TEST_P(SpendingQueries, BudgetLookupsUseWholeDaysAndStoreOrder)
{
    FlexibleBudget *first = budget("B", "Еда", { 2025, 3, 10 }, { 2025, 3, 16 });
    FlexibleBudget *second = budget("B", "Дом", { 2025, 3, 10 }, { 2025, 3, 16 });
    EXPECT_EQ(budgetByTitle("B", at(2025, 3, 16, 23, 30), scope()), first);
    EXPECT_EQ(budgetByTitle("B", at(2025, 3, 10), scope()), first);
    EXPECT_EQ(budgetByTitle("B", at(2025, 3, 17, 0, 10), scope()), nullptr);
    EXPECT_EQ(budgetByTitle("B", at(2025, 3, 9, 23, 59), scope()), nullptr);
    EXPECT_EQ(budgetByCategory("Дом", at(2025, 3, 12), scope()), second);
    EXPECT_EQ(budgetByCategory("дом", at(2025, 3, 12), scope()), nullptr) << "exact text only";
    EXPECT_EQ(budgetByTitleOrCategory(QStringLiteral("нет"), QStringLiteral("Дом"), at(2025, 3, 12), scope()), second);
    EXPECT_EQ(budgetByTitleOrCategory(std::nullopt, std::nullopt, at(2025, 3, 12), scope()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Zones, SpendingQueries, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
