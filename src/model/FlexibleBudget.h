#pragma once

#include "platform/Calendar.h"
#include "platform/store/Record.h"

#include <memory>
#include <optional>

namespace tarvelo {

/// A sum allotted to one spending category for a range of days.
class FlexibleBudget final : public Record {
    Q_OBJECT
public:
    static constexpr RecordKind staticKind = RecordKind::FlexibleBudget;
    static const EntitySpec &spec();
    [[nodiscard]] RecordKind recordKind() const override { return staticKind; }
    [[nodiscard]] const EntitySpec &entitySpec() const override { return spec(); }

    struct Init {
        QString title;
        Decimal totalAmount;
        Decimal spentAmount;
        QDateTime startDate;
        QDateTime endDate;
        QString category;
    };
    /// A new record; the creator inserts it.
    static std::unique_ptr<FlexibleBudget> create(const Init &init, const QDateTime &now);

    /// What is left: total - spent, never below 0.
    [[nodiscard]] Decimal remaining() const;
    /// The budget runs on the day of `moment`: that day lies within start...end, compared by
    /// days in `calendar`; an inverted range runs on no day.
    [[nodiscard]] bool runsOn(const QDateTime &moment, const Calendar &calendar) const;
    /// The budget runs today.
    [[nodiscard]] bool isCurrent(const QDateTime &now, const Calendar &calendar) const { return runsOn(now, calendar); }

    TARVELO_FIELD(0, QString, title, setTitle)
    TARVELO_FIELD(1, Decimal, totalAmount, setTotalAmount)
    TARVELO_FIELD(2, Decimal, spentAmount, setSpentAmount)
    TARVELO_FIELD(3, QDateTime, startDate, setStartDate)
    TARVELO_FIELD(4, QDateTime, endDate, setEndDate)
    TARVELO_FIELD(5, QString, category, setCategory)
    TARVELO_FIELD(6, QDateTime, createdAt, setCreatedAt)

private:
    FlexibleBudget() = default;
};

} // namespace tarvelo
