/*
 * Supplies the fixed texts, menu links and build details that the settings menu and the about
 * screen show in QML. The functions are static and keep no per-object state: the links are built
 * from literals on each call, while name, version, build number and identifier come from
 * BundleInfo.
 */
#include "settings/AppSettingsViewModel.h"

#include "platform/BundleInfo.h"

#include <QVariantMap>

namespace tarvelo {

QVariantList AppSettingsViewModel::links()
{
    // Titles hold Cyrillic text and must be decoded as UTF-8; symbol and page names are plain
    // ASCII, for which Latin-1 is enough.
    const auto link = [](const char *title, const char *symbol, const char *page) {
        return QVariantMap { { QStringLiteral("title"), QString::fromUtf8(title) },
                             { QStringLiteral("symbol"), QString::fromLatin1(symbol) },
                             { QStringLiteral("page"), QString::fromLatin1(page) } };
    };
    return {
        link("О приложении", "info.circle", "AboutSettingsView.qml"),
        link("Уведомления", "bell.badge", "NotificationsSettingsView.qml"),
        link("Дизайн", "paintbrush", "DesignSettingsView.qml"),
        link("Интерфейс", "rectangle.3.group", "InterfaceSettingsView.qml"),
        link("Календари", "calendar", "CalendarsListSettingsView.qml"),
    };
}

QString AboutSettingsViewModel::appName()
{
    return BundleInfo::appDisplayName();
}

QString AboutSettingsViewModel::versionLine()
{
    return QStringLiteral("Версия ") + BundleInfo::appVersion() + QStringLiteral(" (") + BundleInfo::appBuildNumber()
        + QLatin1Char(')');
}

QString AboutSettingsViewModel::build()
{
    return BundleInfo::appBuildNumber();
}

QString AboutSettingsViewModel::identifier()
{
    // A function-local static is initialised on the first call, so later calls return the same
    // string without asking BundleInfo again.
    static const QString id = BundleInfo::appBundleIdentifier();
    return id;
}

} // namespace tarvelo
