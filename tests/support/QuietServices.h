#pragma once

#include "notifications/AppUpdateService.h"
#include "notifications/LocalNotificationService.h"
#include "notifications/NotificationCenter.h"
#include "notifications/NotificationService.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>

namespace tarvelo::test {

/// An update check that never finds a newer build and never touches the network.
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

/// While it lives, the app's shared reminder centre keeps its file in a temporary folder, with
/// permission already given (so no prompt covers the screens), and the update check finds
/// nothing without going to the network.
struct QuietServices {
    QTemporaryDir dir;
    NotificationCenter center { QDir(dir.path()).filePath(QStringLiteral("tarvelo-notifications.json")) };
    LocalNotificationService notifications { &center };
    NoUpdateService updates;

    QuietServices()
    {
        center.setAuthorization(NotificationAuthorization::authorized);
        NotificationCenter::setShared(&center);
        NotificationService::setShared(&notifications);
        AppUpdateService::setShared(&updates);
    }
    ~QuietServices()
    {
        AppUpdateService::setShared(nullptr);
        NotificationService::setShared(nullptr);
        NotificationCenter::setShared(nullptr);
    }
    QuietServices(const QuietServices &) = delete;
    QuietServices &operator=(const QuietServices &) = delete;
};

} // namespace tarvelo::test
