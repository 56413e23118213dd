#pragma once

#include "ui/screen/RecordListModel.h"

namespace tarvelo {

/// One shopping item as its row shows it.
struct ShoppingRow {
    QString key; ///< the item's identity
    QString name;
    bool isPurchased = false;  ///< the tick is set and the name struck through
    QString quantityText;      ///< "×3"; empty for one piece
    QString categoryText;      ///< the spending category
    QString dateText;          ///< the purchase day, "10 марта 2025 г."; empty when none
    QString unitPriceText;     ///< "40 ₽ за шт."; empty for one piece or no unit price
    QString totalText;         ///< "120 ₽"; empty without a total
    bool operator==(const ShoppingRow &) const = default;
};

/// Shopping items, newest first.
class ShoppingItemsModel : public RecordListModel<ShoppingRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Name = FirstRowRole, ///< ShoppingRow::name
        IsPurchased,         ///< ShoppingRow::isPurchased
        QuantityText,        ///< ShoppingRow::quantityText
        CategoryText,        ///< ShoppingRow::categoryText
        DateText,            ///< ShoppingRow::dateText
        UnitPriceText,       ///< ShoppingRow::unitPriceText
        TotalText,           ///< ShoppingRow::totalText
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const ShoppingRow &row, int role) const override;
};

} // namespace tarvelo
