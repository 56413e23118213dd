#pragma once

#include "model/Recurrence.h"
#include "platform/store/Record.h"

#include <memory>
#include <optional>

namespace tarvelo {

/// A regular income.
class Income final : public Record {
public:
    static constexpr RecordKind staticKind = RecordKind::Income;
    static const EntitySpec &spec();
    [[nodiscard]] RecordKind recordKind() const override { return staticKind; }
    [[nodiscard]] const EntitySpec &entitySpec() const override { return spec(); }

    /// What a creator passes; members with a value may be left out.
    struct Init {
        QString title;
        Decimal amount;
        int dayOfMonth = 1;
        QString category = QStringLiteral("Зарплата");
        Recurrence recurrence = Recurrence::monthly;
        std::optional<QDateTime> anchorDate; ///< absent: the moment of creation
        bool isActive = true;
    };
    /// A new record; `dayOfMonth` is clamped to 1...31. The creator inserts it.
    static std::unique_ptr<Income> create(const Init &init, const QDateTime &now);

    /// The repeat rule; an unrecognised raw value reads as monthly.
    [[nodiscard]] Recurrence recurrence() const { return readRecurrence(m_recurrenceRaw); }

    TARVELO_FIELD(0, QString, title, setTitle)
    TARVELO_FIELD(1, Decimal, amount, setAmount)
    TARVELO_FIELD(2, int, dayOfMonth, setDayOfMonth)
    TARVELO_FIELD(3, QString, category, setCategory)
    TARVELO_FIELD(4, QString, recurrenceRaw, setRecurrenceRaw)
    TARVELO_FIELD(5, QDateTime, anchorDate, setAnchorDate)
    TARVELO_FIELD(6, bool, isActive, setIsActive)
    TARVELO_FIELD(7, QDateTime, createdAt, setCreatedAt)

private:
    Income() = default;
};

} // namespace tarvelo
