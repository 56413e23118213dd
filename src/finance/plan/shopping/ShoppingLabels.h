/*
 * Supplies the fixed Russian texts of the shopping list and of its item editor to QML, as two
 * gadget value types whose members carry the texts as default values. Texts that depend on state,
 * such as the editor's title and the caption of the total price, are built in the view model
 * instead. One label is also input to a calculation: the unit price prompt is parsed to work out
 * the prompt of the total.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// The fixed labels of the shopping list.
struct ShoppingLabels {
    // The macro leaves the access level private, so the public: below is needed for the members to
    // be reachable from outside.
    Q_GADGET
    QML_VALUE_TYPE(shoppingLabels)
    Q_PROPERTY(QString emptyTitle MEMBER emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyDescription MEMBER emptyDescription CONSTANT)
    Q_PROPERTY(QString toBuy MEMBER toBuy CONSTANT)
    Q_PROPERTY(QString bought MEMBER bought CONSTANT)
    Q_PROPERTY(QString confirmTitle MEMBER confirmTitle CONSTANT)
    Q_PROPERTY(QString confirmBought MEMBER confirmBought CONSTANT)
    Q_PROPERTY(QString remove MEMBER remove CONSTANT)

public:
    QString emptyTitle = QStringLiteral("Список пуст");
    QString emptyDescription = QStringLiteral("Добавь продукты, которые нужно купить");
    QString toBuy = QStringLiteral("Купить");
    QString bought = QStringLiteral("Куплено");
    QString confirmTitle = QStringLiteral("Отметить как купленное?");
    // Separate from the section title `bought`, though the word is the same, so either can be
    // reworded alone.
    QString confirmBought = QStringLiteral("Куплено"); ///< the confirmation's action
    QString remove = QStringLiteral("Удалить");        ///< the swipe action
};

/// The fixed labels of the shopping item editor.
struct AddShoppingItemLabels {
    Q_GADGET
    QML_VALUE_TYPE(addShoppingItemLabels)
    Q_PROPERTY(QString itemSection MEMBER itemSection CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString namePrompt MEMBER namePrompt CONSTANT)
    Q_PROPERTY(QString quantity MEMBER quantity CONSTANT)
    Q_PROPERTY(QString quantityUnit MEMBER quantityUnit CONSTANT)
    Q_PROPERTY(QString priceSection MEMBER priceSection CONSTANT)
    Q_PROPERTY(QString unitPrice MEMBER unitPrice CONSTANT)
    Q_PROPERTY(QString unitPricePrompt MEMBER unitPricePrompt CONSTANT)
    Q_PROPERTY(QString deleteButton MEMBER deleteButton CONSTANT)
    Q_PROPERTY(QString deleteQuestion MEMBER deleteQuestion CONSTANT)
    Q_PROPERTY(QString deleteConfirm MEMBER deleteConfirm CONSTANT)
    Q_PROPERTY(QString save MEMBER save CONSTANT)

public:
    QString itemSection = QStringLiteral("Товар");
    QString name = QStringLiteral("Название");
    QString namePrompt = QStringLiteral("Молоко");
    QString quantity = QStringLiteral("Количество");
    // AddShoppingItemViewModel::totalPriceTitle() spells the same unit out in its own text, so a
    // change here has to be made there too.
    QString quantityUnit = QStringLiteral("шт.");
    QString priceSection = QStringLiteral("Цена");
    QString unitPrice = QStringLiteral("За 1 штуку");
    // totalPricePrompt() reads this as an amount and multiplies it by the quantity: 4 pieces give
    // 360. Text that is not a number would leave the total without a prompt.
    QString unitPricePrompt = QStringLiteral("90");
    QString deleteButton = QStringLiteral("Удалить товар");
    QString deleteQuestion = QStringLiteral("Удалить товар?");
    QString deleteConfirm = QStringLiteral("Удалить");
    QString save = QStringLiteral("Сохранить");
};

} // namespace tarvelo
