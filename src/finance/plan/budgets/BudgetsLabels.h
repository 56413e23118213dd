/*
 * Keeps the Russian texts of the budgets list and its editor as value types that QML reads through
 * constant properties. The view models return a default-constructed copy from labels(), so the
 * member initialisers below are the only source of these texts. Texts with numbers in them, such
 * as the daily limit, are put together in BudgetsViewModel::recompute().
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// The fixed labels of the budgets list.
struct BudgetsLabels {
    // Q_GADGET leaves the access at private, so the public section below is needed even in a
    // struct.
    Q_GADGET
    QML_VALUE_TYPE(budgetsLabels)
    Q_PROPERTY(QString emptyTitle MEMBER emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyDescription MEMBER emptyDescription CONSTANT)
    Q_PROPERTY(QString finished MEMBER finished CONSTANT)
    Q_PROPERTY(QString remaining MEMBER remaining CONSTANT)
    Q_PROPERTY(QString remove MEMBER remove CONSTANT)

public:
    QString emptyTitle = QStringLiteral("Нет бюджетов");
    // The no-break spaces keep the amount and its currency sign on one line when the text wraps.
    QString emptyDescription = QStringLiteral("Например: 10\u00A0000\u00A0₽ на еду на 10 дней");
    QString finished = QStringLiteral("Завершён"); ///< a budget not running today
    QString remaining = QStringLiteral("Осталось");
    QString remove = QStringLiteral("Удалить"); ///< the swipe action
};

/// The fixed labels of the budget editor.
struct AddBudgetLabels {
    Q_GADGET
    QML_VALUE_TYPE(addBudgetLabels)
    Q_PROPERTY(QString budgetSection MEMBER budgetSection CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString amount MEMBER amount CONSTANT)
    Q_PROPERTY(QString amountPrompt MEMBER amountPrompt CONSTANT)
    Q_PROPERTY(QString spent MEMBER spent CONSTANT)
    Q_PROPERTY(QString spentPrompt MEMBER spentPrompt CONSTANT)
    Q_PROPERTY(QString duration MEMBER duration CONSTANT)
    Q_PROPERTY(QString durationUnit MEMBER durationUnit CONSTANT)
    Q_PROPERTY(QString previewSection MEMBER previewSection CONSTANT)
    Q_PROPERTY(QString perDay MEMBER perDay CONSTANT)
    Q_PROPERTY(QString left MEMBER left CONSTANT)
    Q_PROPERTY(QString deleteButton MEMBER deleteButton CONSTANT)
    Q_PROPERTY(QString deleteQuestion MEMBER deleteQuestion CONSTANT)
    Q_PROPERTY(QString deleteConfirm MEMBER deleteConfirm CONSTANT)
    Q_PROPERTY(QString save MEMBER save CONSTANT)

public:
    QString budgetSection = QStringLiteral("Бюджет");
    QString name = QStringLiteral("Название");
    QString amount = QStringLiteral("Сумма");
    // A prompt only: the editor's amount text starts empty for a new budget, so this is not a
    // default value.
    QString amountPrompt = QStringLiteral("10 000");
    QString spent = QStringLiteral("Уже потрачено");
    QString spentPrompt = QStringLiteral("0");
    QString duration = QStringLiteral("Длительность");
    // recompute() spells the same unit itself for the days left, so a change here does not reach
    // the list rows.
    QString durationUnit = QStringLiteral("дн.");
    QString previewSection = QStringLiteral("Расчёт");
    // Labels previewDailyText(), which spreads what is left over the whole duration.
    QString perDay = QStringLiteral("В день (сейчас)");
    QString left = QStringLiteral("Останется");
    QString deleteButton = QStringLiteral("Удалить бюджет");
    // Asked after the delete button and before deleteBudget(), which itself asks nothing.
    QString deleteQuestion = QStringLiteral("Удалить бюджет?");
    QString deleteConfirm = QStringLiteral("Удалить");
    QString save = QStringLiteral("Сохранить");
};

} // namespace tarvelo
