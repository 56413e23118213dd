/*
 * Supplies the app's identity from values fixed at build time, with a fallback for each configured
 * text, and formats the line that tells when something was last updated.
 */
#include "platform/BundleInfo.h"

#include "BuildInfo.h"
#include "platform/Calendar.h"

#include <QLocale>

namespace tarvelo {

namespace {

/// A configured value, or the fallback when the build left it empty.
QString configured(const char *value, const char *fallback)
{
    const QString text = QString::fromUtf8(value);
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

} // namespace

QString BundleInfo::appDisplayName() { return configured(buildinfo::displayName, "Tarvelo"); }
QString BundleInfo::appVersion() { return configured(buildinfo::version, "1.0"); }
// The fallback is a digit so that it still reads as a number, 1, where an empty text would count
// as 0.
QString BundleInfo::appBuildNumber() { return configured(buildinfo::buildNumber, "1"); }
QString BundleInfo::appBundleIdentifier() { return configured(buildinfo::bundleIdentifier, "app.tarvelo"); }
QUrl BundleInfo::appLogo() { return QUrl(QStringLiteral("qrc:/Tarvelo/resources/AppLogo.svg")); }

QString BundleInfo::lastUpdatedText(const QDateTime &instant, const Calendar &calendar)
{
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    // The instant is moved to the calendar's zone before formatting: 11:07 UTC reads 14:07 at
    // UTC+3.
    return QStringLiteral("Обновлено ")
        + russian.toString(calendar.local(instant), QStringLiteral("dd.MM.yy 'в' HH:mm"));
}

} // namespace tarvelo
