#pragma once

#include "platform/store/Record.h"

#include <memory>
#include <optional>

namespace tarvelo {

/// One actual outflow of money; its note's tags tie it to its source.
class SpendingRecord final : public Record {
public:
    static constexpr RecordKind staticKind = RecordKind::SpendingRecord;
    static const EntitySpec &spec();
    [[nodiscard]] RecordKind recordKind() const override { return staticKind; }
    [[nodiscard]] const EntitySpec &entitySpec() const override { return spec(); }

    struct Init {
        QString title;
        Decimal amount;
        QDateTime date;
        QString category;
        std::optional<QString> budgetCategory;
        bool isPlanned = false;
        QString note;
    };
    /// A new record, values stored unchanged; the creator inserts it.
    static std::unique_ptr<SpendingRecord> create(const Init &init, const QDateTime &now);

    TARVELO_FIELD(0, QString, title, setTitle)
    TARVELO_FIELD(1, Decimal, amount, setAmount)
    TARVELO_FIELD(2, QDateTime, date, setDate)
    TARVELO_FIELD(3, QString, category, setCategory)
    TARVELO_FIELD(4, std::optional<QString>, budgetCategory, setBudgetCategory)
    TARVELO_FIELD(5, bool, isPlanned, setIsPlanned)
    TARVELO_FIELD(6, QString, note, setNote)
    TARVELO_FIELD(7, QDateTime, createdAt, setCreatedAt)

private:
    SpendingRecord() = default;
};

} // namespace tarvelo
