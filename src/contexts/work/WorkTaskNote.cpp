/*
 * Converts the state of a work task to and from the text kept in its entry's note. Writing puts
 * the done flag first, then the dates, then the free text, and the readers depend on that order:
 * statePairs looks only at what precedes the free text. parseDone, parseState and parse read
 * increasing amounts of the same format through shared helpers, so they agree on the flag and the
 * dates. Dates pass through the given Calendar both ways, so the time of day is lost.
 */
#include "contexts/work/WorkTaskNote.h"

#include "contexts/work/WorkNoteText.h"

#include <QDate>
#include <QStringList>

namespace tarvelo {

namespace {

// The local calendar date: a task dated in the first hours of a day east of UTC, or read back
// west of it, stays on the day the user chose.
std::optional<QString> dateText(const QDateTime &instant, const Calendar &calendar)
{
    const QDate date = calendar.dateOf(instant);
    // Other years do not fit the four digits dateFromText insists on, so they could not be read
    // back.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return std::nullopt;
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

/// Exactly four-digit year, two-digit month and two-digit day of a real date.
std::optional<QDateTime> dateFromText(QStringView text, const Calendar &calendar)
{
    // The length is tested first because positions 4 and 7 are read right after it.
    if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-'))
        return std::nullopt;
    // toInt alone would be too lenient: it accepts a sign, so "2024-+5-01" would pass as a date in
    // May.
    for (qsizetype i : { 0, 1, 2, 3, 5, 6, 8, 9 })
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return std::nullopt;
    const QDate date(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    // Digits in the right places can still name no real day: "2024-02-30" is stopped here.
    if (!date.isValid())
        return std::nullopt;
    const QDateTime start = calendar.startOfDay(date);
    return start.isValid() ? std::optional<QDateTime>(start) : std::nullopt;
}

} // namespace

QString WorkTaskNote::text(const Calendar &calendar) const
{
    QStringList parts { done ? QStringLiteral("done=1") : QStringLiteral("done=0") };
    // A day that dateText cannot express is left out silently and reads back as absent; the
    // deadline below follows the same rule.
    if (day)
        if (const auto date = dateText(*day, calendar))
            parts.append(QStringLiteral("day=") + *date);
    if (deadline)
        if (const auto date = dateText(*deadline, calendar))
            parts.append(QStringLiteral("deadline=") + *date);
    if (const QString trimmed = note.trimmed(); !trimmed.isEmpty())
        parts.append(QStringLiteral("note=") + WorkNoteText::percentEncode(trimmed));
    return parts.join(QLatin1Char(';'));
}

namespace {

// The state stands before the note text, so a long note is not scanned for it.
QHash<QString, QStringView> statePairs(QStringView text)
{
    return WorkNoteText::pairsBefore(text, WorkNoteText::noteKey);
}

bool doneIn(const QHash<QString, QStringView> &pairs)
{
    // A missing key gives a null view, which does not equal "1", so a note without the flag reads
    // as not done.
    return pairs.value(QStringLiteral("done")) == QLatin1String("1");
}

// The common core of parse and parseState. A date that is present but malformed leaves its field
// unset, the same as a missing one.
WorkTaskNote stateOf(QStringView text, const Calendar &calendar)
{
    const QHash<QString, QStringView> pairs = statePairs(text);
    WorkTaskNote task;
    task.done = doneIn(pairs);
    if (const auto it = pairs.constFind(QStringLiteral("day")); it != pairs.cend())
        task.day = dateFromText(*it, calendar);
    if (const auto it = pairs.constFind(QStringLiteral("deadline")); it != pairs.cend())
        task.deadline = dateFromText(*it, calendar);
    return task;
}

} // namespace

WorkTaskNote WorkTaskNote::parseState(QStringView text, const Calendar &calendar)
{
    return stateOf(text, calendar);
}

bool WorkTaskNote::parseDone(QStringView text)
{
    // The dates are not converted here, which is why this reader needs no calendar.
    return doneIn(statePairs(text));
}

WorkTaskNote WorkTaskNote::parse(QStringView text, const Calendar &calendar)
{
    WorkTaskNote task = stateOf(text, calendar);
    // The state pairs end before the free text, so the whole text is split again to reach it.
    const QHash<QString, QStringView> pairs = WorkNoteText::pairs(text);
    if (const auto it = pairs.constFind(WorkNoteText::noteKey); it != pairs.cend())
        task.note = WorkNoteText::percentDecodedOrRaw(*it);
    return task;
}

QString workTaskNote(bool done, const std::optional<QDateTime> &day, const std::optional<QDateTime> &deadline,
                     const QString &note, const Calendar &calendar)
{
    return WorkTaskNote { done, day, deadline, note }.text(calendar);
}

WorkTaskNote parseWorkTaskNote(const QString &text, const Calendar &calendar)
{
    return WorkTaskNote::parse(text, calendar);
}

} // namespace tarvelo
