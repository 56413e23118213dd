/*
 * Describes a shopping item to the store and creates new items. The spec ties members to stored
 * names and snapshot fallbacks, among them a total worked out from price and quantity. Creation
 * applies the matching rule itself, so an item with a unit price gets a total either way.
 */
#include "model/ShoppingItem.h"

#include "platform/store/EntitySpec.h"

#include <algorithm>

namespace tarvelo {

const EntitySpec &ShoppingItem::spec()
{
    static const EntitySpec s = EntitySpecBuilder::entity<ShoppingItem>(
        "ShoppingItem", staticKind,
        {
            EntitySpecBuilder::field(&ShoppingItem::m_name, "name").inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&ShoppingItem::m_quantity, "quantity", qint64(1)).inSnapshot(SnapshotDefault::Value, qint64(1)).readAs(SnapshotLeniency::Count),
            EntitySpecBuilder::field(&ShoppingItem::m_unitPrice, "unitPrice").inSnapshot(SnapshotDefault::Absent),
            EntitySpecBuilder::field(&ShoppingItem::m_totalPrice, "totalPrice").inSnapshot(SnapshotDefault::UnitTimesQuantity),
            EntitySpecBuilder::field(&ShoppingItem::m_isPurchased, "isPurchased").inSnapshot(SnapshotDefault::Value, false),
            EntitySpecBuilder::field(&ShoppingItem::m_purchasedAt, "purchasedAt").inSnapshot(SnapshotDefault::Absent),
            EntitySpecBuilder::field(&ShoppingItem::m_budgetCategory, "budgetCategory").inSnapshot(SnapshotDefault::Value, QString()),
            EntitySpecBuilder::field(&ShoppingItem::m_createdAt, "createdAt").inSnapshot(SnapshotDefault::Now),
        }).inSnapshot("shopping", 6);
    return s;
}

std::unique_ptr<ShoppingItem> ShoppingItem::create(const Init &init, const QDateTime &now)
{
    std::unique_ptr<ShoppingItem> r(new ShoppingItem());
    r->m_name = init.name;
    // A quantity of 0 or -3 becomes 1. This has to precede the total, which multiplies by the
    // stored quantity and not by the one passed in.
    r->m_quantity = std::max(init.quantity, 1);
    r->m_unitPrice = init.unitPrice;
    // A given total wins even if it differs from price times quantity. Without one, 3 pieces at 40
    // give 120; with neither price nor total it stays absent, which is not the same as zero.
    if (init.totalPrice)
        r->m_totalPrice = init.totalPrice;
    else if (init.unitPrice)
        r->m_totalPrice = *init.unitPrice * Decimal(r->m_quantity);
    r->m_isPurchased = init.isPurchased;
    r->m_purchasedAt = init.purchasedAt;
    r->m_budgetCategory = init.budgetCategory;
    r->m_createdAt = now;
    return r;
}

} // namespace tarvelo
