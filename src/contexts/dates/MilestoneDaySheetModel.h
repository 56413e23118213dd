#pragma once

#include "contexts/dates/DayHolidays.h"
#include "model/contexts/dates/HolidayDefinition.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tarvelo {

class HolidayListModel;
class ImportantDate;
class MilestoneListModel;

/// Fixed texts of the milestones day sheet.
struct MilestoneDaySheetLabels {
    Q_GADGET
    QML_VALUE_TYPE(milestoneDaySheetLabels)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString done MEMBER done CONSTANT)
    Q_PROPERTY(QString holidaysSection MEMBER holidaysSection CONSTANT)
    Q_PROPERTY(QString eventsSection MEMBER eventsSection CONSTANT)
    Q_PROPERTY(QString emptyText MEMBER emptyText CONSTANT)
    Q_PROPERTY(QString addHoliday MEMBER addHoliday CONSTANT)
    Q_PROPERTY(QString addEvent MEMBER addEvent CONSTANT)
    Q_PROPERTY(QString remove MEMBER remove CONSTANT)
public:
    QString title = QStringLiteral("События дня");
    QString done = QStringLiteral("Готово");
    QString holidaysSection = QStringLiteral("Праздники");
    QString eventsSection = QStringLiteral("События");
    QString emptyText = QStringLiteral("На этот день пока ничего нет");
    QString addHoliday = QStringLiteral("В даты");
    QString addEvent = QStringLiteral("Добавить событие");
    QString remove = QStringLiteral("Удалить");
};

/// "События дня": the holidays and the important dates of one calendar day, chosen by the
/// milestones screen. A holiday can be copied into the dates here; editing, adding and
/// deleting are handed back to the screen.
class MilestoneDaySheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the milestones screen")
    Q_MOC_INCLUDE("contexts/dates/HolidayListModel.h")
    Q_MOC_INCLUDE("contexts/dates/MilestoneListModel.h")
    Q_PROPERTY(tarvelo::MilestoneDaySheetLabels labels READ labels CONSTANT)
    /// "5 марта 2026 г.".
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    /// The "Праздники" section shows.
    Q_PROPERTY(bool showsHolidays READ showsHolidays NOTIFY changed)
    Q_PROPERTY(HolidayListModel *holidays READ holidays CONSTANT)
    /// The dates of the day.
    Q_PROPERTY(MilestoneListModel *events READ events CONSTANT)
    /// The day has no date ("На этот день пока ничего нет").
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
public:
    explicit MilestoneDaySheetModel(const ScreenEnvironment &env, QObject *parent = nullptr);

    /// Shows `day` with its dates and holidays, in the caller's order.
    void setContent(const QDateTime &day, const std::vector<ImportantDate *> &events,
                    std::vector<HolidayOnDate> holidays);

    [[nodiscard]] static MilestoneDaySheetLabels labels() { return {}; }
    [[nodiscard]] QDateTime day() const { return m_day; }
    [[nodiscard]] QString dateText() const { return m_dateText; }
    [[nodiscard]] bool showsHolidays() const { return !m_dayHolidays.isEmpty(); }
    [[nodiscard]] HolidayListModel *holidays() const { return m_holidays; }
    [[nodiscard]] MilestoneListModel *events() const { return m_events; }
    [[nodiscard]] bool isEmpty() const;

    /// The date of the day made from the holiday `id`, or null.
    [[nodiscard]] ImportantDate *linkedHolidayDate(const QString &id) const
    {
        return m_dayHolidays.linkedDate(id, m_day);
    }

    /// Copies the holiday `id` into the dates as a yearly date (once).
    Q_INVOKABLE void addHoliday(const QString &id);
    /// Opens the date `key` in the editor (the sheet closes first).
    Q_INVOKABLE void edit(const QString &key);
    /// Opens the editor for a new date (the sheet closes first).
    Q_INVOKABLE void addNew();
    /// Deletes the date `key` at once; the sheet stays.
    Q_INVOKABLE void remove(const QString &key);
    /// "Готово".
    Q_INVOKABLE void close();

signals:
    void changed();
    void editRequested(const QString &key);
    void addNewRequested();
    void deleteRequested(const QString &key);
    void closeRequested();

private:
    ScreenEnvironment m_env;
    QDateTime m_day;
    QString m_dateText;
    HolidayListModel *m_holidays;
    DayHolidays m_dayHolidays;
    MilestoneListModel *m_events;
};

} // namespace tarvelo
