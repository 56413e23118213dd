/*
 * Turns the details of a shift into semicolon-separated text and back. noteText writes the times
 * ahead of the free texts, and readTimes relies on that order, since it looks only at what
 * precedes the comment. parse then takes the comment and the cover from the whole text, while
 * parseTimes stops after the times. Both treat text without an equals sign as a bare comment that
 * carries no times.
 */
#include "contexts/work/WorkShiftMeta.h"

#include "contexts/work/WorkNoteText.h"

#include <QStringList>

namespace tarvelo {

QString WorkShiftMeta::noteText() const
{
    QStringList parts;
    // The optional is tested, not its number, so a start at midnight is still written, as
    // "start=0".
    if (startMinutes)
        parts.append(QStringLiteral("start=") + QString::number(*startMinutes));
    if (endMinutes)
        parts.append(QStringLiteral("end=") + QString::number(*endMinutes));
    if (const QString trimmed = note.trimmed(); !trimmed.isEmpty())
        parts.append(QStringLiteral("note=") + WorkNoteText::percentEncode(trimmed));
    if (const QString trimmed = coverFor.trimmed(); !trimmed.isEmpty())
        parts.append(QStringLiteral("cover=") + WorkNoteText::percentEncode(trimmed));
    return parts.join(QLatin1Char(';'));
}

namespace {

bool isPlainComment(QStringView text)
{
    // Empty text does not count as a comment: it goes to the pair reader and leaves the fields
    // unset.
    return !text.isEmpty() && !text.contains(QLatin1Char('='));
}

// The times stand before the comment, so a long comment is not scanned for them.
void readTimes(WorkShiftMeta &meta, QStringView text)
{
    const QHash<QString, QStringView> pairs = WorkNoteText::pairsBefore(text, WorkNoteText::noteKey);
    if (const auto it = pairs.constFind(QStringLiteral("start")); it != pairs.cend())
        meta.startMinutes = WorkNoteText::wholeNumber(*it);
    if (const auto it = pairs.constFind(QStringLiteral("end")); it != pairs.cend())
        meta.endMinutes = WorkNoteText::wholeNumber(*it);
}

} // namespace

WorkShiftMeta WorkShiftMeta::parseTimes(QStringView text)
{
    WorkShiftMeta meta;
    if (!isPlainComment(text))
        readTimes(meta, text);
    return meta;
}

WorkShiftMeta WorkShiftMeta::parse(QStringView text)
{
    WorkShiftMeta meta;
    if (isPlainComment(text)) {
        meta.note = text.toString();
        return meta;
    }
    readTimes(meta, text);
    // A second pass over the whole text is needed because the comment and the cover stand beyond
    // the part readTimes looks at.
    const QHash<QString, QStringView> pairs = WorkNoteText::pairs(text);
    if (const auto it = pairs.constFind(WorkNoteText::noteKey); it != pairs.cend())
        meta.note = WorkNoteText::percentDecodedOrRaw(*it);
    if (const auto it = pairs.constFind(QStringLiteral("cover")); it != pairs.cend())
        meta.coverFor = WorkNoteText::percentDecodedOrRaw(*it);
    return meta;
}

} // namespace tarvelo
