#pragma once

#include <QColor>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvelo {

/// QML access to the symbol icons: `Symbols.source("plus", Theme.accent)` gives an image
/// source for the icon in that colour. Using it installs the icon provider in the engine.
class Symbols : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Symbols *create(QQmlEngine *engine, QJSEngine *);

    /// Image source of a symbol drawn in `color`.
    Q_INVOKABLE QUrl source(const QString &name, const QColor &color) const;
    /// Whether the symbol table knows the name.
    Q_INVOKABLE bool has(const QString &name) const;

private:
    Symbols() = default; // created only through create(), which installs the provider
};

} // namespace tarvelo
