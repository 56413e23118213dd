#include "ui/screen/TextStart.h"

#include <QTextBoundaryFinder>

namespace tarvelo {

QString textStart(const QString &text)
{
    if (text.size() <= textStartLength)
        return text;
    // Only the text near the cut is analysed: a character that reaches past the cut also
    // reaches past the end of this slice, so the cut still falls inside it.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text.left(textStartLength + 64));
    characters.setPosition(textStartLength);
    qsizetype cut = characters.isAtBoundary() ? textStartLength : characters.toPreviousBoundary();
    if (cut <= 0) {
        // One character longer than the whole start (a letter under endless marks): cut
        // between two code points.
        cut = textStartLength;
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
    }
    return text.left(cut) + QStringLiteral("…");
}

} // namespace tarvelo
