#include "ui/screen/TextStart.h"

#include <QTextBoundaryFinder>

namespace tarvelo {

QString firstCharacters(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    // Only the text near the cut is analysed: a character that reaches past the cut also
    // reaches past the end of this slice, so the cut still falls inside it.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text.left(length + 64));
    characters.setPosition(length);
    qsizetype cut = characters.isAtBoundary() ? length : characters.toPreviousBoundary();
    if (cut <= 0) {
        // One character longer than the whole start (a letter under endless marks): cut
        // between two code points.
        cut = length;
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
    }
    return text.left(cut);
}

QString textStart(const QString &text)
{
    return text.size() <= textStartLength ? text : firstCharacters(text, textStartLength) + QStringLiteral("…");
}

} // namespace tarvelo
