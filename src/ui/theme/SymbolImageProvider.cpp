/*
 * Draws a symbol for an image id: the id is split into name and colour, the name leads to an SVG
 * resource, the colour is written into the SVG text, and the result is rendered at the requested
 * size.
 */
#include "ui/theme/SymbolImageProvider.h"

#include "platform/SymbolTable.h"

#include <QColor>
#include <QFile>
#include <QLoggingCategory>
#include <QPainter>
#include <QSvgRenderer>

namespace tarvelo {

Q_LOGGING_CATEGORY(lcSymbols, "tarvelo.ui.symbols")

SymbolImageProvider::SymbolImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage SymbolImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // Split at the last slash: "x/80FF0000" gives the name "x" and the colour #80FF0000, red at
    // about half opacity. Without a slash the icon is black.
    const qsizetype slash = id.lastIndexOf(u'/');
    const QString name = slash < 0 ? id : id.left(slash);
    const QColor color = slash < 0 ? QColor(Qt::black) : QColor(u'#' + id.mid(slash + 1));

    // Each side falls back on its own: a request of 48 by 0 gives 48 by 24.
    const QSize target(requestedSize.width() > 0 ? requestedSize.width() : 24,
                       requestedSize.height() > 0 ? requestedSize.height() : 24);
    if (size)
        *size = target;
    const std::optional<QString> path = SymbolTable::resourcePath(name);
    QFile file(path.value_or(QString()));
    if (!path || !file.open(QIODevice::ReadOnly)) {
        qCWarning(lcSymbols) << "No icon for symbol" << name;
        return {};
    }
    // The icons draw in "currentColor"; the alpha goes through the painter's opacity.
    QByteArray svg = file.readAll();
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(svg);
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setOpacity(color.alphaF());
    renderer.render(&painter);
    return image;
}

} // namespace tarvelo
