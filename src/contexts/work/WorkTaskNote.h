#pragma once

#include "platform/Calendar.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace tarvelo {

/// The details of a work task, kept in its entry's note as "done=…;day=…;deadline=…;note=…".
/// Days are written as the local calendar date (yyyy-MM-dd) and read back as that day's start.
struct WorkTaskNote {
    bool done = false;
    std::optional<QDateTime> day;
    std::optional<QDateTime> deadline;
    QString note;

    friend bool operator==(const WorkTaskNote &, const WorkTaskNote &) = default;

    /// "done=1" or "done=0", then the day, the deadline and the trimmed, percent-encoded note
    /// when present (a blank note is left out).
    [[nodiscard]] QString text(const Calendar &calendar) const;
    /// Reads a task note leniently: unknown parts, bad dates and a done flag other than "1" are
    /// skipped or read as absent (not done). The flag and the dates are read before the note
    /// text, where every writer puts them.
    static WorkTaskNote parse(QStringView text, const Calendar &calendar);
    /// `parse` without the note text, which stays empty: what a task's row needs.
    static WorkTaskNote parseState(QStringView text, const Calendar &calendar);
    /// `parse` of the done flag alone.
    static bool parseDone(QStringView text);
};

/// The note of a task: `WorkTaskNote::text` of the given values.
[[nodiscard]] QString workTaskNote(bool done, const std::optional<QDateTime> &day,
                                   const std::optional<QDateTime> &deadline, const QString &note,
                                   const Calendar &calendar);
/// `WorkTaskNote::parse`.
[[nodiscard]] WorkTaskNote parseWorkTaskNote(const QString &text, const Calendar &calendar);

} // namespace tarvelo
