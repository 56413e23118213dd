/*
 * Declares the savings goal record: its kind, its stored fields and the values a new one starts
 * from. The store reaches the field description through entitySpec, which returns the same object
 * as the static spec. New goals come from create, since the constructor is private.
 */
#pragma once

#include "platform/store/Record.h"

#include <memory>
#include <optional>

namespace tarvelo {

/// A sum to be saved up.
class SavingsGoal final : public Record {
public:
    static constexpr RecordKind staticKind = RecordKind::SavingsGoal;
    static const EntitySpec &spec();
    [[nodiscard]] RecordKind recordKind() const override { return staticKind; }
    [[nodiscard]] const EntitySpec &entitySpec() const override { return spec(); }

    struct Init {
        QString title;
        Decimal targetAmount;
        Decimal savedAmount;
        // Absent means the goal has no date, which is distinct from any stored date; the same
        // holds for the planned monthly sum below.
        std::optional<QDateTime> targetDate;
        std::optional<Decimal> plannedMonthly;
    };
    /// A new record; the creator inserts it.
    static std::unique_ptr<SavingsGoal> create(const Init &init, const QDateTime &now);

    /// Share of the target already saved, 0...1.
    [[nodiscard]] double progress() const;

    // The numbers run in the order in which spec lists the fields, so a new field belongs at the
    // same place in both.
    TARVELO_FIELD(0, QString, title, setTitle)
    TARVELO_FIELD(1, Decimal, targetAmount, setTargetAmount)
    TARVELO_FIELD(2, Decimal, savedAmount, setSavedAmount)
    TARVELO_FIELD(3, std::optional<QDateTime>, targetDate, setTargetDate)
    TARVELO_FIELD(4, std::optional<Decimal>, plannedMonthly, setPlannedMonthly)
    TARVELO_FIELD(5, QDateTime, createdAt, setCreatedAt)

private:
    SavingsGoal() = default;
};

} // namespace tarvelo
