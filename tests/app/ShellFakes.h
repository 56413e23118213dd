#pragma once

#include "account/AccountService.h"
#include "app/ShellServices.h"
#include "platform/network/NetworkMonitor.h"
#include "model/settings/AppSettingsStore.h"
#include "notifications/AppUpdateService.h"
#include "notifications/NotificationService.h"
#include "platform/Defaults.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tarvelo::test {

/// An account service whose state the test sets; every call is recorded in `calls` and
/// finishes at once unless `holdPulls` keeps pulls pending.
class FakeAccountService final : public AccountService {
public:
    bool signedIn = false;
    std::optional<QString> token;
    QStringList calls;
    bool holdPulls = false;
    std::vector<PullDone> pendingPulls;

    [[nodiscard]] bool isSignedIn() const override { return signedIn; }
    [[nodiscard]] std::optional<QString> authToken() const override { return token; }
    [[nodiscard]] QString syncStatus() const override { return QStringLiteral("Не подключено"); }
    void pullSnapshot(ModelContext &, bool automatic, PullDone done) override
    {
        calls << (automatic ? QStringLiteral("pull") : QStringLiteral("manual pull"));
        if (holdPulls)
            pendingPulls.push_back(std::move(done));
        else
            done(signedIn ? std::nullopt : std::optional<QString>(QStringLiteral("signed out")));
    }
    void revalidateSession(std::function<void()> done) override
    {
        calls << QStringLiteral("revalidate");
        done();
    }
    void schedulePush(ModelContext &) override { calls << QStringLiteral("push"); }

    void setSignedIn(bool value)
    {
        signedIn = value;
        emit isSignedInChanged();
    }
    [[nodiscard]] qsizetype count(const QString &call) const { return calls.count(call); }
};

/// An update service that records checks and finishes them at once.
class FakeUpdateService final : public AppUpdateService {
public:
    QStringList *log = nullptr;
    bool hasUpdate() const override { return false; }
    QString updateVersion() const override { return {}; }
    int updateBuild() const override { return 0; }
    QUrl updateInstallUrl() const override { return {}; }
    void check(std::function<void()> done) override
    {
        *log << QStringLiteral("check");
        done();
    }
};

/// A reminder service that records every call and finishes it at once.
class FakeNotificationService final : public NotificationService {
public:
    QStringList *log = nullptr;
    void installDelegate(FeedbackCenter &) override { *log << QStringLiteral("delegate"); }
    void requestAuthorization(std::function<void()> done) override
    {
        *log << QStringLiteral("permission");
        done();
    }
    void rescheduleAllNotifications(ModelContext &, std::function<void()> done) override
    {
        *log << QStringLiteral("reschedule");
        done();
    }
    void removeAllAppNotifications() override { *log << QStringLiteral("remove"); }
};

/// A settings store over its own empty defaults file, and the services of a shell, all fakes
/// but the network monitor (a real one that changes only when told).
struct ShellWorld {
    QTemporaryDir dir;
    Defaults defaults { dir.filePath(QStringLiteral("defaults.json")) };
    std::unique_ptr<AppSettingsStore> settings = std::make_unique<AppSettingsStore>(defaults);
    NetworkMonitor network { nullptr };
    FakeAccountService account;
    QStringList log; ///< update checks and reminder calls, in order
    FakeUpdateService updates;
    FakeNotificationService notifications;

    ShellWorld()
    {
        updates.log = &log;
        notifications.log = &log;
    }

    ShellServices services()
    {
        return { settings.get(), &network, &account, &updates, &notifications, &Clock::system(), Calendar::system() };
    }

    void goOffline() { network.update(QNetworkInformation::Reachability::Disconnected); }
    void goOnline() { network.update(QNetworkInformation::Reachability::Online); }
};

} // namespace tarvelo::test
