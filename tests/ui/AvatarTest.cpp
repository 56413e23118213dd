/*
 * Checks how avatar pictures are cut, filtered, downloaded and shown. Some tests call
 * AvatarImageProvider directly, while the fixture loads the VeltProfileAvatar QML item and reads
 * the state of its two images, the picture and the logo behind it as fallback. TinyHttpServer
 * feeds that item. It answers from signal handlers on the test's own thread, so no reply goes out
 * until the test runs the event loop, as QTest::qWaitFor does. The last test uses a scripted host
 * instead and measures how much of a reply the provider takes in.
 */
#include "QmlHarness.h"
#include "support/LongReplies.h"
#include "ui/avatars/AvatarImageProvider.h"
#include "ui/avatars/Avatars.h"

#include <QBuffer>
#include <QHash>
#include <QQuickItem>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

/// A small HTTP server on 127.0.0.1 answering fixed paths with fixed bodies.
class TinyHttpServer {
public:
    TinyHttpServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // Connections that arrive together may be waiting at one signal, so the queue is
            // emptied each time.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                // A socket is a child of m_server and would otherwise stay until the fixture ends.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // With no port given the system picks a free one, so test processes running side by side
        // don't collide; url() reads the number back.
        m_server.listen(QHostAddress::LocalHost);
    }
    // A second call for the same path replaces the first answer.
    void serve(const QByteArray &path, int status, const QByteArray &body) { m_routes.insert(path, { status, body }); }
    [[nodiscard]] QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QLatin1String(path));
    }

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        // The request line "GET /wide.png HTTP/1.1" split at spaces has the path at position 1.
        // With fewer words value(1) is empty, which then finds no route.
        const QByteArray path = request.split(' ').value(1);
        // A path nobody registered gets 404; the fallback test's "/missing.png" relies on it.
        const auto route = m_routes.value(path, { 404, QByteArray("missing") });
        socket->write("HTTP/1.1 " + QByteArray::number(route.first) + " X\r\nContent-Type: image/png\r\n"
                      "Connection: close\r\nContent-Length: "
                      + QByteArray::number(route.second.size()) + "\r\n\r\n" + route.second);
        // Closes after the bytes still queued are written, so the reply isn't cut short.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QByteArray, std::pair<int, QByteArray>> m_routes;
};

// Twice as wide as high, so filling a square with it has to drop half its width.
QByteArray widePng()
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixelColor(x, y, Qt::blue); // a stripe at the far left, cropped away by the fill
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer needs no open() before this: the image writer opens a closed device for writing
    // itself.
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(AvatarImageProvider, FillCropsAndRounds)
{
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    const QImage square = AvatarImageProvider::filledSquare(wide, 50, 10);
    EXPECT_EQ(square.size(), QSize(50, 50));
    EXPECT_EQ(square.pixelColor(25, 25), QColor(Qt::red));
    // With a radius of 10 the arc's centre is (10, 10), about 13.4 from the middle of this pixel,
    // so it lies outside the arc. The input is RGB32, which has no transparency, so the result
    // must be in a format with an alpha channel.
    EXPECT_EQ(square.pixelColor(0, 0).alpha(), 0); // rounded corner

    const QImage logo = AvatarImageProvider::logo(64, 0);
    EXPECT_EQ(logo.size(), QSize(64, 64));
    // Radius 0 and a point two pixels below the top edge: the logo's square must be opaque right
    // up to there.
    EXPECT_EQ(logo.pixelColor(32, 2).alpha(), 255);
}

TEST(AvatarImageProvider, OnlyHttpAndHttpsAddressesLoad)
{
    for (const char *url : { "https://example.org/a.png", "http://example.org/a.png" })
        EXPECT_TRUE(AvatarImageProvider::isLoadable(QUrl(QString::fromLatin1(url)))) << url;
    // The file, ftp and data addresses are well formed but of other schemes; the empty one and
    // "not a url" have no scheme at all.
    for (const char *url : { "file:///etc/passwd", "ftp://example.org/a.png", "", "not a url", "data:image/png;base64,AA" })
        EXPECT_FALSE(AvatarImageProvider::isLoadable(QUrl(QString::fromLatin1(url)))) << url;
}

class VeltProfileAvatarTest : public ::testing::Test {
protected:
    // The expression is pasted into the QML source as it stands, so a string must bring its own
    // quotes while null goes in bare. Returns null when the QML fails to load, which callers
    // assert on before using the item.
    QQuickItem *show(const QString &addressExpression)
    {
        const QByteArray body = "VeltProfileAvatar { objectName: \"avatar\"; size: 56; cornerRadius: 14; avatarURL: "
            + addressExpression.toUtf8() + " }";
        if (!harness.load(body))
            return nullptr;
        return qobject_cast<QQuickItem *>(harness.find(QStringLiteral("avatar")));
    }
    /// The two images: the picture and the logo.
    std::pair<QQuickItem *, QQuickItem *> images(QQuickItem *avatar)
    {
        // The images are told apart by position alone, so the order of children inside
        // VeltProfileAvatar matters: an item put before the picture would shift both.
        const QList<QQuickItem *> children = avatar->childItems();
        return { children.at(0), children.at(1) };
    }
    // The number is that of QML's Image.status: 0 Null, 1 Ready, 2 Loading, 3 Error.
    int status(QQuickItem *image) { return image->property("status").toInt(); }

    test::QmlHarness harness;
    TinyHttpServer server;
};

TEST_F(VeltProfileAvatarTest, NoAddressShowsTheLogoAtOnce)
{
    for (const char *address : { "null", "\"\"", "\"file:///etc/hostname\"" }) {
        QQuickItem *avatar = show(QString::fromLatin1(address));
        ASSERT_NE(avatar, nullptr) << harness.warnings().join(u'\n').toStdString();
        QQuickItem *picture = images(avatar).first;
        QQuickItem *logo = images(avatar).second;
        // An empty source means the refused address never reached the image, so there is no load
        // to wait for and the logo can be checked straight away.
        EXPECT_TRUE(picture->property("source").toUrl().isEmpty()) << address;
        EXPECT_TRUE(logo->isVisible()) << address;
    }
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
}

TEST_F(VeltProfileAvatarTest, LoadedPictureFillsTheSquare)
{
    server.serve("/wide.png", 200, widePng());
    QQuickItem *avatar = show(u'"' + server.url("/wide.png") + u'"');
    ASSERT_NE(avatar, nullptr);
    QQuickItem *picture = images(avatar).first;
    QQuickItem *logo = images(avatar).second;
    // Waits for the end of loading rather than for Ready, so a failed load is reported at once by
    // the next line instead of after ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status(picture) != 2 /* Loading */; }, 10000));
    EXPECT_EQ(status(picture), 1 /* Ready */);
    EXPECT_TRUE(picture->isVisible());
    EXPECT_FALSE(logo->isVisible());
    // Twice the item's side of 56, not the 200 by 100 of the served file.
    EXPECT_EQ(picture->property("sourceSize").toSize(), QSize(112, 112));
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
}

TEST_F(VeltProfileAvatarTest, FailedOrOversizedPictureFallsBackToTheLogo)
{
    // The two paths fail differently: one by its 404, the other with status 200 and a body 1024
    // bytes over the cap.
    server.serve("/big.png", 200, QByteArray(AvatarImageProvider::maxBytes + 1024, 'x'));
    for (const char *path : { "/missing.png", "/big.png" }) {
        QQuickItem *avatar = show(u'"' + server.url(path) + u'"');
        ASSERT_NE(avatar, nullptr);
        QQuickItem *picture = images(avatar).first;
        QQuickItem *logo = images(avatar).second;
        ASSERT_TRUE(QTest::qWaitFor([&] { return status(picture) == 3 /* Error */; }, 10000)) << path;
        EXPECT_TRUE(logo->isVisible()) << path;
        EXPECT_FALSE(picture->isVisible()) << path;
    }
}

// A host that keeps sending, a byte at a time, as fast as it can or packed a thousand to one,
// ends the download by its floor rate or the cap, holding no more of the picture than the cap.
TEST(AvatarImageProvider, ASlowOrEndlessPictureEndsWithItsError)
{
    test::LoopbackAccountServer host;
    const QUrl address = host.origin().resolved(QUrl(QStringLiteral("/face.png")));
    for (const test::LongReply &c : test::longReplies(widePng().left(150))) {
        SCOPED_TRACE(c.name);
        test::BodyTally tally;
        // The callback holds a reference to tally, so tally is declared first and outlives the
        // provider; the response, declared last, goes before both.
        AvatarImageProvider provider(c.floor, [&tally](qint64 piece, qint64 held) { tally.add(piece, held); });
        host.script(QStringLiteral("GET"), address.path(), c.reply);
        // The id is side, corner radius and address, parted by slashes. Percent-encoding turns the
        // address's own slashes into %2F, so they can't be taken for separators.
        std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(
            QStringLiteral("56/14/") + QString::fromLatin1(QUrl::toPercentEncoding(address.toString())), QSize()));
        bool finished = false;
        // Connected after the request is made, so this relies on finished not being emitted inside
        // requestImageResponse itself.
        QObject::connect(response.get(), &QQuickImageResponse::finished, [&finished] { finished = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 20000));
        EXPECT_EQ(response->errorString(), c.error);
        // Three separate bounds: the bytes taken over the whole reply, the most held at one
        // moment, and the largest single piece.
        EXPECT_LE(tally.taken, AvatarImageProvider::maxBytes);
        EXPECT_LE(tally.mostHeld, AvatarImageProvider::maxBytes);
        EXPECT_LE(tally.largest, BoundedReply::chunkBytes);
    }
}

} // namespace
} // namespace tarvelo
