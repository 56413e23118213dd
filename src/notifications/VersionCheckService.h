#pragma once

#include "notifications/AppUpdateInfo.h"
#include "notifications/AppUpdateService.h"
#include "platform/network/BoundedReply.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class QNetworkReply;

namespace tarvelo {

class Defaults;
class NotificationCenter;

/// The version check: loads the manifest from the product's web host, offers a newer build to
/// the screens and announces each newer build once by a notification.
///
/// Checks are single-flight: a check asked for while one runs finishes with it. The manifest is
/// read (and unpacked) as it arrives, never past its cap, and a check falling behind the floor
/// rate ends however steadily the host answers.
class VersionCheckService final : public AppUpdateService {
    Q_OBJECT
public:
    /// Where the manifest lives.
    static QUrl productionManifestUrl();
    /// Defaults key of the last build announced (or the running build once up to date).
    static constexpr const char *lastNotifiedKey = "lastNotifiedUpdateBuild";
    /// A larger manifest is not read.
    static constexpr qint64 maxManifestBytes = 64 * 1024;
    static constexpr int timeoutMs = 60'000;

    /// `runningBuild` is the app's build number text; a null centre means the shared one.
    VersionCheckService(QUrl manifestUrl, QString runningBuild, Defaults &defaults,
                        NotificationCenter *center = nullptr, QObject *parent = nullptr);
    ~VersionCheckService() override;

    [[nodiscard]] bool hasUpdate() const override { return m_available.has_value(); }
    [[nodiscard]] QString updateVersion() const override;
    [[nodiscard]] int updateBuild() const override;
    [[nodiscard]] QUrl updateInstallUrl() const override;
    [[nodiscard]] QString updateReleaseNotes() const override;
    void check(std::function<void()> done) override;

    [[nodiscard]] const std::optional<AppUpdateInfo> &availableUpdate() const { return m_available; }
    /// The connection the manifest is loaded over (tests put cookies in its jar).
    [[nodiscard]] QNetworkAccessManager &network() { return m_network; }
    void setTimeoutForTesting(int ms) { m_timeoutMs = ms; }
    void setFloorForTesting(TransferFloor floor) { m_floor = floor; }
    /// Watches the manifest's pieces as they are taken, from the next check on.
    void setBodyObserverForTesting(BoundedReply::Observer observer) { m_observer = std::move(observer); }
    /// Why the last check that ended changed nothing, in the user's words; empty when it read
    /// the manifest.
    [[nodiscard]] const QString &lastFailure() const { return m_lastFailure; }

private:
    void handleReply(QNetworkReply &reply, BoundedReply::Receipt &receipt);
    /// Ends the check with nothing changed.
    void fail(const QString &why);
    void announce(const AppUpdateInfo &info);
    void setAvailableUpdate(const std::optional<AppUpdateInfo> &value);
    void finish();
    [[nodiscard]] NotificationCenter &center() const;

    QUrl m_manifestUrl;
    QString m_runningBuild;
    Defaults &m_defaults;
    QPointer<NotificationCenter> m_center;
    bool m_centerGiven = false;
    std::optional<AppUpdateInfo> m_available;
    std::vector<std::function<void()>> m_waiting;
    bool m_inFlight = false;
    int m_timeoutMs = timeoutMs;
    TransferFloor m_floor;
    BoundedReply::Observer m_observer;
    QString m_lastFailure;
    /// Last, so its replies go before anything they use.
    QNetworkAccessManager m_network;
};

} // namespace tarvelo
