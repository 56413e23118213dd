#pragma once

#include "ui/screen/ScreenEnvironment.h"
#include "ui/forms/EditorBaseline.h"
#include "ui/forms/RecordGone.h"
#include "ui/screen/RecordRef.h"
#include "ui/screen/ScreenEnvironment.h"
#include "platform/Decimal.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvelo {

class FixedExpense;
class InstallmentPlan;
class LiveRefresh;

/// The small sheet that books another amount than the usual one for this month: a reserve
/// contribution ("Отложить") or an installment payment ("Платёж"). The amount is capped at
/// what is still to put aside or to pay, and a month is booked once.
///
/// It follows the record it was opened for by identity, across a replacement of the store.
/// Once that is deleted it books nothing: untouched, the sheet closes; with an amount typed or
/// confirmed, it stays and says so.
class CustomMonthAmountViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the reserves and installments lists")
    /// "Отложить" or "Платёж".
    Q_PROPERTY(QString navigationTitle READ navigationTitle CONSTANT)
    /// "Готово" or "Внести".
    Q_PROPERTY(QString confirmText READ confirmText CONSTANT)
    /// The expense's or plan's title (user text).
    Q_PROPERTY(QString subjectTitle READ subjectTitle NOTIFY changed)
    /// "Сумма" or "Сумма платежа".
    Q_PROPERTY(QString fieldTitle READ fieldTitle CONSTANT)
    /// The usual monthly amount as the field's prompt.
    Q_PROPERTY(QString prompt READ prompt NOTIFY changed)
    /// The amount, as typed.
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)
    /// "Максимум: 500 ₽".
    Q_PROPERTY(QString maximumText READ maximumText NOTIFY changed)
    /// The confirm button is enabled: the amount reads and is above 0, and the month can
    /// still be booked.
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    /// The form differs from what the sheet opened with: a press beside the sheet asks first.
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY changed)
    /// Set once the expense or plan is gone (deleted on another device) while an amount was
    /// typed or confirmed: nothing is booked.
    Q_PROPERTY(QString goneText READ goneText NOTIFY changed)

public:
    enum class Kind { reserve, installment };

    /// A sheet for the expense (reserve) or plan (installment) `identity`.
    CustomMonthAmountViewModel(const ScreenEnvironment &env, Kind kind, const QString &identity,
                               QObject *parent = nullptr);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] QString identity() const { return m_identity; }
    [[nodiscard]] QString navigationTitle() const;
    [[nodiscard]] QString confirmText() const;
    [[nodiscard]] QString subjectTitle() const { return m_subjectTitle; }
    [[nodiscard]] QString fieldTitle() const;
    [[nodiscard]] QString prompt() const { return m_prompt; }
    [[nodiscard]] QString amountText() const { return m_amountText; }
    void setAmountText(const QString &text);
    [[nodiscard]] QString maximumText() const { return m_maximumText; }
    [[nodiscard]] bool canSubmit() const;
    [[nodiscard]] bool hasChanges() const { return m_baseline.differs(form()); }
    [[nodiscard]] QString goneText() const { return recordgone::noticeText(m_gone); }

    /// Re-reads the record: its figures, or closes when it is gone.
    Q_INVOKABLE void recompute();
    /// Books the typed amount for this month (capped) and closes; false, with nothing written
    /// and the sheet left open, when the amount cannot be booked.
    Q_INVOKABLE bool submit();
    /// Closes the sheet without writing.
    Q_INVOKABLE void cancel();

signals:
    void changed();
    /// The sheet is done and should close.
    void closeRequested();

private:
    /// What this month may still book; none when the record is gone.
    [[nodiscard]] std::optional<Decimal> bookable() const;

    /// The values the user edits, in a fixed order, for hasChanges().
    [[nodiscard]] QVariantList form() const;

    ScreenEnvironment m_env;
    EditorBaseline m_baseline;
    Kind m_kind;
    QString m_identity;
    RecordRef<FixedExpense> m_expense; ///< the reserve's expense; not set for an installment
    RecordRef<InstallmentPlan> m_plan; ///< the installment's plan; not set for a reserve
    LiveRefresh *m_refresh = nullptr;
    QString m_subjectTitle;
    QString m_prompt;
    QString m_amountText;
    QString m_maximumText;
    bool m_bookable = false;
    bool m_closed = false;
    bool m_gone = false; ///< the owner went while something was typed or confirmed
};

} // namespace tarvelo
