#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// "Настройки": the five links to the settings screens.
class AppSettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    /// The links in order: { title, symbol, page } (page: the screen's file in this module).
    Q_PROPERTY(QVariantList links READ links CONSTANT)
public:
    using QObject::QObject;
    [[nodiscard]] static QString title() { return QStringLiteral("Настройки"); }
    [[nodiscard]] static QVariantList links();
};

/// "О приложении": who made it, which build it is.
class AboutSettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString appName READ appName CONSTANT)
    /// "Версия 1.0 (1)".
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)
    Q_PROPERTY(QString developerLabel READ developerLabel CONSTANT)
    Q_PROPERTY(QString developer READ developer CONSTANT)
    Q_PROPERTY(QString buildLabel READ buildLabel CONSTANT)
    Q_PROPERTY(QString build READ build CONSTANT)
    Q_PROPERTY(QString identifierLabel READ identifierLabel CONSTANT)
    /// The bundle identifier, read once per process.
    Q_PROPERTY(QString identifier READ identifier CONSTANT)
    Q_PROPERTY(QString rights READ rights CONSTANT)
public:
    using QObject::QObject;
    [[nodiscard]] static QString title() { return QStringLiteral("О приложении"); }
    [[nodiscard]] static QString appName();
    [[nodiscard]] static QString versionLine();
    [[nodiscard]] static QString developerLabel() { return QStringLiteral("Разработчик"); }
    [[nodiscard]] static QString developer() { return QStringLiteral("Команда Tarvelo"); }
    [[nodiscard]] static QString buildLabel() { return QStringLiteral("Сборка"); }
    [[nodiscard]] static QString build();
    [[nodiscard]] static QString identifierLabel() { return QStringLiteral("Идентификатор"); }
    [[nodiscard]] static QString identifier();
    [[nodiscard]] static QString rights() { return QStringLiteral("Tarvelo. Все данные хранятся на устройстве."); }
};

} // namespace tarvelo
