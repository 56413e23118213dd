#pragma once

#include "screens/ScreenHarness.h"

#include <QDate>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace tarvelo::test {

/// Taps `row` of a sheet open over a context calendar where a day of `month` lies under it, as
/// a finger landing anywhere on the row does (such a tap once reached the day and opened its
/// sheet in place of this one). Fails the test when no day of the month lies under the row.
inline void tapOverADay(const ScreenHarness &harness, QQuickItem *row, QDate month)
{
    ASSERT_NE(row, nullptr);
    (void)harness.window()->grabWindow();
    harness.scrollIntoView(row);
    const QRectF rowBox = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
    for (QDate day(month.year(), month.month(), 1); day.month() == month.month(); day = day.addDays(1)) {
        QQuickItem *cell = harness.named(QStringLiteral("day-") + day.toString(Qt::ISODate));
        if (!cell)
            continue;
        const QRectF under = rowBox & cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height()));
        if (under.width() >= 4 && under.height() >= 4) {
            harness.tapAt(under.center().toPoint());
            return;
        }
    }
    FAIL() << "no day of the month lies under " << row->objectName().toStdString();
}

} // namespace tarvelo::test
