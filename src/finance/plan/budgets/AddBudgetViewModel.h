#pragma once

#include "finance/plan/budgets/BudgetsLabels.h"
#include "platform/Decimal.h"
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

#include <optional>

namespace tarvelo {

class FlexibleBudget;

/// The budget editor: creates a budget from today, or changes or deletes an existing one
/// keeping its first day. A save writes only what the user changed (none at all when nothing
/// was): amounts with more places than can be typed, and the stored last day with its time,
/// stay unless their fields were edited. It follows the very record object it was opened for, so a budget
/// deleted or replaced by a pull while the sheet is open is noticed on save or delete, which
/// then close the sheet without writing.
class AddBudgetViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the budgets list")
    /// Fixed labels of the sheet.
    Q_PROPERTY(tarvelo::AddBudgetLabels labels READ labels CONSTANT)
    /// An existing budget is being edited: "Уже потрачено" and "Удалить бюджет" are shown.
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    /// "Новый бюджет" or "Изменить бюджет".
    Q_PROPERTY(QString navigationTitle READ navigationTitle CONSTANT)
    /// "Название".
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    /// The title field shows only the start of the stored title: an edit keeps only that.
    Q_PROPERTY(bool titleShownInPart READ titleShownInPart NOTIFY changed)
    /// "Сумма", as typed.
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    /// "Уже потрачено", as typed.
    Q_PROPERTY(QString spentText READ spentText WRITE setSpentText NOTIFY changed)
    /// The chosen category.
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY changed)
    /// The category presets, in order.
    Q_PROPERTY(QStringList presets READ presets CONSTANT)
    /// The kind of the user's own categories the editor offers.
    Q_PROPERTY(QString categoryKind READ categoryKind CONSTANT)
    /// "Длительность" in days; an existing budget may lie outside the menu's range.
    Q_PROPERTY(int durationDays READ durationDays WRITE setDurationDays NOTIFY changed)
    /// The range the duration menu offers.
    Q_PROPERTY(int minimumDuration READ minimumDuration CONSTANT)
    Q_PROPERTY(int maximumDuration READ maximumDuration CONSTANT)
    /// The "Расчёт" section is shown: the amount reads.
    Q_PROPERTY(bool showsPreview READ showsPreview NOTIFY changed)
    /// "В день (сейчас)": what is left over the whole duration.
    Q_PROPERTY(QString previewDailyText READ previewDailyText NOTIFY changed)
    /// "Останется".
    Q_PROPERTY(QString previewLeftText READ previewLeftText NOTIFY changed)
    /// "Сохранить" is enabled.
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    /// The form differs from what the sheet opened with: a press beside the sheet asks first.
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY changed)
    /// Set once a save found the record deleted on another device: nothing was written.
    Q_PROPERTY(QString goneText READ goneText NOTIFY changed)
    /// The button that then keeps the sheet's version as a new record.
    Q_PROPERTY(QString keepAsNewText READ keepAsNewText CONSTANT)

public:
    /// An editor for the budget `existingIdentity`; empty (or a budget that is gone): a new one.
    AddBudgetViewModel(const ScreenEnvironment &env, const QString &existingIdentity, QObject *parent = nullptr);

    [[nodiscard]] static AddBudgetLabels labels() { return {}; }
    [[nodiscard]] static QStringList presets();
    [[nodiscard]] static QString categoryKind();
    [[nodiscard]] static int minimumDuration() { return 1; }
    [[nodiscard]] static int maximumDuration() { return 60; }

    [[nodiscard]] bool isEditing() const { return m_record.isSet(); }
    [[nodiscard]] QString navigationTitle() const;
    [[nodiscard]] QString title() const { return TextFieldEdit::shown(m_title); }
    [[nodiscard]] bool titleShownInPart() const { return m_titleInField.storedShownInPart(); }
    void setTitle(const QString &title);
    [[nodiscard]] QString amountText() const { return m_amountText; }
    void setAmountText(const QString &text);
    [[nodiscard]] QString spentText() const { return m_spentText; }
    void setSpentText(const QString &text);
    [[nodiscard]] QString category() const { return m_category; }
    void setCategory(const QString &category);
    [[nodiscard]] int durationDays() const { return m_durationDays; }
    void setDurationDays(int days);

    [[nodiscard]] bool showsPreview() const;
    [[nodiscard]] QString previewDailyText() const;
    [[nodiscard]] QString previewLeftText() const;
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool hasChanges() const { return m_baseline.differs(form()); }
    [[nodiscard]] QString goneText() const { return recordgone::noticeText(m_gone); }
    [[nodiscard]] static QString keepAsNewText() { return recordgone::keepAsNewText(); }

    /// Writes the budget and asks for a push; true when the sheet closes, false (nothing
    /// written) when the amount does not read. What the user changed goes onto the record as it is now;
    /// a record deleted meanwhile gets nothing and the sheet says so (false).
    Q_INVOKABLE bool save();
    /// Once the record is gone: writes the sheet's version as a new record.
    Q_INVOKABLE bool saveAsNew();
    /// "Удалить" in the confirmation: deletes the edited budget, asks for a push, closes.
    Q_INVOKABLE void deleteBudget();
    /// Closes the sheet without writing.
    Q_INVOKABLE void cancel();

signals:
    void changed();
    /// The sheet is done and should close.
    void closeRequested();

private:
    /// What the preview divides: the amount less what is spent, never below 0.
    [[nodiscard]] std::optional<Decimal> previewLeft() const;

    /// The values the user edits, in a fixed order, for hasChanges().
    [[nodiscard]] QVariantList form() const;
    void setForm(const QVariantList &form);
    /// The form as `record` gives it.
    void load(const FlexibleBudget &record);

    ScreenEnvironment m_env;
    EditorBaseline m_baseline;
    RecordRef<FlexibleBudget> m_record; ///< the budget edited; not set for a new one
    bool m_gone = false; ///< a save found the record gone

    QString m_title = QStringLiteral("Еда на неделю");
    TextFieldEdit m_titleInField; ///< the stored title, for what the field hands back
    OpenedAmount m_amount;
    QString m_amountText;
    OpenedAmount m_spent;
    QString m_spentText;
    QString m_category = QStringLiteral("Еда");
    int m_durationDays = 10;
    int m_openedDuration = 10;
};

} // namespace tarvelo
