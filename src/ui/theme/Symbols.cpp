/*
 * Builds image URLs for symbol icons in a given colour and makes sure the engine has the provider
 * that serves them.
 */
#include "ui/theme/Symbols.h"

#include "platform/SymbolTable.h"
#include "ui/theme/SymbolImageProvider.h"

#include <QQmlEngine>

namespace tarvelo {

Symbols *Symbols::create(QQmlEngine *engine, QJSEngine *)
{
    if (!engine->imageProvider(QStringLiteral("symbol")))
        engine->addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
    return new Symbols;
}

QUrl Symbols::source(const QString &name, const QColor &color) const
{
    // HexArgb gives "#aarrggbb"; mid(1) drops the "#", which a URL would read as a fragment:
    // opaque red becomes "ffff0000".
    const QString argb = color.name(QColor::HexArgb).mid(1);
    return QUrl(QStringLiteral("image://symbol/%1/%2").arg(name, argb));
}

bool Symbols::has(const QString &name) const
{
    return SymbolTable::resourcePath(name).has_value();
}

} // namespace tarvelo
