#pragma once

#include "platform/Calendar.h"
#include "platform/store/Record.h"

#include <memory>
#include <optional>

namespace tarvelo {

/// A purchase paid off in monthly installments.
class InstallmentPlan final : public Record {
public:
    static constexpr RecordKind staticKind = RecordKind::InstallmentPlan;
    static const EntitySpec &spec();
    [[nodiscard]] RecordKind recordKind() const override { return staticKind; }
    [[nodiscard]] const EntitySpec &entitySpec() const override { return spec(); }

    struct Init {
        QString title;
        Decimal monthlyPayment;
        Decimal totalAmount;
        Decimal paidAmount;
        QDateTime startDate;
        QDateTime endDate;
        bool isActive = true;
    };
    /// A new record; the creator inserts it.
    static std::unique_ptr<InstallmentPlan> create(const Init &init, const QDateTime &now);

    /// What is still to be paid: total - paid, never below 0.
    [[nodiscard]] Decimal remainingAmount() const;
    /// Share of the total already paid, 0...1.
    [[nodiscard]] double progress() const;
    /// Calendar months left up to `endDate`, counting the current one; at least 0.
    [[nodiscard]] int monthsLeft(const QDateTime &now, const Calendar &calendar) const;

    TARVELO_FIELD(0, QString, title, setTitle)
    TARVELO_FIELD(1, Decimal, monthlyPayment, setMonthlyPayment)
    TARVELO_FIELD(2, Decimal, totalAmount, setTotalAmount)
    TARVELO_FIELD(3, Decimal, paidAmount, setPaidAmount)
    TARVELO_FIELD(4, QDateTime, startDate, setStartDate)
    TARVELO_FIELD(5, QDateTime, endDate, setEndDate)
    TARVELO_FIELD(6, bool, isActive, setIsActive)
    TARVELO_FIELD(7, QDateTime, createdAt, setCreatedAt)

private:
    InstallmentPlan() = default;
};

} // namespace tarvelo
