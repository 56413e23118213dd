/*
 * Pins the built-in holiday catalogue to a table written out by hand, so a changed id, title,
 * date, emoji, flag or position fails a test. The plain tests compare the stored definitions,
 * their id list and their JSON form with that table. The parameterised tests turn the catalogue
 * into dated pairs through the zone's calendar and read the same table by index. Order is
 * therefore shared state: the rows here must stand exactly as the catalogue stores them, which is
 * not by date.
 */
#include "ZonedTest.h"

#include "model/contexts/dates/HolidayDefinition.h"
#include "model/contexts/dates/HolidayIds.h"

#include <QJsonDocument>

using namespace tarvelo;
using tarvelo::test::ZonedTest;

namespace {

// One expected catalogue entry. The emoji is held as code points and not as text, so an invisible
// variation selector such as 0xFE0F stays visible in the table and counts in the comparison.
struct Row {
    const char *id;
    const char *title;
    int month, day;
    std::vector<char32_t> emoji;
    bool religious;
};

// Rows are matched with the catalogue by index, so a new holiday has to be added here at the same
// position. The counts of 20 and 19 and the index 3 used further down depend on this table too.
const Row expected[] = {
    { "new_year", "Новый год", 1, 1, { 0x1F384 }, false },
    { "xmas_orth", "Рождество (православное)", 1, 7, { 0x1F384 }, true },
    { "valentines", "День святого Валентина", 2, 14, { 0x1F495 }, false },
    { "defender", "День защитника Отечества", 2, 23, { 0x1F396, 0xFE0F }, false },
    { "womens_day", "Международный женский день", 3, 8, { 0x1F337 }, false },
    { "april_fools", "День смеха", 4, 1, { 0x1F0CF }, false },
    { "cosmonautics", "День космонавтики", 4, 12, { 0x1F680 }, false },
    { "labour", "Праздник Весны и Труда", 5, 1, { 0x1F33F }, false },
    { "victory", "День Победы", 5, 9, { 0x1F397, 0xFE0F }, false },
    { "russia_day", "День России", 6, 12, { 0x1F1F7, 0x1F1FA }, false },
    { "ivan_kupala", "Иван Купала", 7, 7, { 0x1F525 }, true },
    { "knowledge", "День знаний", 9, 1, { 0x1F4DA }, false },
    { "unity", "День народного единства", 11, 4, { 0x1F91D }, false },
    { "halloween", "Хэллоуин", 10, 31, { 0x1F383 }, false },
    { "xmas_west", "Рождество", 12, 25, { 0x1F381 }, true },
    { "ny_eve", "Канун Нового года", 12, 31, { 0x1F942 }, false },
    { "earth_day", "День Земли", 4, 22, { 0x1F30D }, false },
    { "music_day", "День музыки", 6, 21, { 0x1F3B5 }, false },
    { "teachers", "День учителя", 10, 5, { 0x1F34E }, false },
    { "mothers", "День матери (последнее вс. ноября)", 11, 30, { 0x1F497 }, false },
};

// Reduces dated pairs to their ids in the order given, so a test can compare a whole result, or
// look up positions in it, with one expression.
QStringList ids(const std::vector<HolidayOnDate> &pairs)
{
    QStringList out;
    for (const auto &p : pairs)
        out << p.first.id;
    return out;
}

TEST(HolidayCatalogueTest, TwentyRowsInStoredOrderWithExactCodePoints)
{
    const auto &all = HolidayDefinition::all();
    // Sizes must match before the loop, since it indexes both sequences with the same counter.
    ASSERT_EQ(all.size(), std::size(expected));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Row &row = expected[i];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(all[i].id, QString::fromUtf8(row.id));
        EXPECT_EQ(all[i].title, QString::fromUtf8(row.title));
        EXPECT_EQ(all[i].month, row.month);
        EXPECT_EQ(all[i].day, row.day);
        // Comparing UTF-32 makes a lost or added 0xFE0F fail, although the two emoji could look
        // alike on screen.
        EXPECT_EQ(all[i].emoji.toStdU32String(), std::u32string(row.emoji.begin(), row.emoji.end()));
        EXPECT_EQ(all[i].isReligious, row.religious);
        // Compares addresses, not values: find must hand out the entry inside the catalogue, not a
        // copy of it. An unknown id gives a null pointer.
        EXPECT_EQ(HolidayDefinition::find(all[i].id), &all[i]);
    }
    EXPECT_EQ(HolidayDefinition::find(QStringLiteral("nope")), nullptr);
}

TEST(HolidayCatalogueTest, StoredIdsAreTheCatalogues)
{
    QStringList catalogue;
    for (const auto &h : HolidayDefinition::all())
        catalogue << h.id;
    // List equality covers order as well as content, so the separate id list has to follow the
    // catalogue's sequence.
    EXPECT_EQ(catalogue, builtInHolidayIds());
}

TEST(HolidayCatalogueTest, JsonRoundTripNeedsAllSixKeys)
{
    // Index 3 is the "defender" row, whose emoji has two code points, so the round trip also
    // proves that the variation selector survives.
    const HolidayDefinition &defender = HolidayDefinition::all()[3];
    const QJsonObject json = defender.toJson();
    // QJsonObject keeps its keys sorted, which is why the expected text runs from "day" to "title"
    // and not in the order of the fields.
    EXPECT_EQ(QJsonDocument(json).toJson(QJsonDocument::Compact),
              QByteArray(R"({"day":23,"emoji":")") + QString(QStringLiteral("\U0001F396\uFE0F")).toUtf8()
                  + R"(","id":"defender","isReligious":false,"month":2,"title":")"
                  + QStringLiteral("День защитника Отечества").toUtf8() + R"("})");
    EXPECT_EQ(HolidayDefinition::fromJson(json), defender);
    for (const char *key : { "id", "title", "month", "day", "emoji", "isReligious" }) {
        // Each pass removes one key from a fresh copy, so a rejection can only come from that key.
        QJsonObject missing = json;
        missing.remove(QString::fromLatin1(key));
        EXPECT_EQ(HolidayDefinition::fromJson(missing), std::nullopt) << key;
    }
    // Reading does not convert types: the text "2" is no month, 23.5 is no day and the number 0 is
    // no false. Each gives nullopt instead of a rounded or defaulted holiday.
    QJsonObject textMonth = json;
    textMonth[QStringLiteral("month")] = QStringLiteral("2");
    EXPECT_EQ(HolidayDefinition::fromJson(textMonth), std::nullopt);
    QJsonObject fraction = json;
    fraction[QStringLiteral("day")] = 23.5;
    EXPECT_EQ(HolidayDefinition::fromJson(fraction), std::nullopt);
    QJsonObject numberFlag = json;
    numberFlag[QStringLiteral("isReligious")] = 0;
    EXPECT_EQ(HolidayDefinition::fromJson(numberFlag), std::nullopt);
}

class HolidayYearTest : public ZonedTest {};

TEST_P(HolidayYearTest, EveryYearGivesAllTwentyAtMidnightsInCatalogueOrder)
{
    // 2024 is a leap year and the others are not, so dates after February are checked with and
    // without the extra day.
    for (int year : { 2024, 2025, 2026, 2031 }) {
        SCOPED_TRACE(year);
        const auto pairs = holidaysInYear(year, {}, cal);
        ASSERT_EQ(pairs.size(), 20u);
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            EXPECT_EQ(pairs[i].first, HolidayDefinition::all()[i]);
            EXPECT_EQ(pairs[i].second, at(year, expected[i].month, expected[i].day)) << expected[i].id;
            // A second check that does not use the expected table: each instant must already be
            // the start of its own local day.
            EXPECT_EQ(pairs[i].second, cal.startOfDay(pairs[i].second));
        }
        // Stored order, not by date.
        EXPECT_LT(ids(pairs).indexOf(QStringLiteral("ny_eve")), ids(pairs).indexOf(QStringLiteral("earth_day")));
        EXPECT_LT(ids(pairs).indexOf(QStringLiteral("unity")), ids(pairs).indexOf(QStringLiteral("halloween")));
    }
}

TEST_P(HolidayYearTest, MothersDayIsTheThirtiethOfNovemberWhateverTheWeekday)
{
    // Thirteen successive years put 30 November on each weekday. The title speaks of the last
    // Sunday, but the stored day is fixed, and the entry stays last in the result.
    for (int year = 2020; year <= 2032; ++year) {
        const auto pairs = holidaysInYear(year, {}, cal);
        EXPECT_EQ(pairs.back().first.id, QStringLiteral("mothers"));
        EXPECT_EQ(cal.dateOf(pairs.back().second), QDate(year, 11, 30)) << year;
    }
    // 30 November 2025 is a Sunday, 2026 a Monday: the day stays.
    EXPECT_EQ(QDate(2026, 11, 30).dayOfWeek(), 1);
}

TEST_P(HolidayYearTest, ExclusionsLeaveRowsOut)
{
    const struct {
        const char *name;
        QSet<QString> excluded;
        int count;
    } cases[] = {
        { "none", {}, 20 },
        { "one", { QStringLiteral("halloween") }, 19 },
        { "unknown ids change nothing", { QStringLiteral("nope"), QStringLiteral("") }, 20 },
        { "all", QSet<QString>(builtInHolidayIds().begin(), builtInHolidayIds().end()), 0 },
    };
    for (const auto &c : cases) {
        const auto pairs = holidaysInYear(2026, c.excluded, cal);
        EXPECT_EQ(int(pairs.size()), c.count) << c.name;
        for (const auto &p : pairs)
            EXPECT_FALSE(c.excluded.contains(p.first.id)) << c.name;
    }
}

TEST_P(HolidayYearTest, DayListKeepsTheHolidaysOfThatCalendarDay)
{
    // The instant is matched by its local calendar day: 23:30 on 7 January still finds that day's
    // holiday, and half an hour later the list is empty.
    EXPECT_EQ(ids(holidaysOnDay(at(2026, 1, 7, 23, 30), {}, cal)), QStringList { QStringLiteral("xmas_orth") });
    EXPECT_EQ(ids(holidaysOnDay(at(2026, 1, 8, 0, 0), {}, cal)), QStringList {});
    EXPECT_EQ(ids(holidaysOnDay(at(2026, 11, 30, 12), {}, cal)), QStringList { QStringLiteral("mothers") });
    // Exclusions apply to the day list as well, so the only holiday of 30 November can be filtered
    // away.
    EXPECT_EQ(ids(holidaysOnDay(at(2026, 11, 30, 12), { QStringLiteral("mothers") }, cal)), QStringList {});
}

INSTANTIATE_TEST_SUITE_P(Zones, HolidayYearTest, ::testing::ValuesIn(test::testZones()), test::ZoneName());

} // namespace
