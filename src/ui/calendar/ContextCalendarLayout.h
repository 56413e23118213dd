#pragma once

#include "platform/Calendar.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarvelo {

/// The pure layout rules of the context month calendar: grid cells, titles and the months of
/// the strip. Months are named by any instant in them, read in the device calendar.
namespace ContextCalendarLayout {

/// The grid of the month holding `date`: leading blanks after the week start, the month's
/// days, trailing blanks up to whole weeks (28, 35 or 42 cells). Empty for an invalid date.
[[nodiscard]] std::vector<std::optional<QDate>> monthCells(QDate date, bool weekStartsOnMonday);
/// "Пн" ... "Вс", or "Вс" "Пн" ... "Сб" when the week starts on Sunday.
[[nodiscard]] QStringList weekdaySymbols(bool weekStartsOnMonday);
/// The stand-alone Russian month name and the year, each word capitalised: "Март 2026".
[[nodiscard]] QString monthTitle(QDate date);
/// The year of the strip's anchor: "2026".
[[nodiscard]] QString stripYearTitle(QDate date);
/// The strip's eight months around the anchor (two before, the anchor third), each as its
/// first day.
[[nodiscard]] std::vector<QDate> stripMonths(QDate anchor);
/// The strip block's identity: year "-" month, without leading zeros ("2026-3").
[[nodiscard]] QString monthID(QDate date);
/// The first instant of the month holding `instant`; `instant` itself when it cannot be formed.
[[nodiscard]] QDateTime firstOfMonth(const QDateTime &instant, const Calendar &calendar);
/// `instant` moved by whole months, keeping the wall time and clamping the day to the month's
/// length (31 January + 1 = the last day of February); unchanged when it cannot be formed.
[[nodiscard]] QDateTime shiftedMonths(const QDateTime &instant, int months, const Calendar &calendar);

} // namespace ContextCalendarLayout

} // namespace tarvelo
