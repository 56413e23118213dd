/*
 * Carries the Russian interface texts of three parts of the plan tab to QML as value-type gadgets,
 * one struct for each part. The wording sits in the member initializers, so a default-constructed
 * struct is already complete; ReservesViewModel::labels(), for one, just returns {}. The
 * properties read their members directly and are CONSTANT without a notify signal, so a QML
 * binding does not follow a later change of a member. The structs share no state, and a label that
 * occurs in two of them is stored in both.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// The fixed labels of the reserves section of the plan tab.
struct ReservesLabels {
    // A new label needs both a member with its initializer and a Q_PROPERTY line naming that
    // member; without the property QML cannot read it.
    Q_GADGET
    QML_VALUE_TYPE(reservesLabels)
    Q_PROPERTY(QString emptyTitle MEMBER emptyTitle CONSTANT)
    Q_PROPERTY(QString emptySymbol MEMBER emptySymbol CONSTANT)
    Q_PROPERTY(QString emptyDescription MEMBER emptyDescription CONSTANT)
    Q_PROPERTY(QString edit MEMBER edit CONSTANT)
    Q_PROPERTY(QString custom MEMBER custom CONSTANT)

public:
    QString emptyTitle = QStringLiteral("Нет накоплений");
    QString emptySymbol = QStringLiteral("banknote");
    // Quotes the caption of a setting, so the two have to be reworded together. ReservesViewModel
    // selects expenses by that setting and by being active, whatever their recurrence; yearly
    // subscriptions are just the example given here.
    QString emptyDescription = QStringLiteral("В расходах включи «Откладывать ежемесячно» для годовых подписок");
    QString edit = QStringLiteral("Изменить");     ///< context menu: the expense editor
    QString custom = QStringLiteral("Другая сумма"); ///< context menu: another amount this month
};

/// The fixed labels of the installments section of the plan tab.
struct InstallmentsLabels {
    Q_GADGET
    QML_VALUE_TYPE(installmentsLabels)
    Q_PROPERTY(QString emptyTitle MEMBER emptyTitle CONSTANT)
    Q_PROPERTY(QString emptySymbol MEMBER emptySymbol CONSTANT)
    Q_PROPERTY(QString emptyDescription MEMBER emptyDescription CONSTANT)
    Q_PROPERTY(QString edit MEMBER edit CONSTANT)
    Q_PROPERTY(QString custom MEMBER custom CONSTANT)
    Q_PROPERTY(QString remove MEMBER remove CONSTANT)

public:
    QString emptyTitle = QStringLiteral("Нет рассрочек");
    QString emptySymbol = QStringLiteral("creditcard");
    // Tells the user what belongs in the list: commitments with a monthly payment and an end date.
    QString emptyDescription = QStringLiteral("Кредитка, рассрочка — ежемесячный платёж до даты окончания");
    QString edit = QStringLiteral("Изменить");              ///< context menu: the plan editor
    QString custom = QStringLiteral("Внести другую сумму"); ///< context menu: another amount this month
    QString remove = QStringLiteral("Удалить");             ///< the swipe action
};

/// The fixed labels of the installment plan editor.
struct AddInstallmentLabels {
    Q_GADGET
    QML_VALUE_TYPE(addInstallmentLabels)
    Q_PROPERTY(QString planSection MEMBER planSection CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString namePrompt MEMBER namePrompt CONSTANT)
    Q_PROPERTY(QString monthly MEMBER monthly CONSTANT)
    Q_PROPERTY(QString monthlyPrompt MEMBER monthlyPrompt CONSTANT)
    Q_PROPERTY(QString total MEMBER total CONSTANT)
    Q_PROPERTY(QString totalPrompt MEMBER totalPrompt CONSTANT)
    Q_PROPERTY(QString paid MEMBER paid CONSTANT)
    Q_PROPERTY(QString paidPrompt MEMBER paidPrompt CONSTANT)
    Q_PROPERTY(QString start MEMBER start CONSTANT)
    Q_PROPERTY(QString end MEMBER end CONSTANT)
    Q_PROPERTY(QString previewSection MEMBER previewSection CONSTANT)
    Q_PROPERTY(QString remaining MEMBER remaining CONSTANT)
    Q_PROPERTY(QString historySection MEMBER historySection CONSTANT)
    Q_PROPERTY(QString historyTitle MEMBER historyTitle CONSTANT)
    Q_PROPERTY(QString undo MEMBER undo CONSTANT)
    Q_PROPERTY(QString deleteButton MEMBER deleteButton CONSTANT)
    Q_PROPERTY(QString deleteQuestion MEMBER deleteQuestion CONSTANT)
    Q_PROPERTY(QString deleteConfirm MEMBER deleteConfirm CONSTANT)
    Q_PROPERTY(QString save MEMBER save CONSTANT)

public:
    QString planSection = QStringLiteral("Рассрочка");
    QString name = QStringLiteral("Название");
    QString namePrompt = QStringLiteral("Кредитка Тинькофф");
    QString monthly = QStringLiteral("Платёж в месяц");
    // The sample figures fit together: 60 000 in total at 5 000 a month makes 12 payments, so
    // change them as a pair.
    QString monthlyPrompt = QStringLiteral("5 000");
    QString total = QStringLiteral("Общая сумма");
    QString totalPrompt = QStringLiteral("60 000");
    QString paid = QStringLiteral("Уже выплачено");
    QString paidPrompt = QStringLiteral("0");
    QString start = QStringLiteral("Начало");
    QString end = QStringLiteral("Конец");
    QString previewSection = QStringLiteral("Расчёт");
    QString remaining = QStringLiteral("Осталось");
    // The heading itself explains the swipe that undoes a payment; historyTitle is the same
    // heading without that hint.
    QString historySection = QStringLiteral("История платежей — свайп, чтобы отменить");
    QString historyTitle = QStringLiteral("История платежей"); ///< the whole history's sheet
    // The same word as deleteConfirm, but for a single payment instead of the plan; separate
    // members let either be reworded alone.
    QString undo = QStringLiteral("Удалить"); ///< the swipe action on a payment
    QString deleteButton = QStringLiteral("Удалить рассрочку");
    // Differs from deleteButton only by the question mark; deleteConfirm is the short answer to
    // it.
    QString deleteQuestion = QStringLiteral("Удалить рассрочку?");
    QString deleteConfirm = QStringLiteral("Удалить");
    QString save = QStringLiteral("Сохранить");
};

} // namespace tarvelo
