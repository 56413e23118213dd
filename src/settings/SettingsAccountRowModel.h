#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class AppSettingsStore;
class VeltAuthService;

/// The settings tab's account row: who is signed in, or that the app runs locally, following
/// the account service and the settings live; tapping it opens the account sheet.
class SettingsAccountRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The profile's name, the settings' name or "Гость".
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    /// The e-mail, "VeltID подключён", "Локальный режим" or "Нажми, чтобы войти".
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    /// The profile picture's address; empty for none.
    Q_PROPERTY(QString avatarURL READ avatarURL NOTIFY changed)
    /// The account sheet is up.
    Q_PROPERTY(bool showingAccount READ showingAccount WRITE setShowingAccount NOTIFY showingAccountChanged)

public:
    /// QML: the app's account service and settings.
    explicit SettingsAccountRowModel(QObject *parent = nullptr);
    /// Tests: a given settings store and service.
    SettingsAccountRowModel(AppSettingsStore &settings, VeltAuthService *service, QObject *parent = nullptr);

    [[nodiscard]] QString displayName() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] QString avatarURL() const;
    [[nodiscard]] bool showingAccount() const { return m_showingAccount; }
    void setShowingAccount(bool on);

    /// The row was tapped.
    Q_INVOKABLE void openAccount() { setShowingAccount(true); }
    /// The account sheet has closed.
    Q_INVOKABLE void closeAccount() { setShowingAccount(false); }

signals:
    void changed();
    void showingAccountChanged();

private:
    AppSettingsStore &m_settings;
    QPointer<VeltAuthService> m_service;
    bool m_showingAccount = false;
};

} // namespace tarvelo
