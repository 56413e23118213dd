#pragma once

#include "finance/home/ScreenEnvironment.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tarvelo {

class AddSavingsGoalViewModel;
class LiveRefresh;

/// The savings tab ("Копилка"): every goal, newest first, with its progress and plan, the
/// "Уже накоплено" picker and swipe delete; opens the new-goal sheet.
class SavingsViewModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("finance/plan/AddSavingsGoalViewModel.h")
    QML_ELEMENT
    /// The main store context (a ModelContext); the screen sets it once.
    Q_PROPERTY(QObject *modelContext READ modelContext WRITE setModelContext NOTIFY modelContextChanged)
    /// There is no goal: the empty state is shown.
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    /// The open new-goal sheet, or null.
    Q_PROPERTY(AddSavingsGoalViewModel *editor READ editor NOTIFY editorChanged)

public:
    /// One goal as its row shows it.
    struct GoalRow {
        QString key;         ///< the goal's identity
        QString title;
        QString percentText; ///< "81%"
        double progress = 0; ///< 0...1
        QString savedText;   ///< "12 000 ₽"
        QString targetText;  ///< "из 150 000 ₽"
        bool hasPlan = false;
        QString monthlyText; ///< "Откладывать 15 000 ₽/мес."
        QString monthsText;  ///< "Накопишь за 9 мес."
        QStringList savedChoices;
        int savedChoice = -1; ///< the saved amount among the choices, -1: none
    };

    explicit SavingsViewModel(QObject *parent = nullptr);
    explicit SavingsViewModel(const ScreenEnvironment &env, QObject *parent = nullptr);
    ~SavingsViewModel() override;

    [[nodiscard]] QObject *modelContext() const;
    void setModelContext(QObject *context);
    [[nodiscard]] bool isEmpty() const { return m_rows.empty(); }
    [[nodiscard]] const std::vector<GoalRow> &rows() const { return m_rows; }
    [[nodiscard]] AddSavingsGoalViewModel *editor() const { return m_editor; }

    /// Recomputes every row from the store.
    Q_INVOKABLE void recompute();
    /// Opens the new-goal sheet.
    Q_INVOKABLE void newGoal();
    /// Closes the sheet without writing.
    Q_INVOKABLE void closeEditor();
    /// Deletes a goal at once and asks for a push.
    Q_INVOKABLE void deleteGoal(const QString &identity);
    /// Sets a goal's saved amount to one of its "Уже накоплено" choices and asks for a push.
    Q_INVOKABLE void chooseSaved(const QString &identity, int choice);

signals:
    void modelContextChanged();
    void changed();
    void editorChanged();

private:
    void attach();

    ScreenEnvironment m_env;
    LiveRefresh *m_refresh = nullptr;
    std::vector<GoalRow> m_rows;
    QPointer<AddSavingsGoalViewModel> m_editor;
};

} // namespace tarvelo
