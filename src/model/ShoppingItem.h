#pragma once

#include "platform/store/Record.h"

#include <memory>
#include <optional>

namespace tarvelo {

/// An entry of the shopping list.
class ShoppingItem final : public Record {
public:
    static constexpr RecordKind staticKind = RecordKind::ShoppingItem;
    static const EntitySpec &spec();
    [[nodiscard]] RecordKind recordKind() const override { return staticKind; }
    [[nodiscard]] const EntitySpec &entitySpec() const override { return spec(); }

    struct Init {
        QString name;
        int quantity = 1;
        std::optional<Decimal> unitPrice;
        std::optional<Decimal> totalPrice; ///< absent: unit price x quantity, when there is a unit price
        bool isPurchased = false;
        std::optional<QDateTime> purchasedAt;
        QString budgetCategory;
    };
    /// A new record; the quantity is at least 1. The creator inserts it.
    static std::unique_ptr<ShoppingItem> create(const Init &init, const QDateTime &now);

    TARVELO_FIELD(0, QString, name, setName)
    TARVELO_FIELD(1, int, quantity, setQuantity)
    TARVELO_FIELD(2, std::optional<Decimal>, unitPrice, setUnitPrice)
    TARVELO_FIELD(3, std::optional<Decimal>, totalPrice, setTotalPrice)
    TARVELO_FIELD(4, bool, isPurchased, setIsPurchased)
    TARVELO_FIELD(5, std::optional<QDateTime>, purchasedAt, setPurchasedAt)
    TARVELO_FIELD(6, QString, budgetCategory, setBudgetCategory)
    TARVELO_FIELD(7, QDateTime, createdAt, setCreatedAt)

private:
    ShoppingItem() = default;
};

} // namespace tarvelo
