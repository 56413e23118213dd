#pragma once

#include "support/TestSupport.h"

#include "platform/Calendar.h"

namespace tarvelo::test {

/// A test run once per test zone, with local wall times read in that zone.
class ZonedTest : public ::testing::TestWithParam<QByteArray> {
protected:
    /// The instant of a local wall time in the zone under test.
    [[nodiscard]] QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) const
    {
        return cal.date(year, month, day, hour, minute, second);
    }

    Calendar cal = calendarIn(GetParam());
};

} // namespace tarvelo::test
