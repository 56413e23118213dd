#include "platform/TextFace.h"

#include "platform/Logging.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace tarvelo::TextFace {

QString family()
{
    return QStringLiteral("Tarvelo Text");
}

QString emojiFamily()
{
    static const QString found = [] {
        const QStringList families = QFontDatabase::families();
        for (const char *wanted : { "Color Emoji", "Emoji" })
            for (const QString &name : families)
                if (name.contains(QLatin1String(wanted), Qt::CaseInsensitive))
                    return name;
        return QString();
    }();
    return found;
}

void fallBackToEmoji(const QString &family)
{
    // A substitute, unlike a second family of a font, also serves a text that names the family
    // itself, and Qt tries it before the system's fallbacks (which put DejaVu Sans first).
    if (const QString emoji = emojiFamily(); !emoji.isEmpty() && !family.isEmpty())
        QFont::insertSubstitution(family, emoji);
}

void install()
{
    static const bool installed = [] {
        // Made at build time from the system's DejaVu Sans (cmake/make-text-face.py).
        for (const char *file : { ":/Tarvelo/resources/fonts/TarveloText.ttf", ":/Tarvelo/resources/fonts/TarveloText-Bold.ttf" }) {
            if (QFontDatabase::addApplicationFont(QLatin1String(file)) < 0) {
                qCWarning(lcApp) << "The text face could not be loaded:" << file;
                return false;
            }
        }
        fallBackToEmoji(family());
        QFont font = QGuiApplication::font();
        font.setFamilies({ family() });
        QGuiApplication::setFont(font);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tarvelo::TextFace
