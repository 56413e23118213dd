/*
 * Holds a chosen day, an optional minimum and the month on display, parsing ISO texts on the way
 * in and writing them on the way out. An unreadable text becomes an invalid QDate, which stands
 * for no day or no limit. The displayed month changes through setShown alone, which ignores
 * invalid or unchanged months.
 */
#include "ui/forms/DateFieldModel.h"

#include "ui/calendar/ContextCalendarLayout.h"

#include <QLocale>

namespace tarvelo {

namespace {

const QLocale &russian()
{
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

QDate parseIso(const QString &iso)
{
    return QDate::fromString(iso, Qt::ISODate);
}

QString toIso(const QDate &date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

} // namespace

QString DateFieldModel::isoDate() const { return toIso(m_date); }

void DateFieldModel::setIsoDate(const QString &iso)
{
    const QDate date = parseIso(iso);
    // Invalid dates compare equal, so clearing an empty field emits nothing.
    if (date == m_date)
        return;
    // Going from one chosen day to another, say 2026-03-05 to 2026-04-01, leaves the grid's month
    // alone.
    const bool firstDate = !m_date.isValid();
    m_date = date;
    if (firstDate && date.isValid())
        setShown(QDate(date.year(), date.month(), 1));
    emit dateChanged();
}

QString DateFieldModel::minimumIsoDate() const { return toIso(m_minimum); }

void DateFieldModel::setMinimumIsoDate(const QString &iso)
{
    const QDate date = parseIso(iso);
    if (date == m_minimum)
        return;
    m_minimum = date;
    emit dateChanged();
}

QString DateFieldModel::monthTitle() const { return monthTitle(m_shown.year(), m_shown.month()); }

QStringList DateFieldModel::weekdays()
{
    return ContextCalendarLayout::weekdaySymbols(true); // the grid's Russian weeks start on Monday
}

QString DateFieldModel::buttonText() const { return m_date.isValid() ? dayText(m_date) : QString(); }

QString DateFieldModel::dayText(const QDate &date)
{
    return russian().toString(date, QStringLiteral("d MMM yyyy 'г.'"));
}

QString DateFieldModel::monthTitle(int year, int month)
{
    // The standalone form is "март", not the "марта" used within a date; it comes in lower case.
    QString name = russian().standaloneMonthName(month, QLocale::LongFormat);
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name + u' ' + QString::number(year);
}

// m_shown is a first of the month, so no day is clipped: 2026-01-01 steps back to 2025-12-01.
void DateFieldModel::previousMonth() { setShown(m_shown.addMonths(-1)); }
void DateFieldModel::nextMonth() { setShown(m_shown.addMonths(1)); }

void DateFieldModel::showChosenMonth(const QString &fallbackIso)
{
    const QDate date = m_date.isValid() ? m_date : parseIso(fallbackIso);
    if (date.isValid())
        setShown(QDate(date.year(), date.month(), 1));
}

bool DateFieldModel::isSelectable(int year, int month, int day) const
{
    const QDate date(year, month, day);
    return date.isValid() && (!m_minimum.isValid() || date >= m_minimum);
}

bool DateFieldModel::isChosen(int year, int month, int day) const
{
    // Without the validity check, an impossible day such as 30 February would equal an unset
    // m_date and count as chosen.
    return m_date.isValid() && m_date == QDate(year, month, day);
}

QString DateFieldModel::iso(int year, int month, int day) const { return toIso(QDate(year, month, day)); }

void DateFieldModel::setShown(const QDate &firstOfMonth)
{
    if (!firstOfMonth.isValid() || firstOfMonth == m_shown)
        return;
    m_shown = firstOfMonth;
    emit shownMonthChanged();
}

} // namespace tarvelo
