#include "app/PrepaintedShow.h"

#include "platform/Logging.h"

#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <malloc.h>

#include <algorithm>
#include <memory>

namespace tarvelo {

namespace {

/// Makes `picture` the background of the X window `id`, which the server paints when it maps
/// the window. False when the window's depth takes no such picture.
bool setBackground(xcb_connection_t *connection, xcb_window_t id, const QImage &picture)
{
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &free);
    if (!geometry || (geometry->depth != 24 && geometry->depth != 32))
        return false;
    // Both depths take 32-bit pixels in the server's byte order, blue first on this machine.
    const QImage pixels = picture.convertToFormat(geometry->depth == 32 ? QImage::Format_ARGB32_Premultiplied
                                                                        : QImage::Format_RGB32);
    if (pixels.width() != geometry->width || pixels.height() != geometry->height)
        return false;
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, geometry->depth, pixmap, id, geometry->width, geometry->height);
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, pixmap, 0, nullptr);
    // A request holds at most this many bytes; the picture goes in bands of whole rows.
    const qsizetype maxBytes = qsizetype(xcb_get_maximum_request_length(connection)) * 4 - 64;
    const int rowsPerBand = int(std::max<qsizetype>(1, maxBytes / pixels.bytesPerLine()));
    for (int y = 0; y < pixels.height(); y += rowsPerBand) {
        const int rows = std::min(rowsPerBand, pixels.height() - y);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, pixels.width(), rows, 0, y, 0,
                      geometry->depth, uint32_t(pixels.bytesPerLine() * rows), pixels.constScanLine(y));
    }
    xcb_change_window_attributes(connection, id, XCB_CW_BACK_PIXMAP, &pixmap);
    // The window holds the background; the pixmap's own name is no longer needed.
    xcb_free_gc(connection, gc);
    xcb_free_pixmap(connection, pixmap);
    xcb_flush(connection);
    return true;
}

/// Lays out `item` and everything in it, parents first, as the render loop would before a
/// frame: a hidden window's layouts and positioners have not arranged anything yet.
void polishTree(QQuickItem *item)
{
    item->ensurePolished();
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        polishTree(child);
}

} // namespace

void PrepaintedShow::show(QQuickWindow &window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection()) {
        // Creates the native window (unmapped). The software renderer draws the content into
        // the window's own backing store, which the window then shows from: no second renderer.
        const xcb_window_t id = xcb_window_t(window.winId());
        window.contentItem()->setSize(window.size());
        // A layout's arrangement can change the sizes a layout above it reads: twice settles it.
        polishTree(window.contentItem());
        polishTree(window.contentItem());
        const QImage picture = window.grabWindow();
        if (picture.isNull() || !setBackground(x11->connection(), id, picture)) {
            qCDebug(lcApp) << "the window maps without its first picture";
        } else {
            // Once the window draws itself, the picture would only show stale under a later resize.
            auto *once = new QObject(&window);
            QObject::connect(&window, &QQuickWindow::frameSwapped, once, [connection = x11->connection(), id, once] {
                const uint32_t none = XCB_BACK_PIXMAP_NONE;
                xcb_change_window_attributes(connection, id, XCB_CW_BACK_PIXMAP, &none);
                xcb_flush(connection);
                ::malloc_trim(0);
                once->deleteLater();
            }, Qt::QueuedConnection);
        }
    }
    window.show();
}

} // namespace tarvelo
