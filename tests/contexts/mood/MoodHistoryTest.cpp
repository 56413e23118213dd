#include "MoodFixture.h"

#include "contexts/common/ContextMonthCalendarModel.h"
#include "contexts/common/ContextRecords.h"
#include "contexts/common/LongHistory.h"
#include "contexts/mood/MoodStatistics.h"
#include "contexts/mood/MoodViewModel.h"
#include "model/contexts/mood/MoodEntries.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"

#include <QSet>

namespace tarvelo::test {
namespace {

/// Years of mood entries, and of another context's, at moments on both sides of the zone's
/// transitions; the clock at 14:00 on 15 July 2026.
class MoodHistoryTest : public MoodFixture {
protected:
    void writeHistory(QDate first, QDate last)
    {
        static const QStringList moods { QStringLiteral("😄"), QStringLiteral("🙂"), QStringLiteral("😐"),
                                         QStringLiteral("😔"), QStringLiteral("😡") };
        static const char *const kinds[] = { "mood_daily", "mood_moment", "mood_expected", "mood" };
        int i = 0;
        for (const QDateTime &moment : historyMoments(cal, first, last, 2)) {
            const QString &mood = moods[i % moods.size()];
            entry(kinds[i % 4], mood, moment);
            entry("mood_daily", mood, moment, "work");
            ++i;
        }
    }
    MoodViewModel &screen(AppTab tab)
    {
        vm = std::make_unique<MoodViewModel>(env(), tab);
        return *vm;
    }
    /// The calendar's marks as the whole history gives them: every entry handed to the marks.
    [[nodiscard]] QHash<QDate, QColor> marksOfEveryEntry(const MoodViewModel &s) const
    {
        const QDate shown = cal.dateOf(s.calendarMonth());
        const QDate month(shown.year(), shown.month(), 1);
        return MoodStatistics::moodMarkedDays(entries(), now(), cal, { false, settings.look().accentColor() },
                                              month.addMonths(-8), month.addMonths(9));
    }

    std::unique_ptr<MoodViewModel> vm;
};

// The calendar reads the months it may show, and shows what the whole history gives there: the
// same days in the same colours, each day the one the zone's own conversion gives.
TEST_P(MoodHistoryTest, TheCalendarShowsWhatTheWholeHistoryGives)
{
    writeHistory(QDate(2022, 1, 1), QDate(2027, 6, 30));
    MoodViewModel &s = screen(AppTab::calendar);
    const QDate today = cal.dateOf(now());
    for (const QDateTime &month : { now(), at(2025, 3, 20), at(2024, 10, 31, 23), at(2023, 1, 1) }) {
        SCOPED_TRACE(month.toString(Qt::ISODate).toStdString());
        s.showMonth(month);
        const QHash<QDate, QColor> &marks = s.calendar()->marks().markedDays;
        EXPECT_EQ(marks, marksOfEveryEntry(s));
        const QDate shown = cal.dateOf(month);
        const QDate first = QDate(shown.year(), shown.month(), 1).addMonths(-8);
        const QDate end = first.addMonths(17);
        QSet<QDate> expected;
        for (const ContextEntry *e : entries()) {
            const QDate day = zoneDay(e->date(), cal);
            const bool shows = e->kind() == QLatin1String("mood_expected") ? day > today
                                                                           : e->contextRaw() == QLatin1String("mood");
            if (shows && day >= first && day < end)
                expected.insert(day);
        }
        EXPECT_EQ(QSet<QDate>(marks.keyBegin(), marks.keyEnd()), expected);
    }
}

// The overview's figures of all time, read in one pass, are those of the daily results: the
// streak up to today and the value most often recorded.
TEST_P(MoodHistoryTest, TheOverviewReadsEveryResultOnce)
{
    writeHistory(QDate(2022, 1, 1), QDate(2026, 7, 15));
    // Results every day of the last weeks, so the streak is more than one day long.
    for (int d = -40; d <= 0; ++d)
        entry("mood_daily", QStringLiteral("😄"), day(d, 21));
    MoodViewModel &s = screen(AppTab::overview);
    const int streak = MoodStatistics::moodStreakDays(entries(), now(), cal);
    ASSERT_GT(streak, 40);
    EXPECT_EQ(s.streakText(), QStringLiteral("%1 дн.").arg(streak));
    EXPECT_EQ(s.frequentValue(), MoodStatistics::mostFrequentMood(MoodEntries::dailyList(entries())).value_or(QString()));
}

// A month of the calendar reads as many entries over a year of history as over five; the
// overview's figures of all time read them all.
TEST_P(MoodHistoryTest, TheCalendarReadsItsMonthsNotTheYearsBehind)
{
    writeHistory(QDate(2025, 7, 1), QDate(2026, 12, 31));
    MoodViewModel &calendar = screen(AppTab::calendar);
    const auto readsOf = [](MoodViewModel &vm) {
        const quint64 before = ContextRecords::recordsRead();
        vm.recompute();
        return ContextRecords::recordsRead() - before;
    };
    const quint64 year = readsOf(calendar);
    EXPECT_GT(year, 0u);
    writeHistory(QDate(2021, 1, 1), QDate(2024, 12, 31));
    EXPECT_EQ(readsOf(calendar), year);
    MoodViewModel &overview = screen(AppTab::overview);
    EXPECT_GE(readsOf(overview), entries().size());
}

INSTANTIATE_TEST_SUITE_P(Zones, MoodHistoryTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
