#pragma once

#include "account/SignInServices.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

/// Fixed texts of the welcome screen.
struct WelcomeLabels {
    Q_GADGET
    QML_VALUE_TYPE(welcomeLabels)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString tagline MEMBER tagline CONSTANT)
    Q_PROPERTY(QString signIn MEMBER signIn CONSTANT)
    Q_PROPERTY(QString continueWithoutAccount MEMBER continueWithoutAccount CONSTANT)
public:
    QString title = QStringLiteral("Tarvelo");
    QString tagline = QStringLiteral("Деньги по плану — без сюрпризов");
    QString signIn = QStringLiteral("Войти с VeltID");
    QString continueWithoutAccount = QStringLiteral("Продолжить без входа");
};

/// The first screen for a user without a session: sign in with VeltID, or use the app on
/// this device only.
class WelcomeViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(tarvelo::WelcomeLabels labels READ labels CONSTANT)
    /// The sign-in sheet is shown.
    Q_PROPERTY(bool showingAuth READ showingAuth NOTIFY showingAuthChanged)

public:
    /// Works with the app's services.
    explicit WelcomeViewModel(QObject *parent = nullptr);
    WelcomeViewModel(const SignInServices &services, QObject *parent = nullptr);

    [[nodiscard]] WelcomeLabels labels() const { return {}; }
    [[nodiscard]] bool showingAuth() const { return m_showingAuth; }

    /// "Войти с VeltID": the sign-in sheet opens.
    Q_INVOKABLE void signIn();
    /// The sign-in sheet closed, whichever way.
    Q_INVOKABLE void authClosed();
    /// "Продолжить без входа": the app opens at once; the notification permission is asked
    /// afterwards, unless it was asked before on this device.
    Q_INVOKABLE void continueWithoutAccount();

signals:
    void showingAuthChanged();

private:
    SignInServices m_services;
    bool m_showingAuth = false;
};

} // namespace tarvelo
