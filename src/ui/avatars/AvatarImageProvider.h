#pragma once

#include "platform/network/BoundedReply.h"

#include <QImage>
#include <QQuickAsyncImageProvider>
#include <QUrl>

namespace tarvelo {

/// Serves the account avatar: "image://avatar/<px>/<radius px>/<percent-encoded http(s) address>"
/// downloads the picture (at most maxBytes unpacked, read as it arrives, above a floor rate),
/// fills the square with it and rounds the corners; "image://avatar/<px>/<radius px>/logo" draws
/// the app logo fitted into the square instead.
class AvatarImageProvider : public QQuickAsyncImageProvider {
public:
    static constexpr qint64 maxBytes = 5 * 1024 * 1024;
    /// No data for this long ends a download.
    static constexpr int idleTimeoutMs = 15'000;

    /// `observe` watches the pieces of each download as they are taken (tests).
    explicit AvatarImageProvider(TransferFloor floor = {}, BoundedReply::Observer observe = {})
        : m_floor(floor), m_observe(std::move(observe))
    {
    }

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    /// Whether an avatar address may be loaded: only http and https with a host.
    [[nodiscard]] static bool isLoadable(const QUrl &url);
    /// The picture scaled to fill a square of `side` pixels (cropped, centred), corners rounded.
    [[nodiscard]] static QImage filledSquare(const QImage &picture, int side, qreal radius);
    /// The app logo fitted into a square of `side` pixels, corners rounded.
    [[nodiscard]] static QImage logo(int side, qreal radius);

private:
    TransferFloor m_floor;
    BoundedReply::Observer m_observe;
};

} // namespace tarvelo
