/*
 * Gathers the Russian texts of the list and editor screens into two plain structs that QML reads
 * as value types. Each label is a public field exposed through a MEMBER property of the same name,
 * so adding one takes both a field and a property line. Fields with an initializer carry ready
 * wording; the others start empty and need their text set before QML reads them, because CONSTANT
 * properties announce no changes.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// The fixed labels of the incomes and the fixed-expenses lists.
struct RecurringListLabels {
    // Q_GADGET gives the struct properties without making it a QObject, so it can be copied:
    // RecurringListViewModel takes one by value and its labels() returns a copy.
    Q_GADGET
    QML_VALUE_TYPE(recurringListLabels)
    Q_PROPERTY(QString emptyTitle MEMBER emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyDescription MEMBER emptyDescription CONSTANT)
    Q_PROPERTY(QString emptySymbol MEMBER emptySymbol CONSTANT)
    Q_PROPERTY(QString perMonth MEMBER perMonth CONSTANT)
    Q_PROPERTY(QString separator MEMBER separator CONSTANT)
    Q_PROPERTY(QString reserving MEMBER reserving CONSTANT)

public:
    // The three empty-state texts have no default, so a struct built without them shows blanks.
    QString emptyTitle;
    QString emptyDescription;
    QString emptySymbol;
    QString perMonth = QStringLiteral("В месяц");
    QString separator = QStringLiteral("·");
    QString reserving = QStringLiteral("копим"); ///< the mark of an expense saved up for
};

/// The fixed labels of the income and the fixed-expense editors.
struct RecurringEditorLabels {
    Q_GADGET
    QML_VALUE_TYPE(recurringEditorLabels)
    Q_PROPERTY(QString mainSection MEMBER mainSection CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString namePrompt MEMBER namePrompt CONSTANT)
    Q_PROPERTY(QString amount MEMBER amount CONSTANT)
    Q_PROPERTY(QString amountPrompt MEMBER amountPrompt CONSTANT)
    Q_PROPERTY(QString recurrence MEMBER recurrence CONSTANT)
    Q_PROPERTY(QString dayOfMonth MEMBER dayOfMonth CONSTANT)
    Q_PROPERTY(QString dayUnit MEMBER dayUnit CONSTANT)
    Q_PROPERTY(QString active MEMBER active CONSTANT)
    Q_PROPERTY(QString averageSection MEMBER averageSection CONSTANT)
    Q_PROPERTY(QString perMonth MEMBER perMonth CONSTANT)
    Q_PROPERTY(QString perYear MEMBER perYear CONSTANT)
    Q_PROPERTY(QString reserveSection MEMBER reserveSection CONSTANT)
    Q_PROPERTY(QString reserveSwitch MEMBER reserveSwitch CONSTANT)
    Q_PROPERTY(QString reserveAmount MEMBER reserveAmount CONSTANT)
    Q_PROPERTY(QString reservePrompt MEMBER reservePrompt CONSTANT)
    Q_PROPERTY(QString deleteButton MEMBER deleteButton CONSTANT)
    Q_PROPERTY(QString deleteQuestion MEMBER deleteQuestion CONSTANT)
    Q_PROPERTY(QString cancel MEMBER cancel CONSTANT)
    Q_PROPERTY(QString save MEMBER save CONSTANT)

public:
    QString mainSection;
    QString name = QStringLiteral("Название");
    QString namePrompt;
    QString amount = QStringLiteral("Сумма");
    QString amountPrompt;
    QString recurrence = QStringLiteral("Периодичность");
    QString dayOfMonth = QStringLiteral("Число месяца");
    // An ordinal ending that belongs after a day number: 15 followed by it reads "15-е".
    QString dayUnit = QStringLiteral("-е");
    QString active = QStringLiteral("Активен");
    QString averageSection = QStringLiteral("В среднем");
    // Spelled out here as well as in RecurringListLabels, so a change of wording has to be made in
    // both.
    QString perMonth = QStringLiteral("В месяц");
    QString perYear = QStringLiteral("В год");
    QString reserveSection = QStringLiteral("Накопление");
    QString reserveSwitch = QStringLiteral("Откладывать ежемесячно");
    QString reserveAmount = QStringLiteral("Откладывать в месяц");
    QString reservePrompt = QStringLiteral("125");
    // The delete texts start empty, unlike the cancel and save captions below.
    QString deleteButton;
    QString deleteQuestion;
    QString cancel = QStringLiteral("Отмена");
    QString save = QStringLiteral("Сохранить");
};

} // namespace tarvelo
