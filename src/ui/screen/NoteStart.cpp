#include "ui/screen/NoteStart.h"

#include <QTextBoundaryFinder>

namespace tarvelo {

QString noteStart(const QString &note)
{
    if (note.size() <= noteStartLength)
        return note;
    // Only the text near the cut is analysed: a character that reaches past the cut also
    // reaches past the end of this slice, so the cut still falls inside it.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, note.left(noteStartLength + 64));
    characters.setPosition(noteStartLength);
    qsizetype cut = characters.isAtBoundary() ? noteStartLength : characters.toPreviousBoundary();
    if (cut <= 0) {
        // One character longer than the whole start (a letter under endless marks): cut
        // between two code points.
        cut = noteStartLength;
        if (note.at(cut - 1).isHighSurrogate())
            --cut;
    }
    return note.left(cut) + QStringLiteral("…");
}

} // namespace tarvelo
