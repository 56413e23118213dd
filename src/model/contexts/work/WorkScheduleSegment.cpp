/*
 * Converts one schedule segment to and from a JSON object; both directions use the same three
 * keys, so a written segment reads back equal as long as its start is within the storable range.
 */
#include "model/contexts/work/WorkScheduleSegment.h"

#include "model/contexts/work/WorkJson.h"

namespace tarvelo {

std::optional<QJsonObject> WorkScheduleSegment::toJson() const
{
    if (!workjson::encodable(startMillis))
        return std::nullopt;
    return QJsonObject { { QStringLiteral("id"), id },
                         { QStringLiteral("startMillis"), startMillis },
                         { QStringLiteral("pattern"), workjson::toArray(pattern) } };
}

std::optional<WorkScheduleSegment> WorkScheduleSegment::fromJson(const QJsonObject &object)
{
    const auto id = workjson::text(object, QStringLiteral("id"));
    const auto start = workjson::number(object, QStringLiteral("startMillis"));
    const auto pattern = workjson::flags(object, QStringLiteral("pattern"));
    // The range test dereferences the start, so it has to come after the null tests; an empty
    // pattern array passes.
    if (!id || !start || !pattern || !workjson::storableSeconds(*start))
        return std::nullopt;
    return WorkScheduleSegment { *id, *start, *pattern };
}

} // namespace tarvelo
