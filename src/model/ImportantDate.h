#pragma once

#include "platform/store/Record.h"

#include <memory>
#include <optional>

namespace tarvelo {

/// A milestone: a titled moment with a repeat rule, reminders and an optional end.
class ImportantDate final : public Record {
    Q_OBJECT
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

private:
    ImportantDate() = default;
};

} // namespace tarvelo
