#include "model/ContextEntry.h"
#include "model/contexts/work/WorkJob.h"
#include "model/contexts/work/WorkSorts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tarvelo;

namespace {

// Every case runs in each test zone; March 2026 crosses New York's change to summer time.
class WorkScheduleTest : public ::testing::TestWithParam<QByteArray> {
protected:
    Calendar cal = test::calendarIn(GetParam());

    [[nodiscard]] double seconds(int month, int day, int hour = 0) const
    {
        return static_cast<double>(cal.date(2026, month, day, hour).toSecsSinceEpoch());
    }
    [[nodiscard]] QDateTime at(int month, int day, int hour = 0) const { return cal.date(2026, month, day, hour); }

    [[nodiscard]] WorkJob jobWith(QList<WorkScheduleSegment> segments) const
    {
        WorkJob job;
        job.id = QStringLiteral("J");
        job.pattern = { true };
        job.patternStartMillis = seconds(3, 1);
        job.segments = std::move(segments);
        return job;
    }
};

QStringList ids(const QList<WorkScheduleSegment> &segments)
{
    QStringList out;
    for (const WorkScheduleSegment &s : segments)
        out.append(s.id);
    return out;
}

TEST_P(WorkScheduleTest, EffectiveSegmentsAreSortedStablyOrOneLegacySegment)
{
    const WorkJob job = jobWith({ { "c", seconds(3, 20), { true } },
                                  { "a", seconds(3, 1), { false } },
                                  { "b1", seconds(3, 10), { true } },
                                  { "b2", seconds(3, 10), { false } } });
    EXPECT_EQ(ids(job.effectiveSegments(cal)), QStringList({ "a", "b1", "b2", "c" }));

    WorkJob bare = jobWith({});
    bare.patternStartMillis = seconds(3, 9, 15);
    bare.pattern = { true, false };
    const QList<WorkScheduleSegment> legacy = bare.effectiveSegments(cal);
    ASSERT_EQ(legacy.size(), 1);
    EXPECT_EQ(legacy[0], (WorkScheduleSegment { "legacy", seconds(3, 9), { true, false } }));
    EXPECT_EQ(bare.patternStart(cal), at(3, 9));
    EXPECT_EQ(job.patternStart(cal), at(3, 1));
}

TEST_P(WorkScheduleTest, SetPatternKeepsThePastAndReplacesTheRest)
{
    const QList<bool> alternate { true, false };
    {
        WorkJob job = jobWith({ { "first", seconds(3, 1), { true } }, { "later", seconds(3, 15), { false } } });
        job.setPattern(alternate, at(3, 10, 15), cal);
        ASSERT_EQ(job.segments.size(), 2);
        EXPECT_EQ(job.segments[0].id, QStringLiteral("first"));
        EXPECT_EQ(job.segments[1].startMillis, seconds(3, 10));
        EXPECT_EQ(job.segments[1].pattern, alternate);
        EXPECT_EQ(job.segments[1].id.size(), 36);
        EXPECT_EQ(job.pattern, alternate);
        EXPECT_EQ(job.patternStartMillis, seconds(3, 10));
    }
    {
        // From the very day a segment starts: that segment is replaced.
        WorkJob job = jobWith({ { "first", seconds(3, 1), { true } }, { "later", seconds(3, 15, 9), { false } } });
        job.setPattern(alternate, at(3, 15, 20), cal);
        EXPECT_EQ(ids(job.segments).first(), QStringLiteral("first"));
        ASSERT_EQ(job.segments.size(), 2);
        EXPECT_EQ(job.segments[1].startMillis, seconds(3, 15));
    }
    {
        // Without stored segments the computed legacy one is kept when it starts earlier...
        WorkJob job = jobWith({});
        job.setPattern(alternate, at(3, 5), cal);
        EXPECT_EQ(ids(job.segments).first(), QStringLiteral("legacy"));
        EXPECT_EQ(job.segments.size(), 2);
        // ... and dropped when it starts that day.
        WorkJob sameDay = jobWith({});
        sameDay.setPattern(alternate, at(3, 1, 12), cal);
        ASSERT_EQ(sameDay.segments.size(), 1);
        EXPECT_EQ(sameDay.segments[0].pattern, alternate);
    }
    {
        WorkJob job = jobWith({ { "first", seconds(3, 1), { true } } });
        const WorkJob before = job;
        job.setPattern({}, at(3, 10), cal);
        EXPECT_EQ(job, before);
    }
}

TEST_P(WorkScheduleTest, PatternSummaries)
{
    const struct {
        QList<bool> pattern;
        const char *summary;
    } cases[] = {
        { {}, "—" },
        { { true, true, false, false }, "РРВВ" },
        { { true, true, true, true, true, false, false, false }, "РРРРРВВВ" },
        { { true, true, true, true, true, false, false, false, false }, "5/4" },
        { { true, false, true, true, true, true, true, true, true, true }, "1/1/8" },
        { { true, true, true, true, false, false, false, false, false, false }, "4/6" },
    };
    for (const auto &c : cases) {
        WorkJob job = jobWith({ { "old", seconds(3, 1), { false } }, { "now", seconds(3, 5), c.pattern } });
        EXPECT_EQ(job.patternSummary(), QString::fromUtf8(c.summary));
        job.segments.clear();
        job.pattern = c.pattern;
        EXPECT_EQ(job.patternSummary(), QString::fromUtf8(c.summary));
    }
}

TEST_P(WorkScheduleTest, WorkDaysFollowTheGoverningSegment)
{
    // The default rotation from 6 March, across New York's change to summer time on 8 March.
    WorkJob job = jobWith({ { "s", seconds(3, 6, 13), { true, true, false, false } } });
    const std::pair<int, std::optional<bool>> days[] = {
        { 5, std::nullopt }, { 6, true }, { 7, true }, { 8, false }, { 9, false }, { 10, true }, { 14, true },
    };
    for (const auto &[day, expected] : days)
        EXPECT_EQ(job.isWorkDay(at(3, day, 23), cal), expected) << day;
    EXPECT_FALSE(job.segment(at(3, 5, 23), cal));

    // A second segment takes over on its own start day, from its first position.
    job.segments.append({ "t", seconds(3, 12, 18), { false, true } });
    EXPECT_EQ(job.segment(at(3, 11, 23), cal)->id, QStringLiteral("s"));
    EXPECT_EQ(job.segment(at(3, 12), cal)->id, QStringLiteral("t"));
    EXPECT_EQ(job.isWorkDay(at(3, 12), cal), false);
    EXPECT_EQ(job.isWorkDay(at(3, 13), cal), true);

    job.segments.append({ "empty", seconds(3, 20), {} });
    EXPECT_EQ(job.isWorkDay(at(3, 21), cal), std::nullopt);
}

TEST_P(WorkScheduleTest, SortsAreStable)
{
    QList<WorkVacation> vacations { { "b", "J", seconds(3, 10), seconds(3, 12), "x" },
                                    { "a", "J", seconds(3, 1), seconds(3, 30), "x" },
                                    { "b2", "J", seconds(3, 10), seconds(3, 11), "x" } };
    sortVacationsByStart(vacations);
    EXPECT_EQ(vacations[0].id, QStringLiteral("a"));
    EXPECT_EQ(vacations[1].id, QStringLiteral("b"));
    EXPECT_EQ(vacations[2].id, QStringLiteral("b2"));

    std::vector<std::unique_ptr<ContextEntry>> owned;
    for (int day : { 12, 3, 12, 1 })
        owned.push_back(ContextEntry::create({ "work", at(3, day), "shift", QString::number(owned.size()), "" }, at(3, 1)));
    std::vector<const ContextEntry *> entries;
    for (const auto &e : owned)
        entries.push_back(e.get());
    sortShiftEntriesByDate(entries);
    QStringList order;
    for (const ContextEntry *e : entries)
        order.append(e->value());
    EXPECT_EQ(order, QStringList({ "3", "1", "0", "2" }));
}

INSTANTIATE_TEST_SUITE_P(Zones, WorkScheduleTest, ::testing::ValuesIn(test::testZones()), test::ZoneName());

} // namespace
