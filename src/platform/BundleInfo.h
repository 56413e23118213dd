#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvelo {

class Calendar;

/// The application's identity as the build configured it, and the texts built from it.
class BundleInfo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString displayName READ appDisplayName CONSTANT)
    Q_PROPERTY(QString version READ appVersion CONSTANT)
    Q_PROPERTY(QString buildNumber READ appBuildNumber CONSTANT)
    Q_PROPERTY(QString bundleIdentifier READ appBundleIdentifier CONSTANT)
    /// Image source of the "AppLogo" asset.
    Q_PROPERTY(QUrl appLogo READ appLogo CONSTANT)

public:
    using QObject::QObject;

    /// "Tarvelo" unless the build names it otherwise.
    [[nodiscard]] static QString appDisplayName();
    /// The marketing version, "1.0.0".
    [[nodiscard]] static QString appVersion();
    /// The build number as text; the update check compares it as an integer.
    [[nodiscard]] static QString appBuildNumber();
    [[nodiscard]] static QString appBundleIdentifier();
    [[nodiscard]] static QUrl appLogo();

    /// "Обновлено 05.03.26 в 14:07": the instant in the calendar's zone, Russian date order
    /// whatever the machine's language.
    [[nodiscard]] static QString lastUpdatedText(const QDateTime &instant, const Calendar &calendar);
};

} // namespace tarvelo
