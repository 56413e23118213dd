/*
 * Checks what BundleInfo reports: name, version, build number and identifier against fixed values
 * or the build configuration, the logo by loading it as an image, and the "last updated" text.
 * That text is formatted in the zone of the calendar passed in, so its test runs once per test
 * zone.
 */
#include "platform/BundleInfo.h"

#include "BuildInfo.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QLocale>

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

TEST(BundleInfo, ComesFromTheBuildConfiguration)
{
    EXPECT_EQ(BundleInfo::appDisplayName(), QStringLiteral("Tarvelo"));
    EXPECT_EQ(BundleInfo::appVersion(), QString::fromUtf8(buildinfo::version));
    EXPECT_FALSE(BundleInfo::appVersion().isEmpty());
    bool isNumber = false;
    EXPECT_GE(BundleInfo::appBuildNumber().toInt(&isNumber), 1);
    EXPECT_TRUE(isNumber);
    EXPECT_EQ(BundleInfo::appBundleIdentifier(), QStringLiteral("app.tarvelo"));
}

TEST(BundleInfo, LogoAssetIsAnImage)
{
    QImage logo(BundleInfo::appLogo().toString().mid(3)); // "qrc:/..." -> ":/..."
    // A null image is 0 by 0 and would pass the square check below, so the test stops here.
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.width(), logo.height());
}

class LastUpdatedText : public ::testing::TestWithParam<QByteArray> {};

TEST_P(LastUpdatedText, RussianOrderInTheLocalZoneWhateverTheLanguage)
{
    const Calendar calendar = test::calendarIn(GetParam());
    const QDateTime instant = calendar.date(2026, 3, 5, 14, 7, 0);
    // The default locale is shared by the whole process, so it is put back after the loop; EXPECT
    // lets a failed comparison still reach that line.
    const QLocale saved;
    for (const QLocale &locale : { QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Japanese) }) {
        QLocale::setDefault(locale);
        EXPECT_EQ(BundleInfo::lastUpdatedText(instant, calendar), QStringLiteral("Обновлено 05.03.26 в 14:07"));
    }
    QLocale::setDefault(saved);
    // Shortly before midnight UTC it is already the next day in Moscow, still the same in New York.
    const QDateTime utc(QDate(2026, 12, 31), QTime(22, 30), Qt::UTC);
    // 22:30 UTC is 01:30 at +3 and 17:30 at -5.
    const QString expected = GetParam() == "Europe/Moscow" ? QStringLiteral("Обновлено 01.01.27 в 01:30")
                                                           : QStringLiteral("Обновлено 31.12.26 в 17:30");
    EXPECT_EQ(BundleInfo::lastUpdatedText(utc, calendar), expected);
}

INSTANTIATE_TEST_SUITE_P(Zones, LastUpdatedText, ::testing::ValuesIn(test::testZones()), test::ZoneName());

} // namespace
} // namespace tarvelo
