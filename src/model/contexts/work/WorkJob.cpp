/*
 * Models a job whose work pattern can change over time, and answers which days are worked. The
 * schedule is a list of segments, each with a start and a repeating pattern; a segment governs
 * from its start day until the next one begins. Queries go through effectiveSegments, which sorts
 * the list and stands in a segment made from the older single pattern when the list is empty.
 * setPattern rewrites the list from a given day and keeps the single pattern fields equal to the
 * newest segment. Starts are held in seconds since the epoch, although the fields are named
 * Millis.
 */
#include "model/contexts/work/WorkJob.h"

#include "model/contexts/work/WorkJson.h"

#include <QJsonArray>
#include <QLocale>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace tarvelo {

namespace {

QString newUuidText()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Moves a stored start back to the beginning of its local day. A number that cannot be turned into
// an instant is returned as it is, so the caller still gets a value.
double startOfDaySeconds(double seconds, const Calendar &calendar)
{
    const auto instant = workjson::instantFromSeconds(seconds);
    if (!instant)
        return seconds;
    return static_cast<double>(calendar.startOfDay(*instant).toMSecsSinceEpoch()) / 1000.0;
}

/// The first instant of the local day of a stored start; none beyond the calendar.
std::optional<QDateTime> startDay(double seconds, const Calendar &calendar)
{
    const auto instant = workjson::instantFromSeconds(seconds);
    if (!instant)
        return std::nullopt;
    const QDateTime day = calendar.startOfDay(*instant);
    return day.isValid() ? std::optional<QDateTime>(day) : std::nullopt;
}

// The inverse of reading a stored start: milliseconds are divided as a double, so fractions of a
// second are kept.
double toSeconds(const QDateTime &instant)
{
    return static_cast<double>(instant.toMSecsSinceEpoch()) / 1000.0;
}

/// The rate as the shortest plain decimal text of the stored double, so 350.5 stays 350.5;
/// held to what the rate field takes (0 up to twelve digits before the separator).
std::optional<Decimal> rateFromNumber(double d)
{
    if (std::isnan(d))
        return std::nullopt;
    static const Decimal highest = *Decimal::parse(std::string_view("999999999999.99"));
    // Zero and negative numbers become a zero rate rather than a failure, so a stored -5 does not
    // make the whole job unreadable.
    if (d <= 0)
        return Decimal();
    // This also catches infinity, and it keeps very large numbers away from the text conversion
    // below.
    if (d >= highest.toDouble())
        return highest;
    // The 'f' format writes plain digits without an exponent, and the shortest precision avoids
    // the long tail of digits a binary fraction would otherwise show.
    return Decimal::parse(QString::number(d, 'f', QLocale::FloatingPointShortest));
}

/// Shift times: minutes after midnight, a time past the day taken as the time it falls on.
std::optional<int> storedTimeOfDay(const QJsonObject &o, const QString &key)
{
    return workjson::wholeNumberModulo(o, key, 24 * 60);
}

/// The payday value: the editor's stepper runs from 1 to 31.
std::optional<int> storedPaydayValue(const QJsonObject &o, const QString &key)
{
    return workjson::wholeNumberWithin(o, key, 1, 31);
}

/// An optional key: absent gives the fallback, present with the wrong type gives none.
template <typename T, typename Read>
std::optional<T> optionalKey(const QJsonObject &o, const QString &key, T fallback, Read read)
{
    // An explicit null counts as present, so it goes to the reader instead of being replaced by
    // the fallback.
    if (!o.contains(key))
        return fallback;
    return read(o, key);
}

} // namespace

WorkJob WorkJob::makeDefault(const Clock &clock, const Calendar &calendar)
{
    // The cycle starts today, so today and tomorrow are work days and the two after them are free.
    const double start = toSeconds(calendar.startOfDay(clock.now()));
    const QList<bool> twoOnTwoOff { true, true, false, false };
    WorkJob job;
    job.id = newUuidText();
    job.name = QStringLiteral("Основная");
    job.colorHex = QStringLiteral("3B82F6");
    job.pattern = twoOnTwoOff;
    job.patternStartMillis = start;
    // The segment repeats the pattern and start set above; the single fields and the newest
    // segment have to agree.
    job.segments = { WorkScheduleSegment { newUuidText(), start, twoOnTwoOff } };
    return job;
}

std::optional<QJsonObject> WorkJob::toJson() const
{
    // One start that cannot be encoded, here or in a segment, fails the whole job, so a caller
    // never gets an object with part of the schedule missing.
    if (!workjson::encodable(patternStartMillis))
        return std::nullopt;
    QJsonArray segmentArray;
    for (const WorkScheduleSegment &segment : segments) {
        const auto json = segment.toJson();
        if (!json)
            return std::nullopt;
        segmentArray.append(*json);
    }
    // The rate leaves as a JSON number, not as text; rateFromNumber turns it back into a decimal
    // on reading.
    return QJsonObject {
        { QStringLiteral("id"), id },
        { QStringLiteral("name"), name },
        { QStringLiteral("colorHex"), colorHex },
        { QStringLiteral("pattern"), workjson::toArray(pattern) },
        { QStringLiteral("patternStartMillis"), patternStartMillis },
        { QStringLiteral("isActive"), isActive },
        { QStringLiteral("segments"), segmentArray },
        { QStringLiteral("defaultStartMinutes"), defaultStartMinutes },
        { QStringLiteral("defaultEndMinutes"), defaultEndMinutes },
        { QStringLiteral("payMode"), rawValue(payMode) },
        { QStringLiteral("rate"), rate.toDouble() },
        { QStringLiteral("paydayRule"), rawValue(paydayRule) },
        { QStringLiteral("paydayValue"), paydayValue },
        { QStringLiteral("syncPayToFinance"), syncPayToFinance },
        { QStringLiteral("financeIncomeTitle"), financeIncomeTitle },
    };
}

std::optional<WorkJob> WorkJob::fromJson(const QJsonObject &o, const Calendar &calendar)
{
    using namespace workjson;
    WorkJob job;
    const auto id = text(o, QStringLiteral("id"));
    const auto name = text(o, QStringLiteral("name"));
    const auto colorHex = text(o, QStringLiteral("colorHex"));
    const auto pattern = flags(o, QStringLiteral("pattern"));
    const auto patternStart = number(o, QStringLiteral("patternStartMillis"));
    // These five keys are required. The ones read below may be absent, but a value their reader
    // rejects still fails the whole job.
    if (!id || !name || !colorHex || !pattern || !patternStart || !storableSeconds(*patternStart))
        return std::nullopt;

    // Fallbacks come from the freshly constructed job, so the defaults are stated in one place,
    // the type itself.
    const auto isActive = optionalKey(o, QStringLiteral("isActive"), job.isActive, flag);
    const auto startMinutes = optionalKey(o, QStringLiteral("defaultStartMinutes"), job.defaultStartMinutes, storedTimeOfDay);
    const auto endMinutes = optionalKey(o, QStringLiteral("defaultEndMinutes"), job.defaultEndMinutes, storedTimeOfDay);
    const auto payMode = optionalKey(o, QStringLiteral("payMode"), job.payMode,
                                     [](const QJsonObject &obj, const QString &key) -> std::optional<WorkPayMode> {
                                         const auto raw = text(obj, key);
                                         return raw ? workPayModeFromRaw(*raw) : std::nullopt;
                                     });
    const auto rate = optionalKey(o, QStringLiteral("rate"), job.rate,
                                  [](const QJsonObject &obj, const QString &key) -> std::optional<Decimal> {
                                      const auto d = number(obj, key);
                                      return d ? rateFromNumber(*d) : std::nullopt;
                                  });
    const auto paydayRule = optionalKey(o, QStringLiteral("paydayRule"), job.paydayRule,
                                        [](const QJsonObject &obj, const QString &key) -> std::optional<WorkPaydayRule> {
                                            const auto raw = text(obj, key);
                                            return raw ? workPaydayRuleFromRaw(*raw) : std::nullopt;
                                        });
    const auto paydayValue = optionalKey(o, QStringLiteral("paydayValue"), job.paydayValue, storedPaydayValue);
    const auto sync = optionalKey(o, QStringLiteral("syncPayToFinance"), job.syncPayToFinance, flag);
    const auto incomeTitle = optionalKey(o, QStringLiteral("financeIncomeTitle"), job.financeIncomeTitle, text);
    // One bad element rejects the whole list, and with it the job, because dropping a segment
    // would silently change which days count as worked.
    const auto segments = optionalKey(o, QStringLiteral("segments"), QList<WorkScheduleSegment> {},
                                      [](const QJsonObject &obj, const QString &key) -> std::optional<QList<WorkScheduleSegment>> {
                                          const QJsonValue v = obj.value(key);
                                          if (!v.isArray())
                                              return std::nullopt;
                                          QList<WorkScheduleSegment> list;
                                          for (const QJsonValue &element : v.toArray()) {
                                              if (!element.isObject())
                                                  return std::nullopt;
                                              auto segment = WorkScheduleSegment::fromJson(element.toObject());
                                              if (!segment)
                                                  return std::nullopt;
                                              list.append(*segment);
                                          }
                                          return list;
                                      });
    if (!isActive || !startMinutes || !endMinutes || !payMode || !rate || !paydayRule || !paydayValue || !sync
        || !incomeTitle || !segments)
        return std::nullopt;

    job.id = *id;
    job.name = *name;
    job.colorHex = *colorHex;
    job.pattern = *pattern;
    job.patternStartMillis = *patternStart;
    job.isActive = *isActive;
    job.segments = *segments;
    job.defaultStartMinutes = *startMinutes;
    job.defaultEndMinutes = *endMinutes;
    job.payMode = *payMode;
    job.rate = *rate;
    job.paydayRule = *paydayRule;
    job.paydayValue = *paydayValue;
    job.syncPayToFinance = *sync;
    job.financeIncomeTitle = *incomeTitle;
    // Covers both an absent key and an empty array. The id is built from the job's id, so reading
    // the same data again gives the same segment id: job "a1" gets "legacy-a1".
    if (job.segments.isEmpty())
        job.segments = { WorkScheduleSegment { QStringLiteral("legacy-") + job.id,
                                               startOfDaySeconds(job.patternStartMillis, calendar), job.pattern } };
    return job;
}

QList<WorkScheduleSegment> WorkJob::effectiveSegments(const Calendar &calendar) const
{
    if (segments.isEmpty())
        return { WorkScheduleSegment { QStringLiteral("legacy"), startOfDaySeconds(patternStartMillis, calendar),
                                       pattern } };
    QList<WorkScheduleSegment> sorted = segments;
    // Stored order is not guaranteed to be by start, so it is sorted here. The sort is stable so
    // that of two equal starts the later stored one stays last and takes effect.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const WorkScheduleSegment &a, const WorkScheduleSegment &b) {
                         return a.startMillis < b.startMillis;
                     });
    return sorted;
}

// Makes newPattern govern from the day of `from` onwards while earlier days keep their schedule.
// An empty pattern or an invalid day leaves the job unchanged.
void WorkJob::setPattern(const QList<bool> &newPattern, const QDateTime &from, const Calendar &calendar)
{
    if (newPattern.isEmpty())
        return;
    const QDateTime day = calendar.startOfDay(from);
    if (!day.isValid())
        return;
    QList<WorkScheduleSegment> kept;
    // Reading the effective list keeps the older single pattern as a segment when the job had
    // none, so this must happen before the fields are overwritten below.
    for (const WorkScheduleSegment &existing : effectiveSegments(calendar)) {
        const auto start = startDay(existing.startMillis, calendar);
        // Segments starting on or after the new day are dropped. With starts on 1 and 20 March and
        // a change from 10 March, the result starts on 1 and 10 March. A start beyond the calendar
        // is dropped too.
        if (start && *start < day)
            kept.append(existing);
    }
    const double dayStart = toSeconds(day);
    kept.append(WorkScheduleSegment { newUuidText(), dayStart, newPattern });
    segments = kept;
    pattern = newPattern;
    patternStartMillis = dayStart;
}

// The reference points into this job's segments or pattern, so it must not be kept across a change
// to them. The latest start wins even if it lies in the future.
const QList<bool> &WorkJob::currentPattern() const
{
    if (segments.isEmpty())
        return pattern;
    // The last of the stable order by start: the latest start, the later stored on a tie.
    const auto latest = std::max_element(segments.cbegin(), segments.cend(),
                                         [](const WorkScheduleSegment &a, const WorkScheduleSegment &b) {
                                             return !(b.startMillis < a.startMillis);
                                         });
    return latest->pattern;
}

QString WorkJob::patternSummary() const
{
    const QList<bool> &current = currentPattern();
    if (current.isEmpty())
        return QStringLiteral("—");
    // Up to eight days are spelled out one letter each, so two on and two off reads "РРВВ". Longer
    // patterns are shortened to the lengths of their runs.
    if (current.size() <= 8) {
        QString letters;
        for (bool work : current)
            letters += work ? QStringLiteral("Р") : QStringLiteral("В");
        return letters;
    }
    QStringList runs;
    qsizetype run = 1;
    // The loop goes one step past the last day to close the final run; the size test comes first,
    // so that step reads no element. Five on, two off, two on and one off gives "5/2/2/1", which
    // does not show whether the first run is work.
    for (qsizetype i = 1; i <= current.size(); ++i) {
        if (i < current.size() && current[i] == current[i - 1]) {
            ++run;
            continue;
        }
        runs.append(QString::number(run));
        run = 1;
    }
    return runs.join(QLatin1Char('/'));
}

// This is the start of the earliest segment, not of the current pattern, and it is not moved to
// the start of its day. A start beyond the calendar gives an invalid QDateTime.
QDateTime WorkJob::patternStart(const Calendar &calendar) const
{
    const auto instant = workjson::instantFromSeconds(effectiveSegments(calendar).first().startMillis);
    return instant ? *instant : QDateTime();
}

std::optional<WorkScheduleSegment> WorkJob::segment(const QDateTime &on, const Calendar &calendar) const
{
    const QDateTime day = calendar.startOfDay(on);
    if (!day.isValid())
        return std::nullopt;
    const QList<WorkScheduleSegment> all = effectiveSegments(calendar);
    const auto firstStart = startDay(all.first().startMillis, calendar);
    // Days before the first segment have no schedule, which is different from being days off.
    if (!firstStart || *firstStart > day)
        return std::nullopt;
    qsizetype reached = 0;
    // Moves on while the next segment has begun by this day. With starts on 1 and 10 March, 9
    // March gives the first and 10 March the second. When two start on the same day the later in
    // order wins, and a start beyond the calendar ends the walk.
    while (reached + 1 < all.size()) {
        const auto nextStart = startDay(all[reached + 1].startMillis, calendar);
        if (!nextStart || day < *nextStart)
            break;
        ++reached;
    }
    return all[reached];
}

// True is a work day, false a day off, and no value means that no schedule covers the day; callers
// should keep the last two apart.
std::optional<bool> WorkJob::isWorkDay(const QDateTime &on, const Calendar &calendar) const
{
    const std::optional<WorkScheduleSegment> governing = segment(on, calendar);
    // The empty pattern has to be caught before the remainder below, which would otherwise divide
    // by zero.
    if (!governing || governing->pattern.isEmpty())
        return std::nullopt;
    const auto start = startDay(governing->startMillis, calendar);
    if (!start)
        return std::nullopt;
    const int k = calendar.daysBetween(*start, on);
    // A negative count would give a negative remainder and so an index outside the pattern.
    if (k < 0)
        return std::nullopt;
    // The pattern repeats from the segment's own start day. For two on and two off from 1 March, 6
    // March is 5 days on, 5 % 4 is 1, and the second entry makes it a work day.
    return governing->pattern[k % governing->pattern.size()];
}

} // namespace tarvelo
