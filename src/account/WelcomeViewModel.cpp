#include "account/WelcomeViewModel.h"

#include "model/settings/AccountSettings.h"
#include "model/settings/AppSettingsStore.h"
#include "notifications/NotificationService.h"

namespace tarvelo {

WelcomeViewModel::WelcomeViewModel(QObject *parent) : WelcomeViewModel(SignInServices::shared(), parent) {}

WelcomeViewModel::WelcomeViewModel(const SignInServices &services, QObject *parent)
    : QObject(parent), m_services(services)
{
}

void WelcomeViewModel::signIn()
{
    if (m_showingAuth)
        return;
    m_showingAuth = true;
    emit showingAuthChanged();
}

void WelcomeViewModel::authClosed()
{
    if (!m_showingAuth)
        return;
    m_showingAuth = false;
    emit showingAuthChanged();
}

void WelcomeViewModel::continueWithoutAccount()
{
    // The root makes way for the shell at once, which may take this screen with it: the
    // services are held here, not read back from it.
    const SignInServices services = m_services;
    if (!services.settings)
        return;
    services.settings->account().setVeltSessionActive(true);
    if (services.notifications)
        NotificationService::requestAuthorizationOnce(*services.notifications, *services.settings, {});
}

} // namespace tarvelo
