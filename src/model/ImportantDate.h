#pragma once

#include "platform/store/Record.h"

#include <memory>
#include <optional>
#include <vector>

namespace tarvelo {

class Calendar;

/// Where a milestone's countdown points at one moment: worked out once and shared by the sort,
/// the marks and the captions of one pass, since each costs conversions through the time zone.
struct MilestoneTiming {
    QDateTime target;  ///< `ImportantDate::targetDate`
    QDate targetDay;   ///< the target's local day
    int daysUntil = 0; ///< `ImportantDate::daysUntil`
};

/// A milestone: a titled moment with a repeat rule, reminders and an optional end.
class ImportantDate final : public Record {
public:
    static constexpr RecordKind staticKind = RecordKind::ImportantDate;
    static const EntitySpec &spec();
    [[nodiscard]] RecordKind recordKind() const override { return staticKind; }
    [[nodiscard]] const EntitySpec &entitySpec() const override { return spec(); }

    struct Init {
        QString title;
        QDateTime date;
        QString emoji;
        QString reminderOffsetsRaw = QStringLiteral("1440,0");
        QString recurrenceRaw = QStringLiteral("yearly");
        int intervalYears = 1;
        QString linkedHolidayId;
    };
    /// A new record, not ended; the creator inserts it.
    static std::unique_ptr<ImportantDate> create(const Init &init, const QDateTime &now);

    TARVELO_FIELD(0, QString, title, setTitle)
    TARVELO_FIELD(1, QDateTime, date, setDate)
    TARVELO_FIELD(2, QString, emoji, setEmoji)
    TARVELO_FIELD(3, QDateTime, createdAt, setCreatedAt)
    TARVELO_FIELD(4, QString, reminderOffsetsRaw, setReminderOffsetsRaw)
    TARVELO_FIELD(5, QString, recurrenceRaw, setRecurrenceRaw)
    TARVELO_FIELD(6, int, intervalYears, setIntervalYears)
    TARVELO_FIELD(7, bool, isEnded, setIsEnded)
    TARVELO_FIELD(8, std::optional<QDateTime>, endedAt, setEndedAt)
    TARVELO_FIELD(9, QString, linkedHolidayId, setLinkedHolidayId)

    /// Reminder lead times in minutes, in the order stored; unreadable pieces are left out.
    [[nodiscard]] std::vector<qint64> reminderOffsets() const;
    /// Stores the lead times as decimal numbers joined by "," ("10080,0"; none stores "").
    void setReminderOffsets(const std::vector<qint64> &offsets);

    /// The occurrence on or after the day of `reference`: `date` itself for a one-off, else the
    /// anniversary (every year or every `intervalYears` years). One earlier on that day counts.
    [[nodiscard]] QDateTime nextOccurrence(const QDateTime &reference, const Calendar &calendar) const;
    /// The moment the countdown refers to: `endedAt` once ended, else the next occurrence.
    [[nodiscard]] QDateTime targetDate(const QDateTime &now, const Calendar &calendar) const;
    /// Whole calendar days from today to the day of the target; negative when it lies before today.
    [[nodiscard]] int daysUntil(const QDateTime &now, const Calendar &calendar) const;
    /// The target and the days to it at `now`; `todayStart` is `calendar.startOfDay(now)`.
    [[nodiscard]] MilestoneTiming timing(const QDateTime &now, const QDateTime &todayStart,
                                         const Calendar &calendar) const;

    /// Ends the milestone (timer) at `moment`.
    void markEnded(const QDateTime &moment);
    /// Makes an ended milestone active again.
    void resume();
    /// The record's identity text, used as the key of its rows and of a selected milestone.
    [[nodiscard]] QString recordKey() const { return identity(); }

    /// "Сегодня!", "Завтра", "Через 10 дней" or "Прошло 3 дня".
    [[nodiscard]] QString countdownCaption(const QDateTime &now, const Calendar &calendar) const;
    [[nodiscard]] QString countdownCaption(const QDateTime &now, const MilestoneTiming &timing,
                                           const Calendar &calendar) const;
    /// The repeat rule and the target date ("Каждый год · 5 мар. 2026 г., 09:00"), or when it was added.
    [[nodiscard]] QString recurrenceCaption(const QDateTime &now, const Calendar &calendar) const;
    [[nodiscard]] QString recurrenceCaption(const MilestoneTiming &timing, const Calendar &calendar) const;

private:
    ImportantDate() = default;
};

} // namespace tarvelo
