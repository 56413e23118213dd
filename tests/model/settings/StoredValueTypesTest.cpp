/*
 * Checks how jobs, vacations and intimate types are read from JSON objects, and how jobs are
 * written back. The job tests that depend on local midnight run once per zone from testZones();
 * the others use a Moscow calendar or none. Readers and the job writer return a value that tests
 * false when they refuse their input.
 */
#include "model/contexts/cycle/IntimateTypeItem.h"
#include "model/contexts/work/WorkJob.h"
#include "model/contexts/work/WorkVacation.h"

#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

// Malformed text yields an empty object, not an error, so a typo in a literal looks the same as
// missing keys. Keep literals meant to be refused valid JSON.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

class WorkJobTest : public ::testing::TestWithParam<QByteArray> {};

TEST_P(WorkJobTest, AMinimalJobTakesTheDefaultsAndALegacySegment)
{
    const Calendar cal = calendarIn(GetParam());
    const double start = static_cast<double>(cal.date(2025, 3, 9, 14, 30).toSecsSinceEpoch());
    QJsonObject o = parse(R"({"id":"J1","name":"Склад","colorHex":"FF0000","pattern":[true,false]})");
    // Added separately because the instant of 14:30 differs from zone to zone.
    o.insert("patternStartMillis", start);
    const auto job = WorkJob::fromJson(o, cal);
    ASSERT_TRUE(job);
    EXPECT_TRUE(job->isActive);
    // The literal holds neither key, so these are the reader's defaults: 9 × 60 and 18 × 60
    // minutes.
    EXPECT_EQ(job->defaultStartMinutes, 540);
    EXPECT_EQ(job->defaultEndMinutes, 1080);
    EXPECT_EQ(job->payMode, WorkPayMode::perShift);
    EXPECT_TRUE(job->rate.isZero());
    EXPECT_EQ(job->paydayRule, WorkPaydayRule::monthlyDay);
    EXPECT_EQ(job->paydayValue, 10);
    EXPECT_FALSE(job->syncPayToFinance);
    EXPECT_EQ(job->financeIncomeTitle, QStringLiteral("Зарплата"));
    ASSERT_EQ(job->segments.size(), 1);
    EXPECT_EQ(job->segments[0].id, QStringLiteral("legacy-J1"));
    // The segment built for a job without segments starts at local midnight of 9 March, while the
    // job itself keeps 14:30. Both values are seconds here, despite the field name.
    EXPECT_EQ(job->segments[0].startMillis, static_cast<double>(cal.date(2025, 3, 9).toSecsSinceEpoch()));
    EXPECT_EQ(job->segments[0].pattern, QList<bool>({ true, false }));
    EXPECT_EQ(job->patternStartMillis, start);
}

TEST_P(WorkJobTest, TheDefaultJobStartsToday)
{
    const Calendar cal = calendarIn(GetParam());
    // At 23:30 in a zone an hour or more behind UTC, the UTC date is already 11 March, so a start
    // taken from the UTC day would fail below.
    const FixedClock clock(cal.date(2025, 3, 10, 23, 30));
    const WorkJob job = WorkJob::makeDefault(clock, cal);
    // A UUID without braces: 32 hex digits and 4 hyphens.
    EXPECT_EQ(job.id.size(), 36);
    EXPECT_EQ(job.name, QStringLiteral("Основная"));
    EXPECT_EQ(job.colorHex, QStringLiteral("3B82F6"));
    EXPECT_EQ(job.pattern, QList<bool>({ true, true, false, false }));
    EXPECT_EQ(job.patternStartMillis, static_cast<double>(cal.date(2025, 3, 10).toSecsSinceEpoch()));
    ASSERT_EQ(job.segments.size(), 1);
    EXPECT_NE(job.segments[0].id, job.id);
    EXPECT_EQ(job.segments[0].startMillis, job.patternStartMillis);
    EXPECT_NE(WorkJob::makeDefault(clock, cal).id, job.id);
}

INSTANTIATE_TEST_SUITE_P(Zones, WorkJobTest, ::testing::ValuesIn(testZones()), ZoneName());

TEST(StoredValueTypesTest, UnreadableJobs)
{
    const Calendar cal = calendarIn("Europe/Moscow");
    // The closing brace is left off so that each tail can add one bad key and close the object.
    // The last check of this test closes it unchanged, which proves that the tail causes each
    // refusal.
    const char *base = R"({"id":"J","name":"N","colorHex":"000000","pattern":[true],"patternStartMillis":0)";
    for (const char *tail : {
             R"(,"payMode":"weekly"})", R"(,"paydayRule":"never"})", R"(,"paydayValue":1.5})",
             R"(,"isActive":1})", R"(,"rate":"100"})", R"(,"segments":[{"id":"s","startMillis":0}]})",
             R"(,"segments":{}})", R"(,"financeIncomeTitle":null})" }) {
        // An optional key may be absent, but a present one with an unknown name, wrong type,
        // fraction or null refuses the whole job instead of falling back to its default.
        const QByteArray json = QByteArray(base) + tail;
        EXPECT_FALSE(WorkJob::fromJson(QJsonDocument::fromJson(json).object(), cal)) << json.constData();
    }
    // This object leaves out patternStartMillis; the next puts a number in pattern where a bool
    // belongs.
    EXPECT_FALSE(WorkJob::fromJson(parse(R"({"id":"J","name":"N","colorHex":"0","pattern":[true]})"), cal));
    EXPECT_FALSE(WorkJob::fromJson(parse(R"({"id":"J","name":"N","colorHex":"0","pattern":[1],"patternStartMillis":0})"), cal));
    EXPECT_TRUE(WorkJob::fromJson(QJsonDocument::fromJson(QByteArray(base) + "}").object(), cal));
}

TEST(StoredValueTypesTest, JobsWriteEveryKeyAndKeepTheirRate)
{
    const Calendar cal = calendarIn("Europe/Moscow");
    WorkJob job = WorkJob::makeDefault(FixedClock(cal.date(2025, 3, 10)), cal);
    // Rate, pay mode and payday rule all differ from the reader's defaults, so a key lost on the
    // way cannot go unnoticed in the comparison.
    job.rate = *Decimal::parse(QStringLiteral("350.55"));
    job.payMode = WorkPayMode::hourly;
    job.paydayRule = WorkPaydayRule::everyNDays;
    const QJsonObject json = *job.toJson();
    EXPECT_EQ(json.size(), 15);
    EXPECT_EQ(json.value("payMode").toString(), QStringLiteral("hourly"));
    EXPECT_EQ(json.value("paydayRule").toString(), QStringLiteral("everyNDays"));
    EXPECT_TRUE(json.value("rate").isDouble());
    // Going through text as well covers the number formatting: 350.55 is written as a JSON number
    // and must come back with the same digits.
    const QJsonObject reread = QJsonDocument::fromJson(QJsonDocument(json).toJson()).object();
    const auto back = WorkJob::fromJson(reread, cal);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rate.toString(), QStringLiteral("350.55"));
    EXPECT_EQ(*back, job);

    // JSON has no infinity, so the writer must refuse the job rather than store something
    // unreadable.
    job.patternStartMillis = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(job.toJson());
}

TEST(StoredValueTypesTest, VacationsAndIntimateTypesNeedEveryKey)
{
    EXPECT_TRUE(WorkVacation::fromJson(parse(R"({"id":"v","jobId":"j","startMillis":1,"endMillis":2.5,"emoji":"x"})")));
    EXPECT_FALSE(WorkVacation::fromJson(parse(R"({"id":"v","jobId":"j","startMillis":1,"endMillis":2})")));
    EXPECT_FALSE(WorkVacation::fromJson(parse(R"({"id":"v","jobId":"j","startMillis":"1","endMillis":2,"emoji":"x"})")));
    // Unknown keys are ignored, but a missing isBuiltIn is refused.
    EXPECT_EQ(IntimateTypeItem::fromJson(parse(R"({"id":"a","name":"B","isBuiltIn":false,"extra":1})")),
              IntimateTypeItem({ "a", "B", false }));
    EXPECT_FALSE(IntimateTypeItem::fromJson(parse(R"({"id":"a","name":"B"})")));
    const QList<IntimateTypeItem> &builtIns = IntimateTypeItem::builtIns();
    ASSERT_EQ(builtIns.size(), 6);
    EXPECT_EQ(builtIns[1], IntimateTypeItem({ "partner", QStringLiteral("Супружеский долг"), true }));
    EXPECT_EQ(builtIns[5].id, QStringLiteral("unprotected"));
}

} // namespace
} // namespace tarvelo::test
