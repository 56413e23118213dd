/*
 * Lists, creates, edits and deletes work tasks, whose done flag and dates live in the entry's
 * note. A row starts from initialRowState, is edited as a RowState, and goes back through persist
 * or toggleDone, which rebuild the note from the row and take the done flag from the note as it
 * stands. DoneFlags serves lists: it remembers each note with its flag and parses again only when
 * the text differs. The counter behind notesRead is kept per thread and shows how often that
 * happened.
 */
#include "contexts/work/WorkTasks.h"

#include "contexts/work/WorkShiftMarks.h"
#include "contexts/work/WorkTaskNote.h"
#include "model/ContextEntry.h"
#include "model/contexts/ContextEntries.h"
#include "model/contexts/RecordSorts.h"
#include "model/settings/AppContextID.h"
#include "platform/store/ModelContext.h"

namespace tarvelo::WorkTasks {

namespace {

bool isTask(const ContextEntry &entry)
{
    static const QString work = rawValue(AppContextID::work);
    return entry.contextRaw() == work && entry.kind() == WorkShiftMarks::taskKind;
}

// Raised only by noteSaysDone, so it counts the notes DoneFlags had to parse; isDone does not
// touch it.
thread_local quint64 readCount = 0;

bool noteSaysDone(QStringView note)
{
    ++readCount;
    return WorkTaskNote::parseDone(note);
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString noteOf(bool done, const RowState &state, const Calendar &calendar)
{
    // A date whose switch is off is not written, even though the row still holds a value for it.
    return workTaskNote(done, state.hasAssigned ? std::optional(state.assigned) : std::nullopt,
                        state.hasDeadline ? std::optional(state.deadline) : std::nullopt, QString(), calendar);
}

} // namespace

std::vector<const ContextEntry *> workTasks(std::span<const ContextEntry *const> entries)
{
    std::vector<const ContextEntry *> tasks;
    for (const ContextEntry *entry : entries)
        if (isTask(*entry))
            tasks.push_back(entry);
    RecordSorts::sortContextEntries(tasks, RecordSorts::EntryDateField::createdAt, RecordSorts::DateOrder::laterFirst);
    return tasks;
}

QString trimmedTitle(const QString &typed)
{
    // " \tCall\n " becomes "Call\n": the line break is not blank, so trimming stops there. For
    // text of blanks alone, the first loop moves from up to to, and the result is empty.
    qsizetype from = 0;
    qsizetype to = typed.size();
    while (from < to && isBlank(typed.at(from)))
        ++from;
    while (to > from && isBlank(typed.at(to - 1)))
        --to;
    return typed.mid(from, to - from);
}

ContextEntry *addWorkTask(const QString &typed, const LedgerScope &scope)
{
    const QString title = trimmedTitle(typed);
    if (title.isEmpty())
        return nullptr;
    // The note starts out as "done=0", since no dates or text are given.
    return ContextEntries::insertContextEntry(AppContextID::work, scope.now, WorkShiftMarks::taskKind, title,
                                              workTaskNote(false, std::nullopt, std::nullopt, QString(), scope.calendar),
                                              std::nullopt, scope);
}

RowState initialRowState(const ContextEntry &task, const QDateTime &now, const Calendar &calendar)
{
    const WorkTaskNote note = WorkTaskNote::parseState(task.note(), calendar);
    RowState state;
    state.assigned = note.day.value_or(task.date());
    const QDateTime weekLater = calendar.addingDays(7, now);
    // The fallback is only a value for the picker to show; with hasDeadline false it does not
    // reach the note.
    state.deadline = note.deadline.value_or(weekLater.isValid() ? weekLater : now);
    state.hasAssigned = note.day.has_value();
    state.hasDeadline = note.deadline.has_value();
    return state;
}

bool isDone(const ContextEntry &task, const Calendar &calendar)
{
    return WorkTaskNote::parseState(task.note(), calendar).done;
}

quint64 notesRead()
{
    return readCount;
}

std::vector<bool> DoneFlags::read(std::span<const ContextEntry *const> tasks)
{
    std::vector<bool> flags;
    flags.reserve(tasks.size());
    QHash<const ContextEntry *, Read> kept;
    kept.reserve(qsizetype(tasks.size()));
    for (const ContextEntry *task : tasks) {
        const QString &note = task->note();
        // The pointer is used only as a key and is not followed from the old map. Should another
        // task turn up at the same address, the text comparison still decides, and the flag
        // depends on nothing but the text.
        const auto known = m_read.constFind(task);
        // The same text, shared or equal: a changed note is a new text.
        const bool same = known != m_read.cend()
            && ((known->note.constData() == note.constData() && known->note.size() == note.size())
                || known->note == note);
        // The stored QString shares ownership of its buffer, so the buffer cannot be freed and
        // reused for other text while the pointer comparison relies on it. After a first read of
        // two tasks, changing one note costs one more parse, not two.
        const Read read = same ? *known : Read { note, noteSaysDone(note) };
        flags.push_back(read.done);
        kept.insert(task, read);
    }
    // The new map holds just the tasks of this call, so the swap drops the rest and the cache
    // cannot outgrow the list.
    m_read.swap(kept);
    return flags;
}

void persist(ContextEntry &task, const RowState &state, const LedgerScope &scope)
{
    // The flag is read from the old note before setNote replaces it.
    task.setNote(noteOf(isDone(task, scope.calendar), state, scope.calendar));
    // With the day switched off the task keeps its current date, which initialRowState later
    // offers as the day.
    if (state.hasAssigned) {
        const QDateTime day = scope.calendar.startOfDay(state.assigned);
        if (day.isValid())
            task.setDate(day);
    }
    scope.requestPush();
}

void toggleDone(ContextEntry &task, const RowState &state, const LedgerScope &scope)
{
    // Unlike persist, this leaves the task's own date alone.
    task.setNote(noteOf(!isDone(task, scope.calendar), state, scope.calendar));
    scope.requestPush();
}

bool deleteTask(const QString &identity, const LedgerScope &scope)
{
    const ContextEntry *task = scope.context.find<ContextEntry>(identity);
    // An identity can belong to any kind of entry, so isTask keeps this call from deleting a shift
    // mark.
    return task && !task->isDeleted() && isTask(*task) && ContextEntries::deleteContextEntry(identity, scope);
}

} // namespace tarvelo::WorkTasks
