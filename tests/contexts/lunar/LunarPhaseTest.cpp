/*
 * Pins down the mean-month moon model and the calendar colours built on it. An age in days is the
 * time since 18:00 local on 6 January 2000, wrapped into one synodic month; phase, lunar day and
 * light all follow from that age. The zone-parameterised tests go through dates and a calendar,
 * while the plain ones mostly feed ages straight to the OfAge functions. The last test measures
 * the model against a table of real new and full moons and prints the drift.
 */
#include "contexts/mood/LunarCalendarMarks.h"
#include "contexts/mood/LunarPhase.h"
#include "support/TestSupport.h"
#include "ui/theme/SystemPalette.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

constexpr double P = Moon::synodicMonth;

// Members initialise in declaration order, so `cal` has to stay above `reference`, which is built
// from it.
class LunarPhaseZoneTest : public ::testing::TestWithParam<QByteArray> {
protected:
    Calendar cal = calendarIn(GetParam());
    QDateTime reference = cal.date(2000, 1, 6, 18);
};

TEST_P(LunarPhaseZoneTest, TheReferenceIsALocalNewMoon)
{
    EXPECT_EQ(Moon::age(reference, cal), 0.0);
    EXPECT_EQ(Moon::phase(reference, cal), LunarPhase::newMoon);
    EXPECT_EQ(Moon::dayNumber(reference, cal), 1);
    EXPECT_EQ(Moon::illuminationPercent(reference, cal), 0);

    const QDateTime tenDaysBefore = reference.addSecs(-10 * 86400);
    // Time before the reference wraps upwards: -10 + 29.530588853 = 19.530588853 days, and whole
    // days plus one make it day 20.
    EXPECT_NEAR(Moon::age(tenDaysBefore, cal), 19.530588853, 1e-9);
    EXPECT_EQ(Moon::phase(tenDaysBefore, cal), LunarPhase::waningGibbous);
    EXPECT_EQ(Moon::dayNumber(tenDaysBefore, cal), 20);
    EXPECT_EQ(Moon::illuminationPercent(tenDaysBefore, cal), 76);
}

// Ages must lie in [0, P) on both sides of the reference. In the last check rounding may leave the
// age just under P instead of just over 0; adding a day before fmod and taking it off afterwards
// turns P - 1e-7 into -1e-7, so it does not count as a month's error.
TEST_P(LunarPhaseZoneTest, AgesStayInOneMonthFarFromTheReference)
{
    for (const QDateTime &at : { cal.date(1900, 3, 1), cal.date(1999, 12, 31, 23, 59), cal.date(2026, 12, 15, 0, 0),
                                 cal.date(2150, 7, 4, 12) }) {
        const double a = Moon::age(at, cal);
        EXPECT_GE(a, 0.0) << at.toString(Qt::ISODate).toStdString();
        EXPECT_LT(a, P) << at.toString(Qt::ISODate).toStdString();
    }
    // Whole months later it is a new moon again (to the float precision of decades).
    EXPECT_NEAR(std::fmod(Moon::age(reference.addMSecs(qint64(300 * P * 86400000.0)), cal) + 1, P) - 1, 0.0, 1e-6);
}

TEST_P(LunarPhaseZoneTest, CalendarDaysTakeTheMidnightPhaseAndTodayIsYellow)
{
    const QDateTime now = cal.date(2026, 3, 8, 23, 59); // New York springs forward that night
    for (bool dark : { false, true }) {
        const QHash<QDate, QColor> marks = lunarMarkedDays(cal.date(2026, 3, 20), now, cal, dark);
        ASSERT_EQ(marks.size(), 31);
        EXPECT_EQ(marks.value(QDate(2026, 3, 8)), systemColor(SystemColor::yellow, dark));
        // Counts full-moon days other than today, which the loop skips because its yellow
        // overrides the phase colour.
        int yellow = 0;
        for (int day = 1; day <= 31; ++day) {
            const QDate d(2026, 3, day);
            if (d == QDate(2026, 3, 8))
                continue;
            const LunarPhase phase = Moon::phase(cal.startOfDay(d), cal);
            EXPECT_EQ(marks.value(d), calendarColor(phase, dark)) << day;
            yellow += phase == LunarPhase::fullMoon;
        }
        EXPECT_GT(yellow, 0); // the full moon of 3 March is yellow too
        // Another month has no today in it.
        const QHash<QDate, QColor> april = lunarMarkedDays(cal.date(2026, 4, 1), now, cal, dark);
        EXPECT_EQ(april.size(), 30);
        // 8 April shares only its day number with today, so it must keep its phase colour.
        EXPECT_EQ(april.value(QDate(2026, 4, 8)), calendarColor(Moon::phase(cal.startOfDay(QDate(2026, 4, 8)), cal), dark));
    }
    const std::vector<ContextCalendarLegendItem> legend = lunarLegend(false);
    ASSERT_EQ(legend.size(), 8u);
    EXPECT_EQ(legend.front().title, "Новолуние");
    EXPECT_EQ(legend[4].color, systemColor(SystemColor::yellow, false));
    EXPECT_EQ(legend.back().title, "Убывающий серп");
}

INSTANTIATE_TEST_SUITE_P(Zones, LunarPhaseZoneTest, ::testing::ValuesIn(testZones()), ZoneName());

TEST(LunarPhaseTest, TheReferenceIsLocalSoZonesDisagreeOnTheSameInstant)
{
    const Calendar moscow = calendarIn("Europe/Moscow");
    const Calendar newYork = calendarIn("America/New_York");
    // At this instant the ages are about 14.5 days for Moscow and 14.2 for New York. Both are far
    // from the wrap at P, so they can be subtracted directly; with a new moon between them the
    // difference would be off by a month.
    const QDateTime instant = QDateTime(QDate(2026, 3, 3), QTime(12, 0), Qt::UTC);
    // Moscow is UTC+3 and New York UTC-5 in January 2000: New York's reference comes 8 h later.
    EXPECT_NEAR(Moon::age(instant, moscow) - Moon::age(instant, newYork), 8.0 / 24.0, 1e-9);

    // So one calendar day can fall in different bands: find a midnight where they differ.
    int differing = 0;
    for (int day = 1; day <= 31; ++day) {
        const QDate d(2026, 1, day);
        differing += Moon::phase(moscow.startOfDay(d), moscow) != Moon::phase(moscow.startOfDay(d), newYork);
    }
    EXPECT_GT(differing, 0);
}

struct AgeCase {
    double age;
    LunarPhase phase;
    int day;
    int light;
};

// Each band includes its lower edge: 1.849999 is still new, 1.85 is already crescent. The edges
// are rounded figures, so the exact fractions of P can fall just short of them: P / 2 is about
// 14.765, under the full moon's 14.77, and 3 * P / 4 is about 22.148, under the last quarter's
// 22.15. Light is a truncated percentage, which is why 14.77 gives 99 and not 100.
TEST(LunarPhaseTest, BandsDaysAndLightByAge)
{
    const AgeCase cases[] = {
        { 0.0, LunarPhase::newMoon, 1, 0 },
        { 0.999, LunarPhase::newMoon, 1, 1 },
        { 1.849999, LunarPhase::newMoon, 2, 3 },
        { 1.85, LunarPhase::waxingCrescent, 2, 3 },
        { 7.38, LunarPhase::firstQuarter, 8, 49 },
        { P / 4, LunarPhase::firstQuarter, 8, 49 }, // 49.999... before truncation
        { 9.23, LunarPhase::waxingGibbous, 10, 69 },
        { P / 2, LunarPhase::waxingGibbous, 15, 100 }, // the bands are not centred on the events
        { 14.77, LunarPhase::fullMoon, 15, 99 },
        { 16.61, LunarPhase::waningGibbous, 17, 96 },
        { 3 * P / 4, LunarPhase::waningGibbous, 23, 50 },
        { 22.15, LunarPhase::lastQuarter, 23, 49 },
        { 23.989999, LunarPhase::lastQuarter, 24, 30 },
        { 23.99, LunarPhase::waningCrescent, 24, 30 },
        { 29.0, LunarPhase::waningCrescent, 30, 0 },
        { 29.5, LunarPhase::waningCrescent, 30, 0 },
    };
    for (const AgeCase &c : cases) {
        SCOPED_TRACE(c.age);
        EXPECT_EQ(Moon::phaseOfAge(c.age), c.phase);
        EXPECT_EQ(Moon::dayNumberOfAge(c.age), c.day);
        EXPECT_EQ(Moon::illuminationOfAge(c.age), c.light);
    }
    // An age outside the month, or NaN, which compares false with everything, must end in the last
    // phase instead of counting as new.
    EXPECT_EQ(Moon::phaseOfAge(-0.1), LunarPhase::waningCrescent);
    EXPECT_EQ(Moon::phaseOfAge(std::nan("")), LunarPhase::waningCrescent);
    // Day numbers are clamped to 1 to 30.
    EXPECT_EQ(Moon::dayNumberOfAge(-3), 1);
    EXPECT_EQ(Moon::dayNumberOfAge(40), 30);
}

TEST(LunarPhaseTest, NamesSymbolsAndColours)
{
    QStringList names;
    for (LunarPhase p : allLunarPhases) {
        names << rawValue(p);
        EXPECT_EQ(lunarPhaseFromRaw(rawValue(p)), p);
    }
    EXPECT_EQ(names, QStringList({ "Новолуние", "Растущий серп", "Первая четверть", "Растущая", "Полнолуние",
                                   "Убывающая", "Последняя четверть", "Убывающий серп" }));
    EXPECT_EQ(lunarPhaseFromRaw("новолуние"), std::nullopt);
    EXPECT_EQ(lunarPhaseFromRaw("Новолуние "), std::nullopt);
    EXPECT_EQ(symbolName(LunarPhase::newMoon), "moon.fill");
    EXPECT_EQ(symbolName(LunarPhase::waningCrescent), "moonphase.waning.crescent");

    for (bool dark : { false, true }) {
        EXPECT_EQ(calendarColor(LunarPhase::fullMoon, dark), systemColor(SystemColor::yellow, dark));
        EXPECT_EQ(calendarColor(LunarPhase::firstQuarter, dark), calendarColor(LunarPhase::lastQuarter, dark));
        // QColor keeps alpha in 16 bits, so a fraction such as 0.5 comes back slightly off and
        // needs a tolerance.
        EXPECT_NEAR(calendarColor(LunarPhase::waxingCrescent, dark).alphaF(), 0.6, 1e-3);
        EXPECT_NEAR(calendarColor(LunarPhase::waningGibbous, dark).alphaF(), 0.5, 1e-3);
        EXPECT_EQ(calendarColor(LunarPhase::newMoon, dark), systemColor(SystemColor::gray, dark));
    }
}

TEST(LunarPhaseTest, TodayTextsAreOneMoment)
{
    const Calendar cal = calendarIn("Europe/Moscow");
    // 15.5 days after the reference: inside the full band of 14.77 to 16.61, day 15 + 1 = 16, and
    // about 99.4% lit, cut to 99.
    const QDateTime fullMoon = cal.date(2000, 1, 6, 18).addMSecs(qint64(15.5 * 86400000.0));
    EXPECT_EQ(lunarTodayTexts(fullMoon, cal),
              (LunarTodayTexts { "moonphase.full.moon", "Полнолуние", "Лунный день 16", "99% освещённости" }));
}

// The mean month against the real moon: the model stays as it is; the sweep records how far
// it drifts so a reader knows what the calendar's colours are worth.
TEST(LunarPhaseTest, MeanMonthAgainstPublishedNewAndFullMoons)
{
    QFile file(QStringLiteral(TARVELO_FIXTURES_DIR "/lunar/moon-phases-2025-2027.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const Calendar utc(QTimeZone::utc());
    struct Tally {
        int events = 0;
        double worstHours = 0;
        double sumHours = 0;
        int otherBand = 0; ///< the event's moment drawn in another phase than its own
    } tally[2];            // new, full
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char('\t'));
        // Stops the test at a malformed line, before parts[1] is read.
        ASSERT_EQ(parts.size(), 2) << line.toStdString();
        const QDateTime instant = QDateTime::fromString(parts[1], Qt::ISODate);
        ASSERT_TRUE(instant.isValid()) << line.toStdString();
        const bool full = parts[0] == QLatin1String("full");
        // Model age minus the event's age, wrapped to within half a month: > 0 means the
        // model's event came earlier than the real one.
        const double hours = std::remainder(Moon::age(instant, utc) - (full ? P / 2 : 0.0), P) * 24;
        // The bool is the index: false gives 0 for new moons, true gives 1 for full ones.
        Tally &t = tally[full];
        ++t.events;
        // The worst case takes the magnitude, while the sum keeps the sign so that the mean shows
        // a bias: errors of -3 h and +5 h give a worst of 5 and a mean of +1.
        t.worstHours = std::max(t.worstHours, std::abs(hours));
        t.sumHours += hours;
        // This can count even tiny errors: a new moon that the model puts slightly late has an age
        // just under P, which is drawn as waning crescent.
        t.otherBand += Moon::phase(instant, utc) != (full ? LunarPhase::fullMoon : LunarPhase::newMoon);
    }
    // Three years hold about 37 moons of each kind. Without this floor an empty table would leave
    // both worst values at 0 and pass the limit below.
    EXPECT_GE(tally[0].events + tally[1].events, 70);
    for (const bool full : { false, true }) {
        const Tally &t = tally[full];
        std::printf("mean-month model, %d %s moons 2025-2027: worst %.1f h, mean %+.1f h off; %d drawn as another phase\n",
                    t.events, full ? "full" : "new", t.worstHours, t.sumHours / t.events, t.otherBand);
    }
    // The real moon runs up to about 15 h either side of the mean one; the model's error is
    // bounded by that plus the reference's own offset.
    const double worstHours = std::max(tally[0].worstHours, tally[1].worstHours);
    EXPECT_LT(worstHours, 24.0);
}

} // namespace
