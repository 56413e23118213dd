#pragma once

#include "finance/plan/incomes-and-expenses/RecurringLabels.h"
#include "model/Recurrence.h"
#include "platform/Decimal.h"
#include "platform/store/Record.h"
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

namespace tarvelo {

/// What the income and the fixed-expense editors share: title, amount, category, recurrence
/// with its day of month or date, "Активен", the "В среднем" figures, save and delete.
///
/// A save that changes nothing writes nothing; an amount with more places or digits than can be
/// typed stays as stored unless its field was edited.
///
/// It follows the very record object it was opened for, so one deleted elsewhere or replaced
/// by a pull while the sheet is open is noticed on save or delete, which then close without
/// writing.
class RecurringEditorViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of AddIncomeViewModel and AddExpenseViewModel")
    /// Fixed labels of the sheet.
    Q_PROPERTY(tarvelo::RecurringEditorLabels labels READ labels CONSTANT)
    /// An existing record is being edited: the delete button is shown.
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    /// "Новый доход", "Изменить расход", ...
    Q_PROPERTY(QString navigationTitle READ navigationTitle CONSTANT)
    /// The kind of the user's own categories ("income", "expense").
    Q_PROPERTY(QString categoryKind READ categoryKind CONSTANT)
    /// The preset categories.
    Q_PROPERTY(QStringList categoryPresets READ categoryPresets CONSTANT)
    /// The five recurrence labels, in case order.
    Q_PROPERTY(QStringList recurrenceLabels READ recurrenceLabels CONSTANT)

    /// "Название", as typed.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    /// The title field shows only the start of the stored title: an edit keeps only that.
    Q_PROPERTY(bool titleShownInPart READ titleShownInPart NOTIFY changed)
    /// "Сумма", as typed.
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    /// The chosen category.
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY changed)
    /// The chosen recurrence, an index into `recurrenceLabels`.
    Q_PROPERTY(int recurrenceIndex READ recurrenceIndex WRITE setRecurrenceIndex NOTIFY changed)
    /// "Число месяца" (monthly only).
    Q_PROPERTY(int day READ day WRITE setDay NOTIFY changed)
    /// The payment date as "yyyy-MM-dd" (every other recurrence).
    Q_PROPERTY(QString anchorIsoDate READ anchorIsoDate WRITE setAnchorIsoDate NOTIFY changed)
    /// "Активен".
    Q_PROPERTY(bool isActive READ isActive WRITE setIsActive NOTIFY changed)

    /// The day menu is shown (monthly); otherwise the date field.
    Q_PROPERTY(bool showsDayMenu READ showsDayMenu NOTIFY changed)
    /// The date field's title.
    Q_PROPERTY(QString dateLabel READ dateLabel NOTIFY changed)
    /// "В среднем" is shown: the amount reads.
    Q_PROPERTY(bool showsAverage READ showsAverage NOTIFY changed)
    /// "В месяц" and "В год" of the typed amount, formatted.
    Q_PROPERTY(QString monthlyAverageText READ monthlyAverageText NOTIFY changed)
    Q_PROPERTY(QString yearlyAverageText READ yearlyAverageText NOTIFY changed)
    /// "Сохранить" is enabled.
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    /// The form differs from what the sheet opened with: a press beside the sheet asks first.
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY changed)
    /// Set once a save found the record deleted on another device: nothing was written.
    Q_PROPERTY(QString goneText READ goneText NOTIFY changed)
    /// The button that then keeps the sheet's version as a new record.
    Q_PROPERTY(QString keepAsNewText READ keepAsNewText CONSTANT)

public:
    ~RecurringEditorViewModel() override;

    [[nodiscard]] RecurringEditorLabels labels() const { return m_labels; }
    [[nodiscard]] bool isEditing() const { return m_record.isSet(); }
    [[nodiscard]] QString navigationTitle() const { return m_navigationTitle; }
    [[nodiscard]] QString categoryKind() const { return m_categoryKind; }
    [[nodiscard]] QStringList categoryPresets() const { return m_categoryPresets; }
    [[nodiscard]] static QStringList recurrenceLabels();

    [[nodiscard]] QString title() const { return TextFieldEdit::shown(m_title); }
    [[nodiscard]] bool titleShownInPart() const { return m_titleInField.storedShownInPart(); }
    void setTitle(const QString &title);
    [[nodiscard]] QString amountText() const { return m_amountText; }
    void setAmountText(const QString &text);
    [[nodiscard]] QString category() const { return m_category; }
    void setCategory(const QString &category);
    [[nodiscard]] Recurrence recurrence() const { return m_recurrence; }
    void setRecurrence(Recurrence recurrence);
    [[nodiscard]] int recurrenceIndex() const { return int(m_recurrence); }
    void setRecurrenceIndex(int index);
    [[nodiscard]] int day() const { return m_day; }
    void setDay(int day);
    [[nodiscard]] QDateTime anchorDate() const { return m_anchorDate; }
    void setAnchorDate(const QDateTime &anchor);
    [[nodiscard]] QString anchorIsoDate() const;
    void setAnchorIsoDate(const QString &iso);
    [[nodiscard]] bool isActive() const { return m_isActive; }
    void setIsActive(bool active);

    [[nodiscard]] bool showsDayMenu() const { return m_recurrence == Recurrence::monthly; }
    [[nodiscard]] virtual QString dateLabel() const { return QStringLiteral("Дата платежа"); }
    [[nodiscard]] std::optional<Decimal> amount() const;
    [[nodiscard]] bool showsAverage() const { return amount().has_value(); }
    [[nodiscard]] QString monthlyAverageText() const;
    [[nodiscard]] QString yearlyAverageText() const;
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool hasChanges() const { return m_baseline.differs(form()); }
    [[nodiscard]] QString goneText() const { return recordgone::noticeText(m_gone); }
    [[nodiscard]] static QString keepAsNewText() { return recordgone::keepAsNewText(); }
    /// The day of month to store: the menu's day for monthly, else the date's day.
    [[nodiscard]] int storedDayOfMonth() const;

    /// Writes what the user changed onto the record as it is now and asks for the household
    /// push; true when the sheet closes. A record deleted meanwhile gets nothing, and the sheet
    /// says so (false). An amount that does not read writes nothing.
    Q_INVOKABLE bool save();
    /// Once the record is gone: writes the sheet's version as a new record.
    Q_INVOKABLE bool saveAsNew();
    /// Deletes the edited record (confirmed), asks for the push and closes the sheet.
    Q_INVOKABLE void deleteRecord();
    /// Closes the sheet without writing.
    Q_INVOKABLE void cancel();

signals:
    void changed();
    /// The sheet is done and should close.
    void closeRequested();

protected:
    RecurringEditorViewModel(const ScreenEnvironment &env, QObject *parent);
    /// Copies the fields every editor shares from the record it edits.
    void loadCommon(const QString &title, const Decimal &amount, int dayOfMonth,
                    const QString &category, const QString &recurrenceRaw, const QDateTime &anchorDate,
                    bool isActive);
    /// The values the user edits, in a fixed order, for hasChanges(); a derived editor adds its own.
    [[nodiscard]] virtual QVariantList form() const;
    /// Puts a form of form() back; a derived editor adds its own.
    virtual void setForm(const QVariantList &form);
    /// Fills the form from `record`, of the editor's kind.
    virtual void load(const Record &record) = 0;
    /// Writes the record (the amount reads); `existing` is null for a new one.
    virtual void write(Record *existing, const Decimal &amount) = 0;

    ScreenEnvironment m_env;
    RecurringEditorLabels m_labels;
    QString m_navigationTitle;
    QString m_categoryKind;
    QStringList m_categoryPresets;
    RecordRef<Record> m_record; ///< the record edited; not set for a new one
    bool m_gone = false; ///< a save found the record gone
    EditorBaseline m_baseline; ///< taken last in the derived constructor

    QString m_title;
    TextFieldEdit m_titleInField; ///< the stored title, for what the field hands back
    OpenedAmount m_amount;
    QString m_amountText;
    QString m_category;
    Recurrence m_recurrence = Recurrence::monthly;
    int m_day = 1;
    QDateTime m_anchorDate;
    bool m_isActive = true;
};

} // namespace tarvelo
