#include "notifications/DefaultNotificationServices.h"

#include "notifications/AppUpdateService.h"
#include "notifications/NotificationService.h"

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

// Until reminders exist there is nothing to schedule or remove.
class NoNotificationService final : public NotificationService {
public:
    void installDelegate(FeedbackCenter &) override {}
    void requestAuthorization(std::function<void()> done) override
    {
        if (done)
            done();
    }
    void rescheduleAllNotifications(ModelContext &, std::function<void()> done) override
    {
        if (done)
            done();
    }
    void removeAllAppNotifications() override {}
};

} // namespace

std::unique_ptr<AppUpdateService> makeDefaultUpdateService()
{
    return std::make_unique<NoUpdateService>();
}

std::unique_ptr<NotificationService> makeDefaultNotificationService()
{
    return std::make_unique<NoNotificationService>();
}

} // namespace tarvelo
