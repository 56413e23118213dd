#pragma once

#include "finance/plan/shopping/ShoppingLabels.h"
#include "ui/forms/EditorBaseline.h"
#include "ui/forms/RecordGone.h"
#include "ui/forms/TextFieldEdit.h"
#include "ui/money/TypedAmount.h"
#include "ui/screen/RecordRef.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class ShoppingItem;

/// The shopping item editor: creates an item, or changes or deletes an existing one. The two
/// price fields fill each other from the one the user edited last; only the user's own edits
/// recompute, so a written result never sets off the other field in turn. Saving a bought
/// item records its purchase anew from the edited values, on its purchase day.
///
/// It follows the very record object it was opened for, so an item deleted or replaced by a
/// pull while the sheet is open is noticed on save or delete, which then close the sheet
/// without writing.
class AddShoppingItemViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the shopping list")
    /// Fixed labels of the sheet.
    Q_PROPERTY(tarvelo::AddShoppingItemLabels labels READ labels CONSTANT)
    /// An existing item is being edited: "Удалить товар" is shown.
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    /// "Новая покупка" or "Изменить".
    Q_PROPERTY(QString navigationTitle READ navigationTitle CONSTANT)
    /// "Название".
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    /// The name field shows only the start of the stored name: an edit keeps only that.
    Q_PROPERTY(bool nameShownInPart READ nameShownInPart NOTIFY changed)
    /// "Количество", 1...999; set through editQuantity().
    Q_PROPERTY(int quantity READ quantity NOTIFY changed)
    /// The range the quantity menu offers.
    Q_PROPERTY(int minimumQuantity READ minimumQuantity CONSTANT)
    Q_PROPERTY(int maximumQuantity READ maximumQuantity CONSTANT)
    /// "За 1 штуку", as typed or as worked out from the total; set through editUnitPrice().
    Q_PROPERTY(QString unitPriceText READ unitPriceText NOTIFY changed)
    /// The price of the whole quantity; set through editTotalPrice().
    Q_PROPERTY(QString totalPriceText READ totalPriceText NOTIFY changed)
    /// "За всё (3 шт.)".
    Q_PROPERTY(QString totalPriceTitle READ totalPriceTitle NOTIFY changed)
    /// The prompt of the total: the prompt of one piece times the quantity ("270" for 3).
    Q_PROPERTY(QString totalPricePrompt READ totalPricePrompt NOTIFY changed)
    /// The chosen category.
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY changed)
    /// The category presets, in order.
    Q_PROPERTY(QStringList presets READ presets CONSTANT)
    /// The kind of the user's own categories the editor offers.
    Q_PROPERTY(QString categoryKind READ categoryKind CONSTANT)
    /// "Сохранить" is enabled: the name is not blank.
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    /// The form differs from what the sheet opened with: a press beside the sheet asks first.
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY changed)
    /// Set once a save found the record deleted on another device: nothing was written.
    Q_PROPERTY(QString goneText READ goneText NOTIFY changed)
    /// The button that then keeps the sheet's version as a new record.
    Q_PROPERTY(QString keepAsNewText READ keepAsNewText CONSTANT)

public:
    /// Which price field the user edited last.
    enum class PriceField { unit, total };

    /// An editor for the item `existingIdentity`; empty (or an item that is gone): a new one.
    AddShoppingItemViewModel(const ScreenEnvironment &env, const QString &existingIdentity,
                             QObject *parent = nullptr);

    [[nodiscard]] static AddShoppingItemLabels labels() { return {}; }
    [[nodiscard]] static const QStringList &presets();
    [[nodiscard]] static QString categoryKind();
    [[nodiscard]] static int minimumQuantity() { return 1; }
    [[nodiscard]] static int maximumQuantity() { return 999; }

    [[nodiscard]] bool isEditing() const { return m_record.isSet(); }
    [[nodiscard]] QString navigationTitle() const;
    [[nodiscard]] QString name() const { return TextFieldEdit::shown(m_name); }
    [[nodiscard]] bool nameShownInPart() const { return m_nameInField.storedShownInPart(); }
    void setName(const QString &name);
    [[nodiscard]] int quantity() const { return m_quantity; }
    [[nodiscard]] QString unitPriceText() const { return m_unitPriceText; }
    [[nodiscard]] QString totalPriceText() const { return m_totalPriceText; }
    [[nodiscard]] QString totalPriceTitle() const;
    [[nodiscard]] QString totalPricePrompt() const;
    [[nodiscard]] QString category() const { return m_category; }
    void setCategory(const QString &category);
    [[nodiscard]] PriceField lastEdited() const { return m_lastEdited; }
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool hasChanges() const { return m_baseline.differs(form()); }
    [[nodiscard]] QString goneText() const { return recordgone::noticeText(m_gone); }
    [[nodiscard]] static QString keepAsNewText() { return recordgone::keepAsNewText(); }

    /// The user typed into "За 1 штуку": the total follows.
    Q_INVOKABLE void editUnitPrice(const QString &text);
    /// The user typed into the total: the price of one piece follows.
    Q_INVOKABLE void editTotalPrice(const QString &text);
    /// The user picked a quantity: the field not edited last follows.
    Q_INVOKABLE void editQuantity(int quantity);

    /// Writes the item and asks for a push; true when the sheet closes, false when the name is
    /// blank. What the user changed goes onto the record as it is now;
    /// a record deleted meanwhile gets nothing and the sheet says so (false).
    Q_INVOKABLE bool save();
    /// Once the record is gone: writes the sheet's version as a new record.
    Q_INVOKABLE bool saveAsNew();
    /// "Удалить" in the confirmation: deletes the item with its purchase record, asks for a
    /// push, closes.
    Q_INVOKABLE void deleteItem();
    /// Closes the sheet without writing.
    Q_INVOKABLE void cancel();

signals:
    void changed();
    /// The sheet is done and should close.
    void closeRequested();

private:
    void recomputeTotal();
    void recomputeUnit();

    /// The values the user edits, in a fixed order, for hasChanges().
    [[nodiscard]] QVariantList form() const;
    void setForm(const QVariantList &form);
    /// The form as `record` gives it.
    void load(const ShoppingItem &record);

    ScreenEnvironment m_env;
    EditorBaseline m_baseline;
    RecordRef<ShoppingItem> m_record; ///< the item edited; not set for a new one
    bool m_gone = false; ///< a save found the record gone

    QString m_name;
    TextFieldEdit m_nameInField; ///< the stored name, for what the field hands back
    int m_quantity = 1;
    OpenedAmount m_unitPrice;
    QString m_unitPriceText;
    OpenedAmount m_totalPrice;
    QString m_totalPriceText;
    QString m_category = QStringLiteral("Еда");
    PriceField m_lastEdited = PriceField::unit;
};

} // namespace tarvelo
