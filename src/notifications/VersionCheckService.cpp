/*
 * Fetches the manifest, compares its build with the running one and, when it is newer and can be
 * installed, publishes it and notifies the user. Control runs from the request through the reply
 * handler to the announcement, and each outcome ends by releasing the callers who wait on the
 * check. What is on offer lives in memory, while the last announced build is kept in the defaults
 * so that it outlasts a restart.
 */
#include "notifications/VersionCheckService.h"

#include "platform/network/InstallLink.h"
#include "notifications/AppNotifications.h"
#include "notifications/NotificationCenter.h"
#include "notifications/RemoteVersionPayload.h"
#include "platform/Defaults.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <limits>

namespace tarvelo {

QUrl VersionCheckService::productionManifestUrl()
{
    return QUrl(QStringLiteral("https://tarvelo.app/version.json"));
}

VersionCheckService::VersionCheckService(QUrl manifestUrl, QString runningBuild, Defaults &defaults,
                                         NotificationCenter *center, QObject *parent)
    : AppUpdateService(parent),
      m_manifestUrl(std::move(manifestUrl)),
      m_runningBuild(std::move(runningBuild)),
      m_defaults(defaults),
      m_center(center),
      m_centerGiven(center != nullptr)
{
}

VersionCheckService::~VersionCheckService() = default;

NotificationCenter &VersionCheckService::center() const
{
    return m_centerGiven && m_center ? *m_center : NotificationCenter::shared();
}

QString VersionCheckService::updateVersion() const
{
    return m_available ? m_available->version : QString();
}

int VersionCheckService::updateBuild() const
{
    if (!m_available)
        return 0;
    // Clamped for callers that take an int: build 3000000000 shows as 2147483647. The comparisons
    // that decide about an update use the full 64-bit number.
    return int(std::clamp<qint64>(m_available->build, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

QUrl VersionCheckService::updateInstallUrl() const
{
    return m_available ? m_available->installURL : QUrl();
}

QString VersionCheckService::updateReleaseNotes() const
{
    return m_available ? m_available->releaseNotes : QString();
}

void VersionCheckService::check(std::function<void()> done)
{
    // Queued before the in-flight test, so a caller who arrives during a running check is still
    // called back when it ends.
    m_waiting.push_back(std::move(done));
    if (m_inFlight)
        return;
    m_inFlight = true;

    QNetworkRequest request(m_manifestUrl);
    // This timeout catches a transfer that goes silent; one that keeps trickling is left to the
    // floor rate passed below.
    request.setTransferTimeout(m_timeoutMs);
    // Always from the host, never from a cache, and with no cookie going out or coming in.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // The reply is the network manager's child, so it goes with this object.
    BoundedReply::start(
        request, [this](const QNetworkRequest &prepared) { return m_network.get(prepared); }, maxManifestBytes, m_floor,
        [this](QNetworkReply &reply, BoundedReply::Receipt &receipt) { handleReply(reply, receipt); }, m_observer);
}

void VersionCheckService::handleReply(QNetworkReply &reply, BoundedReply::Receipt &receipt)
{
    // Deletion waits for the event loop, so the reply stays usable for the rest of this method.
    reply.deleteLater();
    if (receipt.stop != BoundedReply::Stop::None)
        return fail(BoundedReply::stopText(receipt.stop));
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A status of 0 means no HTTP status arrived, so it is left to the network error text below.
    // Any other status but 200 is reported by its number.
    if (status != 0 && status != 200)
        return fail(QStringLiteral("Ошибка сервера (%1)").arg(status));
    // A 200 can still carry an error, for instance when the connection breaks during the body.
    if (status == 0 || reply.error() != QNetworkReply::NoError)
        return fail(BoundedReply::errorText(reply.error()));
    const auto payload = RemoteVersionPayload::decode(receipt.body);
    if (!payload)
        return fail(QStringLiteral("Некорректный ответ сервера"));
    // Cleared as soon as the manifest is readable, even if no update ends up being offered.
    m_lastFailure.clear();

    const qint64 running = buildNumberValue(m_runningBuild);
    const RemoteVersionPayload::Platform &ios = payload->ios;
    // An unreadable running build counts as 0, so any positive served build is then newer.
    if (running >= ios.build) {
        setAvailableUpdate(std::nullopt);
        // This can also lower the stored number: if 45 was announced and the manifest went back to
        // 42 while 42 runs, 42 is stored and a later 45 is announced again.
        m_defaults.setInteger(QString::fromLatin1(lastNotifiedKey), running);
        finish();
        return;
    }
    // Only an absolute https address with a host is ever offered for opening.
    const QUrl installUrl(ios.install_url, QUrl::StrictMode);
    // The stored build is left alone here, so the same build can still be announced once its
    // address is usable.
    if (ios.install_url.isEmpty() || !isOpenableInstallUrl(installUrl)) {
        setAvailableUpdate(std::nullopt);
        finish();
        return;
    }
    const AppUpdateInfo info { ios.version, ios.build, installUrl, ios.release_notes.value_or(QString()) };
    // Published before permission is asked, so the screens show the update even if notifications
    // are refused.
    setAvailableUpdate(info);
    announce(info);
}

void VersionCheckService::announce(const AppUpdateInfo &info)
{
    const QString key = QString::fromLatin1(lastNotifiedKey);
    // With 43 stored, a manifest offering 43 ends the check without asking for permission again.
    if (m_defaults.integerValue(key).value_or(0) >= info.build) {
        finish();
        return;
    }
    // The answer may come after this service is destroyed; the guarded pointer then reads null and
    // the callback does nothing.
    QPointer<VersionCheckService> self(this);
    center().requestAuthorization([self, info, key](bool granted) {
        if (!self)
            return;
        if (granted) {
            scheduleUpdateNotification(self->center(),
                                       info.version + QStringLiteral(" (") + QString::number(info.build)
                                           + QLatin1Char(')'),
                                       info.releaseNotes);
            // Stored only when permission was granted, so after a refusal the next check asks
            // again.
            self->m_defaults.setInteger(key, info.build);
        }
        self->finish();
    });
}

void VersionCheckService::setAvailableUpdate(const std::optional<AppUpdateInfo> &value)
{
    // An unchanged offer emits no signal, so repeated checks don't make the screens refresh for
    // nothing.
    if (value == m_available)
        return;
    m_available = value;
    emit availableUpdateChanged();
}

void VersionCheckService::fail(const QString &why)
{
    // The offer from an earlier check stays in place, since a failed load says nothing about it.
    m_lastFailure = why;
    finish();
}

void VersionCheckService::finish()
{
    // The flag is reset and the list emptied before any callback runs. A callback may therefore
    // call check() again: it starts a new request and joins the new list, not the one being
    // walked.
    m_inFlight = false;
    std::vector<std::function<void()>> waiting;
    waiting.swap(m_waiting);
    for (auto &done : waiting)
        if (done)
            done();
}

} // namespace tarvelo
