#include "notifications/DefaultNotificationServices.h"

#include "notifications/AppUpdateService.h"
#include "notifications/LocalNotificationService.h"

namespace tarvelo {

namespace {

// Until the version check exists no newer build is ever announced.
class NoUpdateService final : public AppUpdateService {
public:
    bool hasUpdate() const override { return false; }
    QString updateVersion() const override { return {}; }
    int updateBuild() const override { return 0; }
    QUrl updateInstallUrl() const override { return {}; }
    void check(std::function<void()> done) override
    {
        if (done)
            done();
    }
};

} // namespace

std::unique_ptr<AppUpdateService> makeDefaultUpdateService()
{
    return std::make_unique<NoUpdateService>();
}

std::unique_ptr<NotificationService> makeDefaultNotificationService()
{
    return std::make_unique<LocalNotificationService>();
}

} // namespace tarvelo
