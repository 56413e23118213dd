/*
 * Follows connectivity from a reported reachability to what the status strips show, and checks
 * which install links reach the system. Reports are fed in by calling update() on a monitor, and
 * StatusBannersModel combines that monitor's flag with the sync status text and the update fields
 * set on it. The link test puts its own handlers in place of the system's, so no browser is
 * started.
 */
#include "platform/network/InstallLink.h"
#include "platform/network/NetworkMonitor.h"
#include "app/network/StatusBannersModel.h"

#include <QDesktopServices>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

using Reach = QNetworkInformation::Reachability;

TEST(NetworkMonitor, StartsOnlineAndFollowsReports)
{
    NetworkMonitor monitor(nullptr);
    EXPECT_TRUE(monitor.isOnline());
    QSignalSpy changes(&monitor, &NetworkMonitor::isOnlineChanged);

    monitor.update(Reach::Disconnected);
    EXPECT_FALSE(monitor.isOnline());
    monitor.update(Reach::Disconnected); // same value: no notification
    monitor.update(Reach::Online);
    EXPECT_TRUE(monitor.isOnline());
    // Three updates give two signals: online to offline, a repeat that changes nothing, and
    // offline to online.
    EXPECT_EQ(changes.count(), 2);
}

// A local or unknown network still counts as usable, so an uncertain report does not declare the
// app offline.
TEST(NetworkMonitor, OnlyDisconnectedCountsAsOffline)
{
    EXPECT_FALSE(NetworkMonitor::isUsable(Reach::Disconnected));
    for (Reach r : { Reach::Unknown, Reach::Local, Reach::Site, Reach::Online })
        EXPECT_TRUE(NetworkMonitor::isUsable(r)) << int(r);
}

TEST(NetworkMonitor, SharedInstanceIsOnlineWhenNoBackEndCanTell)
{
    NetworkMonitor *shared = NetworkMonitor::shared();
    EXPECT_EQ(NetworkMonitor::create(nullptr, nullptr), shared);
    // The real state of the machine decides here: the flag is checked unless a back end exists and
    // reports a disconnection.
    if (!QNetworkInformation::instance()
        || QNetworkInformation::instance()->reachability() != Reach::Disconnected) {
        EXPECT_TRUE(shared->isOnline());
    }
}

class StatusBannersTest : public ::testing::Test {
protected:
    StatusBannersTest() { banners.setNetworkMonitor(&monitor); }
    // Declared before the banners that point to it, so it is destroyed after them.
    NetworkMonitor monitor{ nullptr };
    StatusBannersModel banners;
};

TEST_F(StatusBannersTest, OfflineStripFollowsTheNetworkFlag)
{
    EXPECT_FALSE(banners.isOffline());
    QSignalSpy changes(&banners, &StatusBannersModel::changed);
    monitor.update(Reach::Disconnected);
    EXPECT_TRUE(banners.isOffline());
    monitor.update(Reach::Online);
    EXPECT_FALSE(banners.isOffline());
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(StatusBannersModel::offlineText(), QStringLiteral("Нет интернета"));
    EXPECT_EQ(StatusBannersModel::offlineSymbol(), QStringLiteral("wifi.slash"));
}

TEST_F(StatusBannersTest, UnreachableServerStatusCountsAsOffline)
{
    // The word is found at the start, in capitals and at the end of the text, so neither case nor
    // position may matter. The monitor stays online throughout, which leaves the status text as
    // the only cause.
    for (const char *status : { "Офлайн — профиль сохранён", "ОФЛАЙН", "сейчас офлайн" }) {
        banners.setSyncStatus(QString::fromUtf8(status));
        EXPECT_TRUE(banners.isOffline()) << status;
    }
    banners.setSyncStatus(QStringLiteral("Синхронизировано"));
    EXPECT_FALSE(banners.isOffline());
}

TEST_F(StatusBannersTest, UpdateStripTextAndVisibility)
{
    EXPECT_FALSE(banners.showsUpdateStrip());
    banners.setHasUpdate(true);
    banners.setUpdateVersion(QStringLiteral("1.4"));
    banners.setUpdateBuild(27);
    EXPECT_TRUE(banners.showsUpdateStrip());
    EXPECT_EQ(banners.updateText(), QStringLiteral("Доступно обновление 1.4 (27)"));
    // The settings tab has its own update row.
    banners.setShowUpdate(false);
    // Hiding the update strip must leave the offline one working, as the next lines check.
    EXPECT_FALSE(banners.showsUpdateStrip());
    monitor.update(Reach::Disconnected);
    EXPECT_TRUE(banners.isOffline());
}

/// Catches what the app hands to the system instead of launching a browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Called by its name through the meta-object system, which is why this class needs Q_OBJECT
    // and the .moc include at the end.
    void open(const QUrl &url) { opened.append(url); }
};

TEST(InstallLink, OnlyHttpsAddressesAreOpened)
{
    UrlCatcher catcher;
    // The refused schemes are caught as well, so a link let through by mistake would be recorded
    // here instead of being launched.
    for (const char *scheme : { "https", "http", "file", "javascript", "tel", "ftp" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");

    EXPECT_TRUE(openInstallUrl(QUrl(QStringLiteral("https://example.org/app/install"))));
    // The last two have no scheme at all and the right scheme without a host.
    for (const char *url : { "http://example.org/install", "file:///etc/passwd", "javascript:alert(1)",
                             "tel:+100", "ftp://example.org/a", "", "https://" })
        EXPECT_FALSE(openInstallUrl(QUrl(QString::fromLatin1(url)))) << url;
    // A false return value is not enough: the count shows that none of the refused links was
    // handed on.
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.front(), QUrl(QStringLiteral("https://example.org/app/install")));

    // The banner's own action must keep the same rule, so a plain http link leaves the count at
    // one.
    StatusBannersModel banners;
    banners.setUpdateInstallUrl(QUrl(QStringLiteral("http://example.org/plain")));
    banners.openUpdate();
    EXPECT_EQ(catcher.opened.size(), 1);

    // Handlers are process-wide; removing them returns these schemes to the system for whatever
    // runs later in this program.
    for (const char *scheme : { "https", "http", "file", "javascript", "tel", "ftp" })
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

} // namespace
} // namespace tarvelo

#include "NetworkMonitorTest.moc"
