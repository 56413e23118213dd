#pragma once

#include "platform/Decimal.h"
#include "ui/forms/EditorBaseline.h"
#include "ui/forms/RecordGone.h"
#include "ui/forms/TextFieldEdit.h"
#include "ui/money/TypedAmount.h"
#include "ui/screen/RecordRef.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace tarvelo {

class BudgetOptionsModel;
class FlexibleBudget;
class LiveRefresh;
class OneTimeTransaction;

/// The one-time transaction editor: creates a single income or expense on a day, or edits
/// or deletes one; an expense dated today or earlier is drawn from a budget covering its day
/// or marked as spent outside the plan, and the ledger mirrors it into the spending.
///
/// A save that changes nothing writes nothing, its mirror untouched; an amount with more places
/// or digits than can be typed stays as stored unless its field was edited.
///
/// It follows the very transaction object it was opened for, so one deleted or replaced by a
/// pull while the sheet is open is noticed on save or delete, which then close without writing.
class AddOneTimeTransactionViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the day sheet")
    Q_MOC_INCLUDE("finance/home/BudgetOptionsModel.h")
    /// An existing transaction is being edited.
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    /// "На дату" or "Изменить".
    Q_PROPERTY(QString navigationTitle READ navigationTitle CONSTANT)
    /// "Сохранить".
    Q_PROPERTY(QString confirmText READ confirmText CONSTANT)
    /// "Отмена".
    Q_PROPERTY(QString cancelText READ cancelText CONSTANT)
    /// "Тип", the first section.
    Q_PROPERTY(QString typeSection READ typeSection CONSTANT)
    /// "Расход" and "Доход".
    Q_PROPERTY(QStringList typeChoices READ typeChoices CONSTANT)
    /// "Детали".
    Q_PROPERTY(QString detailsSection READ detailsSection CONSTANT)
    /// "Название".
    Q_PROPERTY(QString titleLabel READ titleLabel CONSTANT)
    /// "Новый MacBook".
    Q_PROPERTY(QString titlePrompt READ titlePrompt CONSTANT)
    /// "Сумма".
    Q_PROPERTY(QString amountLabel READ amountLabel CONSTANT)
    /// "12 345,67".
    Q_PROPERTY(QString amountPrompt READ amountPrompt CONSTANT)
    /// "Дата".
    Q_PROPERTY(QString dateLabel READ dateLabel CONSTANT)
    /// "Заметка".
    Q_PROPERTY(QString noteLabel READ noteLabel CONSTANT)
    /// "Из плана?".
    Q_PROPERTY(QString planSection READ planSection CONSTANT)
    /// "Тип", the label of the plan choice.
    Q_PROPERTY(QString planLabel READ planLabel CONSTANT)
    /// "Из бюджета" and "Вне плана (спонтанно)".
    Q_PROPERTY(QStringList planChoices READ planChoices CONSTANT)
    /// "Бюджет".
    Q_PROPERTY(QString budgetLabel READ budgetLabel CONSTANT)
    /// "После траты".
    Q_PROPERTY(QString previewSection READ previewSection CONSTANT)
    /// "Останется в бюджете".
    Q_PROPERTY(QString previewLabel READ previewLabel CONSTANT)
    /// "Удалить операцию".
    Q_PROPERTY(QString deleteButtonText READ deleteButtonText CONSTANT)
    /// "Удалить эту операцию?".
    Q_PROPERTY(QString deleteQuestion READ deleteQuestion CONSTANT)

    /// "Доход" (true) or "Расход".
    Q_PROPERTY(bool isIncome READ isIncome WRITE setIsIncome NOTIFY changed)
    /// "Название", as typed.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    /// The title field shows only the start of the stored title: an edit keeps only that.
    Q_PROPERTY(bool titleShownInPart READ titleShownInPart NOTIFY changed)
    /// "Сумма", as typed.
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    /// "Дата" as "yyyy-MM-dd".
    Q_PROPERTY(QString isoDate READ isoDate WRITE setIsoDate NOTIFY changed)
    /// The chosen category.
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY changed)
    /// The category presets of the current type.
    Q_PROPERTY(QStringList presets READ presets NOTIFY changed)
    /// The kind of user categories offered with them.
    Q_PROPERTY(QString categoryKind READ categoryKind NOTIFY changed)
    /// "Заметка": the user's text without the plan tags.
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
    /// The note field shows only the start of the stored note: an edit keeps only that.
    Q_PROPERTY(bool noteShownInPart READ noteShownInPart NOTIFY changed)
    /// "Из бюджета" (true) or "Вне плана (спонтанно)".
    Q_PROPERTY(bool isPlanned READ isPlanned WRITE setIsPlanned NOTIFY changed)

    /// Whether "Из плана?" is shown: an expense dated today or earlier.
    Q_PROPERTY(bool showsPlanSection READ showsPlanSection NOTIFY changed)
    /// Whether the budget picker is shown.
    Q_PROPERTY(bool showsBudgetPicker READ showsBudgetPicker NOTIFY changed)
    /// The budgets covering the chosen day.
    Q_PROPERTY(BudgetOptionsModel *budgetOptions READ budgetOptions CONSTANT)
    /// The label of the chosen budget, empty when no offered budget is chosen.
    Q_PROPERTY(QString chosenBudgetLabel READ chosenBudgetLabel NOTIFY changed)
    /// The start of the chosen budget's title and what is left of it, shown whole after it.
    Q_PROPERTY(QString chosenBudgetName READ chosenBudgetName NOTIFY changed)
    Q_PROPERTY(QString chosenBudgetDetail READ chosenBudgetDetail NOTIFY changed)
    /// The identity of the chosen budget among the offered ones, empty when none.
    Q_PROPERTY(QString chosenBudgetKey READ chosenBudgetKey NOTIFY changed)
    /// The caption under the plan choice; empty when none is shown.
    Q_PROPERTY(QString hintText READ hintText NOTIFY changed)
    /// Whether "После траты" is shown.
    Q_PROPERTY(bool showsPreview READ showsPreview NOTIFY changed)
    /// "Останется в бюджете", never below 0.
    Q_PROPERTY(QString previewRemainingText READ previewRemainingText NOTIFY changed)
    /// The budget would be overdrawn (shown in red).
    Q_PROPERTY(bool previewOverdrawn READ previewOverdrawn NOTIFY changed)
    /// "Сохранить" is enabled.
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    /// The form differs from what the sheet opened with: a press beside the sheet asks first.
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY changed)
    /// Set once a save found the record deleted on another device: nothing was written.
    Q_PROPERTY(QString goneText READ goneText NOTIFY changed)
    /// The button that then keeps the sheet's version as a new record.
    Q_PROPERTY(QString keepAsNewText READ keepAsNewText CONSTANT)

public:
    /// An editor for the transaction `existingIdentity` (empty: a new one on the day of
    /// `preselectedDate`).
    AddOneTimeTransactionViewModel(const ScreenEnvironment &env, const QString &existingIdentity,
                                   const QDateTime &preselectedDate, QObject *parent = nullptr);
    ~AddOneTimeTransactionViewModel() override;

    [[nodiscard]] bool isEditing() const { return m_transaction.isSet(); }
    [[nodiscard]] QString navigationTitle() const;
    [[nodiscard]] static QString confirmText() { return QStringLiteral("Сохранить"); }
    [[nodiscard]] static QString cancelText() { return QStringLiteral("Отмена"); }
    [[nodiscard]] static QString typeSection() { return QStringLiteral("Тип"); }
    [[nodiscard]] static QStringList typeChoices() { return { QStringLiteral("Расход"), QStringLiteral("Доход") }; }
    [[nodiscard]] static QString detailsSection() { return QStringLiteral("Детали"); }
    [[nodiscard]] static QString titleLabel() { return QStringLiteral("Название"); }
    [[nodiscard]] static QString titlePrompt() { return QStringLiteral("Новый MacBook"); }
    [[nodiscard]] static QString amountLabel() { return QStringLiteral("Сумма"); }
    [[nodiscard]] static QString amountPrompt() { return QStringLiteral("12 345,67"); }
    [[nodiscard]] static QString dateLabel() { return QStringLiteral("Дата"); }
    [[nodiscard]] static QString noteLabel() { return QStringLiteral("Заметка"); }
    [[nodiscard]] static QString planSection() { return QStringLiteral("Из плана?"); }
    [[nodiscard]] static QString planLabel() { return QStringLiteral("Тип"); }
    [[nodiscard]] static QStringList planChoices()
    {
        return { QStringLiteral("Из бюджета"), QStringLiteral("Вне плана (спонтанно)") };
    }
    [[nodiscard]] static QString budgetLabel() { return QStringLiteral("Бюджет"); }
    [[nodiscard]] static QString previewSection() { return QStringLiteral("После траты"); }
    [[nodiscard]] static QString previewLabel() { return QStringLiteral("Останется в бюджете"); }
    [[nodiscard]] static QString deleteButtonText() { return QStringLiteral("Удалить операцию"); }
    [[nodiscard]] static QString deleteQuestion() { return QStringLiteral("Удалить эту операцию?"); }
    /// The expense presets, then the income presets.
    [[nodiscard]] static const QStringList &expenseCategories();
    [[nodiscard]] static const QStringList &incomeCategories();
    /// The user's text of a stored note: without the budget tag and the unplanned mark.
    [[nodiscard]] static QString visibleNote(const QString &storedNote);

    [[nodiscard]] bool isIncome() const { return m_isIncome; }
    void setIsIncome(bool isIncome);
    [[nodiscard]] QString title() const { return TextFieldEdit::shown(m_title); }
    [[nodiscard]] bool titleShownInPart() const { return m_titleInField.storedShownInPart(); }
    void setTitle(const QString &title);
    [[nodiscard]] QString amountText() const { return m_amountText; }
    void setAmountText(const QString &text);
    [[nodiscard]] QDate date() const { return m_date; }
    [[nodiscard]] QString isoDate() const { return m_date.toString(Qt::ISODate); }
    void setIsoDate(const QString &isoDate);
    void setDate(QDate date);
    [[nodiscard]] QString category() const { return m_category; }
    void setCategory(const QString &category);
    [[nodiscard]] QStringList presets() const { return m_isIncome ? incomeCategories() : expenseCategories(); }
    [[nodiscard]] QString categoryKind() const;
    [[nodiscard]] QString note() const { return TextFieldEdit::shown(m_note); }
    [[nodiscard]] bool noteShownInPart() const { return m_noteInField.storedShownInPart(); }
    void setNote(const QString &note);
    [[nodiscard]] bool isPlanned() const { return m_isPlanned; }
    void setIsPlanned(bool planned);
    [[nodiscard]] std::optional<QString> selectedBudgetTitle() const { return m_selectedBudgetTitle; }
    /// The chosen budget's title, else the first offered one's.
    [[nodiscard]] std::optional<QString> effectiveBudgetTitle() const;

    [[nodiscard]] bool showsPlanSection() const;
    [[nodiscard]] bool showsBudgetPicker() const { return m_showsBudgetPicker; }
    [[nodiscard]] BudgetOptionsModel *budgetOptions() const { return m_options; }
    [[nodiscard]] QString chosenBudgetLabel() const { return m_chosenLabel; }
    [[nodiscard]] QString chosenBudgetKey() const { return m_chosenKey; }
    [[nodiscard]] QString chosenBudgetName() const { return m_chosenName; }
    [[nodiscard]] QString chosenBudgetDetail() const { return m_chosenDetail; }
    [[nodiscard]] QString hintText() const { return m_hintText; }
    [[nodiscard]] bool showsPreview() const { return m_showsPreview; }
    [[nodiscard]] QString previewRemainingText() const { return m_previewRemainingText; }
    [[nodiscard]] bool previewOverdrawn() const { return m_previewOverdrawn; }
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool hasChanges() const { return m_baseline.differs(form()); }
    [[nodiscard]] QString goneText() const { return recordgone::noticeText(m_gone); }
    [[nodiscard]] static QString keepAsNewText() { return recordgone::keepAsNewText(); }

    /// Picks the offered budget `identity`.
    Q_INVOKABLE void chooseBudget(const QString &identity);
    /// Recomputes the offered budgets, the hints and the preview.
    Q_INVOKABLE void recompute();
    /// Writes the transaction and its mirror; true when the sheet closes. What the user changed goes onto the record as it is now;
    /// a record deleted meanwhile gets nothing and the sheet says so (false).
    Q_INVOKABLE bool save();
    /// Once the record is gone: writes the sheet's version as a new record.
    Q_INVOKABLE bool saveAsNew();
    /// Deletes the edited transaction with its mirror and closes the sheet.
    Q_INVOKABLE void deleteTransaction();
    /// Closes the sheet without writing.
    Q_INVOKABLE void cancel();

signals:
    void changed();
    /// The sheet is done and should close.
    void closeRequested();

private:
    [[nodiscard]] std::vector<FlexibleBudget *> offeredBudgets() const;
    [[nodiscard]] QDateTime dayStart() const { return m_env.calendar.startOfDay(m_date); }
    void pickBudget();
    /// The user's text and the plan the form shows.
    [[nodiscard]] QString chosenNote() const;
    /// The note of a due expense: the user's text and the plan chosen.
    [[nodiscard]] QString plannedNote(const QDateTime &day, const LedgerScope &scope) const;
    /// The note of an expense dated ahead: the user's text, the stored plan part kept (a new
    /// one's note as typed) unless a plan was chosen in the form.
    [[nodiscard]] QString aheadNote() const;
    [[nodiscard]] std::optional<Decimal> typedAmount() const { return m_amount.read(m_amountText); }

    /// The values the user edits, in a fixed order, for hasChanges().
    [[nodiscard]] QVariantList form() const;
    void setForm(const QVariantList &form);
    /// The form as `record` gives it.
    void load(const OneTimeTransaction &record);
    /// Picks a budget when the form names none, and remembers the plan as opened.
    void settlePlan();

    ScreenEnvironment m_env;
    EditorBaseline m_baseline;
    RecordRef<OneTimeTransaction> m_transaction; ///< the transaction edited; not set for a new one
    bool m_gone = false; ///< a save found the record gone
    LiveRefresh *m_refresh = nullptr;
    BudgetOptionsModel *m_options;

    bool m_isIncome = false;
    QString m_title;
    TextFieldEdit m_titleInField; ///< the stored title, for what the field hands back
    OpenedAmount m_amount;
    QString m_amountText;
    QDate m_date;
    QString m_category;
    QString m_note;
    TextFieldEdit m_noteInField; ///< the stored note, for what the field hands back
    bool m_isPlanned = true;
    std::optional<QString> m_selectedBudgetTitle;
    bool m_openedIsPlanned = true;                 ///< the plan choice the form opened with
    std::optional<QString> m_openedBudgetTitle;
    bool m_planChosen = false; ///< the plan choice or the budget was picked in the form

    bool m_showsBudgetPicker = false;
    QString m_chosenLabel;
    QString m_chosenKey;
    QString m_chosenName;
    QString m_chosenDetail;
    QString m_hintText;
    bool m_showsPreview = false;
    QString m_previewRemainingText;
    bool m_previewOverdrawn = false;
};

} // namespace tarvelo
