#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tarvelo {

/// The details of a shift mark: its own times, a comment and whom the user covers for. Kept
/// after the job tag of the mark's note as "start=…;end=…;note=…;cover=…".
struct WorkShiftMeta {
    /// Minutes after midnight of the mark's day.
    std::optional<int> startMinutes;
    std::optional<int> endMinutes;
    QString note;
    QString coverFor;

    friend bool operator==(const WorkShiftMeta &, const WorkShiftMeta &) = default;

    /// The parts that are set, in the order start, end, note, cover; note and cover trimmed
    /// and percent-encoded, left out when blank. Empty when nothing is set.
    [[nodiscard]] QString noteText() const;
    /// Reads a mark's user note leniently: a text without "=" is a plain comment; otherwise
    /// the known parts are taken and everything else skipped. The times are read before the
    /// comment, where every writer puts them.
    static WorkShiftMeta parse(QStringView text);
    /// Only the times of `parse`: what a mark's hours need, without decoding its texts.
    static WorkShiftMeta parseTimes(QStringView text);
};

} // namespace tarvelo
