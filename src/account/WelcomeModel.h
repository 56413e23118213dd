#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvelo {

class AppSettingsStore;

/// The first screen for a user without a session: for now it only offers to continue
/// without an account.
class WelcomeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString continueTitle READ continueTitle CONSTANT)

public:
    /// Works on the shared settings store.
    explicit WelcomeModel(QObject *parent = nullptr);
    explicit WelcomeModel(AppSettingsStore &settings, QObject *parent = nullptr);

    [[nodiscard]] static QString title();
    [[nodiscard]] static QString continueTitle();

    /// Passes the welcome screen without an account.
    Q_INVOKABLE void continueWithoutAccount();

private:
    AppSettingsStore &m_settings;
};

} // namespace tarvelo
