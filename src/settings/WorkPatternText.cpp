/*
 * Converts a typed rotation into one boolean per day, true for work, and such a list back into
 * letters.
 */
#include "settings/WorkPatternText.h"

namespace tarvelo::workpattern {

QList<bool> parse(const QString &text)
{
    QList<bool> days;
    // Upper-casing first lets one label cover both cases: "рр-в" gives true, true, false, false.
    for (const QChar c : text.toUpper()) {
        switch (c.unicode()) {
        case 0x0420: // Р
        case u'R':
        case u'1':
        case u'W': days.append(true); break;
        case 0x0412: // В
        case u'V':
        case u'0':
        case u'O':
        case u'-': days.append(false); break;
        default: break;
        }
    }
    return days;
}

QString letters(const QList<bool> &pattern)
{
    QString text;
    for (bool work : pattern)
        text += work ? QChar(0x0420) : QChar(0x0412);
    return text;
}

} // namespace tarvelo::workpattern
