/*
 * Checks the rules that turn mood entries into titles, scores, streaks, chart series and calendar
 * colours, and the functions that write and read one day's mood. The first two tests need no
 * store. The others put entries into the fixture's store with entry() or the MoodEntries writers,
 * read them back with entries() and pass them, often narrowed by dailyList() or momentList(), to a
 * function together with now() and cal. List order matters: it settles ties, and the colour of a
 * day. Unless a test moves the clock, today is Wednesday 15 July 2026, and day(n) counts days from
 * it.
 */
#include "MoodFixture.h"

#include "contexts/mood/MoodScale.h"
#include "contexts/mood/MoodStatistics.h"
#include "model/contexts/mood/MoodEntries.h"

using namespace tarvelo;
using namespace tarvelo::MoodStatistics;

namespace {

// Listed from score 1 to score 5. An entry stores the emoji itself as its value, so these strings
// double as lookup keys.
const QString angry = QStringLiteral("😡");
const QString sad = QStringLiteral("😔");
const QString meh = QStringLiteral("😐");
const QString fine = QStringLiteral("🙂");
const QString great = QStringLiteral("😄");

// Keeps the order of the points, so a test can compare a whole series, length included, with one
// list.
std::vector<QString> labelsOf(const std::vector<ChartPoint> &points)
{
    std::vector<QString> out;
    for (const ChartPoint &p : points)
        out.push_back(p.label);
    return out;
}
std::vector<double> valuesOf(const std::vector<ChartPoint> &points)
{
    std::vector<double> out;
    for (const ChartPoint &p : points)
        out.push_back(p.value);
    return out;
}

// ---- The scale ----

TEST(MoodScaleTest, StepsAndValuesOutsideTheScale)
{
    const MoodScale::Palette light { .dark = false, .accent = QColor(1, 2, 3) };
    const struct {
        QString value;
        QString title;
        int score;
        QColor color;
    } cases[] = {
        { angry, QStringLiteral("Злюсь"), 1, systemColor(SystemColor::red, false) },
        { sad, QStringLiteral("Грустно"), 2, systemColor(SystemColor::blue, false) },
        { meh, QStringLiteral("Так себе"), 3, systemColor(SystemColor::orange, false) },
        { fine, QStringLiteral("Норм"), 4, systemColor(SystemColor::mint, false) },
        { great, QStringLiteral("Отлично"), 5, systemColor(SystemColor::green, false) },
        // Not on the scale, untrimmed: its own label, the middle score, the accent colour.
        { QStringLiteral("🤔"), QStringLiteral("🤔"), 3, QColor(1, 2, 3) },
        { QStringLiteral(" 😄"), QStringLiteral(" 😄"), 3, QColor(1, 2, 3) },
        { QString(), QString(), 3, QColor(1, 2, 3) },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MoodScale::moodTitle(c.value), c.title) << c.value.toStdString();
        EXPECT_EQ(MoodScale::moodScore(c.value), c.score) << c.value.toStdString();
        EXPECT_EQ(MoodScale::moodColor(c.value, light), c.color) << c.value.toStdString();
    }
    // The dark flag of the palette must reach systemColor(). The default accent plays no part
    // here, because this mood is on the scale.
    EXPECT_EQ(MoodScale::moodColor(great, { .dark = true, .accent = {} }), systemColor(SystemColor::green, true));

    std::vector<QString> picker;
    for (const MoodScale::Step &step : MoodScale::steps())
        picker.push_back(step.emoji);
    // The picker runs from score 1 up to 5, while the chart marks below run from 5 down to 1, so
    // neither list can stand in for the other.
    EXPECT_EQ(picker, (std::vector<QString> { angry, sad, meh, fine, great }));
    const std::vector<ChartGeometry::TrendMark> marks = MoodScale::chartMarks();
    EXPECT_EQ(marks, (std::vector<ChartGeometry::TrendMark> { { great, 5 }, { fine, 4 }, { meh, 3 }, { sad, 2 },
                                                             { angry, 1 } }));
}

TEST(MoodChartRangeTest, RawValuesAndTitles)
{
    QStringList raws, titles;
    for (MoodChartRange range : allMoodChartRanges) {
        raws.append(rawValue(range));
        titles.append(title(range));
        // The raw string must survive a round trip, since it is the form a range is restored from.
        EXPECT_EQ(moodChartRangeFromRaw(rawValue(range)), range);
    }
    EXPECT_EQ(raws, (QStringList { "day", "week", "month", "year" }));
    EXPECT_EQ(titles, (QStringList { "День", "Неделя", "Месяц", "Год" }));
    // The lookup is exact: another case, a leading space, a longer word or an empty string gives
    // no range instead of a default one.
    for (const char *raw : { "Day", "", " week", "weeks" })
        EXPECT_EQ(moodChartRangeFromRaw(QString::fromUtf8(raw)), std::nullopt) << raw;
}

// ---- Statistics and series over a store ----

using MoodStatisticsTest = test::MoodFixture;

TEST_P(MoodStatisticsTest, MostFrequentMoodCountsResultsAndMomentsAndBreaksTiesByFirstSeen)
{
    entry("mood_expected", great, day(1));
    entry("lunar_note", great, day(0), "lunar");
    // An expectation and an entry of another context are not counted, so the answer is empty
    // although the list holds two entries.
    EXPECT_EQ(mostFrequentMood(entries()), std::nullopt);

    entry("mood_daily", sad, day(-3));
    entry("mood", great, day(-2));
    entry("mood_moment", great, day(0, 10));
    // Counted are one sad daily result, one great result of the older kind and one great moment,
    // so great wins by 2 to 1.
    EXPECT_EQ(mostFrequentMood(entries()), great);

    // 😔 twice, 😄 twice: the value seen first in list order wins, whatever the hash order.
    entry("mood_daily", sad, day(-1));
    EXPECT_EQ(mostFrequentMood(entries()), sad);
    for (int i = 0; i < 20; ++i) {
        // Reorders the same four counted entries to great, sad, great, sad. It is still two
        // against two, but great now comes first, so the winner changes with the list order alone.
        std::vector<ContextEntry *> list { entries()[3], entries()[2], entries()[4], entries()[5] };
        ASSERT_EQ(mostFrequentMood(list), great);
    }

    // Grouping filters neither by kind nor by context: great also gathers the expectation and the
    // lunar entry, which makes four. Groups stand in the order their value is first seen, and
    // entries keep their list order within a group.
    const auto groups = groupEntriesByValue(entries());
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].first, great);
    EXPECT_EQ(groups[0].second.size(), 4u);
    EXPECT_EQ(groups[1].second, (std::vector<ContextEntry *> { entries()[2], entries()[5] }));
}

TEST_P(MoodStatisticsTest, StreakCountsDaysWithAResultBackFromTodayOrYesterday)
{
    // The streak may start today or yesterday and ends at the first day without a daily result.
    // For { 0, -2, -3 } it starts today, finds nothing at -1 and stops at 1; for { -2 } neither
    // possible start has a result, so it is 0 even with a moment yesterday.
    const struct {
        const char *name;
        std::vector<int> dailyDays; // offsets from today with a daily result
        std::vector<int> momentDays;
        int streak;
    } cases[] = {
        { "today and two before", { 0, -1, -2 }, {}, 3 },
        { "yesterday and the day before", { -1, -2 }, {}, 2 },
        { "only today", { 0 }, {}, 1 },
        { "a gap of one day", { 0, -2, -3 }, {}, 1 },
        { "moments alone", {}, { 0, -1 }, 0 },
        { "nothing", {}, {}, 0 },
        { "the day before yesterday only", { -2 }, { -1 }, 0 },
        { "a future result does not help", { 1, -1 }, {}, 1 },
        { "every result a day of its own up to yesterday", { -1, -2, -3, -4 }, {}, 4 },
        { "a result long before the others", { 0, -1, -30 }, {}, 2 },
    };
    for (const auto &c : cases) {
        // Each case needs an empty store, or the results of the case before would lengthen its
        // streak.
        store = test::memoryStore();
        bool legacy = false;
        for (int offset : c.dailyDays) {
            // The kind alternates, so { 0, -1, -2 } is stored as mood_daily, mood, mood_daily and
            // gives 3 if both kinds count. Today's result is dated 22:00, later than the clock,
            // and still belongs to today.
            entry(legacy ? "mood" : "mood_daily", great, day(offset, 22));
            legacy = !legacy;
        }
        for (int offset : c.momentDays)
            entry("mood_moment", great, day(offset));
        EXPECT_EQ(moodStreakDays(entries(), now(), cal), c.streak) << c.name;
    }

    // Across blocks of days and the clock changes of the year, with a gap 400 days back.
    store = test::memoryStore();
    // Even offsets are dated 23:00 and odd ones 00:00, close to both ends of the day, where a
    // wrong zone or a fixed 24-hour step would shift an entry to a neighbouring day. Offsets 0 to
    // -399 are unbroken, hence 400; the results from -401 back lie behind the gap.
    for (int offset = 0; offset > -500; --offset)
        if (offset != -400)
            entry("mood_daily", great, day(offset, offset % 2 ? 0 : 23));
    EXPECT_EQ(moodStreakDays(entries(), now(), cal), 400);
}

TEST_P(MoodStatisticsTest, DaySeriesListsTodaysMomentsByCreation)
{
    // Without moments the day series has no points at all, unlike the week, month and year series,
    // which return zeros.
    EXPECT_TRUE(moodDaySeries(entries(), now(), cal).empty());

    const QDateTime minute = day(0, 9).addSecs(5 * 60);
    // Both moments share the minute 09:05, and the one inserted first is created a second later,
    // so insertion order and creation order disagree.
    entry("mood_moment", sad, minute, "mood", {}, minute.addSecs(2));
    entry("mood_moment", great, minute, "mood", {}, minute.addSecs(1));
    entry("mood_moment", angry, day(-1, 9));            // yesterday
    entry("mood_moment", angry, day(0, 8), "lunar");    // another context
    entry("mood_moment", meh, day(0, 7), "mood", {}, day(0, 12)); // dated earlier, created later

    const std::vector<ChartPoint> points = moodDaySeries(MoodEntries::momentList(entries()), now(), cal);
    // The moment dated 07:00 leads although it was created at 12:00, so the date sorts first and
    // creation settles equal dates: great (5), created after one second, precedes sad (2), created
    // after two.
    EXPECT_EQ(labelsOf(points), (std::vector<QString> { QStringLiteral("07:00"), QStringLiteral("09:05"),
                                                        QStringLiteral("09:05") }));
    EXPECT_EQ(valuesOf(points), (std::vector<double> { 3, 5, 2 }));
}

TEST_P(MoodStatisticsTest, WeekSeriesHasSevenDaysTodayLastAndZeroForDaysWithoutAResult)
{
    entry("mood_daily", fine, day(0, 0));
    entry("mood", great, day(0, 0)); // the second result of today is not read
    entry("mood", sad, day(-2));
    entry("mood_daily", angry, day(-7)); // a week ago: outside
    entry("mood_daily", angry, day(1));  // tomorrow: outside

    const std::vector<ChartPoint> week = moodWeekSeries(MoodEntries::dailyList(entries()), now(), cal);
    // Thursday 9 July to Wednesday 15 July.
    EXPECT_EQ(labelsOf(week), (std::vector<QString> { QStringLiteral("Ч"), QStringLiteral("П"), QStringLiteral("С"),
                                                      QStringLiteral("В"), QStringLiteral("П"), QStringLiteral("В"),
                                                      QStringLiteral("С") }));
    // Index 4 is Monday 13 July, two days back, with sad (2). Index 6 is today, where the first
    // result in the list, fine (4), is taken over great (5).
    EXPECT_EQ(valuesOf(week), (std::vector<double> { 0, 0, 0, 0, 2, 0, 4 }));

    // Weekday 2 is Monday, so weekdays count from Sunday as 1. The label alone would also fit
    // Friday; the value 2 shows that it is Monday 13 July.
    const std::optional<ChartPoint> point = moodWeekdayPoint(2, cal, MoodEntries::dailyList(entries()), now());
    ASSERT_TRUE(point);
    EXPECT_EQ(point->label, QStringLiteral("П"));
    EXPECT_EQ(point->value, 2);

    EXPECT_EQ(valuesOf(moodWeekSeries({}, now(), cal)), std::vector<double>(7, 0.0));
}

TEST_P(MoodStatisticsTest, MonthSeriesHasEveryDayOfTheMonthWithSparseLabels)
{
    // Covers a month of each length, with a leap February, and todays on the first day, in the
    // middle and on the last day.
    const struct {
        QDate today;
        int days;
    } months[] = { { QDate(2026, 7, 15), 31 }, { QDate(2026, 2, 28), 28 }, { QDate(2028, 2, 1), 29 },
                   { QDate(2026, 11, 30), 30 } };
    for (const auto &m : months) {
        // One minute before midnight, so on the last day of a month a slip in the zone would pick
        // the next month.
        clock.set(cal.date(m.today.year(), m.today.month(), m.today.day(), 23, 59));
        const std::vector<ChartPoint> points = moodMonthSeries({}, now(), cal);
        ASSERT_EQ(points.size(), std::size_t(m.days)) << m.today.toString().toStdString();
        for (int d = 1; d <= m.days; ++d) {
            // Labels stand at 1, 5, 10 and so on up to 30; the other days get a dot, so there is
            // still one label for each point.
            const QString expected = d == 1 || d % 5 == 0 ? QString::number(d) : QStringLiteral("·");
            EXPECT_EQ(points[d - 1].label, expected) << d;
        }
    }

    // The loop left the clock at the end of November, so July has to be set again before now() is
    // used.
    clock.set(at(2026, 7, 15, 14));
    entry("mood_daily", great, at(2026, 7, 1));
    // Still ahead of today, yet it fills the last point: the month series covers the whole month
    // and does not stop at today. The two entries after it fall just outside July on either side.
    entry("mood_daily", angry, at(2026, 7, 31, 23, 59, 59));
    entry("mood_daily", angry, at(2026, 6, 30, 23, 59, 59));
    entry("mood_daily", angry, at(2026, 8, 1));
    const std::vector<ChartPoint> july = moodMonthSeries(MoodEntries::dailyList(entries()), now(), cal);
    ASSERT_EQ(july.size(), 31u);
    EXPECT_EQ(july.front().value, 5);
    EXPECT_EQ(july.back().value, 1);
    // Index 14 is 15 July, which is today; without a result it stays 0.
    EXPECT_EQ(july[14].value, 0);
}

TEST_P(MoodStatisticsTest, YearSeriesAveragesEachMonthOfThisYearOnly)
{
    // Twelve points come back even without entries, and a month without results is 0, which lies
    // below the lowest score of 1.
    EXPECT_EQ(valuesOf(moodYearSeries({}, now(), cal)), std::vector<double>(12, 0.0));

    MoodEntries::saveDailyMood(great, at(2026, 1, 10), scope()); // counted twice: mean unchanged
    MoodEntries::saveDailyMood(sad, at(2026, 1, 11), scope());
    entry("mood_daily", angry, at(2026, 12, 31, 23, 59, 59));
    entry("mood_daily", angry, at(2025, 12, 31, 23, 59, 59)); // last year
    entry("mood_daily", angry, at(2027, 1, 1));               // next year
    entry("mood", QStringLiteral("?"), at(2026, 7, 1));       // off the scale: 3

    const std::vector<ChartPoint> year = moodYearSeries(MoodEntries::dailyList(entries()), now(), cal);
    EXPECT_EQ(labelsOf(year),
              (std::vector<QString> { QStringLiteral("Я"), QStringLiteral("Ф"), QStringLiteral("М"), QStringLiteral("А"),
                                      QStringLiteral("М"), QStringLiteral("И"), QStringLiteral("И"), QStringLiteral("А"),
                                      QStringLiteral("С"), QStringLiteral("О"), QStringLiteral("Н"),
                                      QStringLiteral("Д") }));
    // January holds two entries for each save, so (5 + 5 + 2 + 2) / 4 = 3.5, the same as (5 + 2) /
    // 2.
    EXPECT_EQ(valuesOf(year), (std::vector<double> { 3.5, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1 }));
}

TEST_P(MoodStatisticsTest, CalendarColoursFollowTheLastEntryOfADayAndExpectationsOnlyAhead)
{
    const MoodScale::Palette palette { .dark = false, .accent = QColor(9, 9, 9) };
    const QDate today = cal.dateOf(now());
    QColor purple = systemColor(SystemColor::purple, false);
    // An expected mood is drawn in half-transparent purple, whatever its value, so it cannot be
    // taken for a recorded one.
    purple.setAlphaF(0.5f);

    entry("mood_daily", great, day(-3));
    entry("mood_moment", angry, day(-3, 20)); // later in list order: red
    entry("mood_moment", angry, day(-2, 8));
    entry("mood_daily", great, day(-2));      // later in list order: green
    entry("mood_expected", sad, day(1));      // tomorrow: purple
    entry("mood_expected", sad, day(0));      // today: nothing
    entry("mood_expected", sad, day(-1));     // yesterday: nothing ...
    entry("mood_expected", sad, day(-4));
    entry("mood", fine, day(-4));             // ... unless another entry colours it
    entry("mood_expected", great, day(3));
    entry("mood_moment", fine, day(3));       // a moment on a future day keeps its own colour
    entry("mood_daily", angry, day(-5), "lunar"); // another context
    entry("mood_note", angry, day(-6));           // another kind

    const QHash<QDate, QColor> marks = moodMarkedDays(entries(), now(), cal, palette);
    // The five days are -4, -3, -2, +1 and +3. Days 0 and -1 hold nothing but expectations, and
    // days -5 and -6 hold entries that do not count.
    EXPECT_EQ(marks.size(), 5);
    EXPECT_EQ(marks.value(today.addDays(-3)), systemColor(SystemColor::red, false));
    EXPECT_EQ(marks.value(today.addDays(-2)), systemColor(SystemColor::green, false));
    EXPECT_EQ(marks.value(today.addDays(1)), purple);
    EXPECT_EQ(marks.value(today.addDays(-4)), systemColor(SystemColor::mint, false));
    EXPECT_EQ(marks.value(today.addDays(3)), systemColor(SystemColor::mint, false));
    EXPECT_FALSE(marks.contains(today));
    EXPECT_FALSE(marks.contains(today.addDays(-1)));

    // Only the days asked for.
    const QHash<QDate, QColor> window = moodMarkedDays(entries(), now(), cal, palette, today.addDays(-3), today.addDays(1));
    // The first bound is included and the second is not: -3 and -2 remain, while tomorrow,
    // coloured above, is the excluded end.
    EXPECT_EQ(window.size(), 2);
    EXPECT_TRUE(window.contains(today.addDays(-3)));
    EXPECT_TRUE(window.contains(today.addDays(-2)));

    // Once tomorrow has come, its expectation colours nothing.
    clock.set(day(1, 10));
    // The variable today still holds the old date, so today.addDays(1) is now the current day.
    EXPECT_FALSE(moodMarkedDays(entries(), now(), cal, palette).contains(today.addDays(1)));
}

// ---- Reads and writes of one day ----

TEST_P(MoodStatisticsTest, SavingTheDailyResultTwiceKeepsOneEntryOfEachKind)
{
    MoodEntries::saveDailyMood(sad, day(0, 11), scope());
    clock.advanceSeconds(600);
    MoodEntries::saveDailyMood(great, day(0, 21), scope());
    // One save writes a mood_daily and a mood entry with the same value. The second save must
    // leave two entries, not four.
    ASSERT_EQ(entries().size(), 2u);
    EXPECT_EQ(entries()[0]->kind(), QStringLiteral("mood_daily"));
    EXPECT_EQ(entries()[1]->kind(), QStringLiteral("mood"));
    for (const ContextEntry *e : entries()) {
        EXPECT_EQ(e->value(), great);
        // The result is dated to the start of the day, whatever hour was passed in.
        EXPECT_EQ(e->date(), day(0, 0));
        EXPECT_EQ(e->contextRaw(), QStringLiteral("mood"));
        EXPECT_EQ(e->note(), QString());
    }
    // Two saves with two push requests each.
    EXPECT_EQ(push.requests, 4);
    EXPECT_EQ(MoodEntries::dailyEntryOfDay(entries(), now(), cal), entries()[0]);
}

TEST_P(MoodStatisticsTest, DailyResultFallsBackToTheOlderKindAndSkipsJobTags)
{
    EXPECT_EQ(MoodEntries::dailyEntryOfDay(entries(), now(), cal), nullptr);
    ContextEntry *tagged = entry("mood_daily", angry, day(0), "mood", QStringLiteral("job:1"));
    ContextEntry *legacy = entry("mood", sad, day(0));
    entry("mood", great, day(0, 12));
    entry("mood_daily", great, day(0), "lunar");
    // The tagged mood_daily entry is passed over, as is the one of another context, so the search
    // falls back to kind mood and takes the first of its two entries.
    EXPECT_EQ(MoodEntries::dailyEntryOfDay(entries(), now(), cal), legacy);
    ContextEntry *daily = entry("mood_daily", fine, day(0, 23));
    // An untagged mood_daily entry wins over the older kind although it was added last. The hour
    // asked for does not matter, just the day.
    EXPECT_EQ(MoodEntries::dailyEntryOfDay(entries(), day(0, 1), cal), daily);
    EXPECT_NE(tagged, daily);
    EXPECT_EQ(MoodEntries::dailyEntryOfDay(entries(), day(-1), cal), nullptr);
}

TEST_P(MoodStatisticsTest, MomentsKeepTheirMomentAndListInCreationOrder)
{
    const QDateTime minute = day(-1, 18);
    ContextEntry *first = MoodEntries::addMoodMoment(great, QStringLiteral("  кофе "), minute, scope());
    ContextEntry *second = MoodEntries::addMoodMoment(sad, QString(), minute, scope());
    entry("mood_moment", angry, minute, "mood", {}, minute.addSecs(-60)); // created before both
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->date(), minute);
    // The note is stored as given, with its outer spaces.
    EXPECT_EQ(first->note(), QStringLiteral("  кофе "));
    EXPECT_EQ(first->kind(), QStringLiteral("mood_moment"));
    EXPECT_EQ(first->createdAt(), now());
    EXPECT_EQ(push.requests, 2);
    // An invalid date creates no entry and returns null, and the push count checked next must not
    // move.
    EXPECT_EQ(MoodEntries::addMoodMoment(great, {}, QDateTime(), scope()), nullptr);
    EXPECT_EQ(push.requests, 2);

    const std::vector<ContextEntry *> moments = MoodEntries::momentsOfDay(entries(), day(-1, 2), cal);
    ASSERT_EQ(moments.size(), 3u);
    EXPECT_EQ(moments[0]->value(), angry);
    // Both were created at the same now(), so they keep the order in which they were added, behind
    // the moment created earlier.
    EXPECT_EQ(moments[1], first);
    EXPECT_EQ(moments[2], second);
    EXPECT_TRUE(MoodEntries::momentsOfDay(entries(), now(), cal).empty());
}

// Day boundaries depend on the zone, so each store test above runs in every zone of testZones().
INSTANTIATE_TEST_SUITE_P(Zones, MoodStatisticsTest, ::testing::ValuesIn(test::testZones()), test::ZoneName());

} // namespace
