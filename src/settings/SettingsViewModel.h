#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class AppUpdateService;

/// Fixed texts of the settings tab's root.
struct SettingsLabels {
    Q_GADGET
    QML_VALUE_TYPE(settingsLabels)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString settings MEMBER settings CONSTANT)
    Q_PROPERTY(QString update MEMBER update CONSTANT)
public:
    QString title = QStringLiteral("Профиль");
    QString settings = QStringLiteral("Настройки");
    QString update = QStringLiteral("Обновить");
};

/// The settings tab's root: the update announcement and the version check each time the tab
/// comes on screen. (The account row has its own model.)
class SettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvelo::SettingsLabels labels READ labels CONSTANT)
    /// A newer build is announced: the update section shows.
    Q_PROPERTY(bool hasUpdate READ hasUpdate NOTIFY changed)
    /// "Доступно обновление 1.4 (27)".
    Q_PROPERTY(QString updateTitle READ updateTitle NOTIFY changed)
    /// The release notes as given; empty for none.
    Q_PROPERTY(QString releaseNotes READ releaseNotes NOTIFY changed)

public:
    explicit SettingsViewModel(QObject *parent = nullptr);
    explicit SettingsViewModel(AppUpdateService &updates, QObject *parent = nullptr);

    [[nodiscard]] SettingsLabels labels() const { return {}; }
    [[nodiscard]] bool hasUpdate() const;
    [[nodiscard]] QString updateTitle() const;
    [[nodiscard]] QString releaseNotes() const;

    /// The tab came on screen: checks the version manifest.
    Q_INVOKABLE void appeared();
    /// "Обновить": opens the build's install page (https only).
    Q_INVOKABLE void openUpdate();

signals:
    void changed();

private:
    QPointer<AppUpdateService> m_updates;
};

} // namespace tarvelo
