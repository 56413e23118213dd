// Numbers in a damaged or hand-edited settings file are held to what the editors offer (a
// cycle longer than its menu offers is kept), so nothing computed from them later can leave
// its range.

#include "SettingsTestSupport.h"

#include "model/contexts/cycle/CycleArithmetic.h"
#include "model/settings/CycleSettings.h"
#include "model/settings/WorkSettings.h"

#include <limits>

namespace tarvelo::test {
namespace {

using SettingsRangesTest = SettingsFixture;

constexpr qint64 intMin = std::numeric_limits<int>::min();
constexpr qint64 intMax = std::numeric_limits<int>::max();

TEST_F(SettingsRangesTest, CycleNumbersAreHeldToTheirMenusAndClocks)
{
    const struct {
        const char *key;
        qint64 stored;
        int read;
    } cases[] = {
        // "Средняя длина цикла" offers 21 to 45 days; a longer cycle another device stored is
        // kept, since the forecasts and reminders step by it, and a shorter one counts as 21.
        { "cycleLengthDays", intMin, 21 },
        { "cycleLengthDays", -28, 21 },
        { "cycleLengthDays", 0, 21 },
        { "cycleLengthDays", 20, 21 },
        { "cycleLengthDays", 21, 21 },
        { "cycleLengthDays", 31, 31 },
        { "cycleLengthDays", 45, 45 },
        { "cycleLengthDays", 46, 46 },
        { "cycleLengthDays", 60, 60 },
        { "cycleLengthDays", intMax, int(intMax) },
        { "cycleLengthDays", qint64(1) << 40, int(intMax) },
        // "Средние дни менструации" offers 2 to 10.
        { "cyclePeriodLengthDays", intMin, 2 },
        { "cyclePeriodLengthDays", 1, 2 },
        { "cyclePeriodLengthDays", 6, 6 },
        { "cyclePeriodLengthDays", 11, 10 },
        { "cyclePeriodLengthDays", intMax, 10 },
        // The reminder's hour and minute roll over as a clock does.
        { "cycleContraceptiveHour", 25, 1 },
        { "cycleContraceptiveHour", -1, 23 },
        { "cycleContraceptiveHour", intMax, int(intMax % 24) },
        { "cycleContraceptiveHour", 8, 8 },
        { "cycleContraceptiveMinute", 75, 15 },
        { "cycleContraceptiveMinute", intMin, int((intMin % 60 + 60) % 60) },
        { "cycleContraceptiveMinute", 45, 45 },
    };
    for (const auto &c : cases) {
        const QString key = QString::fromLatin1(c.key);
        SCOPED_TRACE(c.key + std::string(" = ") + std::to_string(c.stored));
        defaults->setInteger(key, c.stored);
        const CycleSettings &cycle = restart().cycle();
        const int read = key == QStringLiteral("cycleLengthDays")         ? cycle.cycleLengthDays()
                       : key == QStringLiteral("cyclePeriodLengthDays")   ? cycle.cyclePeriodLengthDays()
                       : key == QStringLiteral("cycleContraceptiveHour") ? cycle.cycleContraceptiveHour()
                                                                         : cycle.cycleContraceptiveMinute();
        EXPECT_EQ(read, c.read);
        // Reading writes nothing back: the file keeps what it held until the user picks a value.
        EXPECT_EQ(defaults->integerValue(key), std::optional<qint64>(c.stored));
        defaults->remove(key);

        // What the cycle screen computes from them stays in range.
        const Calendar cal(QTimeZone("Europe/Moscow"));
        const QDateTime anchor = cal.startOfDay(QDate(2025, 1, 5));
        const std::optional<int> day = cycleDay(anchor, cycle.cycleLengthDays(), clock.now(), cal);
        ASSERT_TRUE(day.has_value());
        EXPECT_FALSE(cyclePhaseName(*day, cycle.cycleLengthDays()).isEmpty());
        EXPECT_TRUE(daysUntilNextCycle(anchor, cycle.cycleLengthDays(), clock.now(), cal).has_value());
        // The anchor's own month shows its period, however long the cycle.
        EXPECT_FALSE(cycleMonthPrediction(anchor, cycle.cycleLengthDays(), cycle.cyclePeriodLengthDays(), anchor, cal)
                         .isEmpty());
    }
}

TEST_F(SettingsRangesTest, WorkRecordsHoldTheirNumbersOrAreSetAside)
{
    // A job with every number beyond its editor, a job and a vacation whose start no date
    // picker can give, and one good vacation.
    storeJson(QStringLiteral("workJobs"), QByteArray(R"([
        {"id":"far","name":"Далеко","colorHex":"3B82F6","pattern":[true],"patternStartMillis":1e300},
        {"id":"J","name":"Склад","colorHex":"3B82F6","pattern":[true,false],"patternStartMillis":1772312400,
         "segments":[{"id":"s","pattern":[true,false],"startMillis":1772312400}],
         "defaultStartMinutes":-100000,"defaultEndMinutes":100000,"rate":1e20,
         "paydayRule":"everyNDays","paydayValue":2147483647}])"));
    storeJson(QStringLiteral("workVacations"), QByteArray(R"([
        {"id":"far","jobId":"J","emoji":"🌴","startMillis":-1e300,"endMillis":1772312400},
        {"id":"v","jobId":"J","emoji":"🌴","startMillis":1772312400,"endMillis":1772917200}])"));
    const WorkSettings &work = start().work();

    ASSERT_EQ(work.workJobs().size(), 1);
    const WorkJob &job = work.workJobs().first();
    EXPECT_EQ(job.id, QStringLiteral("J"));
    EXPECT_EQ(job.defaultStartMinutes, 800);  // −100 000 minutes: 13:20
    EXPECT_EQ(job.defaultEndMinutes, 640);    // 100 000 minutes: 10:40
    EXPECT_EQ(job.rate, *Decimal::parse(std::string_view("999999999999.99")));
    EXPECT_EQ(job.paydayValue, 31);
    ASSERT_EQ(work.workVacations().size(), 1);
    EXPECT_EQ(work.workVacations().first().id, QStringLiteral("v"));
}

} // namespace
} // namespace tarvelo::test
