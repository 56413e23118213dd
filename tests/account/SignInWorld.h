#pragma once

#include "account/AccountWorld.h"
#include "account/SignInServices.h"
#include "account/WebDataCleaner.h"
#include "notifications/LocalNotificationService.h"
#include "notifications/NotificationCenter.h"

#include <QTemporaryDir>
#include <QTimer>

namespace tarvelo::test {

/// Counts the requests to clear the maker's cookies. No web view runs in these tests, so
/// there is no web data: like the app's own cleaner without one, it only reports back.
class CountingWebDataCleaner final : public WebDataCleaner {
public:
    int calls = 0;
    void clearCorvathCookies(Done done) override
    {
        ++calls;
        if (done)
            QTimer::singleShot(0, std::move(done));
    }
};

/// An account service against the loopback server (account "7", "Анна Петрова",
/// anna@example.org), the notification centre of a device that was never asked (its file in a
/// temporary folder) and a cookie cleaner that counts.
struct SignInWorld {
    AccountWorld world;
    std::unique_ptr<VeltAuthService> service = world.makeService();
    QTemporaryDir dir;
    NotificationCenter center { QDir(dir.path()).filePath(QStringLiteral("tarvelo-notifications.json")) };
    LocalNotificationService notifications { &center, world.settings.get() };
    CountingWebDataCleaner cleaner;

    [[nodiscard]] SignInServices services()
    {
        return { service.get(), world.settings.get(), &notifications, &cleaner };
    }
    [[nodiscard]] AppSettingsStore &settings() { return *world.settings; }

    /// Saves an account on this device as an earlier sign-in would have (token "tok-<id>"
    /// unless given), a minute after the one saved before.
    void saveAccount(const QString &id, const QString &name, const QString &email,
                     const std::optional<QString> &token = std::nullopt)
    {
        world.clock.set(world.clock.now().addSecs(60));
        service->accountStore().upsert(id, token.value_or(QStringLiteral("tok-") + id), name, email, std::nullopt);
    }

    /// The requests the server saw for a path.
    [[nodiscard]] int requestsTo(const QString &path) const
    {
        int count = 0;
        for (const auto &request : world.server.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }
};

} // namespace tarvelo::test
