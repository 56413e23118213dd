/*
 * Converts shift kinds to and from their stored text and works out how long a mark counts. Lookups
 * go through `workShiftKindFromRaw`, so a text that is no kind gets a day off's title and is not a
 * counted shift. Lengths come from the mark's own times first, then the job's default times, then
 * fixed values per kind.
 */
#include "contexts/work/WorkShiftKind.h"

#include "model/contexts/work/WorkJob.h"

namespace tarvelo {

namespace {

/// From start to end on a 24-hour dial: an end before the start lies on the next day.
qint64 spanMinutes(qint64 start, qint64 end)
{
    // 1200 to 480 gives 480 + 1440 - 1200 = 720 minutes; equal times give 0, not a full day.
    return end < start ? end + minutesPerDay - start : end - start;
}

} // namespace

QString rawValue(WorkShiftKind kind)
{
    switch (kind) {
    case WorkShiftKind::day: return QStringLiteral("day");
    case WorkShiftKind::night: return QStringLiteral("night");
    case WorkShiftKind::custom: return QStringLiteral("custom");
    case WorkShiftKind::off: return QStringLiteral("off");
    case WorkShiftKind::cover: return QStringLiteral("cover");
    case WorkShiftKind::replaced: return QStringLiteral("replaced");
    }
    // Reached only by a value outside the enumerators, as each case above returns.
    return QStringLiteral("off");
}

std::optional<WorkShiftKind> workShiftKindFromRaw(const QString &raw)
{
    return caseFromRaw(allWorkShiftKinds, raw);
}

QString shiftKindTitle(const QString &raw)
{
    switch (workShiftKindFromRaw(raw).value_or(WorkShiftKind::off)) {
    case WorkShiftKind::day: return QStringLiteral("Дневная");
    case WorkShiftKind::night: return QStringLiteral("Ночная");
    case WorkShiftKind::custom: return QStringLiteral("Своё время");
    case WorkShiftKind::off: return QStringLiteral("Выходной");
    case WorkShiftKind::cover: return QStringLiteral("Замена (я за кого-то)");
    case WorkShiftKind::replaced: return QStringLiteral("Меня заменяют");
    }
    return QStringLiteral("Выходной");
}

bool isCountedShift(const QString &raw)
{
    const auto kind = workShiftKindFromRaw(raw);
    return kind && *kind != WorkShiftKind::off && *kind != WorkShiftKind::replaced;
}

qint64 shiftMinutes(const QString &raw, std::optional<int> startMinutes, std::optional<int> endMinutes,
                    const WorkJob *job)
{
    // Equal times carry no length, so 540 and 540 fall through to the defaults just as a missing
    // time does.
    if (startMinutes && endMinutes && *startMinutes != *endMinutes)
        return spanMinutes(*startMinutes, *endMinutes);
    const auto kind = workShiftKindFromRaw(raw);
    if (!kind || !isCountedShift(raw))
        return 0;
    if (job) {
        const qint64 length = spanMinutes(job->defaultStartMinutes, job->defaultEndMinutes);
        // A job whose default start equals its default end would otherwise count a worked shift as
        // zero.
        return length > 0 ? length : 8 * 60;
    }
    // Off, replaced and unknown kinds have already returned, so `default` covers custom and cover.
    switch (*kind) {
    case WorkShiftKind::day: return 9 * 60;
    case WorkShiftKind::night: return 12 * 60;
    default: return 8 * 60;
    }
}

double shiftHours(const QString &raw, std::optional<int> startMinutes, std::optional<int> endMinutes,
                  const WorkJob *job)
{
    // The cast comes before the division, so part hours survive: 450 minutes give 7.5.
    return static_cast<double>(shiftMinutes(raw, startMinutes, endMinutes, job)) / 60.0;
}

} // namespace tarvelo
