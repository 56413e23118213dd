/*
 * Picks the texts and picture address of an account header, reading the service's loaded profile
 * before the settings. Nothing is kept between calls, so a caller has to ask again after either
 * source changes.
 */
#include "account/AccountHeaderTexts.h"

#include "account/VeltAuthService.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/AppSettingsStore.h"
#include "ui/screen/TextStart.h"

namespace tarvelo {

QString accountDisplayName(const VeltAuthService *service, const AppSettingsStore &settings)
{
    if (service && service->currentUser())
        return textStart(service->currentUser()->displayName);
    if (settings.account().userName())
        return textStart(*settings.account().userName());
    return QStringLiteral("Гость");
}

QString accountSubtitle(const VeltAuthService *service, const AppSettingsStore &settings,
                        const QString &signedOutPrompt)
{
    if (service && service->isSignedIn()) {
        // The profile is tested separately from the session; a missing one counts as a blank
        // e-mail and gives the connected text instead of a null dereference.
        const QString email = service->currentUser() ? service->currentUser()->email.trimmed() : QString();
        return email.isEmpty() ? QStringLiteral("VeltID подключён") : textStart(email);
    }
    return settings.account().veltSessionActive() ? QStringLiteral("Локальный режим") : signedOutPrompt;
}

std::optional<QString> accountAvatarURL(const VeltAuthService *service)
{
    if (service && service->currentUser())
        return service->currentUser()->avatarURL;
    return std::nullopt;
}

} // namespace tarvelo
