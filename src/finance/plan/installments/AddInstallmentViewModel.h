#pragma once

#include "finance/plan/month-bookings/MonthPlanLabels.h"
#include "ui/forms/EditorBaseline.h"
#include "ui/forms/RecordGone.h"
#include "ui/forms/TextFieldEdit.h"
#include "ui/money/TypedAmount.h"
#include "ui/screen/RecordRef.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tarvelo {

class InstallmentPaymentsModel;
class InstallmentPlan;
class LiveRefresh;
class SpendingRecord;

/// The installment plan editor: creates, edits or deletes one plan; shows what is left to pay
/// and, for an existing plan, its payments, each of which can be undone.
///
/// It follows the very plan object it was opened for: one deleted, or replaced by a pull,
/// while the sheet is open is noticed on save or delete, which then close without writing.
class AddInstallmentViewModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("finance/plan/installments/InstallmentPaymentsModel.h")
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the installments list")
    /// Fixed labels of the editor.
    Q_PROPERTY(tarvelo::AddInstallmentLabels labels READ labels CONSTANT)
    /// An existing plan is being edited.
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    /// "Новая рассрочка" or "Изменить".
    Q_PROPERTY(QString navigationTitle READ navigationTitle CONSTANT)
    /// "Название", as typed.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    /// The title field shows only the start of the stored title: an edit keeps only that.
    Q_PROPERTY(bool titleShownInPart READ titleShownInPart NOTIFY changed)
    /// "Платёж в месяц", as typed.
    Q_PROPERTY(QString monthlyText READ monthlyText WRITE setMonthlyText NOTIFY changed)
    /// "Общая сумма", as typed.
    Q_PROPERTY(QString totalText READ totalText WRITE setTotalText NOTIFY changed)
    /// "Уже выплачено", as typed.
    Q_PROPERTY(QString paidText READ paidText WRITE setPaidText NOTIFY changed)
    /// "Начало" as an ISO day.
    Q_PROPERTY(QString startDateIso READ startDateIso WRITE setStartDateIso NOTIFY changed)
    /// "Конец" as an ISO day.
    Q_PROPERTY(QString endDateIso READ endDateIso WRITE setEndDateIso NOTIFY changed)
    /// The first day "Конец" offers: the start day.
    Q_PROPERTY(QString minimumEndDateIso READ minimumEndDateIso NOTIFY changed)
    /// The "Расчёт" section is shown.
    Q_PROPERTY(bool showsPreview READ showsPreview NOTIFY changed)
    /// "Осталось".
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY changed)
    /// The payment history section is shown.
    Q_PROPERTY(bool showsHistory READ showsHistory NOTIFY changed)
    /// The plan's payments, newest first.
    Q_PROPERTY(InstallmentPaymentsModel *payments READ payments CONSTANT)
    /// "Сохранить" is enabled.
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    /// The form differs from what the sheet opened with: a press beside the sheet asks first.
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY changed)
    /// Set once a save found the record deleted on another device: nothing was written.
    Q_PROPERTY(QString goneText READ goneText NOTIFY changed)
    /// The button that then keeps the sheet's version as a new record.
    Q_PROPERTY(QString keepAsNewText READ keepAsNewText CONSTANT)

public:
    /// An editor for the plan `existingIdentity`; empty: a new plan.
    AddInstallmentViewModel(const ScreenEnvironment &env, const QString &existingIdentity, QObject *parent = nullptr);
    ~AddInstallmentViewModel() override;

    [[nodiscard]] static AddInstallmentLabels labels() { return {}; }
    [[nodiscard]] bool isEditing() const { return m_plan.isSet(); }
    [[nodiscard]] QString navigationTitle() const;
    [[nodiscard]] QString title() const { return TextFieldEdit::shown(m_title); }
    [[nodiscard]] bool titleShownInPart() const { return m_titleInField.storedShownInPart(); }
    void setTitle(const QString &title);
    [[nodiscard]] QString monthlyText() const { return m_monthlyText; }
    void setMonthlyText(const QString &text);
    [[nodiscard]] QString totalText() const { return m_totalText; }
    void setTotalText(const QString &text);
    [[nodiscard]] QString paidText() const { return m_paidText; }
    void setPaidText(const QString &text);
    [[nodiscard]] QDateTime startDate() const { return m_startDate; }
    [[nodiscard]] QDateTime endDate() const { return m_endDate; }
    [[nodiscard]] QString startDateIso() const;
    void setStartDateIso(const QString &iso);
    [[nodiscard]] QString endDateIso() const;
    void setEndDateIso(const QString &iso);
    [[nodiscard]] QString minimumEndDateIso() const { return startDateIso(); }
    [[nodiscard]] bool showsPreview() const;
    [[nodiscard]] QString remainingText() const;
    [[nodiscard]] bool showsHistory() const;
    [[nodiscard]] InstallmentPaymentsModel *payments() const { return m_payments; }
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool hasChanges() const { return m_baseline.differs(form()); }
    [[nodiscard]] QString goneText() const { return recordgone::noticeText(m_gone); }
    [[nodiscard]] static QString keepAsNewText() { return recordgone::keepAsNewText(); }

    /// Re-reads the plan's payments.
    Q_INVOKABLE void recompute();
    /// Writes the plan, asks for a push and closes; false (nothing written, the sheet stays)
    /// when it cannot be saved. What the user changed goes onto the record as it is now;
    /// a record deleted meanwhile gets nothing and the sheet says so (false).
    Q_INVOKABLE bool save();
    /// Once the record is gone: writes the sheet's version as a new record.
    Q_INVOKABLE bool saveAsNew();
    /// Undoes one payment of the history: the record goes and the plan's paid amount drops.
    Q_INVOKABLE void undoPayment(const QString &recordIdentity);
    /// Deletes the edited plan (its payment records stay as spending), asks for a push and closes.
    Q_INVOKABLE void deletePlan();
    /// Closes the sheet without writing.
    Q_INVOKABLE void cancel();

signals:
    void changed();
    /// The sheet is done and should close.
    void closeRequested();

private:
    [[nodiscard]] std::vector<SpendingRecord *> paymentsOf(const InstallmentPlan &plan) const;
    [[nodiscard]] QDateTime movedToDay(const QString &iso, const QDateTime &from) const;

    /// The values the user edits, in a fixed order, for hasChanges().
    [[nodiscard]] QVariantList form() const;
    void setForm(const QVariantList &form);
    /// The form as `record` gives it.
    void load(const InstallmentPlan &record);

    ScreenEnvironment m_env;
    EditorBaseline m_baseline;
    RecordRef<InstallmentPlan> m_plan; ///< the plan edited; not set for a new one
    bool m_gone = false; ///< a save found the record gone
    LiveRefresh *m_refresh = nullptr;
    InstallmentPaymentsModel *m_payments;

    QString m_title;
    TextFieldEdit m_titleInField; ///< the stored title, for what the field hands back
    OpenedAmount m_monthly;
    QString m_monthlyText;
    OpenedAmount m_total;
    QString m_totalText;
    OpenedAmount m_paid;
    QString m_paidText;
    bool m_paidEdited = false; ///< the user typed into "Уже выплачено"
    QDateTime m_startDate;
    QDateTime m_endDate;
};

} // namespace tarvelo
