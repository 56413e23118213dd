/*
 * Supplies the fixed Russian texts of the savings tab and of its new-goal sheet to QML. The two
 * structs are gadget value types: a text is a member with a default value, published by a CONSTANT
 * property of the same name. A default-constructed struct is therefore complete, which is what
 * SavingsViewModel::labels() relies on when it returns {}. A renamed member needs its Q_PROPERTY
 * line and the QML bindings changed with it.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// The fixed labels of the savings tab.
struct SavingsLabels {
    // Q_GADGET gives a plain struct a meta-object without making it a QObject, so it can be copied
    // and returned by value. The macro leaves the access level private, hence the explicit public:
    // before the members.
    Q_GADGET
    QML_VALUE_TYPE(savingsLabels)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString emptyTitle MEMBER emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyDescription MEMBER emptyDescription CONSTANT)
    Q_PROPERTY(QString savedPicker MEMBER savedPicker CONSTANT)
    Q_PROPERTY(QString remove MEMBER remove CONSTANT)

public:
    // QStringLiteral builds the string data at compile time, so creating this struct anew on a
    // property read costs no heap allocation for the texts.
    QString title = QStringLiteral("Копилка");
    QString emptyTitle = QStringLiteral("Нет целей");
    QString emptyDescription = QStringLiteral("Добавь крупную покупку и узнай, сколько откладывать");
    QString savedPicker = QStringLiteral("Уже накоплено");
    QString remove = QStringLiteral("Удалить"); ///< the swipe action
};

/// The fixed labels of the "Новая цель" sheet.
struct AddSavingsGoalLabels {
    Q_GADGET
    QML_VALUE_TYPE(addSavingsGoalLabels)
    Q_PROPERTY(QString navigationTitle MEMBER navigationTitle CONSTANT)
    Q_PROPERTY(QString goalSection MEMBER goalSection CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString namePrompt MEMBER namePrompt CONSTANT)
    Q_PROPERTY(QString target MEMBER target CONSTANT)
    Q_PROPERTY(QString targetPrompt MEMBER targetPrompt CONSTANT)
    Q_PROPERTY(QString saved MEMBER saved CONSTANT)
    Q_PROPERTY(QString savedPrompt MEMBER savedPrompt CONSTANT)
    Q_PROPERTY(QString howSection MEMBER howSection CONSTANT)
    Q_PROPERTY(QString mode MEMBER mode CONSTANT)
    Q_PROPERTY(QString monthly MEMBER monthly CONSTANT)
    Q_PROPERTY(QString monthlyPrompt MEMBER monthlyPrompt CONSTANT)
    Q_PROPERTY(QString date MEMBER date CONSTANT)
    Q_PROPERTY(QString previewSection MEMBER previewSection CONSTANT)
    Q_PROPERTY(QString remaining MEMBER remaining CONSTANT)
    Q_PROPERTY(QString perMonth MEMBER perMonth CONSTANT)
    Q_PROPERTY(QString term MEMBER term CONSTANT)
    Q_PROPERTY(QString ready MEMBER ready CONSTANT)
    Q_PROPERTY(QString cancel MEMBER cancel CONSTANT)
    Q_PROPERTY(QString save MEMBER save CONSTANT)

public:
    QString navigationTitle = QStringLiteral("Новая цель");
    QString goalSection = QStringLiteral("Цель");
    QString name = QStringLiteral("Название");
    QString namePrompt = QStringLiteral("MacBook Pro");
    QString target = QStringLiteral("Нужно накопить");
    // The sample figures agree with each other: 150 000 with 0 saved, at the 15 000 of
    // monthlyPrompt, takes ten months.
    QString targetPrompt = QStringLiteral("150 000");
    QString saved = QStringLiteral("Уже есть");
    QString savedPrompt = QStringLiteral("0");
    QString howSection = QStringLiteral("Как копить");
    QString mode = QStringLiteral("Режим");
    QString monthly = QStringLiteral("Откладывать в месяц");
    QString monthlyPrompt = QStringLiteral("15 000");
    QString date = QStringLiteral("К какой дате");
    QString previewSection = QStringLiteral("Расчёт");
    QString remaining = QStringLiteral("Осталось");
    QString perMonth = QStringLiteral("В месяц");
    QString term = QStringLiteral("Срок");
    // Ends in a preposition, so it reads as a whole phrase only with a value placed after it.
    QString ready = QStringLiteral("Готово к");
    QString cancel = QStringLiteral("Отмена");
    QString save = QStringLiteral("Сохранить");
};

} // namespace tarvelo
