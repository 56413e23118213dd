/*
 * Narrows a range from both ends and copies what is left once, so spaces inside the text survive.
 * Trimming stops at the first line break, even with more spaces behind it.
 */
#include "ui/forms/EditorTitle.h"

namespace tarvelo {

namespace {

bool isTrimmed(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return false; // line breaks stay
    default:
        return c.isSpace();
    }
}

} // namespace

QString trimmedTitle(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace tarvelo
