#include "ui/theme/Theme.h"

#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"

#include <QFontDatabase>
#include <QJSEngine>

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

QString Theme::roundedFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/Tarvelo/resources/fonts/Comfortaa-Bold.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

} // namespace tarvelo
