/*
 * Runs DesktopNotifier against a private D-Bus session bus with a fake notification service in the
 * same process. The service and the notifier hold separate connections, so calls really pass
 * through the bus daemon. Results arrive later as signals, and waiting on a signal spy also runs
 * the event loop that serves the fake's slots. The last test drives the whole path from a due
 * reminder through NotificationDelegate to the in-app notice and the desktop.
 */
#include "platform/feedback/FeedbackCenter.h"
#include "notifications/DesktopNotifier.h"
#include "notifications/NotificationDelegate.h"
#include "notifications/NotificationsFixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace tarvelo::test {

/// A desktop notification service of the test's own, on the test's own bus.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Returned as it stands at each call, so a test can turn markup support on or off between
    // notifications.
    QStringList capabilities { QStringLiteral("body") };
    struct Shown {
        QString appName;
        QString summary;
        QString body;
    };
    QList<Shown> shown;

public slots:
    QStringList GetCapabilities() { return capabilities; }
    // The unnamed parameters must stay: their types form the D-Bus signature that an incoming call
    // is matched against.
    uint Notify(const QString &appName, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &, int)
    {
        shown.append({ appName, summary, body });
        // The size after appending serves as the id, so the first notification gets 1 and zero is
        // never returned.
        return uint(shown.size());
    }
};

namespace {

/// A session bus started for the test, stopped when the test ends.
class TestBus {
public:
    // A failure at any step returns early and leaves the address empty, which is what isUp()
    // tests.
    TestBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        // Without forking, the daemon stays this object's child and can be stopped by the
        // destructor. It prints its address to standard output, descriptor 1.
        m_daemon.start(daemon, { QStringLiteral("--session"), QStringLiteral("--nofork"),
                                 QStringLiteral("--print-address=1") });
        if (!m_daemon.waitForStarted(5000))
            return;
        QByteArray line;
        const bool printed = QTest::qWaitFor([&] {
            // Output may arrive in pieces, so it is gathered until a full line is there or five
            // seconds have passed.
            line += m_daemon.readAllStandardOutput();
            return line.contains('\n');
        }, 5000);
        if (!printed)
            return;
        m_address = QString::fromUtf8(line.trimmed());
    }
    ~TestBus()
    {
        // Qt keeps connections by name for the whole process. Without this, the next test asking
        // for "client" would get the old connection to a stopped bus.
        for (const QString &name : m_names)
            QDBusConnection::disconnectFromBus(name);
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            // A daemon that ignores the polite request for three seconds is killed, and the second
            // wait collects it.
            if (!m_daemon.waitForFinished(3000))
                m_daemon.kill();
            m_daemon.waitForFinished(3000);
        }
    }
    [[nodiscard]] bool isUp() const { return !m_address.isEmpty(); }
    QDBusConnection connect(const QString &name)
    {
        m_names << name;
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
};

class DesktopNotifierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running.
        if (!bus.isUp())
            GTEST_SKIP() << "No session bus could be started (dbus-daemon missing or failing); "
                            "the desktop path is not tested here.";
    }
    /// Puts the fake service on the bus.
    void startServer()
    {
        QDBusConnection connection = bus.connect(QStringLiteral("server"));
        ASSERT_TRUE(connection.isConnected());
        // The slots are exported under the interface name given by Q_CLASSINFO. The object is
        // registered before the service name, so whoever sees the name can already reach the
        // object.
        ASSERT_TRUE(connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                              QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    // Declared before the server so that it is destroyed after it, while the server's connection
    // still exists.
    TestBus bus;
    FakeNotificationServer server;
};

TEST_F(DesktopNotifierTest, ARunningServiceShowsTheReminderAsPlainText)
{
    startServer();
    // With this capability the body is read as markup, so the notifier must escape it: "<b>" has
    // to arrive as "&lt;b&gt;" to be displayed literally.
    server.capabilities << QStringLiteral("body-markup");
    DesktopNotifier notifier(bus.connect(QStringLiteral("client")));
    QSignalSpy sent(&notifier, &DesktopNotifier::sent);
    notifier.notify(QStringLiteral("Платёж сегодня"), QStringLiteral("<b>Аренда</b> & свет — 30 000 ₽"));
    // The wait counts only signals emitted after it begins, so this relies on notify() returning
    // before the result is reported.
    ASSERT_TRUE(sent.wait(5000));
    ASSERT_EQ(server.shown.size(), 1);
    EXPECT_EQ(server.shown[0].appName, QStringLiteral("Tarvelo"));
    EXPECT_EQ(server.shown[0].summary, QStringLiteral("Платёж сегодня"));
    EXPECT_EQ(server.shown[0].body, QStringLiteral("&lt;b&gt;Аренда&lt;/b&gt; &amp; свет — 30 000 ₽"));

    // A service that reads no markup gets the text as it is.
    server.capabilities = { QStringLiteral("body") };
    notifier.notify(QStringLiteral("Цикл"), QStringLiteral("a < b"));
    ASSERT_TRUE(sent.wait(5000));
    EXPECT_EQ(server.shown.last().body, QStringLiteral("a < b"));
}

TEST_F(DesktopNotifierTest, WithoutAServiceNothingIsShownAndNothingIsStarted)
{
    // startServer() is deliberately not called: the bus runs, but nobody owns the notification
    // name.
    DesktopNotifier notifier(bus.connect(QStringLiteral("client")));
    QSignalSpy unavailable(&notifier, &DesktopNotifier::unavailable);
    notifier.notify(QStringLiteral("t"), QStringLiteral("b"));
    ASSERT_TRUE(unavailable.wait(5000));
    EXPECT_TRUE(server.shown.isEmpty());
}

TEST_F(DesktopNotifierTest, TheDelegateUsesTheDesktopOnlyWhileTheWindowIsNotActive)
{
    startServer();
    QTemporaryDir dir;
    FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0), QTimeZone::utc()));
    NotificationCenter center(dir.filePath(QStringLiteral("n.json")), clock);
    center.setAuthorization(NotificationAuthorization::authorized);
    FeedbackCenter feedback(nullptr);
    DesktopNotifier notifier(bus.connect(QStringLiteral("client")));
    QSignalSpy sent(&notifier, &DesktopNotifier::sent);
    bool active = true;
    // The callback captures the flag by reference, so changing it below takes effect for the
    // delegate already built.
    NotificationDelegate delegate(center, feedback, &notifier, [&] { return active; });

    center.add({ QStringLiteral("tarvelo-a"), QStringLiteral("Первый"), QStringLiteral("1"), IntervalTrigger { 1 } });
    // The fixed clock moves only by hand. One second makes the interval of 1 due, and
    // timeChanged() lets the center act on it.
    clock.advanceSeconds(1);
    center.timeChanged();
    ASSERT_TRUE(feedback.inAppNotification());
    EXPECT_EQ(feedback.notificationTitle(), QStringLiteral("Первый"));
    // This wait is meant to run out: 300 ms without a signal shows that an active window gets only
    // the in-app notice.
    EXPECT_FALSE(sent.wait(300));

    active = false;
    center.add({ QStringLiteral("tarvelo-b"), QStringLiteral("Второй"), QStringLiteral("2"), IntervalTrigger { 1 } });
    clock.advanceSeconds(1);
    center.timeChanged();
    EXPECT_EQ(feedback.notificationTitle(), QStringLiteral("Второй"));
    ASSERT_TRUE(sent.wait(5000));
    // A count of one also proves that the first reminder never reached the service, even late.
    ASSERT_EQ(server.shown.size(), 1);
    EXPECT_EQ(server.shown[0].summary, QStringLiteral("Второй"));
}

} // namespace
} // namespace tarvelo::test

#include "DesktopNotifierTest.moc"
