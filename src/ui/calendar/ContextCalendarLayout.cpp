/*
 * Does the date arithmetic and builds the texts for a month grid and a strip of months. The
 * functions share nothing between calls except one constant locale. Those taking a QDate work on
 * plain calendar dates, while the two taking a QDateTime ask the given Calendar which local day an
 * instant falls on. Input that cannot be used gives an empty or zero result, or the instant
 * itself.
 */
#include "ui/calendar/ContextCalendarLayout.h"

#include <QLocale>

namespace tarvelo::ContextCalendarLayout {

std::vector<std::optional<QDate>> monthCells(QDate date, bool weekStartsOnMonday)
{
    std::vector<std::optional<QDate>> cells;
    if (!date.isValid())
        return cells;
    const QDate first(date.year(), date.month(), 1);
    // Qt counts Monday 1 ... Sunday 7; the grid counts from the week's first day.
    const int firstColumn = weekStartsOnMonday ? first.dayOfWeek() - 1 : first.dayOfWeek() % 7;
    // 1 March 2026 is a Sunday (7): a Monday start gives 6 blanks, a Sunday start 7 % 7 = 0.
    cells.assign(std::size_t(firstColumn), std::nullopt);
    for (int day = 0; day < first.daysInMonth(); ++day)
        cells.emplace_back(first.addDays(day));
    // Continuing March 2026 from Monday: 6 blanks and 31 days make 37 cells, filled up to 42.
    while (cells.size() % 7 != 0)
        cells.emplace_back(std::nullopt);
    return cells;
}

QStringList weekdaySymbols(bool weekStartsOnMonday)
{
    QStringList days { QStringLiteral("Пн"), QStringLiteral("Вт"), QStringLiteral("Ср"), QStringLiteral("Чт"),
                       QStringLiteral("Пт"), QStringLiteral("Сб"), QStringLiteral("Вс") };
    // Sunday moves from the end to the front, matching the Sunday-first columns of monthCells.
    if (!weekStartsOnMonday)
        days.move(6, 0);
    return days;
}

QString monthTitle(QDate date)
{
    if (!date.isValid())
        return {};
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    QString text = russian.standaloneMonthName(date.month(), QLocale::LongFormat) + QLatin1Char(' ')
        + QString::number(date.year());
    bool wordStart = true;
    // The space sets wordStart again for the word after it; a digit has no upper case and stays as
    // it is.
    for (QChar &c : text) {
        if (wordStart)
            c = c.toUpper();
        wordStart = c.isSpace();
    }
    return text;
}

QString stripYearTitle(QDate date)
{
    return date.isValid() ? QString::number(date.year()) : QString();
}

std::vector<QDate> stripMonths(QDate anchor)
{
    std::vector<QDate> months;
    if (!anchor.isValid())
        return months;
    const QDate first(anchor.year(), anchor.month(), 1);
    // An anchor in March 2026 gives January to August 2026. Stepping from the first of the month
    // means no day ever has to be clamped.
    for (int k = -2; k <= 5; ++k) {
        const QDate month = first.addMonths(k);
        if (month.isValid())
            months.push_back(month);
    }
    return months;
}

QString monthID(QDate date)
{
    // An invalid date gives "0-0", which no valid date can produce.
    const int year = date.isValid() ? date.year() : 0;
    const int month = date.isValid() ? date.month() : 0;
    return QString::number(year) + QLatin1Char('-') + QString::number(month);
}

QDateTime firstOfMonth(const QDateTime &instant, const Calendar &calendar)
{
    // The month is read from the calendar's local date, since near midnight the same instant can
    // lie in different months in different time zones.
    const QDate local = calendar.dateOf(instant);
    if (!local.isValid())
        return instant;
    const QDateTime first = calendar.startOfDay(QDate(local.year(), local.month(), 1));
    return first.isValid() ? first : instant;
}

QDateTime shiftedMonths(const QDateTime &instant, int months, const Calendar &calendar)
{
    if (!instant.isValid())
        return instant;
    const QDateTime moved = calendar.addingMonths(months, instant);
    return moved.isValid() ? moved : instant;
}

} // namespace tarvelo::ContextCalendarLayout
