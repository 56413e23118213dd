#include "ui/theme/Theme.h"

#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"
#include "platform/TextFace.h"

#include <QFontDatabase>
#include <QJSEngine>

#include <algorithm>
#include <cmath>

namespace tarvelo {

Theme::Theme(QObject *parent) : QObject(parent), m_accent(QColor::fromRgbF(0.45f, 0.31f, 0.92f)) {}

Theme *Theme::shared()
{
    static Theme *instance = new Theme;
    return instance;
}

Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    Theme *theme = shared();
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    theme->followSettings(&AppSettingsStore::shared());
    return theme;
}

void Theme::followSettings(AppSettingsStore *store)
{
    disconnect(m_settingsConnection);
    if (!store)
        return;
    setAccent(store->look().accentColor());
    m_settingsConnection = connect(&store->look(), &LookSettings::accentPresetChanged, this,
                                   [this, store] { setAccent(store->look().accentColor()); });
}

void Theme::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    emit paletteChanged();
    emit accentChanged(); // the accent reads differently in the other scheme
}

void Theme::setAccent(const QColor &accent)
{
    if (m_accent == accent)
        return;
    m_accent = accent;
    emit accentChanged();
}

QColor Theme::screenBackground() const { return m_dark ? QColor(0, 0, 0) : QColor(242, 242, 247); }
QColor Theme::cardBackground() const { return m_dark ? QColor(28, 28, 30) : QColor(255, 255, 255); }
QColor Theme::label() const { return m_dark ? QColor(255, 255, 255) : QColor(0, 0, 0); }
// Light: dark enough for 4.5:1 on the grouped background as well as on a card.
QColor Theme::secondaryLabel() const { return m_dark ? QColor(235, 235, 245, 153) : QColor(60, 60, 67, 194); }
QColor Theme::tertiaryLabel() const { return m_dark ? QColor(235, 235, 245, 76) : QColor(60, 60, 67, 76); }
QColor Theme::tertiarySystemFill() const { return m_dark ? QColor(118, 118, 128, 61) : QColor(118, 118, 128, 31); }
QColor Theme::separator() const { return m_dark ? QColor(84, 84, 88, 153) : QColor(60, 60, 67, 74); }
QColor Theme::raisedFill() const { return m_dark ? QColor(99, 99, 102) : QColor(255, 255, 255); }
QColor Theme::elevatedBackground() const { return m_dark ? QColor(44, 44, 46) : QColor(255, 255, 255); }
QColor Theme::gray() { return QColor(142, 142, 147); }
QColor Theme::appGreen() { return QColor::fromRgbF(0.18f, 0.72f, 0.53f); }
QColor Theme::appRed() { return QColor::fromRgbF(0.92f, 0.33f, 0.36f); }

QString Theme::loadRoundedFace()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/Tarvelo/resources/fonts/Comfortaa-Bold.ttf"));
        return QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return family;
}

QString Theme::roundedFamily()
{
    static const QString family = [] {
        const QString loaded = loadRoundedFace();
        if (!loaded.isEmpty())
            TextFace::fallBackToEmoji(loaded); // "😄 Отлично" as a large figure
        return loaded;
    }();
    return family;
}

QString Theme::emojiFamily()
{
    return TextFace::emojiFamily();
}

bool Theme::isEmoji(char32_t c)
{
    if (c >= 0x2713 && c <= 0x2717)
        return false;
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2300 && c <= 0x23FF)
        || c == 0x2B50 || c == 0x2B55;
}

namespace {

double relativeLuminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Coloured text is held to 3:1; the margin covers the tints it also stands on. In dark the
// ink stays dark enough for white text on a fill of it (3.6:1 as well).
constexpr double inkContrast = 3.6;

} // namespace

double Theme::contrast(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Theme::ink(const QColor &color, bool dark)
{
    // The darkest ground of the light scheme is the screen, the lightest of the dark one a
    // faint fill on a raised card.
    const QColor ground = dark ? QColor(49, 49, 54) : QColor(242, 242, 247);
    QColor out = color.toRgb();
    out.setAlpha(255);
    float h = 0, s = 0, l = 0;
    out.getHslF(&h, &s, &l);
    for (int step = 0; step < 50 && contrast(out, ground) < inkContrast; ++step) {
        l = std::clamp(l + (dark ? 0.02f : -0.02f), 0.0f, 1.0f);
        out = QColor::fromHslF(h, s, l);
    }
    out.setAlphaF(color.alphaF());
    return out;
}

QColor Theme::inkOn(const QColor &fill)
{
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    return contrast(white, fill) >= contrast(black, fill) ? white : black;
}

QString Theme::familyFor(const QString &text)
{
    // Letters and digits would fall back from the emoji face to a face of its choosing. The text
    // face is named, not left empty: an empty family is no family, not the application's.
    bool emoji = false;
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isLetterOrNumber(c))
            return TextFace::family();
        emoji = emoji || isEmoji(c);
    }
    return emoji ? emojiFamily() : TextFace::family();
}

} // namespace tarvelo
