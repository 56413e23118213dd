#pragma once

#include <QQuickImageProvider>

namespace tarvelo {

/// Serves "image://symbol/<system name>/<AARRGGBB>": the symbol's icon drawn in one colour.
/// An unknown name is reported as a warning and yields an empty image.
class SymbolImageProvider : public QQuickImageProvider {
public:
    SymbolImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

} // namespace tarvelo
