/*
 * Checks the rotation of a work job: which schedule segment governs a day, whether that day is
 * worked, and how a new pattern replaces an old one. Jobs are built in memory from segments, whose
 * starts are stored as seconds since the epoch and read through a calendar as local days. Further
 * cases feed stored JSON with extreme numbers and expect them to be held within limits or the
 * record to be refused. The stable sorts of vacations and shift entries close the set.
 */
#include "model/ContextEntry.h"
#include "model/contexts/work/WorkJob.h"
#include "model/contexts/work/WorkJson.h"
#include "model/contexts/work/WorkSorts.h"
#include "support/TestSupport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cstdlib>

#include <memory>

using namespace tarvelo;

namespace {

// Every case runs in each test zone; March 2026 crosses New York's change to summer time.
class WorkScheduleTest : public ::testing::TestWithParam<QByteArray> {
protected:
    Calendar cal = test::calendarIn(GetParam());

    // A local time of 2026 as seconds since the epoch, in the form a job stores it. The fields
    // startMillis and patternStartMillis hold seconds too, despite their names.
    [[nodiscard]] double seconds(int month, int day, int hour = 0) const
    {
        return static_cast<double>(cal.date(2026, month, day, hour).toSecsSinceEpoch());
    }
    [[nodiscard]] QDateTime at(int month, int day, int hour = 0) const { return cal.date(2026, month, day, hour); }

    // The job's own pattern and start matter when the list of segments is empty; otherwise the
    // segments decide.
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

// Segments come back in order of start, and b1 stays ahead of b2, which starts at the same moment.
// Without any, one segment with the id "legacy" is made from the job's own pattern, its start
// moved from 15:00 to the beginning of 9 March.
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

// The new pattern holds from the start of the given local day. Segments that start on an earlier
// day stay, and those that start on that day or later are dropped.
TEST_P(WorkScheduleTest, SetPatternKeepsThePastAndReplacesTheRest)
{
    const QList<bool> alternate { true, false };
    {
        // The cut is 10 March: the segment of the 1st stays, that of the 15th goes, and the new
        // one is added with its start at midnight although 15:00 was passed.
        WorkJob job = jobWith({ { "first", seconds(3, 1), { true } }, { "later", seconds(3, 15), { false } } });
        job.setPattern(alternate, at(3, 10, 15), cal);
        ASSERT_EQ(job.segments.size(), 2);
        EXPECT_EQ(job.segments[0].id, QStringLiteral("first"));
        EXPECT_EQ(job.segments[1].startMillis, seconds(3, 10));
        EXPECT_EQ(job.segments[1].pattern, alternate);
        // A fresh id in the 36-character text form of a UUID, without braces.
        EXPECT_EQ(job.segments[1].id.size(), 36);
        EXPECT_EQ(job.pattern, alternate);
        // The job's own pattern and start follow the new segment, so both ways of reading the
        // schedule agree.
        EXPECT_EQ(job.patternStartMillis, seconds(3, 10));
    }
    {
        // From the very day a segment starts: that segment is replaced.
        WorkJob job = jobWith({ { "first", seconds(3, 1), { true } }, { "later", seconds(3, 15, 9), { false } } });
        // The old segment starts at 09:00 and the change comes at 20:00 of the same day. Comparing
        // moments instead of days would keep the old segment as an earlier one.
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
        // An empty pattern is ignored, and the job stays equal to its copy.
        job.setPattern({}, at(3, 10), cal);
        EXPECT_EQ(job, before);
    }
}

// The patterns of four and eight days are spelled out with a letter for each day, while those of
// nine and ten are given as run lengths: five days on and four off become "5/4". An empty pattern
// gives a dash.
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
        // The later segment supplies the summary, not the one that started first.
        WorkJob job = jobWith({ { "old", seconds(3, 1), { false } }, { "now", seconds(3, 5), c.pattern } });
        EXPECT_EQ(job.patternSummary(), QString::fromUtf8(c.summary));
        // Without segments the job's own pattern takes over and must give the same text.
        job.segments.clear();
        job.pattern = c.pattern;
        EXPECT_EQ(job.patternSummary(), QString::fromUtf8(c.summary));
    }
}

TEST_P(WorkScheduleTest, WorkDaysFollowTheGoverningSegment)
{
    // The default rotation from 6 March, across New York's change to summer time on 8 March.
    WorkJob job = jobWith({ { "s", seconds(3, 6, 13), { true, true, false, false } } });
    // The position is the number of local days since the segment's start day, modulo the length of
    // the pattern. From 6 March the 8th is position 2, a day off, and the 14th is 8 modulo 4, so
    // position 0, a work day. The 5th lies before the first segment and has no answer. Counting in
    // blocks of 24 hours could slip by a day where the clocks change.
    const std::pair<int, std::optional<bool>> days[] = {
        { 5, std::nullopt }, { 6, true }, { 7, true }, { 8, false }, { 9, false }, { 10, true }, { 14, true },
    };
    for (const auto &[day, expected] : days)
        EXPECT_EQ(job.isWorkDay(at(3, day, 23), cal), expected) << day;
    EXPECT_FALSE(job.segment(at(3, 5, 23), cal));

    // A second segment takes over on its own start day, from its first position.
    job.segments.append({ "t", seconds(3, 12, 18), { false, true } });
    EXPECT_EQ(job.segment(at(3, 11, 23), cal)->id, QStringLiteral("s"));
    // The segment starts at 18:00 but governs the whole of its day, from midnight on.
    EXPECT_EQ(job.segment(at(3, 12), cal)->id, QStringLiteral("t"));
    EXPECT_EQ(job.isWorkDay(at(3, 12), cal), false);
    EXPECT_EQ(job.isWorkDay(at(3, 13), cal), true);

    job.segments.append({ "empty", seconds(3, 20), {} });
    // The empty segment governs this day, so there is no answer. The search does not go back to
    // the segment before it.
    EXPECT_EQ(job.isWorkDay(at(3, 21), cal), std::nullopt);
}

TEST_P(WorkScheduleTest, AStoredInstantBelongsToTheDayItFallsIn)
{
    // Seconds a few instants either side of local midnights, 12 and 13 February: the day of
    // each is the one it falls in, whatever the rounding to the millisecond would do.
    const double lastSecond = seconds(2, 12, 23) + 59 * 60 + 59;
    // Rounding 23:59:59.9996 to whole milliseconds would give midnight and move the instant to the
    // 13th, yet it has to stay on the 12th. In the same way 0.4 milliseconds before the midnight
    // of the 12th still belongs to the 11th.
    const struct {
        double stored;
        int day;
    } cases[] = {
        { lastSecond + 0.9996, 12 }, { lastSecond + 0.9999995, 12 }, { lastSecond + 0.999, 12 },
        { lastSecond + 1, 13 },      { seconds(2, 13) + 0.0004, 13 }, { seconds(2, 12), 12 },
        { seconds(2, 12) - 0.0004, 11 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        const auto instant = workjson::instantFromSeconds(c.stored);
        ASSERT_TRUE(instant.has_value());
        EXPECT_EQ(cal.dateOf(*instant), QDate(2026, 2, c.day));

        // A segment starting then governs from that day; a vacation starting then covers it.
        const WorkJob job = jobWith({ { "s", c.stored, { true, false } } });
        // The pattern is one day on and one off, so a start read as the wrong day would swap these
        // two answers.
        EXPECT_EQ(job.isWorkDay(at(2, c.day, 12), cal), true);
        EXPECT_EQ(job.isWorkDay(at(2, c.day + 1, 12), cal), false);
        // The pattern starts at the segment's stored instant itself, neither moved to midnight nor
        // taken from the job's own start of 1 March.
        EXPECT_EQ(job.patternStart(cal), *instant);
    }
    // Whole milliseconds come back unchanged, so a value written from an instant reads as it.
    for (const qint64 ms : { qint64(1770929999999), qint64(-86400001), qint64(1741554000123) })
        EXPECT_EQ(workjson::instantFromSeconds(static_cast<double>(ms) / 1000.0)->toMSecsSinceEpoch(), ms);
}

TEST_P(WorkScheduleTest, StoredNumbersBeyondTheEditorsAreHeldOrRefused)
{
    const auto read = [&](const char *json) { return WorkJob::fromJson(QJsonDocument::fromJson(json).object(), cal); };
    // The members every record here shares, without the outer braces; job() adds those together
    // with the part under test.
    const QByteArray base = R"("id":"J","name":"Склад","colorHex":"3B82F6","pattern":[true,false])";
    const auto job = [&](const QByteArray &rest) {
        return read(QByteArray("{" + base + "," + rest + "}").constData());
    };

    // Shift times wrap into the day, as the editor adds them to midnight; the payday value is
    // clamped to the stepper's 1...31 and the rate to what its field takes.
    const struct {
        // Times are taken modulo 1440 into the range from 0 to 1439: 1500 becomes 60, -60 becomes
        // 1380, and -1e9 becomes 800, since 1e9 leaves a remainder of 640. A payday of 45 is held
        // at 31, and a negative rate at 0.
        QByteArray json;
        int start, end, payday;
        const char *rate;
    } held[] = {
        { R"("defaultStartMinutes":1500,"defaultEndMinutes":-60,"paydayValue":2147483647,"rate":1e20)", 60, 1380, 31,
          "999999999999.99" },
        { R"("defaultStartMinutes":-1e9,"defaultEndMinutes":1e15,"paydayValue":-2147483648,"rate":-5)", 800, 640, 1, "0" },
        { R"("defaultStartMinutes":1439,"defaultEndMinutes":0,"paydayValue":0,"rate":350.5)", 1439, 0, 1, "350.5" },
        { R"("defaultStartMinutes":540,"defaultEndMinutes":1080,"paydayValue":45,"rate":1e300)", 540, 1080, 31,
          "999999999999.99" },
    };
    for (const auto &c : held) {
        SCOPED_TRACE(c.json.toStdString());
        const auto j = job(R"("patternStartMillis":1772312400,)" + c.json);
        ASSERT_TRUE(j.has_value());
        EXPECT_EQ(j->defaultStartMinutes, c.start);
        EXPECT_EQ(j->defaultEndMinutes, c.end);
        EXPECT_EQ(j->paydayValue, c.payday);
        // Compared as decimals, so the upper limit has to match to the last digit and not just to
        // the precision of a double.
        EXPECT_EQ(j->rate, *Decimal::parse(std::string_view(c.rate)));
    }

    // A start no date picker can give makes the record unreadable: the job, its segment, the
    // vacation.
    for (const char *start : { "1e300", "-1e300", "253402387201", "-62135683201" }) {
        // The two plain numbers lie a day and a second outside the years 1 to 9999 as counted in
        // UTC, so the offset of a zone cannot bring them back in.
        SCOPED_TRACE(start);
        EXPECT_FALSE(job(QByteArray(R"("patternStartMillis":)") + start));
        // The job's own start is readable here, so the refusal comes from the segment. One
        // unreadable segment makes the whole job unreadable.
        EXPECT_FALSE(job(QByteArray(R"("patternStartMillis":0,"segments":[{"id":"s","pattern":[true],"startMillis":)")
                         + start + "}]"));
        // For the vacation it is the end that is out of reach, while its start is valid.
        EXPECT_FALSE(WorkVacation::fromJson(
            QJsonDocument::fromJson(QByteArray(R"({"id":"v","jobId":"J","emoji":"x","startMillis":0,"endMillis":)")
                                    + start + "}")
                .object()));
        EXPECT_FALSE(workjson::instantFromSeconds(std::strtod(start, nullptr)));
    }
    // The years 1 and 9999 are within reach.
    EXPECT_TRUE(job(R"("patternStartMillis":-62135596800)"));
    // Midnight UTC on 31 December 9999; the value above it is midnight UTC on 1 January of the
    // year 1.
    EXPECT_TRUE(job(R"("patternStartMillis":253402214400)"));
}

// Vacations b and b2 both start on 10 March and keep their input order, though b2 ends earlier:
// the end plays no part.
TEST_P(WorkScheduleTest, SortsAreStable)
{
    QList<WorkVacation> vacations { { "b", "J", seconds(3, 10), seconds(3, 12), "x" },
                                    { "a", "J", seconds(3, 1), seconds(3, 30), "x" },
                                    { "b2", "J", seconds(3, 10), seconds(3, 11), "x" } };
    sortVacationsByStart(vacations);
    EXPECT_EQ(vacations[0].id, QStringLiteral("a"));
    EXPECT_EQ(vacations[1].id, QStringLiteral("b"));
    EXPECT_EQ(vacations[2].id, QStringLiteral("b2"));

    // Owns the entries while the list below sorts plain pointers to them. Each value is the
    // entry's position at creation, so the days 12, 3, 12, 1 carry "0" to "3" and must come out as
    // "3", "1", "0", "2", with the two of the 12th in input order.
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
