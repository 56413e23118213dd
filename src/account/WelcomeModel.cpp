/*
 * Supplies the welcome texts and, on continuing, marks the session active in the settings store.
 */
#include "account/WelcomeModel.h"

#include "model/settings/AppSettingsStore.h"

namespace tarvelo {

WelcomeModel::WelcomeModel(QObject *parent) : WelcomeModel(AppSettingsStore::shared(), parent) {}

// The store is kept by reference, so it has to outlive this model.
WelcomeModel::WelcomeModel(AppSettingsStore &settings, QObject *parent) : QObject(parent), m_settings(settings) {}

QString WelcomeModel::title()
{
    return QStringLiteral("Tarvelo");
}

QString WelcomeModel::continueTitle()
{
    return QStringLiteral("Продолжить без аккаунта");
}

void WelcomeModel::continueWithoutAccount()
{
    m_settings.setVeltSessionActive(true);
}

} // namespace tarvelo
