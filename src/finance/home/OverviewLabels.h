/*
 * Gives the overview tab its constant Russian wording as a value type that QML reads property by
 * property. OverviewViewModel::labels() returns a default-constructed copy, so the texts come
 * straight from the member initialisers. Wording that depends on the period or on an amount is
 * built in OverviewViewModel::recompute() instead.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// The fixed labels of the overview tab.
struct OverviewLabels {
    // The macro leaves the access at private even in a struct, so the `public:` before the members
    // is needed for C++ code to read them.
    Q_GADGET
    QML_VALUE_TYPE(overviewLabels)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString pulseTitle MEMBER pulseTitle CONSTANT)
    Q_PROPERTY(QString spent MEMBER spent CONSTANT)
    Q_PROPERTY(QString pulsePlan MEMBER pulsePlan CONSTANT)
    Q_PROPERTY(QString received MEMBER received CONSTANT)
    Q_PROPERTY(QString spentSubtitle MEMBER spentSubtitle CONSTANT)
    Q_PROPERTY(QString onHand MEMBER onHand CONSTANT)
    Q_PROPERTY(QString incomes MEMBER incomes CONSTANT)
    Q_PROPERTY(QString expenses MEMBER expenses CONSTANT)
    Q_PROPERTY(QString left MEMBER left CONSTANT)
    Q_PROPERTY(QString breakdownTitle MEMBER breakdownTitle CONSTANT)
    Q_PROPERTY(QString budgetsTitle MEMBER budgetsTitle CONSTANT)
    Q_PROPERTY(QString allocated MEMBER allocated CONSTANT)
    Q_PROPERTY(QString categoriesTitle MEMBER categoriesTitle CONSTANT)

public:
    QString title = QStringLiteral("Обзор");
    QString pulseTitle = QStringLiteral("Пульс недели");
    QString spent = QStringLiteral("Потрачено"); ///< the pulse, the tile and the budgets block
    QString pulsePlan = QStringLiteral("План из бюджетов");
    QString received = QStringLiteral("Получено");
    // Matches how the figure is summed in recompute(): actual spending plus the fixed payments
    // already made.
    QString spentSubtitle = QStringLiteral("факт + прошедшие платежи");
    QString onHand = QStringLiteral("На руках");
    QString incomes = QStringLiteral("Доходы");
    QString expenses = QStringLiteral("Расходы");
    QString left = QStringLiteral("Останется");
    QString breakdownTitle = QStringLiteral("Из чего складываются расходы");
    QString budgetsTitle = QStringLiteral("Бюджеты за период");
    QString allocated = QStringLiteral("Заложено");
    QString categoriesTitle = QStringLiteral("Фактические траты");
};

} // namespace tarvelo
