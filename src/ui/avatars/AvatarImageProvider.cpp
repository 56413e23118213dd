/*
 * Answers avatar requests with a square, round-cornered picture, drawn from the bundled logo or
 * downloaded. requestImageResponse() takes the id apart and picks the response: FinishedResponse
 * carries a result or error known at once, while DownloadResponse waits for the network. A
 * downloaded body is checked for stops and errors, decoded, cut to a square by filledSquare() and
 * kept for textureFactory(). Failure and success both set m_done, so a download emits finished()
 * no more than once.
 */
#include "ui/avatars/AvatarImageProvider.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSvgRenderer>

namespace tarvelo {

namespace {

constexpr int maxPictureSide = 4096;

QImage rounded(const QImage &square, qreal radius)
{
    QImage result(square.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the clip leaves the corners unpainted, so they must
    // be cleared first.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(square.size())), radius, radius);
    painter.setClipPath(clip);
    painter.drawImage(0, 0, square);
    return result;
}

class FinishedResponse : public QQuickImageResponse {
public:
    FinishedResponse(QImage image, QString error) : m_image(std::move(image)), m_error(std::move(error))
    {
        // Queued because the caller can connect to finished() only after the constructor has
        // returned; a direct emit would go unheard.
        QMetaObject::invokeMethod(this, &QQuickImageResponse::finished, Qt::QueuedConnection);
    }
    QQuickTextureFactory *textureFactory() const override { return QQuickTextureFactory::textureFactoryForImage(m_image); }
    QString errorString() const override { return m_error; }

private:
    QImage m_image;
    QString m_error;
};

/// Downloads one picture in the thread that asked for it, within the size cap and above a floor
/// rate.
class DownloadResponse : public QQuickImageResponse {
public:
    DownloadResponse(const QUrl &url, int side, qreal radius, TransferFloor floor, BoundedReply::Observer observe)
        : m_side(side), m_radius(radius)
    {
        QNetworkRequest request(url);
        request.setTransferTimeout(AvatarImageProvider::idleTimeoutMs);
        // Redirects are followed, except from https down to http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        m_reply = BoundedReply::start(
            request, [this](const QNetworkRequest &prepared) { return m_network.get(prepared); },
            AvatarImageProvider::maxBytes, floor,
            [this](QNetworkReply &reply, BoundedReply::Receipt &receipt) { finish(reply, receipt); }, std::move(observe));
    }

    QQuickTextureFactory *textureFactory() const override { return QQuickTextureFactory::textureFactoryForImage(m_image); }
    QString errorString() const override { return m_error; }
    void cancel() override
    {
        // The pointer is null once the reply is destroyed, which makes a late cancel do nothing.
        // finished() is not emitted here but left to finish() and fail().
        if (m_reply)
            m_reply->abort();
    }

private:
    void fail(const QString &error)
    {
        if (m_done)
            return;
        m_done = true;
        m_error = error;
        emit finished();
    }

    void finish(QNetworkReply &reply, BoundedReply::Receipt &receipt)
    {
        if (m_done)
            return;
        // Checked before reply.error(), so that a download stopped by its limits reports that
        // reason and not a network error text.
        if (receipt.stop != BoundedReply::Stop::None) {
            fail(BoundedReply::stopText(receipt.stop));
            return;
        }
        if (reply.error() != QNetworkReply::NoError) {
            fail(reply.errorString());
            return;
        }
        // The reader works on the buffer and the buffer on these bytes without a copy, so all
        // three must live until read() is done.
        QByteArray bytes = std::exchange(receipt.body, QByteArray());
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        // The scaled size must be set before read(). A picture of 8192 by 2048 is read as 4096 by
        // 1024.
        if (size.width() > maxPictureSide || size.height() > maxPictureSide)
            reader.setScaledSize(size.scaled(maxPictureSide, maxPictureSide, Qt::KeepAspectRatio));
        const QImage picture = reader.read();
        if (picture.isNull()) {
            fail(reader.errorString());
            return;
        }
        // The picture must be stored before finished() goes out, since textureFactory() builds the
        // texture from it.
        m_image = AvatarImageProvider::filledSquare(picture, m_side, m_radius);
        m_done = true;
        emit finished();
    }

    int m_side;
    qreal m_radius;
    bool m_done = false;
    QImage m_image;
    QString m_error;
    /// Last, so its reply goes before anything the reply's end uses.
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
};

} // namespace

bool AvatarImageProvider::isLoadable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

QImage AvatarImageProvider::filledSquare(const QImage &picture, int side, qreal radius)
{
    // The shorter side is made to match and the excess of the longer one is cut equally at both
    // ends: for side 100, a 400 by 200 picture becomes 200 by 100 and is copied from x = 50.
    const QImage scaled = picture.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QImage square = scaled.copy((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side);
    return rounded(square, radius);
}

QImage AvatarImageProvider::logo(int side, qreal radius)
{
    QSvgRenderer renderer(QStringLiteral(":/Tarvelo/resources/AppLogo.svg"));
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    // Unlike filledSquare(), nothing is cropped: a drawing twice as wide as high fills the width
    // and leaves a transparent quarter above and below.
    const QSizeF fitted = QSizeF(renderer.defaultSize()).scaled(side, side, Qt::KeepAspectRatio);
    renderer.render(&painter, QRectF(QPointF((side - fitted.width()) / 2, (side - fitted.height()) / 2), fitted));
    painter.end();
    return rounded(square, radius);
}

QQuickImageResponse *AvatarImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    // id: "<px>/<radius px>/<address or logo>"
    const QStringList parts = id.split(u'/');
    if (parts.size() < 3)
        return new FinishedResponse({}, QStringLiteral("Malformed avatar request"));
    // A requested width wins over the one in the id, and the height is ignored. Text that is no
    // number counts as 0 and is raised to 1.
    const int side = std::clamp(requestedSize.width() > 0 ? requestedSize.width() : parts.at(0).toInt(), 1, 1024);
    // The radius follows the actual side: "40/8/logo" requested 80 wide gets 8 * 80 / 40 = 16. The
    // max() keeps a zero size from dividing.
    const qreal radius = parts.at(1).toDouble() * side / std::max(1, parts.at(0).toInt());
    // Slashes inside the address were split too, so the remaining parts are joined again.
    const QString target = QStringList(parts.mid(2)).join(u'/');
    if (target == u"logo")
        return new FinishedResponse(logo(side, radius), QString());
    const QUrl url(QUrl::fromPercentEncoding(target.toUtf8()));
    if (!isLoadable(url))
        return new FinishedResponse({}, QStringLiteral("Avatar address is not http or https"));
    return new DownloadResponse(url, side, radius, m_floor, m_observe);
}

} // namespace tarvelo
