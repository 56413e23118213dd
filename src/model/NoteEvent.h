#pragma once

#include "platform/Calendar.h"
#include "platform/store/Record.h"

#include <memory>
#include <optional>

namespace tarvelo {

/// A dated note of the notes context, optionally repeating every year.
class NoteEvent final : public Record {
public:
    static constexpr RecordKind staticKind = RecordKind::NoteEvent;
    static const EntitySpec &spec();
    [[nodiscard]] RecordKind recordKind() const override { return staticKind; }
    [[nodiscard]] const EntitySpec &entitySpec() const override { return spec(); }

    struct Init {
        QString title;
        QDateTime date;
        QString note;
        QString emoji;
        bool isReminder = false;
        bool isYearly = false;
        QString holidayId;
        bool linkedToMilestones = false;
    };
    /// A new note; the creator inserts it.
    static std::unique_ptr<NoteEvent> create(const Init &init, const QDateTime &now);

    /// When the note falls next on or after the day of `reference`: a yearly note's month,
    /// day, hour and minute in this year or the next; any other note's own date.
    [[nodiscard]] QDateTime nextOccurrence(const QDateTime &reference, const Calendar &calendar) const;

    TARVELO_FIELD(0, QString, title, setTitle)
    TARVELO_FIELD(1, QDateTime, date, setDate)
    TARVELO_FIELD(2, QString, note, setNote)
    TARVELO_FIELD(3, QString, emoji, setEmoji)
    TARVELO_FIELD(4, bool, isReminder, setIsReminder)
    TARVELO_FIELD(5, QDateTime, createdAt, setCreatedAt)
    TARVELO_FIELD(6, bool, isYearly, setIsYearly)
    TARVELO_FIELD(7, QString, holidayId, setHolidayId)
    TARVELO_FIELD(8, bool, linkedToMilestones, setLinkedToMilestones)

private:
    NoteEvent() = default;
};

} // namespace tarvelo
