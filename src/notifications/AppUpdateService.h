#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QJSEngine;

namespace tarvelo {

/// The one version-check service, as the shell and the status banners see it.
class AppUpdateService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// Whether a newer build is announced, and its version, build number and install page.
    Q_PROPERTY(bool hasUpdate READ hasUpdate NOTIFY availableUpdateChanged)
    Q_PROPERTY(QString updateVersion READ updateVersion NOTIFY availableUpdateChanged)
    Q_PROPERTY(int updateBuild READ updateBuild NOTIFY availableUpdateChanged)
    Q_PROPERTY(QUrl updateInstallUrl READ updateInstallUrl NOTIFY availableUpdateChanged)
    /// The announced build's release notes; empty when it has none.
    Q_PROPERTY(QString updateReleaseNotes READ updateReleaseNotes NOTIFY availableUpdateChanged)

public:
    using QObject::QObject;

    /// The app's service: the installed one, else the one the notifications module provides.
    static AppUpdateService &shared();
    /// Installs the instance shared() hands out (tests); null goes back to the default one.
    static void setShared(AppUpdateService *service);
    static AppUpdateService *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] virtual bool hasUpdate() const = 0;
    [[nodiscard]] virtual QString updateVersion() const = 0;
    [[nodiscard]] virtual int updateBuild() const = 0;
    [[nodiscard]] virtual QUrl updateInstallUrl() const = 0;
    [[nodiscard]] virtual QString updateReleaseNotes() const { return {}; }

    /// Loads the version manifest and sets or clears the available update. Reports no error;
    /// `done` runs once when it has finished.
    virtual void check(std::function<void()> done) = 0;

signals:
    void availableUpdateChanged();
};

} // namespace tarvelo
