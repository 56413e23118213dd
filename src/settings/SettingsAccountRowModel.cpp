/*
 * Supplies the account row's texts and the open state of its sheet. The texts are not cached: the
 * getters work them out from the service and the settings on each read, and changes in either are
 * forwarded as changed() so that bindings read again. The sheet's state is separate and has its
 * own signal.
 */
#include "settings/SettingsAccountRowModel.h"

#include "account/AccountHeaderTexts.h"
#include "account/VeltAuthService.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/AppSettingsStore.h"

namespace tarvelo {

// The cast gives null when the shared account service is of another type; the row then follows the
// settings alone.
SettingsAccountRowModel::SettingsAccountRowModel(QObject *parent)
    : SettingsAccountRowModel(AppSettingsStore::shared(), qobject_cast<VeltAuthService *>(&AccountService::shared()),
                              parent)
{
}

SettingsAccountRowModel::SettingsAccountRowModel(AppSettingsStore &settings, VeltAuthService *service, QObject *parent)
    : QObject(parent), m_settings(settings), m_service(service)
{
    connect(&m_settings.account(), &AccountSettings::userNameChanged, this, &SettingsAccountRowModel::changed);
    connect(&m_settings.account(), &AccountSettings::veltSessionActiveChanged, this, &SettingsAccountRowModel::changed);
    // Without a service there is nothing to connect, and the getters pass null on to the text
    // helpers.
    if (service) {
        connect(service, &VeltAuthService::currentUserChanged, this, &SettingsAccountRowModel::changed);
        connect(service, &AccountService::isSignedInChanged, this, &SettingsAccountRowModel::changed);
    }
}

QString SettingsAccountRowModel::displayName() const
{
    return accountDisplayName(m_service, m_settings);
}

QString SettingsAccountRowModel::subtitle() const
{
    return accountSubtitle(m_service, m_settings, QStringLiteral("Нажми, чтобы войти"));
}

QString SettingsAccountRowModel::avatarURL() const
{
    // A missing address becomes an empty string, which the property uses for "no picture".
    return accountAvatarURL(m_service).value_or(QString());
}

void SettingsAccountRowModel::setShowingAccount(bool on)
{
    // Opening an open sheet or closing a closed one emits nothing, so a binding that writes the
    // value back does not loop.
    if (on == m_showingAccount)
        return;
    m_showingAccount = on;
    emit showingAccountChanged();
}

} // namespace tarvelo
