#pragma once

#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvelo {

/// QML access to the avatar pictures; using it installs the avatar provider in the engine.
class Avatars : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Avatars *create(QQmlEngine *engine, QJSEngine *);

    /// Image source of the account picture at `address`, squared to `size` with rounded corners;
    /// empty when there is no loadable (http or https) address, so the logo shows at once.
    Q_INVOKABLE QUrl source(const QVariant &address, qreal size, qreal cornerRadius) const;
    /// Image source of the app logo fitted into the square with rounded corners.
    Q_INVOKABLE QUrl logoSource(qreal size, qreal cornerRadius) const;

private:
    Avatars() = default; // created only through create(), which installs the provider
};

} // namespace tarvelo
