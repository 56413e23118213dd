#pragma once

#include "contexts/common/ChartGeometry.h"
#include "contexts/mood/MoodScale.h"
#include "platform/Calendar.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace tarvelo {

class ContextEntry;

/// The scale of the overview chart.
enum class MoodChartRange { day, week, month, year };
inline constexpr std::array<MoodChartRange, 4> allMoodChartRanges { MoodChartRange::day, MoodChartRange::week,
                                                                    MoodChartRange::month, MoodChartRange::year };
/// "day", "week", "month", "year".
[[nodiscard]] QString rawValue(MoodChartRange range);
[[nodiscard]] std::optional<MoodChartRange> moodChartRangeFromRaw(const QString &raw);
/// "День", "Неделя", "Месяц", "Год".
[[nodiscard]] QString title(MoodChartRange range);

/// The mood context's figures: the most frequent mood, the streak of recorded days, the
/// chart series of the four scales and the colours of the calendar days. Pure functions of
/// the entries, the moment and the calendar.
namespace MoodStatistics {

using ChartPoint = ChartGeometry::TrendPoint;

/// Each value with its entries, in order of first appearance; each list in input order.
[[nodiscard]] std::vector<std::pair<QString, std::vector<ContextEntry *>>>
groupEntriesByValue(const std::vector<ContextEntry *> &entries);

/// The value counted most often among the daily results and moments; of values counted as
/// often, the one seen first. None without such entries.
[[nodiscard]] std::optional<QString> mostFrequentMood(const std::vector<ContextEntry *> &entries);

/// Days in a row with a daily result, counted back from today, or from yesterday while today
/// has none yet.
[[nodiscard]] int moodStreakDays(const std::vector<ContextEntry *> &entries, const QDateTime &now,
                                 const Calendar &calendar);

/// The overview's figures of all time: `moodStreakDays` and `mostFrequentMood` of the daily
/// results among `entries`, read in one pass over them.
struct DailyFigures {
    int streakDays = 0;
    std::optional<QString> mostFrequent;
};
[[nodiscard]] DailyFigures dailyFigures(const std::vector<ContextEntry *> &entries, const QDateTime &now,
                                        const Calendar &calendar);

/// Today's moments by creation, then by moment: "14:05" and the score.
[[nodiscard]] std::vector<ChartPoint> moodDaySeries(const std::vector<ContextEntry *> &moments, const QDateTime &now,
                                                    const Calendar &calendar);
/// The day `n` days before today: its narrow weekday and the score of its first daily result
/// (0 without one).
[[nodiscard]] std::optional<ChartPoint> moodWeekdayPoint(int n, const Calendar &calendar,
                                                         const std::vector<ContextEntry *> &daily,
                                                         const QDateTime &now);
/// The last seven days, today last.
[[nodiscard]] std::vector<ChartPoint> moodWeekSeries(const std::vector<ContextEntry *> &daily, const QDateTime &now,
                                                     const Calendar &calendar);
/// Every day of the current month: the score of its first daily result (0 without one),
/// labelled with the day number on the 1st and every fifth day, "·" otherwise.
[[nodiscard]] std::vector<ChartPoint> moodMonthSeries(const std::vector<ContextEntry *> &daily, const QDateTime &now,
                                                      const Calendar &calendar);
/// The twelve months of the current year: the mean score of their daily results (0 without).
[[nodiscard]] std::vector<ChartPoint> moodYearSeries(const std::vector<ContextEntry *> &daily, const QDateTime &now,
                                                     const Calendar &calendar);

/// The colour of each day with a mood entry: a moment or daily result in its mood's colour,
/// a future day's expected mood in purple at half opacity; the last such entry of a day wins.
/// Only the days from `first` up to `end` (exclusive) when both are valid: what a calendar shows.
[[nodiscard]] QHash<QDate, QColor> moodMarkedDays(const std::vector<ContextEntry *> &entries, const QDateTime &now,
                                                  const Calendar &calendar, const MoodScale::Palette &palette,
                                                  QDate first = {}, QDate end = {});

/// The days a range's series reads, first and last: today for a day, the last seven days, the
/// current month, the current year. None when today cannot be placed.
[[nodiscard]] std::optional<std::pair<QDate, QDate>> seriesDays(MoodChartRange range, const QDateTime &now,
                                                                const Calendar &calendar);

/// The range's series: today's moments for a day, the daily results otherwise.
[[nodiscard]] std::vector<ChartPoint> moodSeries(MoodChartRange range, const std::vector<ContextEntry *> &entries,
                                                 const QDateTime &now, const Calendar &calendar);

/// "14:05": the time of a moment as the charts and the lists show it.
[[nodiscard]] QString momentTimeText(const QDateTime &moment, const Calendar &calendar);

} // namespace MoodStatistics

} // namespace tarvelo
