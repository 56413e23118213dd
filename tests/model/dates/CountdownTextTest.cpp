/*
 * Checks the Russian texts and the numbers behind countdowns to milestones: plural forms, month
 * names, units with their dials, durations, and the captions of a milestone. The lower layers come
 * first, since a caption is put together from a duration, a plural form and a formatted date.
 * Durations count calendar dates and turn to hours within a single day, while the breakdown for
 * the dials goes down to seconds. The zoned tests run in each test zone and expect mostly equal
 * texts, with the places where real hours or UTC offsets matter spelled out per zone.
 */
#include "ZonedTest.h"

#include "model/CountdownComponents.h"
#include "model/CountdownUnit.h"
#include "model/ImportantDate.h"
#include "model/MilestoneTexts.h"
#include "model/RussianWords.h"

using namespace tarvelo;
using tarvelo::test::ZonedTest;

namespace {

using Noun = RussianWords::Noun;

TEST(RussianWordsTest, PluralFormsFollowTheLastTwoDigits)
{
    // The last two digits decide first: 11 to 14 take the form of 5. Otherwise the last digit
    // decides, with 1 singular, 2 to 4 the second form, and the rest as 5. So 111 ends in 11 and
    // gives "лет", while 101 gives "год" and 122 gives "года".
    const struct {
        qint64 count;
        const char *year, *month, *day, *hour;
    } cases[] = {
        { 0, "лет", "месяцев", "дней", "часов" },   { 1, "год", "месяц", "день", "час" },
        { 2, "года", "месяца", "дня", "часа" },     { 4, "года", "месяца", "дня", "часа" },
        { 5, "лет", "месяцев", "дней", "часов" },   { 11, "лет", "месяцев", "дней", "часов" },
        { 12, "лет", "месяцев", "дней", "часов" },  { 14, "лет", "месяцев", "дней", "часов" },
        { 19, "лет", "месяцев", "дней", "часов" },  { 20, "лет", "месяцев", "дней", "часов" },
        { 21, "год", "месяц", "день", "час" },      { 22, "года", "месяца", "дня", "часа" },
        { 25, "лет", "месяцев", "дней", "часов" },  { 101, "год", "месяц", "день", "час" },
        { 111, "лет", "месяцев", "дней", "часов" }, { 112, "лет", "месяцев", "дней", "часов" },
        { 122, "года", "месяца", "дня", "часа" },   { 1000, "лет", "месяцев", "дней", "часов" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(RussianWords::countForm(c.count, Noun::year), QString::fromUtf8(c.year)) << c.count;
        EXPECT_EQ(RussianWords::countForm(c.count, Noun::month), QString::fromUtf8(c.month)) << c.count;
        EXPECT_EQ(RussianWords::countForm(c.count, Noun::day), QString::fromUtf8(c.day)) << c.count;
        EXPECT_EQ(RussianWords::countForm(c.count, Noun::hour), QString::fromUtf8(c.hour)) << c.count;
    }
    // Puts the number before its form; zero is written out as a count and takes the same form as
    // 5.
    EXPECT_EQ(RussianWords::counted(22, Noun::year), QStringLiteral("22 года"));
    EXPECT_EQ(RussianWords::counted(0, Noun::day), QStringLiteral("0 дней"));
}

TEST(RussianWordsTest, MonthAbbreviations)
{
    // The names are fixed texts and not taken from the system locale. May has no full stop because
    // it is not shortened.
    const char *expected[] = { "янв.", "февр.", "мар.", "апр.", "мая", "июн.",
                               "июл.", "авг.", "сент.", "окт.", "нояб.", "дек." };
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(RussianWords::monthAbbreviation(month), QString::fromUtf8(expected[month - 1])) << month;
    // Months are numbered from 1, so 0 and 13 lie just outside and give an empty text rather than
    // a wrong name.
    EXPECT_TRUE(RussianWords::monthAbbreviation(0).isEmpty());
    EXPECT_TRUE(RussianWords::monthAbbreviation(13).isEmpty());
}

TEST(CountdownUnitTest, RawValuesScalesAndSuffixes)
{
    // The rows stand in raw value order, because the loop uses the raw number as the index.
    const struct {
        CountdownUnit unit;
        int scale;
        const char *zeroText;
    } cases[] = {
        { CountdownUnit::years, 10, "0 г" },    { CountdownUnit::months, 12, "0 мес" },
        { CountdownUnit::days, 30, "0 д" },     { CountdownUnit::hours, 24, "0 ч" },
        { CountdownUnit::minutes, 60, "0 мин" }, { CountdownUnit::seconds, 60, "0 с" },
    };
    for (int raw = 0; raw < 6; ++raw) {
        const auto &c = cases[raw];
        // The array order, the enum value and the conversion from raw must agree for each unit.
        // Reordering one of them alone would pair a unit with another one's scale or suffix.
        EXPECT_EQ(allCountdownUnits[std::size_t(raw)], c.unit);
        EXPECT_EQ(static_cast<int>(c.unit), raw);
        EXPECT_EQ(countdownUnitFromRaw(raw), c.unit);
        EXPECT_EQ(dialScale(c.unit), c.scale);
        EXPECT_EQ(valueText(0, c.unit), QString::fromUtf8(c.zeroText));
    }
    // The values just outside 0 to 5 give no unit instead of being cast into the enum.
    EXPECT_EQ(countdownUnitFromRaw(-1), std::nullopt);
    EXPECT_EQ(countdownUnitFromRaw(6), std::nullopt);
    EXPECT_EQ(valueText(5, CountdownUnit::minutes), QStringLiteral("5 мин"));
}

TEST(CountdownUnitTest, DialFractionIsTheComponentOverTheScaleKeptWithinOne)
{
    // Eleven years exceed the scale of 10 and 24 hours just reach theirs, so these two test the
    // upper limit. 11 / 10 would be 1.1 and is held at 1.0, while 6 of 12 months give 0.5.
    const CountdownComponents c { .years = 11, .months = 6, .days = 15, .hours = 24, .minutes = 0, .seconds = 59 };
    EXPECT_DOUBLE_EQ(dialFraction(CountdownUnit::years, c), 1.0);
    EXPECT_DOUBLE_EQ(dialFraction(CountdownUnit::months, c), 0.5);
    EXPECT_DOUBLE_EQ(dialFraction(CountdownUnit::days, c), 0.5);
    EXPECT_DOUBLE_EQ(dialFraction(CountdownUnit::hours, c), 1.0);
    EXPECT_DOUBLE_EQ(dialFraction(CountdownUnit::minutes, c), 0.0);
    EXPECT_DOUBLE_EQ(dialFraction(CountdownUnit::seconds, c), 59.0 / 60.0);
    EXPECT_EQ(componentOf(CountdownUnit::days, c), 15);
}

class CountdownTextZoned : public ZonedTest {
protected:
    // The rule is passed as raw text, so a test can also hand in a rule that is not known. The
    // creation time is separate from the date because ended timers count from it.
    [[nodiscard]] std::unique_ptr<ImportantDate> milestone(const QDateTime &date, const char *recurrence,
                                                           const QDateTime &created, int intervalYears = 1) const
    {
        return ImportantDate::create({ .title = QStringLiteral("Событие"), .date = date, .emoji = QStringLiteral("⏳"),
                                       .recurrenceRaw = QString::fromUtf8(recurrence),
                                       .intervalYears = intervalYears, .linkedHolidayId = {} },
                                     created);
    }
};

TEST_P(CountdownTextZoned, DurationText)
{
    // The largest non-zero parts are kept, up to maxParts, and a limit below 1 counts as 1. Years,
    // months and days come from the dates and ignore the order of a and b. Hours appear when both
    // moments share a day and run from a to b, so 17:00 to 9:00 gives "менее дня". 23:00 to 1:00
    // is already "1 день", though two hours apart. A month from 31 January is complete on 28
    // February, but 27 February is still 27 days.
    const struct {
        const char *what;
        QDateTime a, b;
        int maxParts;
        const char *text;
    } cases[] = {
        { "exactly two months", at(2026, 1, 10), at(2026, 3, 10), 2, "2 месяца" },
        { "months and days", at(2026, 1, 10), at(2026, 3, 15), 2, "2 месяца, 5 дней" },
        { "order does not matter", at(2026, 3, 15), at(2026, 1, 10), 2, "2 месяца, 5 дней" },
        { "across the year end", at(2025, 12, 31), at(2027, 1, 1), 2, "1 год, 1 день" },
        { "three parts cut to two", at(2023, 1, 1), at(2024, 3, 4), 2, "1 год, 2 месяца" },
        { "three parts kept", at(2023, 1, 1), at(2024, 3, 4), 3, "1 год, 2 месяца, 3 дня" },
        { "no limit below one part", at(2023, 1, 1), at(2024, 3, 4), 0, "1 год" },
        { "negative limit", at(2023, 1, 1), at(2024, 3, 4), -3, "1 год" },
        { "hours within the day", at(2026, 3, 5, 9), at(2026, 3, 5, 17, 30), 2, "8 часов" },
        { "one hour", at(2026, 3, 5, 9), at(2026, 3, 5, 10), 2, "1 час" },
        { "twenty-two hours", at(2026, 3, 5, 1), at(2026, 3, 5, 23, 59), 2, "22 часа" },
        { "under an hour", at(2026, 3, 5, 9), at(2026, 3, 5, 9, 40), 2, "менее дня" },
        { "same moment", at(2026, 3, 5, 9), at(2026, 3, 5, 9), 2, "менее дня" },
        { "hours run from a to b", at(2026, 3, 5, 17), at(2026, 3, 5, 9), 2, "менее дня" },
        { "next day, under a day apart", at(2026, 3, 5, 23), at(2026, 3, 6, 1), 2, "1 день" },
        { "21 days", at(2026, 1, 1), at(2026, 1, 22), 2, "21 день" },
        { "12 days", at(2026, 1, 1), at(2026, 1, 13), 2, "12 дней" },
        { "3 months", at(2026, 1, 1), at(2026, 4, 1), 2, "3 месяца" },
        { "11 months", at(2026, 1, 1), at(2026, 12, 1), 2, "11 месяцев" },
        { "22 years", at(2000, 5, 1), at(2022, 5, 1), 2, "22 года" },
        { "111 years", at(1900, 5, 1), at(2011, 5, 1), 2, "111 лет" },
        { "31 January to 28 February", at(2026, 1, 31), at(2026, 2, 28), 2, "1 месяц" },
        { "31 January to 27 February", at(2026, 1, 31), at(2026, 2, 27), 2, "27 дней" },
        { "across the spring clock change", at(2026, 3, 7, 12), at(2026, 3, 9, 1), 2, "2 дня" },
        { "across the autumn clock change", at(2026, 10, 31, 23), at(2026, 11, 2, 0, 30), 2, "2 дня" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(durationText(c.a, c.b, c.maxParts, cal), QString::fromUtf8(c.text)) << c.what;

    // Hours within a day are real hours: New York loses one on the day its clocks move forward.
    const QString springDay = GetParam() == "America/New_York" ? QStringLiteral("21 час") : QStringLiteral("22 часа");
    EXPECT_EQ(durationText(at(2026, 3, 8, 0, 30), at(2026, 3, 8, 23), 2, cal), springDay);
}

TEST_P(CountdownTextZoned, FormatMilestoneDateUsesFixedRussianNames)
{
    EXPECT_EQ(formatMilestoneDate(at(2026, 3, 5, 9), cal), QStringLiteral("5 мар. 2026 г., 09:00"));
    // Seconds are dropped, not rounded: 23:59:59 stays 23:59 and does not move to the next day.
    EXPECT_EQ(formatMilestoneDate(at(2027, 5, 31, 23, 59, 59), cal), QStringLiteral("31 мая 2027 г., 23:59"));
    // The day has no leading zero, while hour and minute have two digits each.
    EXPECT_EQ(formatMilestoneDate(at(2028, 9, 1, 0, 5), cal), QStringLiteral("1 сент. 2028 г., 00:05"));
    // The same instant reads in the calendar's own zone.
    const QDateTime utcNoon(QDate(2026, 1, 15), QTime(12, 0), QTimeZone::utc());
    // In January Moscow is three hours ahead of UTC and New York five behind, so noon becomes
    // 15:00 or 07:00.
    const QString expected = GetParam() == "Europe/Moscow" ? QStringLiteral("15 янв. 2026 г., 15:00")
                                                           : QStringLiteral("15 янв. 2026 г., 07:00");
    EXPECT_EQ(formatMilestoneDate(utcNoon, cal), expected);
}

TEST_P(CountdownTextZoned, CountdownBreakdown)
{
    // Whole years are taken first, then months, days and the remaining time. From 31 December 2025
    // 10:00 one year leads to 31 December 2026 and one day to 1 January 2027 10:00, leaving
    // 2:30:15. From 31 January 8:00 one month ends on 28 February 8:00, and 23 hours remain until
    // 1 March 7:00. Noon to noon is one day even where the clocks change and just 23 hours pass. A
    // target that is past or now leaves all parts at zero.
    const struct {
        const char *what;
        QDateTime from, to;
        CountdownComponents expected;
    } cases[] = {
        { "target in the past", at(2026, 3, 5, 12), at(2026, 3, 5, 11, 59, 59), {} },
        { "target now", at(2026, 3, 5, 12), at(2026, 3, 5, 12), {} },
        { "one second", at(2026, 3, 5, 12), at(2026, 3, 5, 12, 0, 1), { 0, 0, 0, 0, 0, 1 } },
        { "all units", at(2025, 12, 31, 10), at(2027, 1, 1, 12, 30, 15), { 1, 0, 1, 2, 30, 15 } },
        { "month end clamps", at(2026, 1, 31, 8), at(2026, 3, 1, 7), { 0, 1, 0, 23, 0, 0 } },
        { "over the spring clock change", at(2026, 3, 7, 12), at(2026, 3, 8, 12), { 0, 0, 1, 0, 0, 0 } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(countdownBreakdown(c.from, c.to, cal), c.expected) << c.what;
    // A target already reached leaves the dials empty; a negative part must not turn into a
    // fraction.
    for (CountdownUnit unit : allCountdownUnits)
        EXPECT_DOUBLE_EQ(dialFraction(unit, countdownBreakdown(at(2026, 3, 5), at(2026, 3, 4), cal)), 0.0);
}

TEST_P(CountdownTextZoned, CountdownCaption)
{
    // Evening is chosen so that an event earlier today has passed by the hour but not by the date.
    const QDateTime now = at(2026, 3, 5, 18);
    // A recurring date is first moved to its next occurrence, and days are then counted by date. 7
    // March 1:00 is 31 hours away and still "2 дня". For 4 March the next one is in 2027: eleven
    // months reach 5 February, and 27 days remain. Every three years from 2022 gives 2025, then 15
    // March 2028. A one-time date is not moved and turns to "Прошло" once it is past.
    const struct {
        const char *what;
        QDateTime date;
        const char *rule;
        const char *text;
    } cases[] = {
        { "anniversary today, hour passed", at(1990, 3, 5, 9), "yearly", "Сегодня!" },
        { "anniversary tomorrow", at(1990, 3, 6, 9), "yearly", "Завтра" },
        { "in ten days", at(1990, 3, 15, 9), "yearly", "Через 10 дней" },
        { "in two days, under 48 hours", at(1990, 3, 7, 1), "yearly", "Через 2 дня" },
        { "next year", at(1990, 3, 4, 9), "yearly", "Через 11 месяцев, 27 дней" },
        { "once, three days past", at(2026, 3, 2, 20), "once", "Прошло 3 дня" },
        { "once, a year and more past", at(2024, 12, 1), "once", "Прошло 1 год, 3 месяца" },
        { "once, far ahead", at(2031, 3, 5, 9), "once", "Через 5 лет" },
        { "every 3 years", at(2022, 3, 15), "intervalYears", "Через 2 года, 10 дней" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(milestone(c.date, c.rule, c.date, 3)->countdownCaption(now, cal), QString::fromUtf8(c.text))
            << c.what;
}

TEST_P(CountdownTextZoned, EndedTimerCaptions)
{
    // The creation moment lies after the date itself, so counting from the wrong one of the two
    // would show in the text.
    const auto timer = milestone(at(2026, 3, 1), "yearly", at(2026, 3, 5, 10));
    timer->markEnded(at(2026, 3, 5, 16, 20));
    const QDateTime later = at(2026, 6, 1);
    // The text covers creation to end, 10:00 to 16:20, cut to whole hours. It stays fixed although
    // now is months later.
    EXPECT_EQ(timer->countdownCaption(later, cal), QStringLiteral("Прошло 6 часов"));
    EXPECT_EQ(timer->recurrenceCaption(later, cal), QStringLiteral("Завершён · добавлен 5 мар. 2026 г., 10:00"));

    // Ended without an end moment: counted from its creation up to now.
    timer->setEndedAt(std::nullopt);
    // From 5 March two months lead to 5 May, and 27 more days to 1 June.
    EXPECT_EQ(timer->countdownCaption(later, cal), QStringLiteral("Прошло 2 месяца, 27 дней"));

    timer->resume();
    // Once resumed, the milestone follows its yearly rule again, and the next date after 1 June
    // 2026 is 1 March 2027.
    EXPECT_EQ(timer->countdownCaption(later, cal), QStringLiteral("Через 9 месяцев"));
    EXPECT_EQ(timer->recurrenceCaption(later, cal), QStringLiteral("Каждый год · 1 мар. 2027 г., 00:00"));
}

TEST_P(CountdownTextZoned, RecurrenceCaption)
{
    // Now is one day after the 2026 anniversary, so the next occurrence has to lie in a later
    // year.
    const QDateTime now = at(2026, 6, 11, 12);
    // Steps of three years from 2020 give 2023 and 2026, which has just passed, so 2029 is shown.
    // A one-time date keeps its original year even when past. An unknown rule such as "weekly" is
    // treated as yearly, in both the wording and the date.
    const struct {
        const char *rule;
        int interval;
        const char *text;
    } cases[] = {
        { "intervalYears", 3, "Каждые N лет · 10 июн. 2029 г., 08:15" },
        { "yearly", 1, "Каждый год · 10 июн. 2027 г., 08:15" },
        { "once", 1, "Один раз · 10 июн. 2020 г., 08:15" },
        { "weekly", 1, "Каждый год · 10 июн. 2027 г., 08:15" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(milestone(at(2020, 6, 10, 8, 15), c.rule, now, c.interval)->recurrenceCaption(now, cal),
                  QString::fromUtf8(c.text))
            << c.rule;
}

// Runs the zoned tests once per zone; the plain tests at the top depend on no calendar and run
// once.
INSTANTIATE_TEST_SUITE_P(Zones, CountdownTextZoned, ::testing::ValuesIn(test::testZones()), test::ZoneName());

} // namespace
