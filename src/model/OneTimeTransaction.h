/*
 * Declares the record for one income or expense: create() builds it from an Init, and the
 * generated fields give access to its values afterwards.
 */
#pragma once

#include "platform/store/Record.h"

#include <memory>
#include <optional>

namespace tarvelo {

/// A single income or expense on one day.
class OneTimeTransaction final : public Record {
public:
    // Both recordKind() and the entity built in spec() use this constant, so the object and its
    // description agree on the kind.
    static constexpr RecordKind staticKind = RecordKind::OneTimeTransaction;
    static const EntitySpec &spec();
    [[nodiscard]] RecordKind recordKind() const override { return staticKind; }
    [[nodiscard]] const EntitySpec &entitySpec() const override { return spec(); }

    struct Init {
        QString title;
        Decimal amount;
        QDateTime date;
        // Left out, this makes the record an expense.
        bool isIncome = false;
        QString category;
        QString note;
    };
    /// A new record; the creator inserts it.
    static std::unique_ptr<OneTimeTransaction> create(const Init &init, const QDateTime &now);

    // The indexes run in the order of the field list in spec(); keep the two aligned when adding a
    // field.
    TARVELO_FIELD(0, QString, title, setTitle)
    TARVELO_FIELD(1, Decimal, amount, setAmount)
    TARVELO_FIELD(2, QDateTime, date, setDate)
    TARVELO_FIELD(3, bool, isIncome, setIsIncome)
    TARVELO_FIELD(4, QString, category, setCategory)
    TARVELO_FIELD(5, QString, note, setNote)
    TARVELO_FIELD(6, QDateTime, createdAt, setCreatedAt)

private:
    OneTimeTransaction() = default;
};

} // namespace tarvelo
