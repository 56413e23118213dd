#include "model/contexts/work/WorkJob.h"

#include "model/contexts/work/WorkJson.h"

#include <QJsonArray>
#include <QLocale>
#include <QUuid>

#include <cmath>

namespace tarvelo {

namespace {

QString newUuidText()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

double startOfDaySeconds(double seconds, const Calendar &calendar)
{
    const auto instant = workjson::instantFromSeconds(seconds);
    if (!instant)
        return seconds;
    return static_cast<double>(calendar.startOfDay(*instant).toMSecsSinceEpoch()) / 1000.0;
}

/// The rate as the shortest plain decimal text of the stored double, so 350.5 stays 350.5.
std::optional<Decimal> rateFromNumber(double d)
{
    return Decimal::parse(QString::number(d, 'f', QLocale::FloatingPointShortest));
}

/// An optional key: absent gives the fallback, present with the wrong type gives none.
template <typename T, typename Read>
std::optional<T> optionalKey(const QJsonObject &o, const QString &key, T fallback, Read read)
{
    if (!o.contains(key))
        return fallback;
    return read(o, key);
}

} // namespace

WorkJob WorkJob::makeDefault(const Clock &clock, const Calendar &calendar)
{
    const double start = static_cast<double>(calendar.startOfDay(clock.now()).toMSecsSinceEpoch()) / 1000.0;
    const QList<bool> twoOnTwoOff { true, true, false, false };
    WorkJob job;
    job.id = newUuidText();
    job.name = QStringLiteral("Основная");
    job.colorHex = QStringLiteral("3B82F6");
    job.pattern = twoOnTwoOff;
    job.patternStartMillis = start;
    job.segments = { WorkScheduleSegment { newUuidText(), start, twoOnTwoOff } };
    return job;
}

std::optional<QJsonObject> WorkJob::toJson() const
{
    if (!workjson::encodable(patternStartMillis))
        return std::nullopt;
    QJsonArray segmentArray;
    for (const WorkScheduleSegment &segment : segments) {
        const auto json = segment.toJson();
        if (!json)
            return std::nullopt;
        segmentArray.append(*json);
    }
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
    if (!id || !name || !colorHex || !pattern || !patternStart)
        return std::nullopt;

    const auto isActive = optionalKey(o, QStringLiteral("isActive"), job.isActive, flag);
    const auto startMinutes = optionalKey(o, QStringLiteral("defaultStartMinutes"), job.defaultStartMinutes, wholeNumber);
    const auto endMinutes = optionalKey(o, QStringLiteral("defaultEndMinutes"), job.defaultEndMinutes, wholeNumber);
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
    const auto paydayValue = optionalKey(o, QStringLiteral("paydayValue"), job.paydayValue, wholeNumber);
    const auto sync = optionalKey(o, QStringLiteral("syncPayToFinance"), job.syncPayToFinance, flag);
    const auto incomeTitle = optionalKey(o, QStringLiteral("financeIncomeTitle"), job.financeIncomeTitle, text);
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
    if (job.segments.isEmpty())
        job.segments = { WorkScheduleSegment { QStringLiteral("legacy-") + job.id,
                                               startOfDaySeconds(job.patternStartMillis, calendar), job.pattern } };
    return job;
}

} // namespace tarvelo
