/*
 * Builds the image addresses that AvatarImageProvider answers and registers that provider with the
 * QML engine. source() applies the provider's own isLoadable() check, so an address it would
 * refuse gives an empty URL.
 */
#include "ui/avatars/Avatars.h"

#include "ui/avatars/AvatarImageProvider.h"

#include <QQmlEngine>

namespace tarvelo {

Avatars *Avatars::create(QQmlEngine *engine, QJSEngine *)
{
    // The engine owns the provider, and one already registered under this id is kept.
    if (!engine->imageProvider(QStringLiteral("avatar")))
        engine->addImageProvider(QStringLiteral("avatar"), new AvatarImageProvider);
    return new Avatars;
}

QUrl Avatars::source(const QVariant &address, qreal size, qreal cornerRadius) const
{
    if (address.isNull() || !address.isValid())
        return {};
    const QUrl url(address.toString(), QUrl::StrictMode);
    if (!AvatarImageProvider::isLoadable(url))
        return {};
    // Percent-encoding keeps the address's own slashes and question mark from being read as parts
    // of the image URL.
    return QUrl(QStringLiteral("image://avatar/%1/%2/%3")
                    .arg(qRound(size))
                    .arg(cornerRadius)
                    .arg(QString::fromLatin1(QUrl::toPercentEncoding(url.toString(QUrl::FullyEncoded)))));
}

QUrl Avatars::logoSource(qreal size, qreal cornerRadius) const
{
    return QUrl(QStringLiteral("image://avatar/%1/%2/logo").arg(qRound(size)).arg(cornerRadius));
}

} // namespace tarvelo
