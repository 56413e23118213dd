/*
 * Measures text with a QTextLayout that breaks between words only; both queries judge the line
 * widths that lineWidths collects.
 */
#include "ui/controls/TextWidths.h"

#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace tarvelo {

QList<qreal> TextWidths::lineWidths(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QList<qreal> widths;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        widths << line.naturalTextWidth();
    }
    layout.endLayout();
    return widths;
}

qreal TextWidths::widestWord(const QString &text, const QFont &font)
{
    // At width 0 no two words share a line, so the widest line is the widest word.
    const QList<qreal> widths = lineWidths(text, font, 0);
    return widths.isEmpty() ? 0 : *std::max_element(widths.begin(), widths.end());
}

bool TextWidths::fitsBetweenWords(const QString &text, const QFont &font, qreal width, int lines)
{
    const QList<qreal> widths = lineWidths(text, font, width);
    // The line count alone would pass a single overlong word, which takes just one line.
    return widths.size() <= lines && std::all_of(widths.begin(), widths.end(), [&](qreal w) { return w <= width; });
}

} // namespace tarvelo
