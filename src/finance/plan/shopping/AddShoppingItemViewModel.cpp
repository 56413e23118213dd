/*
 * Keeps the state of the shopping item sheet and writes it to the store. The form is five values,
 * compared with a baseline taken at opening to tell whether the user changed something. The price
 * fields are held as texts and turned into amounts only for a recompute or a save. save() first
 * checks that the record still exists, then merges the edits with the record's current values, and
 * only then writes, redoing the spending record of a bought item. If the record has vanished, the
 * sheet stays open and saveAsNew() can store the form as a new item.
 */
#include "finance/plan/shopping/AddShoppingItemViewModel.h"

#include "model/PushScheduler.h"
#include "model/ShoppingItem.h"
#include "model/SpendingLedger.h"
#include "model/SpendingMirrors.h"
#include "platform/store/ModelContext.h"
#include "ui/categories/CustomCategoryKind.h"
#include "ui/forms/EditorTitle.h"
#include "ui/money/MoneyFormatting.h"
#include "ui/money/TypedAmount.h"

namespace tarvelo {

// The baseline is taken after load(), so a freshly opened sheet counts as unchanged. With no
// record found, the member defaults stand: quantity 1, empty prices and the default category.
AddShoppingItemViewModel::AddShoppingItemViewModel(const ScreenEnvironment &env, const QString &existingIdentity,
                                                   QObject *parent)
    : QObject(parent), m_env(env), m_record(m_env.store, existingIdentity)
{
    if (const ShoppingItem *item = m_record.get())
        load(*item);
    m_baseline.take(form());
}

// The order here is the contract with setForm(), which reads the values back by position; a new
// field must be added to both at the same place.
QVariantList AddShoppingItemViewModel::form() const
{
    return { m_name, m_quantity, m_unitPriceText, m_totalPriceText, m_category };
}

void AddShoppingItemViewModel::setForm(const QVariantList &form)
{
    m_name = form[0].toString();
    m_quantity = form[1].toInt();
    m_unitPriceText = form[2].toString();
    m_totalPriceText = form[3].toString();
    m_category = form[4].toString();
}

// Runs at opening and again inside save(), where it overwrites the form with the record's current
// values. It leaves m_lastEdited alone.
void AddShoppingItemViewModel::load(const ShoppingItem &record)
{
    m_name = record.name();
    m_nameInField = TextFieldEdit(m_name);
    m_quantity = record.quantity();
    // The OpenedAmount that supplies the text is kept, because the same object later reads the
    // field's text back in recomputeTotal() and save().
    m_unitPrice = OpenedAmount(record.unitPrice());
    m_unitPriceText = m_unitPrice.text();
    m_totalPrice = OpenedAmount(record.totalPrice());
    m_totalPriceText = m_totalPrice.text();
    m_category = record.budgetCategory();
}

const QStringList &AddShoppingItemViewModel::presets()
{
    // Built on the first call and kept for the life of the program, which is what makes returning
    // a reference valid.
    static const QStringList list = categoryPresets(CustomCategoryKind::shopping);
    return list;
}

QString AddShoppingItemViewModel::categoryKind()
{
    return rawValue(CustomCategoryKind::shopping);
}

QString AddShoppingItemViewModel::navigationTitle() const
{
    return isEditing() ? QStringLiteral("Изменить") : QStringLiteral("Новая покупка");
}

QString AddShoppingItemViewModel::totalPriceTitle() const
{
    return QStringLiteral("За всё (%1 шт.)").arg(m_quantity);
}

QString AddShoppingItemViewModel::totalPricePrompt() const
{
    // An example for the whole quantity, not a fixed figure that reads as two pieces.
    const std::optional<Decimal> piece = parseTypedAmount(labels().unitPricePrompt);
    // Empty when the unit price prompt cannot be read as an amount, so that label has to stay a
    // plain number.
    return piece ? formatMoneyForEditing(*piece * Decimal(m_quantity)) : QString();
}

void AddShoppingItemViewModel::setName(const QString &typed)
{
    // What was typed goes through m_nameInField first, since the field may show just the start of
    // a long stored name; the comparison below is with the resulting full name.
    const QString name = m_nameInField.edited(typed);
    if (name == m_name)
        return;
    m_name = name;
    emit changed();
}

void AddShoppingItemViewModel::setCategory(const QString &category)
{
    if (category == m_category)
        return;
    m_category = category;
    emit changed();
}

bool AddShoppingItemViewModel::canSave() const
{
    return !trimmedTitle(m_name).isEmpty();
}

void AddShoppingItemViewModel::editUnitPrice(const QString &text)
{
    m_unitPriceText = text;
    m_lastEdited = PriceField::unit;
    recomputeTotal();
    emit changed();
}

void AddShoppingItemViewModel::editTotalPrice(const QString &text)
{
    m_totalPriceText = text;
    m_lastEdited = PriceField::total;
    recomputeUnit();
    emit changed();
}

// The price typed last is the fixed one. After a total of 150 for 3 pieces the unit price is 50;
// changing to 5 pieces keeps 150 and makes the unit price 30. In an opened item with no price
// edited yet, m_lastEdited is still unit, so the total follows the unit price. A quantity out of
// range is ignored without a signal.
void AddShoppingItemViewModel::editQuantity(int quantity)
{
    if (quantity < minimumQuantity() || quantity > maximumQuantity())
        return;
    m_quantity = quantity;
    if (m_lastEdited == PriceField::unit)
        recomputeTotal();
    else
        recomputeUnit();
    emit changed();
}

void AddShoppingItemViewModel::recomputeTotal()
{
    // An empty or unreadable field never clears the other one.
    if (const std::optional<Decimal> unit = m_unitPrice.read(m_unitPriceText))
        m_totalPriceText = formatMoneyForEditing(*unit * Decimal(m_quantity));
}

void AddShoppingItemViewModel::recomputeUnit()
{
    const std::optional<Decimal> total = m_totalPrice.read(m_totalPriceText);
    // The quantity check guards the division: load() takes the record's quantity as it is, without
    // the range check of editQuantity().
    if (total && m_quantity >= 1)
        m_unitPriceText = formatMoneyForEditing(*total / Decimal(m_quantity));
}

bool AddShoppingItemViewModel::save()
{
    if (!canSave())
        return false;
    ShoppingItem *item = m_record.get();
    // Checked before any write. Setting m_gone brings up the notice through goneText() and is what
    // allows saveAsNew() to run.
    if (m_record.vanished()) {
        m_gone = true;
        emit changed();
        return false;
    }
    // Nothing to write: nothing was changed.
    if (!m_env.store || (item && !hasChanges())) {
        emit closeRequested();
        return true;
    }
    // form() is evaluated before the callback runs, so the user's edits survive load() overwriting
    // the members; the merged result comes back through setForm(). load() also replaces both
    // OpenedAmount objects, so the name and the prices must be read after this step.
    if (item && m_baseline.rebase(form(), [&] { load(*item); return form(); }, [this](const QVariantList &f) { setForm(f); }))
        m_env.keepOverridden(*item);

    const QString name = trimmedTitle(m_name);
    // Both prices are read from their own fields. A total of 100 for 3 pieces is stored as 100,
    // however the unit price was rounded for display.
    const std::optional<Decimal> unit = m_unitPrice.read(m_unitPriceText);
    const std::optional<Decimal> total = m_totalPrice.read(m_totalPriceText);
    const LedgerScope scope = m_env.ledgerScope();
    if (item) {
        const bool wasBought = item->isPurchased();
        item->setName(name);
        item->setQuantity(m_quantity);
        item->setUnitPrice(unit);
        item->setTotalPrice(total); // nothing is derived from the unit price here
        item->setBudgetCategory(m_category);
        if (wasBought) {
            // The purchase is recorded anew from the edited values, on the day it was made.
            const std::optional<QDateTime> purchasedAt = item->purchasedAt();
            // The purchase time is copied before the old spending is removed and set again before
            // the new one is recorded, so the original day holds whatever the removal does to the
            // item.
            SpendingMirrors::removeShoppingSpending(*item, scope);
            item->setPurchasedAt(purchasedAt);
            SpendingMirrors::recordShoppingPurchase(*item, scope);
        }
    } else {
        // A new item starts unbought, so no spending is recorded here; that happens when it is
        // ticked in the list.
        m_env.store->insert(ShoppingItem::create({ .name = name,
                                                   .quantity = m_quantity,
                                                   .unitPrice = unit,
                                                   .totalPrice = total,
                                                   .isPurchased = false,
                                                   .purchasedAt = std::nullopt,
                                                   .budgetCategory = m_category },
                                                 scope.now));
    }
    scope.requestPush();
    emit closeRequested();
    return true;
}

// Dropping the record reference makes save() take the insert branch. Does nothing unless an
// earlier save() found the record gone.
bool AddShoppingItemViewModel::saveAsNew()
{
    if (!m_gone)
        return false;
    m_record = {};
    m_gone = false;
    return save();
}

void AddShoppingItemViewModel::deleteItem()
{
    if (ShoppingItem *item = m_record.get()) {
        const LedgerScope scope = m_env.ledgerScope();
        // The spending is removed while the item still exists, since the removal works from the
        // item.
        if (item->isPurchased())
            SpendingMirrors::removeShoppingSpending(*item, scope);
        m_env.store->remove(item);
        scope.requestPush();
    }
    emit closeRequested();
}

void AddShoppingItemViewModel::cancel()
{
    emit closeRequested();
}

} // namespace tarvelo
