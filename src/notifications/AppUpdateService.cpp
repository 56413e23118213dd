#include "notifications/AppUpdateService.h"

#include "notifications/DefaultNotificationServices.h"

#include <QJSEngine>

namespace tarvelo {

namespace {
AppUpdateService *installed = nullptr;
}

AppUpdateService &AppUpdateService::shared()
{
    if (installed)
        return *installed;
    static AppUpdateService *const fallback = makeDefaultUpdateService().release();
    return *fallback;
}

void AppUpdateService::setShared(AppUpdateService *service)
{
    installed = service;
}

AppUpdateService *AppUpdateService::create(QQmlEngine *, QJSEngine *)
{
    AppUpdateService *service = &shared();
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

} // namespace tarvelo
