/*
 * Splits the stored shopping items into a to-buy and a bought list, estimates what is left to buy
 * and handles ticking, editing and deleting. recompute() rebuilds both lists from the store and
 * also refreshes an open confirmation. A tick goes through requestToggle(), which either applies
 * it at once or parks the item in m_pending until confirmPurchase() or cancelConfirmation().
 * Changes to the purchased state end in setPurchased(), which keeps the item's flag, its purchase
 * date and its spending record in step.
 */
#include "finance/plan/shopping/ShoppingViewModel.h"

#include "finance/plan/shopping/AddShoppingItemViewModel.h"
#include "finance/plan/shopping/ShoppingItemsModel.h"
#include "model/PushScheduler.h"
#include "model/RussianWords.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/FinanceSettings.h"
#include "model/ShoppingItem.h"
#include "model/SpendingLedger.h"
#include "model/SpendingMirrors.h"
#include "platform/store/ModelContext.h"
#include "ui/money/MoneyFormatting.h"
#include "ui/screen/TextStart.h"

#include <algorithm>

namespace tarvelo {

ShoppingViewModel::ShoppingViewModel(QObject *parent) : ShoppingViewModel(ScreenEnvironment {}, parent) {}

ShoppingViewModel::ShoppingViewModel(const ScreenEnvironment &env, QObject *parent)
    : StoreViewModel(env, { RecordKind::ShoppingItem }, parent), m_toBuy(new ShoppingItemsModel(this)),
      m_bought(new ShoppingItemsModel(this))
{
    // Hiding bought items changes no record, so the setting needs its own connection to bring the
    // list up to date. With `this` as the context object, the connection ends with the view model.
    connect(&m_env.settingsStore().finance(), &FinanceSettings::hidePurchasedItemsChanged, this,
            &ShoppingViewModel::recompute);
    attach();
}

ShoppingViewModel::~ShoppingViewModel() = default;

// The editor and the pending confirmation both refer to a record of the store, so both are let go
// when it is left.
void ShoppingViewModel::leaveStore()
{
    closeEditor();
    clearPending();
}

bool ShoppingViewModel::showsToBuy() const
{
    return m_toBuy->count() > 0;
}

// Bought rows stay in the model while hidden; this flag alone keeps the section from showing.
bool ShoppingViewModel::showsBought() const
{
    return !m_hidesBought && m_bought->count() > 0;
}

void ShoppingViewModel::recompute()
{
    std::vector<ShoppingItem *> items;
    if (m_env.store)
        items = m_env.store->fetch<ShoppingItem>();
    // Newest first; items created at the same time keep the order the store gave them.
    std::stable_sort(items.begin(), items.end(),
                     [](const ShoppingItem *a, const ShoppingItem *b) { return a->createdAt() > b->createdAt(); });
    const bool round = m_env.roundMoney();
    const auto money = [round](const Decimal &amount) { return formatMoney(amount, round); };

    std::vector<ShoppingRow> toBuy;
    std::vector<ShoppingRow> bought;
    Decimal estimate;
    for (const ShoppingItem *item : items) {
        const int quantity = item->quantity();
        ShoppingRow row;
        row.key = item->identity();
        row.name = textStart(item->name());
        row.isPurchased = item->isPurchased();
        // A single piece gets no count, and below no unit price either, since that would repeat
        // the total. Three pieces at 40 show ×3, the unit price and the total.
        if (quantity >= 2)
            row.quantityText = QStringLiteral("×%1").arg(quantity);
        row.categoryText = textStart(item->budgetCategory());
        if (const std::optional<QDateTime> &at = item->purchasedAt())
            row.dateText = RussianWords::longDate(m_env.calendar.dateOf(*at));
        if (const std::optional<Decimal> &unit = item->unitPrice(); unit && quantity >= 2)
            row.unitPriceText = money(*unit) + QStringLiteral(" за шт.");
        if (const std::optional<Decimal> &total = item->totalPrice())
            row.totalText = money(*total);
        if (item->isPurchased()) {
            bought.push_back(std::move(row));
        } else {
            // Only unbought items with a total count towards the estimate. Items at 120 and 80,
            // one without a price and a bought one at 90 give 200.
            if (item->totalPrice())
                estimate += *item->totalPrice();
            toBuy.push_back(std::move(row));
        }
    }
    // Counts bought items even when they are hidden, so a list holding nothing but hidden
    // purchases is not empty, although neither section shows.
    m_isEmpty = items.empty();
    m_hidesBought = m_env.settingsStore().finance().hidePurchasedItems();
    m_estimateText = QStringLiteral("≈ ") + money(estimate);
    // Both models are filled before changed() is emitted, because showsToBuy() and showsBought()
    // read their counts.
    m_toBuy->setRows(std::move(toBuy));
    m_bought->setRows(std::move(bought));

    // The confirmation follows its item: a changed price shows, a deleted item closes it.
    if (m_pending.isSet()) {
        if (const ShoppingItem *item = m_pending.get()) {
            const QString message = item->totalPrice()
                ? textStart(item->name()) + QStringLiteral(" — ") + money(*item->totalPrice())
                : QString();
            // The signal goes out only when the text differs, so recomputes caused by other items
            // leave an open confirmation alone.
            if (message != m_confirmationMessage) {
                m_confirmationMessage = message;
                emit confirmationChanged();
            }
        } else {
            clearPending();
        }
    }
    emit changed();
}

void ShoppingViewModel::appeared()
{
    // Runs before recompute(), so the rows are built from the items as the reconciliation leaves
    // them.
    if (m_env.store)
        SpendingLedger::reconcileShoppingPurchases(m_env.store->fetch<ShoppingItem>(), m_env.ledgerScope());
    recompute();
}

// Has three outcomes: a bought item is unticked at once, an unbought one is ticked at once when
// confirmation is switched off, and otherwise nothing is written until the user confirms. An
// unknown identity is ignored.
void ShoppingViewModel::requestToggle(const QString &identity)
{
    ShoppingItem *item = m_env.store ? m_env.store->find<ShoppingItem>(identity) : nullptr;
    if (!item)
        return;
    if (item->isPurchased()) {
        setPurchased(*item, false); // unticking never asks
        return;
    }
    if (!m_env.settingsStore().finance().confirmShoppingCheck()) {
        setPurchased(*item, true);
        return;
    }
    m_pending = RecordRef<ShoppingItem>(item);
    // Must be put together just as in recompute(), or the next recompute would see a difference
    // and signal a change. An item without a total has an empty message.
    m_confirmationMessage = item->totalPrice()
        ? textStart(item->name()) + QStringLiteral(" — ") + formatMoney(*item->totalPrice(), m_env.roundMoney())
        : QString();
    emit confirmationChanged();
}

void ShoppingViewModel::confirmPurchase()
{
    // Read before clearPending(), which resets the reference. The item may have been deleted or
    // already bought while the question was open, so both are checked before it is ticked.
    ShoppingItem *item = m_pending.get();
    clearPending();
    if (item && !item->isPurchased())
        setPurchased(*item, true);
}

void ShoppingViewModel::cancelConfirmation()
{
    clearPending();
}

void ShoppingViewModel::clearPending()
{
    // With nothing pending there is no signal, so callers can clear without checking first.
    if (!m_pending.isSet())
        return;
    m_pending = {};
    m_confirmationMessage.clear();
    emit confirmationChanged();
}

void ShoppingViewModel::setPurchased(ShoppingItem &item, bool purchased)
{
    // Asking for the state the item already has stops here, so one purchase is not recorded twice.
    if (item.isPurchased() == purchased)
        return;
    const LedgerScope scope = m_env.ledgerScope();
    item.setIsPurchased(purchased);
    if (purchased) {
        // The date is set before the purchase is recorded, as the spending belongs to that day;
        // unticking goes the other way round and clears the date last.
        item.setPurchasedAt(scope.now);
        SpendingMirrors::recordShoppingPurchase(item, scope);
    } else {
        SpendingMirrors::removeShoppingSpending(item, scope);
        item.setPurchasedAt(std::nullopt); // also when there was no record to take back
    }
    // The tick itself is a write, priced or not; the push is debounced with the ledger's own.
    scope.requestPush();
}

void ShoppingViewModel::deleteItem(const QString &identity)
{
    ShoppingItem *item = m_env.store ? m_env.store->find<ShoppingItem>(identity) : nullptr;
    if (!item)
        return;
    const LedgerScope scope = m_env.ledgerScope();
    // The spending goes first, while the item it is found by still exists.
    if (item->isPurchased())
        SpendingMirrors::removeShoppingSpending(*item, scope);
    m_env.store->remove(item);
    scope.requestPush();
}

void ShoppingViewModel::newItem()
{
    // An empty identity makes the editor start a new item.
    openEditor({});
}

void ShoppingViewModel::editItem(const QString &identity)
{
    // Checked here because the editor treats an identity it cannot find as a new item, so a stale
    // row would otherwise open a blank sheet.
    if (m_env.store && m_env.store->find<ShoppingItem>(identity))
        openEditor(identity);
}

void ShoppingViewModel::openEditor(const QString &identity)
{
    m_editor.open(m_env, identity);
}

void ShoppingViewModel::closeEditor()
{
    m_editor.close();
}

} // namespace tarvelo
