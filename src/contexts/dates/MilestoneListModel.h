#pragma once

#include "ui/screen/RecordListModel.h"

#include <QDateTime>

namespace tarvelo {

class Calendar;
class ImportantDate;
struct MilestoneTiming;

/// One important date as a chip or a row shows it.
struct MilestoneRow {
    QString key;            ///< the record's identity
    QString emoji;          ///< its start as typed (textStart)
    QString title;          ///< its start as typed (textStart)
    QString countdownText;  ///< "Через 10 дней", "Завтра", "Сегодня!", "Прошло 3 дня"
    QString recurrenceText; ///< "Каждый год · 5 мар. 2026 г., 09:00"
    bool countdownAccent = false; ///< not stopped and 3 days or fewer ahead (or past): accent colour
    int position = -1;      ///< its place among the upcoming dates, -1 when not upcoming
    bool operator==(const MilestoneRow &) const = default;

    /// The row of `date` at `now`.
    static MilestoneRow of(const ImportantDate &date, const QDateTime &now, const Calendar &calendar,
                           int position = -1);
    /// The same with the date's timing at `now` already worked out.
    static MilestoneRow of(const ImportantDate &date, const QDateTime &now, const MilestoneTiming &timing,
                           const Calendar &calendar, int position = -1);
};

/// A list of important dates: chips, rows, timers, the dates of a day.
class MilestoneListModel : public RecordListModel<MilestoneRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Emoji = FirstRowRole, ///< MilestoneRow::emoji
        Title,                ///< MilestoneRow::title
        CountdownText,        ///< MilestoneRow::countdownText
        RecurrenceText,       ///< MilestoneRow::recurrenceText
        CountdownAccent,      ///< MilestoneRow::countdownAccent
        Position,             ///< MilestoneRow::position
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const MilestoneRow &row, int role) const override;
};

} // namespace tarvelo
