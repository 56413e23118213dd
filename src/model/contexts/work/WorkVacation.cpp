/*
 * Converts a vacation to and from a JSON object; writing asks only for finite bounds, while
 * reading also holds both to the storable range, so a finite bound far outside it is written but
 * not read back.
 */
#include "model/contexts/work/WorkVacation.h"

#include "model/contexts/work/WorkJson.h"

namespace tarvelo {

std::optional<QJsonObject> WorkVacation::toJson() const
{
    if (!workjson::encodable(startMillis) || !workjson::encodable(endMillis))
        return std::nullopt;
    return QJsonObject { { QStringLiteral("id"), id },
                         { QStringLiteral("jobId"), jobId },
                         { QStringLiteral("startMillis"), startMillis },
                         { QStringLiteral("endMillis"), endMillis },
                         { QStringLiteral("emoji"), emoji } };
}

std::optional<WorkVacation> WorkVacation::fromJson(const QJsonObject &object)
{
    const auto id = workjson::text(object, QStringLiteral("id"));
    const auto jobId = workjson::text(object, QStringLiteral("jobId"));
    const auto start = workjson::number(object, QStringLiteral("startMillis"));
    const auto end = workjson::number(object, QStringLiteral("endMillis"));
    const auto emoji = workjson::text(object, QStringLiteral("emoji"));
    // An empty text passes for any of the text keys, a missing one doesn't.
    if (!id || !jobId || !start || !end || !emoji || !workjson::storableSeconds(*start)
        || !workjson::storableSeconds(*end))
        return std::nullopt;
    // The values fill the fields in declaration order; neighbours share a type, so a swapped pair
    // would still compile.
    return WorkVacation { *id, *jobId, *start, *end, *emoji };
}

} // namespace tarvelo
