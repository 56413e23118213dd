#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// The fixed labels of the home screen, as typed properties: a misspelt name is a QML warning.
struct HomeLabels {
    Q_GADGET
    QML_VALUE_TYPE(homeLabels)
    Q_PROPERTY(QString allowanceHeading MEMBER allowanceHeading CONSTANT)
    Q_PROPERTY(QString expected MEMBER expected CONSTANT)
    Q_PROPERTY(QString spendButton MEMBER spendButton CONSTANT)
    Q_PROPERTY(QString todayRecordsTitle MEMBER todayRecordsTitle CONSTANT)
    Q_PROPERTY(QString budgetsHeading MEMBER budgetsHeading CONSTANT)
    Q_PROPERTY(QString upcomingHeading MEMBER upcomingHeading CONSTANT)
    Q_PROPERTY(QString freeHeading MEMBER freeHeading CONSTANT)
    Q_PROPERTY(QString freeFootnote MEMBER freeFootnote CONSTANT)
    Q_PROPERTY(QString edit MEMBER edit CONSTANT)
    Q_PROPERTY(QString remove MEMBER remove CONSTANT)

public:
    QString allowanceHeading = QStringLiteral("Сегодня осталось");
    QString expected = QStringLiteral("Ожидается");
    QString spendButton = QStringLiteral("Потратил сегодня");
    /// The sheet of all of today's records.
    QString todayRecordsTitle = QStringLiteral("Сегодня потрачено");
    QString budgetsHeading = QStringLiteral("Активные бюджеты");
    QString upcomingHeading = QStringLiteral("Ближайшие платежи");
    QString freeHeading = QStringLiteral("Свободно после обязательного");
    QString freeFootnote = QStringLiteral("Минус заложенные бюджеты и спонтанные траты до зарплаты");
    QString edit = QStringLiteral("Изменить");   ///< context menu of a record
    QString remove = QStringLiteral("Удалить");  ///< context menu of a record (destructive)
};

} // namespace tarvelo
