#pragma once

#include "model/Recurrence.h"
#include "platform/store/Record.h"

#include <memory>
#include <optional>

namespace tarvelo {

/// A regular obligatory expense, with an optional monthly reserve put aside for it.
class FixedExpense final : public Record {
public:
    static constexpr RecordKind staticKind = RecordKind::FixedExpense;
    static const EntitySpec &spec();
    [[nodiscard]] RecordKind recordKind() const override { return staticKind; }
    [[nodiscard]] const EntitySpec &entitySpec() const override { return spec(); }

    /// What a creator passes; members with a value may be left out.
    struct Init {
        QString title;
        Decimal amount;
        int dayOfMonth = 1;
        QString category = QStringLiteral("Другое");
        Recurrence recurrence = Recurrence::monthly;
        std::optional<QDateTime> anchorDate; ///< absent: the moment of creation
        bool isActive = true;
        bool monthlyReserveEnabled = false;
        std::optional<Decimal> monthlyReserveAmount;
        Decimal reservedAmount;
    };
    /// A new record; `dayOfMonth` is clamped to 1...31. The creator inserts it.
    static std::unique_ptr<FixedExpense> create(const Init &init, const QDateTime &now);

    /// The repeat rule; an unrecognised raw value reads as monthly.
    [[nodiscard]] Recurrence recurrence() const { return readRecurrence(m_recurrenceRaw); }
    /// What is still to be put aside: amount - reserved, never below 0.
    [[nodiscard]] Decimal remainingToReserve() const;
    /// Share of the amount already reserved, 0...1.
    [[nodiscard]] double reserveProgress() const;

    TARVELO_FIELD(0, QString, title, setTitle)
    TARVELO_FIELD(1, Decimal, amount, setAmount)
    TARVELO_FIELD(2, int, dayOfMonth, setDayOfMonth)
    TARVELO_FIELD(3, QString, category, setCategory)
    TARVELO_FIELD(4, QString, recurrenceRaw, setRecurrenceRaw)
    TARVELO_FIELD(5, QDateTime, anchorDate, setAnchorDate)
    TARVELO_FIELD(6, bool, isActive, setIsActive)
    TARVELO_FIELD(7, QDateTime, createdAt, setCreatedAt)
    TARVELO_FIELD(8, bool, monthlyReserveEnabled, setMonthlyReserveEnabled)
    TARVELO_FIELD(9, std::optional<Decimal>, monthlyReserveAmount, setMonthlyReserveAmount)
    TARVELO_FIELD(10, Decimal, reservedAmount, setReservedAmount)

private:
    FixedExpense() = default;
};

} // namespace tarvelo
