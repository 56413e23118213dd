#include "platform/TextFace.h"

#include "platform/Logging.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>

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

bool load()
{
    static const bool loaded = [] {
        // Made at build time from the system's DejaVu Sans (cmake/make-text-face.py), stored
        // unpacked: the font is read in place from the executable, and only the pages the font
        // engine touches are loaded (a copy of both files cost some ms of the start).
        for (const char *file : { ":/Tarvelo/resources/fonts/TarveloText.ttf", ":/Tarvelo/resources/fonts/TarveloText-Bold.ttf" }) {
            const QResource resource{ QString::fromLatin1(file) };
            const QByteArray data = resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size())
                : QByteArray();
            if (data.isEmpty() || QFontDatabase::addApplicationFontFromData(data) < 0) {
                qCWarning(lcApp) << "The text face could not be loaded:" << file;
                return false;
            }
        }
        return true;
    }();
    return loaded;
}

void install()
{
    static const bool installed = [] {
        if (!load())
            return false;
        fallBackToEmoji(family());
        QFont font = QGuiApplication::font();
        font.setFamilies({ family() });
        QGuiApplication::setFont(font);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tarvelo::TextFace
