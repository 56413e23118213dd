#include "support/TestSupport.h"

#include "model/ModelSchema.h"
#include "model/SpendingRecord.h"
#include "model/settings/AccountSettings.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/NotificationSettings.h"
#include "platform/Defaults.h"
#include "platform/store/ModelContext.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace tarvelo::test {
namespace {

/// This program's connection to the X server, watching the top-level windows being mapped.
class Display {
public:
    Display() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~Display() { xcb_disconnect(m_connection); }
    [[nodiscard]] bool isOpen() const { return !xcb_connection_has_error(m_connection); }

    /// The first top-level window the server maps, once it maps one within `ms`.
    std::optional<xcb_window_t> nextMapped(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(m_connection),
                                                                              &std::free);
            if (!event) {
                QThread::msleep(1);
                continue;
            }
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
                continue;
            const auto *notice = reinterpret_cast<const xcb_map_notify_event_t *>(event.get());
            if (notice->event == m_root)
                return notice->window;
        }
        return std::nullopt;
    }

    /// The window's pixels as the server holds them now.
    QImage grab(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr), &std::free);
        if (!geometry)
            return {};
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(m_connection,
                                xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                              geometry->width, geometry->height, ~0u),
                                nullptr),
            &std::free);
        if (!reply || xcb_get_image_data_length(reply.get()) != geometry->width * geometry->height * 4)
            return {};
        const QImage view(xcb_get_image_data(reply.get()), geometry->width, geometry->height, QImage::Format_RGB32);
        return view.copy();
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
};

/// Share of pixels in which two pictures of one size differ by more than antialiasing does.
double differingShare(const QImage &a, const QImage &b)
{
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            differing += std::abs(qRed(p[x]) - qRed(q[x])) > 24 || std::abs(qGreen(p[x]) - qGreen(q[x])) > 24
                || std::abs(qBlue(p[x]) - qBlue(q[x])) > 24;
    }
    return double(differing) / double(qint64(a.width()) * a.height());
}

/// How many colours a picture has, counting at most a few hundred.
int colourCount(const QImage &picture)
{
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height() && colours.size() < 256; ++y)
        for (int x = 0; x < picture.width(); ++x)
            colours.insert(picture.pixel(x, y) & 0xffffff);
    return int(colours.size());
}

/// A data folder past the welcome screen, with spending recorded today.
void seedDataFolder(const QString &dataHome)
{
    const QString folder = QDir(dataHome).filePath(QStringLiteral("Tarvelo/Tarvelo"));
    QDir().mkpath(folder);
    Defaults defaults(QDir(folder).filePath(QStringLiteral("tarvelo-defaults.json")));
    AppSettingsStore settings(defaults);
    settings.account().setVeltSessionActive(true);
    // The reminder question comes over the screen after the first frame, on purpose.
    settings.notifications().setNotificationsPermissionAsked(true);
    ASSERT_TRUE(defaults.flush());
    auto store = ModelContext::open(QDir(folder).filePath(QStringLiteral("default.store")), modelSchema());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    store->insert(SpendingRecord::create({ .title = QStringLiteral("Кофе"), .amount = Decimal(350), .date = now,
                                           .category = QStringLiteral("Еда") },
                                         now));
    store->insert(SpendingRecord::create({ .title = QStringLiteral("Аптека"), .amount = Decimal(1240),
                                           .date = now.addSecs(-60), .category = QStringLiteral("Здоровье") },
                                         now));
    store->save();
}

/// The application started on the X server over a data folder past the welcome screen; this
/// program's connection watches for its window from before the start.
class FirstMappedFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.isOpen()) << "needs an X server (ctest runs this program under xvfb-run)";
        seedDataFolder(home.filePath(QStringLiteral("data")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("QT_XCB_GL_INTEGRATION"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(QStringLiteral(TARVELO_APP_BINARY), {});
        ASSERT_TRUE(app.waitForStarted(10'000));
    }

    Display display;
    QTemporaryDir home;
    QProcess app;
};

// The picture the server shows the moment it maps the window is the one the window settles
// on: the home screen with its figures, never a black or empty window that fills in later.
TEST_F(FirstMappedFrameTest, TheWindowIsMappedShowingTheHomeScreen)
{
    const std::optional<xcb_window_t> window = display.nextMapped(60'000);
    ASSERT_TRUE(window.has_value()) << "the application mapped no window";
    const QImage first = display.grab(*window);
    ASSERT_FALSE(first.isNull());

    // The settled picture: the same for a second once the render loop has drawn its frames.
    QImage settled = display.grab(*window);
    QElapsedTimer settling;
    settling.start();
    for (QElapsedTimer still; settling.elapsed() < 30'000;) {
        QThread::msleep(100);
        const QImage now = display.grab(*window);
        if (now != settled) {
            settled = now;
            still = {};
        } else if (!still.isValid()) {
            still.start();
        } else if (still.elapsed() >= 1000) {
            break;
        }
    }
    app.terminate();
    app.waitForFinished(10'000);

    QDir().mkpath(QStringLiteral(TARVELO_TEST_OUTPUT_DIR));
    first.save(QStringLiteral(TARVELO_TEST_OUTPUT_DIR "/first-mapped-frame.png"));
    settled.save(QStringLiteral(TARVELO_TEST_OUTPUT_DIR "/first-mapped-frame-settled.png"));
    ASSERT_EQ(first.size(), settled.size());
    // The settled home screen is a picture (not one colour), and the first one is that picture.
    EXPECT_GT(colourCount(settled), 16);
    EXPECT_LT(differingShare(first, settled), 0.002)
        << "the first mapped picture is not the home screen; see " TARVELO_TEST_OUTPUT_DIR "/first-mapped-frame*.png";
}

// The windows draw in software: the GL driver, tens of MiB resident, is never loaded, neither
// for the first picture nor by the work that follows it.
TEST_F(FirstMappedFrameTest, NoGlDriverIsLoaded)
{
    ASSERT_TRUE(display.nextMapped(60'000).has_value()) << "the application mapped no window";
    QThread::msleep(2000);
    QFile maps(QStringLiteral("/proc/%1/maps").arg(app.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    app.terminate();
    app.waitForFinished(10'000);
    for (const char *driver : { "_dri.so", "libGLX_mesa", "libEGL_mesa", "libLLVM" })
        EXPECT_FALSE(mapped.contains(driver)) << driver << " is loaded";
}

} // namespace
} // namespace tarvelo::test
