/*
 * Bundles the form's Russian captions, prompts and delete-confirmation texts in one value that QML
 * reads. Each property is tied straight to its member, so there are no getters, and the member
 * initializers carry the texts, so a default-constructed object is already complete.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// The fixed labels of the quick spending editor, as typed properties: a misspelt name is a
/// QML warning.
struct SpendTodayLabels {
    // A gadget has properties but no signals, so a text changed at run time would not reach QML
    // bindings; that fits the CONSTANT mark on each property.
    Q_GADGET
    QML_VALUE_TYPE(spendTodayLabels)
    Q_PROPERTY(QString spendSection MEMBER spendSection CONSTANT)
    Q_PROPERTY(QString titleLabel MEMBER titleLabel CONSTANT)
    Q_PROPERTY(QString titlePrompt MEMBER titlePrompt CONSTANT)
    Q_PROPERTY(QString amountLabel MEMBER amountLabel CONSTANT)
    Q_PROPERTY(QString amountPrompt MEMBER amountPrompt CONSTANT)
    Q_PROPERTY(QString categoryLabel MEMBER categoryLabel CONSTANT)
    Q_PROPERTY(QString planSection MEMBER planSection CONSTANT)
    Q_PROPERTY(QString planLabel MEMBER planLabel CONSTANT)
    Q_PROPERTY(QString budgetLabel MEMBER budgetLabel CONSTANT)
    Q_PROPERTY(QString previewSection MEMBER previewSection CONSTANT)
    Q_PROPERTY(QString previewRemaining MEMBER previewRemaining CONSTANT)
    Q_PROPERTY(QString previewDays MEMBER previewDays CONSTANT)
    Q_PROPERTY(QString previewDaily MEMBER previewDaily CONSTANT)
    Q_PROPERTY(QString deleteButton MEMBER deleteButton CONSTANT)
    Q_PROPERTY(QString deleteQuestion MEMBER deleteQuestion CONSTANT)
    Q_PROPERTY(QString deleteConfirm MEMBER deleteConfirm CONSTANT)

public:
    // QStringLiteral lays out the text at compile time, so building the struct anew for a read
    // copies no characters. A member added here needs a Q_PROPERTY line above as well, or QML does
    // not see it.
    QString spendSection = QStringLiteral("Трата");
    QString titleLabel = QStringLiteral("На что");
    QString titlePrompt = QStringLiteral("Продукты в Пятёрочке");
    QString amountLabel = QStringLiteral("Сумма");
    QString amountPrompt = QStringLiteral("2 000");
    QString categoryLabel = QStringLiteral("Категория");
    QString planSection = QStringLiteral("Из плана?");
    QString planLabel = QStringLiteral("Тип");
    QString budgetLabel = QStringLiteral("Бюджет");
    QString previewSection = QStringLiteral("После траты");
    QString previewRemaining = QStringLiteral("Останется в бюджете");
    QString previewDays = QStringLiteral("Дней");
    QString previewDaily = QStringLiteral("В день дальше");
    QString deleteButton = QStringLiteral("Удалить трату");
    QString deleteQuestion = QStringLiteral("Удалить трату?");
    QString deleteConfirm = QStringLiteral("Удалить");
};

} // namespace tarvelo
