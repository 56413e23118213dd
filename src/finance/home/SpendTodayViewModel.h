#pragma once

#include "finance/home/SpendTodayLabels.h"
#include "model/SpendingTags.h"
#include "platform/Decimal.h"
#include "ui/forms/EditorBaseline.h"
#include "ui/forms/RecordGone.h"
#include "ui/forms/TextFieldEdit.h"
#include "ui/money/TypedAmount.h"
#include "ui/screen/RecordRef.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace tarvelo {

class BudgetOptionsModel;
class FlexibleBudget;
class LiveRefresh;
class SpendingRecord;

/// The quick spending editor: records one spending, or edits or deletes a recorded one,
/// drawing it from a budget running on its day or marking it unplanned.
///
/// A record that is another object's copy is changed through that object, so the two never
/// disagree: a one-time expense's mirror through the expense (the full form), the current
/// purchase of a shopping item through the item (its title and amount), a month's reserve
/// contribution or installment payment through its expense or plan, within what is still to
/// put aside or to pay (its title and amount; no budget is charged). A save that changes
/// nothing writes nothing.
///
/// It follows the very record object it was opened for, so a record deleted, or replaced by
/// a pull (even under the same identity), while the sheet is open is noticed on save or
/// delete, which then close the sheet without writing.
class SpendTodayViewModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("finance/home/BudgetOptionsModel.h")
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the screen that shows it")
    /// Fixed labels of the form.
    Q_PROPERTY(tarvelo::SpendTodayLabels labels READ labels CONSTANT)
    /// An existing record is being edited.
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    /// "Потратил сегодня" or "Изменить трату".
    Q_PROPERTY(QString navigationTitle READ navigationTitle CONSTANT)
    /// "Записать" or "Сохранить".
    Q_PROPERTY(QString confirmText READ confirmText CONSTANT)

    /// "На что".
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    /// The title field shows only the start of the stored title: an edit keeps only that.
    Q_PROPERTY(bool titleShownInPart READ titleShownInPart NOTIFY changed)
    /// "Сумма", as typed.
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    /// The chosen category.
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY changed)
    /// The category presets, in order.
    Q_PROPERTY(QStringList presets READ presets CONSTANT)
    /// The kind of the user's own categories the editor offers.
    Q_PROPERTY(QString categoryKind READ categoryKind CONSTANT)
    /// "Из бюджета" (true) or "Вне плана (спонтанно)".
    Q_PROPERTY(bool isPlanned READ isPlanned WRITE setIsPlanned NOTIFY changed)
    /// The labels of the two plan choices, planned first.
    Q_PROPERTY(QStringList planChoices READ planChoices CONSTANT)
    /// The record is a purchase or a month's contribution or payment, whose category and plan
    /// are its owner's: the category is shown as it is, and no plan choice.
    Q_PROPERTY(bool isTied READ isTied CONSTANT)
    /// Whose copy the record is, when it is one: "Отложено на «Страховка» за декабрь 2026 — не
    /// из бюджета", "Покупка «Молоко» из списка — изменится вместе с тратой"; empty otherwise.
    Q_PROPERTY(QString tieText READ tieText CONSTANT)
    /// "Максимум: 22 000 ₽" for a month's contribution or payment; empty otherwise.
    Q_PROPERTY(QString maximumText READ maximumText NOTIFY changed)
    /// The typed amount is beyond the maximum (shown in red; the confirm button is disabled).
    Q_PROPERTY(bool beyondMaximum READ beyondMaximum NOTIFY changed)

    /// Whether the budget picker is shown.
    Q_PROPERTY(bool showsBudgetPicker READ showsBudgetPicker NOTIFY changed)
    /// The budgets running on the spending's day.
    Q_PROPERTY(BudgetOptionsModel *budgetOptions READ budgetOptions CONSTANT)
    /// The row of the chosen budget in budgetOptions, -1 when none is.
    Q_PROPERTY(int chosenBudgetIndex READ chosenBudgetIndex NOTIFY changed)
    /// The start of the chosen budget's title, cut by a short row, and what is left of it,
    /// "(30 000 ₽ ост.)", shown whole after it.
    Q_PROPERTY(QString chosenBudgetName READ chosenBudgetName NOTIFY changed)
    Q_PROPERTY(QString chosenBudgetDetail READ chosenBudgetDetail NOTIFY changed)
    /// The caption under the plan choice; empty when none is shown.
    Q_PROPERTY(QString hintText READ hintText NOTIFY changed)

    /// Whether "После траты" is shown.
    Q_PROPERTY(bool showsPreview READ showsPreview NOTIFY changed)
    /// "Останется в бюджете".
    Q_PROPERTY(QString previewRemainingText READ previewRemainingText NOTIFY changed)
    /// The budget would be overdrawn (shown in red).
    Q_PROPERTY(bool previewOverdrawn READ previewOverdrawn NOTIFY changed)
    /// "Дней".
    Q_PROPERTY(QString previewDaysText READ previewDaysText NOTIFY changed)
    /// "В день дальше".
    Q_PROPERTY(QString previewDailyText READ previewDailyText NOTIFY changed)

    /// The confirm button is enabled.
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    /// The form differs from what the sheet opened with: a press beside the sheet asks first.
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY changed)
    /// Set once a save found the record deleted on another device: nothing was written.
    Q_PROPERTY(QString goneText READ goneText NOTIFY changed)
    /// The button that then keeps the sheet's version as a new record.
    Q_PROPERTY(QString keepAsNewText READ keepAsNewText CONSTANT)

public:
    /// An editor for the record `existingIdentity` (empty: a new record dated on the day of
    /// `initialDate`).
    SpendTodayViewModel(const ScreenEnvironment &env, const QString &existingIdentity, const QDateTime &initialDate,
                        QObject *parent = nullptr);
    ~SpendTodayViewModel() override;

    [[nodiscard]] static SpendTodayLabels labels() { return {}; }
    [[nodiscard]] static const QStringList &presets();
    [[nodiscard]] static QStringList planChoices();
    [[nodiscard]] static QString categoryKind();

    [[nodiscard]] bool isEditing() const { return m_record.isSet(); }
    [[nodiscard]] QString navigationTitle() const;
    [[nodiscard]] QString confirmText() const;
    [[nodiscard]] QDateTime initialDate() const { return m_initialDate; }

    [[nodiscard]] QString title() const { return TextFieldEdit::shown(m_title); }
    [[nodiscard]] bool titleShownInPart() const { return m_titleInField.storedShownInPart(); }
    void setTitle(const QString &title);
    [[nodiscard]] QString amountText() const { return m_amountText; }
    void setAmountText(const QString &text);
    [[nodiscard]] QString category() const { return m_category; }
    void setCategory(const QString &category);
    [[nodiscard]] bool isPlanned() const { return m_isPlanned; }
    void setIsPlanned(bool planned);
    [[nodiscard]] bool isTied() const { return m_tie == Tie::purchase || m_tie == Tie::monthBooking; }
    [[nodiscard]] QString tieText() const { return m_tieText; }
    [[nodiscard]] QString maximumText() const { return m_maximumText; }
    [[nodiscard]] bool beyondMaximum() const { return m_beyondMaximum; }
    /// The budget title chosen so far, from the record's note, the preselection or the picker.
    [[nodiscard]] std::optional<QString> selectedBudgetTitle() const { return m_selectedBudgetTitle; }

    [[nodiscard]] bool showsBudgetPicker() const { return m_showsBudgetPicker; }
    [[nodiscard]] BudgetOptionsModel *budgetOptions() const { return m_options; }
    [[nodiscard]] int chosenBudgetIndex() const { return m_chosenIndex; }
    [[nodiscard]] QString chosenBudgetName() const;
    [[nodiscard]] QString chosenBudgetDetail() const;
    [[nodiscard]] QString hintText() const { return m_hintText; }
    [[nodiscard]] bool showsPreview() const { return m_showsPreview; }
    [[nodiscard]] QString previewRemainingText() const { return m_previewRemainingText; }
    [[nodiscard]] bool previewOverdrawn() const { return m_previewOverdrawn; }
    [[nodiscard]] QString previewDaysText() const { return m_previewDaysText; }
    [[nodiscard]] QString previewDailyText() const { return m_previewDailyText; }
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool hasChanges() const { return m_baseline.differs(form()); }
    [[nodiscard]] QString goneText() const { return recordgone::noticeText(m_gone); }
    [[nodiscard]] static QString keepAsNewText() { return recordgone::keepAsNewText(); }

    /// Picks the budget of row `index` of budgetOptions.
    Q_INVOKABLE void chooseBudget(int index);
    /// Recomputes the budget choices and the preview from the store.
    Q_INVOKABLE void recompute();
    /// Writes the spending; true when the sheet closes. What the user changed goes onto the
    /// record as it is now (another device's changes to the other fields stay); a record deleted
    /// meanwhile gets nothing and the sheet says so (false).
    Q_INVOKABLE bool save();
    /// Once the record is gone: writes the sheet's version as a new spending.
    Q_INVOKABLE bool saveAsNew();
    /// Deletes the edited record with its links and closes the sheet.
    Q_INVOKABLE void deleteRecord();
    /// Closes the sheet without writing.
    Q_INVOKABLE void cancel();

signals:
    void changed();
    /// The sheet is done and should close.
    void closeRequested();

private:
    [[nodiscard]] std::vector<FlexibleBudget *> activeBudgets() const;
    [[nodiscard]] bool isChosen(const FlexibleBudget &budget, const std::vector<FlexibleBudget *> &active) const;
    void preselectBudget();
    [[nodiscard]] std::optional<Decimal> typedAmount() const { return m_amount.read(m_amountText); }
    /// The text that tells what a month's contribution or payment is.
    [[nodiscard]] QString describeBooking(const SpendingRecord &record) const;
    /// The amount the save would write is one the record's owner takes.
    [[nodiscard]] bool ownerTakes(const Decimal &amount) const;

    /// The values the user edits, in a fixed order, for hasChanges().
    [[nodiscard]] QVariantList form() const;
    void setForm(const QVariantList &form);
    /// The form as `record` gives it.
    void load(const SpendingRecord &record);
    /// The plan choice of a record outside a purchase and a booking, or of a new one.
    void settlePlan(const SpendingRecord *record);

    ScreenEnvironment m_env;
    EditorBaseline m_baseline;
    QDateTime m_initialDate;
    RecordRef<SpendingRecord> m_record; ///< the record edited; not set for a new one
    bool m_gone = false;                ///< a save found the record gone
    LiveRefresh *m_refresh = nullptr;
    BudgetOptionsModel *m_options;

    QString m_title;
    TextFieldEdit m_titleInField; ///< the stored title, for what the field hands back
    OpenedAmount m_amount;
    QString m_amountText;
    QString m_category;
    QString m_openedCategory;
    bool m_isPlanned = true;
    std::optional<QString> m_selectedBudgetTitle;
    /// Whose copy the record is, as it opened.
    enum class Tie { none, oneTime, purchase, monthBooking };
    Tie m_tie = Tie::none;
    std::optional<SpendingTags::MonthKey> m_monthKey; ///< set for a month's contribution or payment
    QString m_tieText;
    std::optional<Decimal> m_maximum; ///< a month's contribution or payment whose owner is there
    QString m_maximumText;
    bool m_beyondMaximum = false;

    bool m_showsBudgetPicker = false;
    int m_chosenIndex = -1;
    QString m_hintText;
    bool m_showsPreview = false;
    QString m_previewRemainingText;
    bool m_previewOverdrawn = false;
    QString m_previewDaysText;
    QString m_previewDailyText;
};

} // namespace tarvelo
