#pragma once

#include "notifications/AppNotifications.h"
#include "notifications/LocalNotificationService.h"
#include "notifications/NotificationCenter.h"
#include "support/ScreenWorld.h"

#include <QDir>
#include <QTest>

namespace tarvelo::test {

/// A store world at 14:00 on 10 March 2025 in Moscow with the app's real reminder service over
/// its own notification centre (permission given), as the settings screens run against.
class SettingsWorld : public StoreWorld {
public:
    SettingsWorld() : StoreWorld(QByteArrayLiteral("Europe/Moscow"), 2025, 3, 10, 14, 0)
    {
        center.setAuthorization(NotificationAuthorization::authorized);
        settings.setNotificationRemover(&service);
    }

    [[nodiscard]] ScreenEnvironment env() { return screenEnvironment(*this); }
    [[nodiscard]] int pending() const { return pendingAppNotificationCount(center); }
    /// The pending reminders whose identifier starts with `prefix`.
    [[nodiscard]] std::vector<NotificationRequest> pendingWith(const QString &prefix) const
    {
        std::vector<NotificationRequest> found;
        for (const NotificationRequest &r : center.pendingRequests())
            if (r.identifier.startsWith(prefix))
                found.push_back(r);
        return found;
    }
    /// Waits until the reminder service has run `runs` times in all.
    [[nodiscard]] bool waitForRuns(int runs) const
    {
        return QTest::qWaitFor([&] { return service.runCount() >= runs; }, 2000);
    }

    QTemporaryDir noteDir;
    NotificationCenter center { QDir(noteDir.path()).filePath(QStringLiteral("notes.json")), clock };
    LocalNotificationService service { &center, &settings };
};

} // namespace tarvelo::test
