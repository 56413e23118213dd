#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// State and texts of a DateField: the chosen day, the optional earliest day, and the month
/// the grid shows. Days travel as ISO texts ("2026-03-05") so no time zone touches them.
class DateFieldModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    /// The chosen day, "yyyy-MM-dd"; empty when none.
    Q_PROPERTY(QString isoDate READ isoDate WRITE setIsoDate NOTIFY dateChanged)
    /// The earliest day that may be chosen; empty for no limit.
    Q_PROPERTY(QString minimumIsoDate READ minimumIsoDate WRITE setMinimumIsoDate NOTIFY dateChanged)
    /// The month the grid shows: its year and month (1-12), and its title "Март 2026".
    Q_PROPERTY(int shownYear READ shownYear NOTIFY shownMonthChanged)
    Q_PROPERTY(int shownMonth READ shownMonth NOTIFY shownMonthChanged)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY shownMonthChanged)
    /// The chosen day as the field shows it: "5 мар. 2026 г.".
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY dateChanged)
    /// The grid's column heads, Monday first, as the calendars write them: "Пн", "Вт", ...
    Q_PROPERTY(QStringList weekdays READ weekdays CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] QString isoDate() const;
    void setIsoDate(const QString &iso);
    [[nodiscard]] QString minimumIsoDate() const;
    void setMinimumIsoDate(const QString &iso);
    [[nodiscard]] int shownYear() const { return m_shown.year(); }
    [[nodiscard]] int shownMonth() const { return m_shown.month(); }
    [[nodiscard]] QString monthTitle() const;
    [[nodiscard]] QString buttonText() const;
    [[nodiscard]] static QStringList weekdays();

    /// "5 мар. 2026 г." for a day, in Russian whatever the machine's language.
    [[nodiscard]] static QString dayText(const QDate &date);
    /// "Март 2026".
    [[nodiscard]] static QString monthTitle(int year, int month);

    /// Moves the grid one month back or forward.
    Q_INVOKABLE void previousMonth();
    Q_INVOKABLE void nextMonth();
    /// Shows the month of the chosen day (or of `fallbackIso` when none is chosen).
    Q_INVOKABLE void showChosenMonth(const QString &fallbackIso = QString());
    /// Whether a day (month 1-12) may be chosen: not before the minimum.
    Q_INVOKABLE bool isSelectable(int year, int month, int day) const;
    /// Whether a day is the chosen one.
    Q_INVOKABLE bool isChosen(int year, int month, int day) const;
    /// ISO text of a day, empty for an impossible one.
    Q_INVOKABLE QString iso(int year, int month, int day) const;

signals:
    void dateChanged();
    void shownMonthChanged();

private:
    void setShown(const QDate &firstOfMonth);

    QDate m_date;
    QDate m_minimum;
    QDate m_shown = QDate(2000, 1, 1);
};

} // namespace tarvelo
