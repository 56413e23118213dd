/*
 * Checks what is derived from a recurrence rule: the schedule text, the equivalents per month and
 * per year, and the labels of the rules. Rules come in as strings, and monthlyEquivalent() also
 * takes a parsed value; known rules go through both forms and must give one answer. A string that
 * names no known rule counts as monthly.
 */
#include "finance/plan/incomes-and-expenses/RecurringAmounts.h"

#include "finance/home/HomeFixture.h"
#include "ui/money/MoneyFormatting.h"

namespace tarvelo::test {
namespace {

struct ScheduleCase {
    const char *raw;
    int day;
    QDate anchor;
    const char *text;
};
void PrintTo(const ScheduleCase &c, std::ostream *os) { *os << c.raw << " " << c.text; }

class RecurringAmountsTest : public HomeFixture {};

TEST_P(RecurringAmountsTest, ScheduleTextNamesTheDayOrTheDate)
{
    // The monthly case has day 15 and an anchor on the 20th, which shows that the day wins there.
    // The other known rules also name the anchor's month.
    const ScheduleCase cases[] = {
        { "monthly", 15, QDate(2025, 1, 20), "15-е число" },
        { "yearly", 5, QDate(2025, 3, 5), "5 мар., год" },
        { "once", 31, QDate(2025, 12, 31), "31 дек., разово" },
        { "every6Months", 1, QDate(2024, 9, 1), "1 сент., 6 мес." },
        { "every2Years", 9, QDate(2026, 5, 9), "9 мая, 2 года" },
        { "weekly", 7, QDate(2025, 3, 5), "7-е число" }, // an unknown rule reads as monthly
        { "", 1, QDate(2025, 3, 5), "1-е число" },
    };
    for (const ScheduleCase &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        // Late in the evening, so that reading the date in another zone would show the wrong day.
        const QDateTime anchor = cal.startOfDay(c.anchor).addSecs(23 * 3600 + 30 * 60);
        // For example, 23:30 on 5 March at UTC−5 is already 04:30 on 6 March in UTC, so the anchor
        // has to be read through cal.
        EXPECT_EQ(recurring::scheduleText(QString::fromLatin1(c.raw), c.day, anchor, cal), QString::fromUtf8(c.text));
    }
}

struct EquivalentCase {
    const char *raw;
    const char *amount;
    const char *monthly;
    const char *yearly; ///< empty: not asked (an unknown rule is read only by the totals)
};
void PrintTo(const EquivalentCase &c, std::ostream *os) { *os << c.amount << " " << c.raw; }

TEST_P(RecurringAmountsTest, EquivalentsPerMonthAndYear)
{
    // A rule of n months gives amount / n per month and amount × 12 / n per year: 1 000 every 6
    // months is 166,67 and 2 000. A one-time sum adds nothing to a month but counts whole in the
    // year.
    const EquivalentCase cases[] = {
        { "once", "500", "0\u00A0₽", "500\u00A0₽" },
        { "monthly", "500", "500\u00A0₽", "6\u00A0000\u00A0₽" },
        { "every6Months", "1000", "166,67\u00A0₽", "2\u00A0000\u00A0₽" },
        { "yearly", "1200", "100\u00A0₽", "1\u00A0200\u00A0₽" },
        { "every2Years", "4800", "200\u00A0₽", "2\u00A0400\u00A0₽" },
        { "unknown", "700", "700\u00A0₽", "" },
    };
    for (const EquivalentCase &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        const Decimal amount = dec(c.amount);
        EXPECT_EQ(formatMoney(recurring::monthlyEquivalent(QString::fromLatin1(c.raw), amount), false),
                  QString::fromUtf8(c.monthly));
        // Empty for the unknown rule, so the forms that need a parsed value are skipped for it.
        if (const auto recurrence = recurrenceFromRaw(QString::fromLatin1(c.raw))) {
            EXPECT_EQ(formatMoney(recurring::monthlyEquivalent(*recurrence, amount), false),
                      QString::fromUtf8(c.monthly));
            EXPECT_EQ(formatMoney(recurring::yearlyEquivalent(*recurrence, amount), false),
                      QString::fromUtf8(c.yearly));
        }
    }
    EXPECT_EQ(recurring::recurrenceLabels(),
              QStringList({ "Единоразово", "Каждый месяц", "Раз в полгода", "Раз в год", "Раз в 2 года" }));
}

INSTANTIATE_TEST_SUITE_P(Zones, RecurringAmountsTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
