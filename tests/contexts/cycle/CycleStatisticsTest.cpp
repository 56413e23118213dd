/*
 * Checks the weekly bleeding counts, the Russian texts, the contraception labels and the chip
 * layout behind the cycle screens. The weekly test writes entries to the fixture's store, hands
 * them to the counting function with the fixture's fixed moment and calendar, and runs once in
 * each test zone. The other tests are plain ones that work on literal arguments and need neither
 * store nor clock.
 */
#include "CycleFixture.h"

#include "contexts/cycle/CycleContraception.h"
#include "contexts/cycle/CycleStatistics.h"
#include "contexts/cycle/CycleTexts.h"
#include "contexts/cycle/FlowChipListModel.h"

#include <QAbstractItemModelTester>

using namespace tarvelo;

namespace tarvelo::test {
namespace {

using CycleStatisticsTest = CycleFixture;

// Windows are seven whole local days counted from the start of today: days 0 to 6 fall in the last
// element, -7 to -1 in the one before it, and -49 to -43 in the first. Marks sit on the edges of
// these ranges, so a shift by one day, or by an hour at a clock change, moves a count.
TEST_P(CycleStatisticsTest, EightWeeklyWindows)
{
    using Counts = std::array<double, 8>;
    EXPECT_EQ(weeklyBleedingCounts(entries(), now, cal), Counts {});

    insertEntry(cal.startOfDay(now), "period_day", "yes");              // today: "сейч."
    insertEntry(dayFromToday(6, 23), "period_day", "yes");              // +6 days: "сейч."
    insertEntry(cal.startOfDay(dayFromToday(7)), "period_day", "yes");  // +7 days: nowhere
    insertEntry(cal.startOfDay(dayFromToday(-7)), "period_day", "yes"); // "-1"
    insertEntry(cal.startOfDay(dayFromToday(-7)), "period_day", "yes", "job:J"); // twice a day counts twice
    insertEntry(cal.startOfDay(dayFromToday(-49)), "period_day", "maybe"); // "-7", whatever its value
    insertEntry(dayFromToday(-50), "period_day", "yes");                // nowhere
    insertEntry(dayFromToday(-8), "period", "yes");                     // not a bleeding mark here
    insertEntry(dayFromToday(-8), "period_day", "yes", {}, "work");     // another context
    // Days run from -21 to -15 and then -21 to -19 again, so the window holds ten marks, which the
    // count caps at seven.
    for (int i = 0; i < 10; ++i)                                        // ten in "-3": 7
        insertEntry(dayFromToday(-21 + i % 7, 8 + i), "period_day", "yes");

    EXPECT_EQ(weeklyBleedingCounts(entries(), now, cal), (Counts { 1, 0, 0, 0, 7, 0, 2, 2 }));
    EXPECT_EQ(weeklyBleedingLabels(), (QStringList { "-7", "-6", "-5", "-4", "-3", "-2", "-1", "сейч." }));
}

INSTANTIATE_TEST_SUITE_P(Zones, CycleStatisticsTest, ::testing::ValuesIn(testZones()), ZoneName());

TEST(CycleTextsTest, Headline)
{
    EXPECT_EQ(CycleTexts::todayHeadline(std::nullopt), QStringLiteral("Цикл не настроен"));
    EXPECT_EQ(CycleTexts::todayHeadline(0), QStringLiteral("Менструация сегодня"));
    const QString day = QStringLiteral("день"), few = QStringLiteral("дня"), many = QStringLiteral("дней");
    // 11 to 14 take "дней" although they end in 1 to 4, and 111 shows that the last two digits
    // decide; 21 and 101 go by the last digit.
    const std::pair<int, QString> words[] = {
        { 1, day },   { 21, day },   { 31, day },   { 41, day },  { 2, few },   { 3, few },   { 4, few },
        { 22, few },  { 23, few },   { 24, few },   { 32, few },  { 5, many },  { 11, many }, { 12, many },
        { 13, many }, { 14, many },  { 19, many },  { 20, many }, { 25, many }, { 111, many }, { 101, day },
    };
    for (const auto &[days, word] : words)
        EXPECT_EQ(CycleTexts::todayHeadline(days), QStringLiteral("До цикла %1 %2").arg(days).arg(word));
    EXPECT_EQ(CycleTexts::todayLine(QDate(2026, 3, 5)), QStringLiteral("Сегодня 5 марта"));
    EXPECT_EQ(CycleTexts::anchorCaption(QDate(2026, 3, 5)), QStringLiteral("якорь: 5 мар."));
    EXPECT_EQ(CycleTexts::lengthValue(35), QStringLiteral("35 дн."));
    EXPECT_EQ(CycleTexts::dayAndMonth(QDate(2026, 1, 29)), QStringLiteral("29 января"));
}

TEST(CycleContraceptionTest, WhatEachMethodShowsAndWrites)
{
    using K = CycleContraceptiveKind;
    EXPECT_EQ(CycleContraception::subtitle(K::pill, "21:00"), QStringLiteral("Таблетки (каждый день) · 21:00"));
    EXPECT_EQ(CycleContraception::subtitle(K::none, "08:05"), QStringLiteral("Не использую · 08:05"));
    EXPECT_TRUE(CycleContraception::advice(K::none).isEmpty());
    EXPECT_EQ(CycleContraception::advice(K::ring), QStringLiteral("Ставь после менструации и извлекай до начала следующей."));
    EXPECT_TRUE(CycleContraception::chips(K::pill).isEmpty());

    EXPECT_EQ(CycleContraception::chips(K::patch), (QStringList { "На коже", "Сняла полностью" }));
    EXPECT_EQ(CycleContraception::chipValue(K::patch, "На коже"), QStringLiteral("patch_on"));
    EXPECT_EQ(CycleContraception::chipValue(K::patch, "Сняла полностью"), QStringLiteral("patch_off"));
    // The ring mark belongs to another method, so it selects none of the patch chips.
    EXPECT_EQ(CycleContraception::selectedChips(K::patch, { "patch_on", "patch_off", "ring_in" }),
              (QSet<QString> { "На коже", "Сняла полностью" }));

    EXPECT_EQ(CycleContraception::chips(K::ring), (QStringList { "Вставлено", "Извлечено" }));
    EXPECT_EQ(CycleContraception::chipValue(K::ring, "Вставлено"), QStringLiteral("ring_in"));
    EXPECT_EQ(CycleContraception::chipValue(K::ring, "Извлечено"), QStringLiteral("ring_out"));
    // A pill mark left from an earlier method is ignored by the ring chips.
    EXPECT_EQ(CycleContraception::selectedChips(K::ring, { "pill", "ring_out" }), QSet<QString> { "Извлечено" });
}

TEST(FlowChipListModelTest, ColumnsAndSelection)
{
    // The figures fit chips at least 88 wide with gaps of 8: two need 88 + 8 + 88 = 184, so 183
    // leaves one column, and three need 280. At 358 a fourth would need 376, so three share what
    // the two gaps leave. Zero width still gives one column.
    EXPECT_EQ(FlowChipListModel::columns(0), 1);
    EXPECT_EQ(FlowChipListModel::columns(183), 1);
    EXPECT_DOUBLE_EQ(FlowChipListModel::columnWidth(183), 183);
    EXPECT_EQ(FlowChipListModel::columns(184), 2);
    EXPECT_DOUBLE_EQ(FlowChipListModel::columnWidth(184), 88);
    EXPECT_EQ(FlowChipListModel::columns(280), 3);
    EXPECT_EQ(FlowChipListModel::columns(358), 3);
    EXPECT_DOUBLE_EQ(FlowChipListModel::columnWidth(358), (358 - 16) / 3.0);

    FlowChipListModel chips;
    QAbstractItemModelTester tester(&chips);
    // The second list holds the selected keys; one that is absent from the options adds no row.
    chips.setOptions({ "Спазмы", "Жар" }, { "Жар", "Не в списке" });
    ASSERT_EQ(chips.count(), 2);
    EXPECT_FALSE(chips.row(0).selected);
    EXPECT_TRUE(chips.row(1).selected);
}

} // namespace
} // namespace tarvelo::test
