/*
 * Checks the calendar arithmetic of a cycle: day number, days left, next start, phase and the
 * prediction of a month. An optional anchor moment and a length in days go in together with a date
 * and a calendar. The counting is by local dates, so neither the hour of the anchor nor a clock
 * change may shift a result. The parameterised tests run once per time zone with the same expected
 * values, which is how a dependence on elapsed hours would show. Tables of cases carry the edge
 * values, above all lengths and periods outside the usable range.
 */
#include "model/contexts/cycle/CycleArithmetic.h"
#include "model/contexts/cycle/CycleContraceptiveKind.h"
#include "support/TestSupport.h"

#include <QRegularExpression>

using namespace tarvelo;

namespace tarvelo::test {
namespace {

/// Every case in both test zones; New York moves to summer time on 8 March 2026.
class CycleArithmeticTest : public ::testing::TestWithParam<QByteArray> {
protected:
    // The parameter is a time zone name. Calendar and test dates share that zone, so a wall-clock
    // time falls on the same local day in each run.
    CycleArithmeticTest() : cal(calendarIn(GetParam())) {}

    [[nodiscard]] QDateTime at(int month, int day, int hour = 0, int minute = 0) const
    {
        return cal.date(2026, month, day, hour, minute);
    }
    // Expected days are plain dates without a zone, so they can be compared directly with what the
    // calendar arithmetic returns.
    [[nodiscard]] QDate day(int month, int d) const { return QDate(2026, month, d); }

    Calendar cal;
};

TEST_P(CycleArithmeticTest, CycleDayAndDaysLeft)
{
    // The anchor carries an afternoon hour on purpose: counting from the moment instead of its day
    // would place midnight of 3 March before the cycle.
    const std::optional<QDateTime> anchor = at(3, 3, 15, 30);
    struct Case {
        const char *what;
        QDateTime date;
        int length;
        std::optional<int> day;
        std::optional<int> left;
    };
    // The day is the number of days since the anchor, modulo the length, plus 1. For 9 March that
    // is 6 days on, so day 7, with 28 - 7 + 1 = 22 left. For 25 March at length 21 it is 22 mod 21
    // = 1, so day 2. A first day has 0 left, not a whole cycle, and a date before the anchor has
    // no result.
    const Case cases[] = {
        { "anchor day, midnight", at(3, 3), 28, 1, 0 },
        { "anchor day, late", at(3, 3, 23, 59), 28, 1, 0 },
        { "day before", at(3, 2, 23, 59), 28, std::nullopt, std::nullopt },
        { "second day", at(3, 4, 8), 28, 2, 27 },
        { "across the clock change", at(3, 9, 1), 28, 7, 22 },
        { "last day", at(3, 30, 12), 28, 28, 1 },
        { "next cycle", at(3, 31), 28, 1, 0 },
        { "short cycle", at(3, 25), 21, 2, 20 },
        { "length 0 is 1", at(4, 17, 9), 0, 1, 0 },
        { "negative length is 1", at(3, 5), -4, 1, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cycleDay(anchor, c.length, c.date, cal), c.day);
        EXPECT_EQ(daysUntilNextCycle(anchor, c.length, c.date, cal), c.left);
    }
    // Without an anchor there is nothing to count from, so both functions return no value rather
    // than 0, which would read as a start today.
    EXPECT_EQ(cycleDay(std::nullopt, 28, at(3, 10), cal), std::nullopt);
    EXPECT_EQ(daysUntilNextCycle(std::nullopt, 28, at(3, 10), cal), std::nullopt);
}

TEST_P(CycleArithmeticTest, NextCycleStartMovesAStaleAnchorForward)
{
    // An anchor of 1 January with 28 days: in June the next start is 18 June (six cycles on).
    const std::optional<QDateTime> anchor = at(1, 1, 10);
    // 10 June is 160 days after the anchor, and 160 mod 28 = 20 makes it day 21. With 8 days left,
    // the start falls on 18 June.
    EXPECT_EQ(nextCycleStart(anchor, 28, at(6, 10, 20), cal), day(6, 18));
    EXPECT_EQ(nextCycleStart(anchor, 28, at(6, 18, 23), cal), day(6, 18)); // a first day is its own
    EXPECT_EQ(nextCycleStart(anchor, 28, at(6, 19), cal), day(7, 16));
    // A length of 0 counts as 1 here, which makes each day a first day, so the next start is
    // today.
    EXPECT_EQ(nextCycleStart(anchor, 0, at(6, 19, 5), cal), day(6, 19));
    // It is today plus the days left, the rule the home card counts by.
    const QDateTime now = at(6, 10, 20);
    // The dereference relies on now lying after the anchor, where the days left have a value. For
    // a later anchor they would be empty, although nextCycleStart still answers.
    EXPECT_EQ(nextCycleStart(anchor, 28, now, cal), cal.dateOf(now).addDays(*daysUntilNextCycle(anchor, 28, now, cal)));
    // Before the anchor's day the next start is the anchor's day.
    EXPECT_EQ(nextCycleStart(at(7, 2, 9), 28, now, cal), day(7, 2));
    EXPECT_EQ(nextCycleStart(std::nullopt, 28, now, cal), std::nullopt);
}

TEST_P(CycleArithmeticTest, PhaseSplits)
{
    // Each bound is the last day of its phase, inclusive. At length 28 the phases cover days 1 to
    // 5, 6 to 12, 13 to 15, and 16 onwards.
    struct Split {
        int length;
        int lastMenstrual;
        int lastFollicular;
        int lastOvulation;
    };
    const Split splits[] = { { 21, 4, 8, 11 }, { 24, 4, 10, 13 }, { 28, 5, 12, 15 }, { 35, 5, 15, 18 } };
    for (const Split &s : splits) {
        SCOPED_TRACE(s.length);
        // The loop goes one day past both ends: day 0 must still give the first phase and day
        // length + 1 the last one.
        for (int d = 0; d <= s.length + 1; ++d) {
            const QString expected = d <= s.lastMenstrual    ? QStringLiteral("Менструальная")
                                     : d <= s.lastFollicular ? QStringLiteral("Фолликулярная")
                                     : d <= s.lastOvulation  ? QStringLiteral("Овуляция")
                                                             : QStringLiteral("Лютеиновая");
            EXPECT_EQ(cyclePhaseName(d, s.length), expected) << "day " << d;
        }
    }
    EXPECT_EQ(cycleDayCaption(3, 28), QStringLiteral("День 3 из 28"));
    EXPECT_EQ(cycleDayCaption(12, 35), QStringLiteral("День 12 из 35"));
}

TEST_P(CycleArithmeticTest, PhaseTexts)
{
    EXPECT_EQ(cyclePhaseInfo(QStringLiteral("Менструальная")).title, QStringLiteral("Менструальная фаза"));
    EXPECT_EQ(cyclePhaseInfo(QStringLiteral("Фолликулярная")).title, QStringLiteral("Фолликулярная фаза"));
    EXPECT_EQ(cyclePhaseInfo(QStringLiteral("Овуляция")).title, QStringLiteral("Овуляция"));
    const CyclePhaseInfo luteal = cyclePhaseInfo(QStringLiteral("Лютеиновая"));
    EXPECT_EQ(luteal.title, QStringLiteral("Лютеиновая фаза"));
    EXPECT_EQ(luteal.description,
              QStringLiteral("После овуляции растёт прогестерон. Возможна чувствительность груди, перепады "
                             "настроения — тело готовится к следующему циклу."));
    EXPECT_EQ(cyclePhaseInfo(QStringLiteral("овуляция")), luteal); // exact names only
    // An unknown or empty name falls back to the luteal text, so a caller gets a usable title and
    // description even then.
    EXPECT_EQ(cyclePhaseInfo(QString()), luteal);
    // No Latin letter hides in a Russian text.
    for (const QString &name : cyclePhaseNames())
        EXPECT_FALSE(cyclePhaseInfo(name).description.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << name.toStdString();
}

/// The prediction of a month as one letter a day from the 1st: "." nothing, "p" period,
/// "o" ovulation, "f" fertile.
QString pattern(const QHash<QDate, CyclePrediction> &prediction, QDate first)
{
    QString out;
    // The walk ends when the month changes, so the text has exactly one letter for each day and
    // its length also checks the month.
    for (QDate d = first; d.month() == first.month(); d = d.addDays(1)) {
        const auto it = prediction.constFind(d);
        out += it == prediction.cend()                      ? u'.'
               : *it == CyclePrediction::period    ? u'p'
               : *it == CyclePrediction::ovulation ? u'o'
                                                   : u'f';
    }
    return out;
}

TEST_P(CycleArithmeticTest, MonthPrediction)
{
    // With this anchor, cycle day n of the first cycle is n + 2 March, so day 15 is the 17th.
    const std::optional<QDateTime> anchor = at(3, 3, 15, 30);
    struct Case {
        const char *what;
        int length;
        int period;
        QDateTime month;
        QString expected;
    };
    // Ovulation falls on day length - 14 + 1, but not before the period has ended. At 21/14 that
    // gives day 8, inside the period, so it moves to day 15. A period day wins over a fertile one,
    // as at period 14, where days 13 and 14 stay "p". Lengths below the usable range become 21
    // here, unlike the 1 used for day counting.
    const Case cases[] = {
        // Cycle day 15 is the ovulation day, 13 to 17 fertile; the next cycle on 31 March.
        { "28/5, the anchor's month", 28, 5, at(3, 20), "..ppppp.......ffoff...........p" },
        { "28/5, the month after", 28, 5, at(4, 1), "pppp.......ffoff...........ppp" },
        { "a month before the anchor", 28, 5, at(2, 10), "............................" },
        { "period 20 is 14", 28, 20, at(3, 1), "..ppppppppppppppoff...........p" },
        { "period 0 is 1", 28, 0, at(3, 1), "..p...........ffoff...........p" },
        { "21/14: ovulation on day 15", 21, 14, at(3, 1), "..ppppppppppppppoff....pppppppp" },
        { "length 0 is 21", 0, 5, at(3, 1), "..pppppffoff...........pppppffo" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The month is taken in the calendar's zone, because midnight of the 1st may still be the
        // previous month in UTC.
        const QDate local = cal.dateOf(c.month);
        EXPECT_EQ(pattern(cycleMonthPrediction(anchor, c.length, c.period, c.month, cal), QDate(local.year(), local.month(), 1)),
                  c.expected);
    }
    EXPECT_TRUE(cycleMonthPrediction(std::nullopt, 28, 5, at(3, 1), cal).isEmpty());
}

// Supplies the zones to the parameterised tests above, which have no parameter to run with
// otherwise.
INSTANTIATE_TEST_SUITE_P(Zones, CycleArithmeticTest, ::testing::ValuesIn(testZones()), ZoneName());

// Raw texts are matched exactly: a different case or an extra letter gives no kind rather than a
// near match. No dates are involved, so this runs outside the zones.
TEST(CycleContraceptiveKindTest, RawValuesAreExact)
{
    EXPECT_EQ(cycleContraceptiveKindFromRaw(QStringLiteral("pill")), CycleContraceptiveKind::pill);
    EXPECT_EQ(cycleContraceptiveKindFromRaw(QStringLiteral("ring")), CycleContraceptiveKind::ring);
    EXPECT_EQ(cycleContraceptiveKindFromRaw(QStringLiteral("Pill")), std::nullopt);
    EXPECT_EQ(cycleContraceptiveKindFromRaw(QStringLiteral("pills")), std::nullopt);
}

} // namespace
} // namespace tarvelo::test
