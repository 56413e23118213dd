#pragma once

#include "finance/plan/shopping/ShoppingLabels.h"
#include "ui/screen/StoreViewModel.h"
#include "finance/plan/shopping/ShoppingLabels.h"
#include "ui/screen/RecordRef.h"
#include "ui/screen/SheetSlot.h"
#include "ui/screen/StoreViewModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class AddShoppingItemViewModel;
class ShoppingItem;
class ShoppingItemsModel;

/// The shopping section of the plan tab: the items to buy with their estimate and, unless
/// the setting hides them, those bought today. Ticking an item records its purchase as
/// spending and unticking takes it back; swipe delete; opens the item editor.
class ShoppingViewModel : public StoreViewModel {
    Q_OBJECT
    Q_MOC_INCLUDE("finance/plan/shopping/AddShoppingItemViewModel.h")
    Q_MOC_INCLUDE("finance/plan/shopping/ShoppingItemsModel.h")
    QML_ELEMENT
    /// Fixed labels of the list.
    Q_PROPERTY(tarvelo::ShoppingLabels labels READ labels CONSTANT)
    /// There is no item at all: the empty state is shown.
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    /// The "Купить" section is shown.
    Q_PROPERTY(bool showsToBuy READ showsToBuy NOTIFY changed)
    /// "≈ 120 ₽": what the priced items to buy cost together.
    Q_PROPERTY(QString estimateText READ estimateText NOTIFY changed)
    /// The items to buy, newest first.
    Q_PROPERTY(ShoppingItemsModel *toBuy READ toBuy CONSTANT)
    /// The "Куплено" section is shown.
    Q_PROPERTY(bool showsBought READ showsBought NOTIFY changed)
    /// The items bought, newest first.
    Q_PROPERTY(ShoppingItemsModel *bought READ bought CONSTANT)
    /// "Отметить как купленное?" is open.
    Q_PROPERTY(bool confirmationOpen READ confirmationOpen NOTIFY confirmationChanged)
    /// The confirmation's message, "Молоко — 120 ₽"; empty for an item without a total.
    Q_PROPERTY(QString confirmationMessage READ confirmationMessage NOTIFY confirmationChanged)
    /// The open editor sheet, or null.
    Q_PROPERTY(AddShoppingItemViewModel *editor READ editor NOTIFY editorChanged)

public:
    explicit ShoppingViewModel(QObject *parent = nullptr);
    explicit ShoppingViewModel(const ScreenEnvironment &env, QObject *parent = nullptr);
    ~ShoppingViewModel() override;

    [[nodiscard]] static ShoppingLabels labels() { return {}; }
    [[nodiscard]] bool isEmpty() const { return m_isEmpty; }
    [[nodiscard]] bool showsToBuy() const;
    [[nodiscard]] QString estimateText() const { return m_estimateText; }
    [[nodiscard]] ShoppingItemsModel *toBuy() const { return m_toBuy; }
    [[nodiscard]] bool showsBought() const;
    [[nodiscard]] ShoppingItemsModel *bought() const { return m_bought; }
    [[nodiscard]] bool confirmationOpen() const { return m_pending.isSet(); }
    [[nodiscard]] QString confirmationMessage() const { return m_confirmationMessage; }
    [[nodiscard]] AddShoppingItemViewModel *editor() const { return m_editor.get(); }

    /// Recomputes both sections from the store.
    Q_INVOKABLE void recompute() override;
    /// The list came on screen: items bought on an earlier day, and priced ones whose purchase
    /// record is gone, go back to the items to buy.
    Q_INVOKABLE void appeared();
    /// The tick of a row: unticks a bought item at once; ticks one to buy, after the
    /// confirmation when the setting asks for it.
    Q_INVOKABLE void requestToggle(const QString &identity);
    /// "Куплено" in the confirmation: ticks the waiting item, unless it went away meanwhile.
    Q_INVOKABLE void confirmPurchase();
    /// The confirmation closed any other way.
    Q_INVOKABLE void cancelConfirmation();
    /// Deletes an item at once, with its purchase record when bought, and asks for a push.
    Q_INVOKABLE void deleteItem(const QString &identity);
    /// Opens the editor for a new item.
    Q_INVOKABLE void newItem();
    /// Opens the editor for the item `identity`; nothing when it is gone.
    Q_INVOKABLE void editItem(const QString &identity);
    /// Closes the editor without writing.
    Q_INVOKABLE void closeEditor();

signals:
    void changed();
    void confirmationChanged();
    void editorChanged();

private:
    void leaveStore() override;
    void openEditor(const QString &identity);
    void setPurchased(ShoppingItem &item, bool purchased);
    /// The item waiting in the confirmation, when it is still the very object asked about.
    void clearPending();

    ShoppingItemsModel *m_toBuy;
    ShoppingItemsModel *m_bought;
    bool m_isEmpty = true;
    bool m_hidesBought = false;
    QString m_estimateText;
    RecordRef<ShoppingItem> m_pending; ///< the item waiting in the confirmation
    QString m_confirmationMessage;
    SheetSlot<AddShoppingItemViewModel> m_editor { this, &ShoppingViewModel::editorChanged };
};

} // namespace tarvelo
