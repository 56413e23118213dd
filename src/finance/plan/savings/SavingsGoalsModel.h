#pragma once

#include "ui/screen/RecordListModel.h"

#include <QStringList>

namespace tarvelo {

/// One savings goal as its row shows it.
struct SavingsGoalRow {
    QString key;         ///< the goal's identity
    QString title;
    QString percentText; ///< "81%"
    double progress = 0; ///< 0...1
    QString savedText;   ///< "12 000 ₽"
    QString targetText;  ///< "из 150 000 ₽"
    bool hasPlan = false;
    QString monthlyText; ///< "Откладывать 15 000 ₽/мес."
    QString monthsText;  ///< "Накопишь за 9 мес."
    QStringList savedChoices; ///< the "Уже накоплено" options, formatted
    int savedChoice = -1;     ///< the saved amount among the options, -1: none
    bool operator==(const SavingsGoalRow &) const = default;
};

/// The savings goals, newest first.
class SavingsGoalsModel : public RecordListModel<SavingsGoalRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        Title = FirstRowRole, ///< SavingsGoalRow::title
        PercentText,          ///< SavingsGoalRow::percentText
        Progress,             ///< SavingsGoalRow::progress
        SavedText,            ///< SavingsGoalRow::savedText
        TargetText,           ///< SavingsGoalRow::targetText
        HasPlan,              ///< SavingsGoalRow::hasPlan
        MonthlyText,          ///< SavingsGoalRow::monthlyText
        MonthsText,           ///< SavingsGoalRow::monthsText
        SavedChoices,         ///< SavingsGoalRow::savedChoices
        SavedChoice,          ///< SavingsGoalRow::savedChoice
    };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const SavingsGoalRow &row, int role) const override;
};

} // namespace tarvelo
