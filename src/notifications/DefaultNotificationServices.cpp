/*
 * Chooses the concrete classes behind the two service interfaces, so callers of these factories
 * need not include them.
 */
#include "notifications/DefaultNotificationServices.h"

#include "BuildInfo.h"
#include "notifications/AppUpdateService.h"
#include "notifications/LocalNotificationService.h"
#include "notifications/VersionCheckService.h"
#include "platform/Defaults.h"

namespace tarvelo {

namespace {

/// The build number this build was configured with; "1" when it was left empty.
QString runningBuildNumber()
{
    const QString text = QString::fromUtf8(buildinfo::buildNumber);
    return text.isEmpty() ? QStringLiteral("1") : text;
}

} // namespace

std::unique_ptr<AppUpdateService> makeDefaultUpdateService()
{
    // The running build number is passed as text, and the standard defaults are shared with the
    // service instead of being created for it.
    return std::make_unique<VersionCheckService>(VersionCheckService::productionManifestUrl(), runningBuildNumber(),
                                                 Defaults::standard());
}

std::unique_ptr<NotificationService> makeDefaultNotificationService()
{
    // Built without arguments, the service looks up the shared centre and settings at each use.
    return std::make_unique<LocalNotificationService>();
}

} // namespace tarvelo
