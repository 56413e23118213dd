/*
 * Turns options and a selection into chip rows and does the grid arithmetic, in which columnWidth
 * and columnSpan both build on columns, so they agree on one layout for a given width.
 */
#include "contexts/cycle/FlowChipListModel.h"

#include "ui/screen/TextStart.h"

#include <algorithm>
#include <cmath>

namespace tarvelo {

void FlowChipListModel::setOptions(const QStringList &options, const QSet<QString> &selection)
{
    std::vector<FlowChipRow> rows;
    rows.reserve(std::size_t(options.size()));
    for (const QString &option : options)
        rows.push_back({ option, selection.contains(option), textStart(option) });
    setRows(std::move(rows));
}

int FlowChipListModel::columns(qreal width)
{
    // n columns need n × 88 + (n − 1) × 8 points.
    const qreal fit = std::floor((width + spacing) / (minimumColumnWidth + spacing));
    // At width 300 this is 308 / 96 = 3.2, so 3 columns; the minimum of 1 keeps columnWidth from
    // dividing by zero.
    return std::max(1, static_cast<int>(fit));
}

qreal FlowChipListModel::columnWidth(qreal width)
{
    const int n = columns(width);
    return std::max<qreal>(0, (width - (n - 1) * spacing) / n);
}

int FlowChipListModel::columnSpan(qreal width, qreal chipWidth)
{
    const int n = columns(width);
    const qreal column = columnWidth(width);
    // With 3 columns of about 94.7, a chip 120 wide fails span 1 and fits span 2 (197.3).
    for (int span = 1; span < n; ++span)
        if (span * column + (span - 1) * spacing >= chipWidth)
            return span;
    return n;
}

QVariant FlowChipListModel::value(const FlowChipRow &row, int role) const
{
    switch (Role(role)) {
    case Selected: return row.selected;
    case Text: return row.text;
    }
    return {};
}

} // namespace tarvelo
