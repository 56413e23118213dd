#pragma once

#include "engine/SavingsPlan.h"
#include "ui/forms/EditorBaseline.h"
#include "ui/screen/ScreenEnvironment.h"
#include "finance/plan/savings/SavingsLabels.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvelo {

/// The "Новая цель" sheet: a new savings goal with a live preview of its plan.
class AddSavingsGoalViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the savings screen")
    /// Fixed labels of the sheet.
    Q_PROPERTY(tarvelo::AddSavingsGoalLabels labels READ labels CONSTANT)
    /// "Название".
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    /// "Нужно накопить", as typed.
    Q_PROPERTY(QString targetText READ targetText WRITE setTargetText NOTIFY changed)
    /// "Уже есть", as typed.
    Q_PROPERTY(QString savedText READ savedText WRITE setSavedText NOTIFY changed)
    /// 0: "К дате", 1: "Сумма в месяц".
    Q_PROPERTY(int planMode READ planMode WRITE setPlanMode NOTIFY changed)
    /// The labels of the two plan modes, in order.
    Q_PROPERTY(QStringList planModes READ planModes CONSTANT)
    /// "К какой дате" as an ISO day.
    Q_PROPERTY(QString targetDateIso READ targetDateIso WRITE setTargetDateIso NOTIFY changed)
    /// The first day the date picker offers: today.
    Q_PROPERTY(QString minimumDateIso READ minimumDateIso CONSTANT)
    /// "Откладывать в месяц", as typed.
    Q_PROPERTY(QString monthlyText READ monthlyText WRITE setMonthlyText NOTIFY changed)

    /// The "Расчёт" section is shown.
    Q_PROPERTY(bool showsPreview READ showsPreview NOTIFY changed)
    /// "Осталось".
    Q_PROPERTY(QString previewRemainingText READ previewRemainingText NOTIFY changed)
    /// "В месяц".
    Q_PROPERTY(QString previewMonthlyText READ previewMonthlyText NOTIFY changed)
    /// "Срок": N + " мес.".
    Q_PROPERTY(QString previewMonthsText READ previewMonthsText NOTIFY changed)
    /// "Готово к": the plan's date.
    Q_PROPERTY(QString previewDateText READ previewDateText NOTIFY changed)
    /// "Сохранить" is enabled.
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    /// The form differs from what the sheet opened with: a press beside the sheet asks first.
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY changed)

public:
    explicit AddSavingsGoalViewModel(const ScreenEnvironment &env, QObject *parent = nullptr);

    [[nodiscard]] static AddSavingsGoalLabels labels() { return {}; }
    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString &title);
    [[nodiscard]] QString targetText() const { return m_targetText; }
    void setTargetText(const QString &text);
    [[nodiscard]] QString savedText() const { return m_savedText; }
    void setSavedText(const QString &text);
    [[nodiscard]] int planMode() const { return m_byMonthly ? 1 : 0; }
    void setPlanMode(int mode);
    [[nodiscard]] static QStringList planModes();
    [[nodiscard]] QString targetDateIso() const;
    void setTargetDateIso(const QString &iso);
    [[nodiscard]] QDateTime targetDate() const { return m_targetDate; }
    [[nodiscard]] QString minimumDateIso() const;
    [[nodiscard]] QString monthlyText() const { return m_monthlyText; }
    void setMonthlyText(const QString &text);

    [[nodiscard]] bool showsPreview() const { return m_plan.has_value(); }
    [[nodiscard]] QString previewRemainingText() const;
    [[nodiscard]] QString previewMonthlyText() const;
    [[nodiscard]] QString previewMonthsText() const;
    [[nodiscard]] QString previewDateText() const;
    [[nodiscard]] bool canSave() const;
    [[nodiscard]] bool hasChanges() const { return m_baseline.differs(form()); }

    /// The plan the inputs give, or none.
    [[nodiscard]] const std::optional<SavingsPlan> &previewPlan() const { return m_plan; }

    /// Writes the goal and asks for a push; false (nothing written) when it cannot be saved.
    Q_INVOKABLE bool save();
    /// Closes the sheet without writing.
    Q_INVOKABLE void cancel();

signals:
    void changed();
    /// The sheet is to close: saved or cancelled.
    void closeRequested();

private:
    void update();

    /// The values the user edits, in a fixed order, for hasChanges().
    [[nodiscard]] QVariantList form() const;

    ScreenEnvironment m_env;
    EditorBaseline m_baseline;
    QString m_title;
    QString m_targetText;
    QString m_savedText;
    bool m_byMonthly = false;
    QDateTime m_targetDate;
    QString m_monthlyText;
    std::optional<SavingsPlan> m_plan;
};

} // namespace tarvelo
