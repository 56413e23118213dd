/*
 * Gives C++ callers and the QML engine the same service instance, obtained through SharedService.
 */
#include "notifications/AppUpdateService.h"

#include "platform/SharedService.h"
#include "notifications/DefaultNotificationServices.h"

#include <QJSEngine>

namespace tarvelo {

AppUpdateService &AppUpdateService::shared()
{
    return SharedService<AppUpdateService>::get(&makeDefaultUpdateService);
}

void AppUpdateService::setShared(AppUpdateService *service)
{
    SharedService<AppUpdateService>::install(service);
}

AppUpdateService *AppUpdateService::create(QQmlEngine *, QJSEngine *)
{
    AppUpdateService *service = &shared();
    // Without this the engine would take ownership of the object create() returns and delete it,
    // although SharedService also hands it out.
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

} // namespace tarvelo
