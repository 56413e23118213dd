#include "platform/Calendar.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

// Each zone's day starts over many years must equal startOfDay day by day, including zones
// whose midnight falls into a DST gap (São Paulo, Havana) and one that skipped a whole day (Apia).
TEST(CalendarDayStartsTest, MatchesStartOfDayEveryDay)
{
    std::vector<QByteArray> zones = test::testZones();
    zones.insert(zones.end(), { "America/Sao_Paulo", "America/Havana", "Pacific/Apia", "UTC" });
    const QDate first(2009, 12, 25);
    const QDate last(2032, 1, 5);
    for (const QByteArray &zone : zones) {
        SCOPED_TRACE(zone.toStdString());
        const Calendar cal = test::calendarIn(zone);
        const std::vector<qint64> starts = cal.dayStartsMs(first, last);
        ASSERT_EQ(qint64(starts.size()), first.daysTo(last) + 1);
        QDate d = first;
        for (std::size_t i = 0; i < starts.size(); ++i, d = d.addDays(1)) {
            const QDateTime start = cal.startOfDay(d);
            if (start.isValid())
                ASSERT_EQ(starts[i], start.toMSecsSinceEpoch()) << d.toString(Qt::ISODate).toStdString();
            else // a skipped date is an empty day at the start of the next one
                ASSERT_EQ(starts[i], starts[i + 1]) << d.toString(Qt::ISODate).toStdString();
        }
    }
}

TEST(CalendarDayStartsTest, SingleDayAndInvertedRange)
{
    const Calendar cal = test::calendarIn("America/New_York");
    const QDate d(2025, 3, 9);
    EXPECT_EQ(cal.dayStartsMs(d, d), std::vector<qint64>{ cal.startOfDay(d).toMSecsSinceEpoch() });
    EXPECT_TRUE(cal.dayStartsMs(d, d.addDays(-1)).empty());
}

} // namespace
} // namespace tarvelo
