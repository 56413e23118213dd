#pragma once

#include "platform/RawEnum.h"

#include <QString>

#include <array>
#include <optional>

namespace tarvelo {

struct WorkJob;

/// What a shift mark says a day is for one job. Stored by raw value (the case name), in the
/// order of the kind picker.
enum class WorkShiftKind { day, night, custom, off, cover, replaced };

inline constexpr std::array<WorkShiftKind, 6> allWorkShiftKinds {
    WorkShiftKind::day, WorkShiftKind::night, WorkShiftKind::custom,
    WorkShiftKind::off, WorkShiftKind::cover, WorkShiftKind::replaced,
};

/// The raw value: the case name.
[[nodiscard]] QString rawValue(WorkShiftKind kind);
/// The kind of a raw value; none for any other text.
[[nodiscard]] std::optional<WorkShiftKind> workShiftKindFromRaw(const QString &raw);

/// The label of a stored kind: "Дневная", "Ночная", "Своё время", "Выходной",
/// "Замена (я за кого-то)", "Меня заменяют"; a text that is no kind reads "Выходной".
[[nodiscard]] QString shiftKindTitle(const QString &raw);
/// Whether a stored kind is a worked shift that paydays and statistics count: day, night,
/// custom or cover.
[[nodiscard]] bool isCountedShift(const QString &raw);

/// Minutes on a 24-hour dial.
inline constexpr int minutesPerDay = 1440;

/// The minutes a mark counts for. Explicit times count from start to end, over midnight when
/// the end is earlier (20:00 to 08:00 is 12 h); otherwise a worked kind counts the job's default
/// length (wrapping the same way; 8 h when it is zero) or, without a job, 9 h for day, 12 h for
/// night and 8 h for custom and cover. Days off, being covered and unknown kinds count 0.
[[nodiscard]] qint64 shiftMinutes(const QString &raw, std::optional<int> startMinutes, std::optional<int> endMinutes,
                                  const WorkJob *job);
/// `shiftMinutes` in hours.
[[nodiscard]] double shiftHours(const QString &raw, std::optional<int> startMinutes, std::optional<int> endMinutes,
                                const WorkJob *job);

} // namespace tarvelo
