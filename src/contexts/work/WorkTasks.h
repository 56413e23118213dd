#pragma once

#include "model/LedgerScope.h"
#include "platform/Calendar.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <span>
#include <vector>

namespace tarvelo {

class ContextEntry;

/// Work tasks: "work" entries of kind "work_task" that belong to no job; the title is the value,
/// the done flag, day and deadline live in the note.
namespace WorkTasks {

/// The tasks among `entries`, newest first (by creation; ties keep the list order).
[[nodiscard]] std::vector<const ContextEntry *> workTasks(std::span<const ContextEntry *const> entries);

/// The title as stored: spaces and tabs trimmed from both ends, line breaks kept.
[[nodiscard]] QString trimmedTitle(const QString &typed);

/// Creates an open task of the trimmed title, dated and created now, and asks for the push; none
/// when the trimmed title is empty.
ContextEntry *addWorkTask(const QString &typed, const LedgerScope &scope);

/// What a task row holds while shown: the day and deadline as picked and whether each is on.
struct RowState {
    QDateTime assigned;
    QDateTime deadline;
    bool hasAssigned = false;
    bool hasDeadline = false;
    friend bool operator==(const RowState &, const RowState &) = default;
};

/// The row's state when first shown: the note's day (else the task's date) and deadline (else
/// a week from now).
[[nodiscard]] RowState initialRowState(const ContextEntry &task, const QDateTime &now, const Calendar &calendar);

/// Whether the note says the task is done.
[[nodiscard]] bool isDone(const ContextEntry &task, const Calendar &calendar);

/// How many task notes this thread has read for their done flag so far: tests compare it
/// around a recompute.
[[nodiscard]] quint64 notesRead();

/// The done flags of the tasks a screen lists, each note read once and kept while it stays
/// as it is.
class DoneFlags {
public:
    /// The flag of each task, in order. Tasks no longer listed are forgotten.
    [[nodiscard]] std::vector<bool> read(std::span<const ContextEntry *const> tasks);

private:
    struct Read {
        QString note; ///< the note read, kept so that its text cannot be another's
        bool done = false;
    };
    QHash<const ContextEntry *, Read> m_read;
};

/// Writes the switches and dates into the note (the done flag kept) and, with a day assigned,
/// dates the task at that day's start; asks for the push.
void persist(ContextEntry &task, const RowState &state, const LedgerScope &scope);
/// Inverts the done flag, day and deadline taken from the row; asks for the push.
void toggleDone(ContextEntry &task, const RowState &state, const LedgerScope &scope);
/// Deletes the task `identity`; false when there is no live task of that identity.
bool deleteTask(const QString &identity, const LedgerScope &scope);

} // namespace WorkTasks

} // namespace tarvelo
