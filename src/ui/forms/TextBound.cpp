/*
 * Repairs a text in place instead of rejecting it: line breaks are joined first, then the overflow
 * is cut, because a CR LF pair shrinks by one and may bring the text within the limit. Both
 * validate() and cut() take the range from overflowCut(), but cut() only reports it and leaves the
 * removal to its caller.
 */
#include "ui/forms/TextBound.h"

#include <algorithm>

namespace tarvelo {

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

} // namespace

void joinLines(QString &text, qsizetype &cursor)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text.at(i)))
            continue;
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            text.remove(i + 1, 1);
            // In "a\r\nb" a cursor at 3, before "b", moves to 2. A cursor between CR and LF stays
            // at 2, which is then before "b" as well.
            if (cursor > i + 1)
                --cursor;
        }
        text[i] = u' ';
    }
}

TextCut overflowCut(const QString &text, qsizetype cursor, qsizetype limit, qsizetype grown)
{
    const qsizetype extra = text.size() - limit;
    if (extra <= 0)
        return {};
    // With limit 10, 12 characters and the cursor at 5 after 4 were typed, this cuts [3, 5) and
    // keeps the text behind the cursor.
    TextCut cut { cursor - extra, cursor };
    if (cut.from < 0 || grown < extra)
        cut = { limit, text.size() };
    // Starting between the halves of a pair would leave a lone high surrogate, so the cut takes it
    // too and the text ends up one below the limit.
    if (cut.from > 0 && text.at(cut.from - 1).isHighSurrogate() && text.at(cut.from).isLowSurrogate())
        --cut.from;
    return cut;
}

void TextBound::setLimit(int limit)
{
    if (m_limit == limit)
        return;
    m_limit = limit;
    emit limitChanged();
}

QValidator::State TextBound::validate(QString &text, int &cursor) const
{
    qsizetype at = cursor;
    joinLines(text, at);
    cursor = int(at);
    // The input hands the whole text after each change; how much it grew is not told, and
    // what it was given whole comes with the cursor at its end.
    const TextCut cut = overflowCut(text, cursor, m_limit, text.size());
    if (!cut.isEmpty()) {
        text.remove(cut.from, cut.to - cut.from);
        cursor = int(std::min<qsizetype>(cursor, cut.from));
        emit refused();
    }
    return Acceptable;
}

QList<int> TextBound::cut(const QString &text, int cursor, int grown) const
{
    const TextCut c = overflowCut(text, cursor, m_limit, grown);
    return { int(c.from), int(c.to) };
}

} // namespace tarvelo
