/*
 * Turns a decoded account record into display-ready values, filling gaps with fallbacks so that
 * the display name is never empty. The web origin is needed only for avatars given as a path.
 */
#include "account/VeltProfile.h"

#include <QStringList>

namespace tarvelo {

VeltUser makeUser(const VeltMeUser &record, const QUrl &webOrigin)
{
    QStringList parts;
    for (const std::optional<QString> &part : { record.name, record.surname }) {
        if (!part)
            continue;
        // Blank parts are dropped before joining, so a lone surname gets no leading space.
        const QString trimmed = part->trimmed();
        if (!trimmed.isEmpty())
            parts << trimmed;
    }
    QString displayName = parts.join(u' ');
    if (displayName.isEmpty() && record.nick)
        displayName = record.nick->trimmed();
    if (displayName.isEmpty())
        displayName = QStringLiteral("VeltID");
    return { QString::number(record.id), record.email ? record.email->trimmed() : QString(), displayName,
             normalizedAvatarURL(record.avatar, webOrigin) };
}

std::optional<QString> normalizedAvatarURL(const std::optional<QString> &avatar, const QUrl &webOrigin)
{
    if (!avatar)
        return std::nullopt;
    const QString text = avatar->trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://")))
        return text;
    // This must precede the single-slash case below, which would otherwise glue the web origin in
    // front of another host.
    if (text.startsWith(QLatin1String("//")))
        return QStringLiteral("https:") + text;
    QString origin = webOrigin.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (origin.endsWith(u'/'))
        origin.chop(1);
    return text.startsWith(u'/') ? origin + text : origin + u'/' + text;
}

} // namespace tarvelo
