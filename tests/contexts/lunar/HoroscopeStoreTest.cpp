#include "contexts/mood/HoroscopeStore.h"
#include "platform/Defaults.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

TEST(HoroscopeTextTest, HashAndTemplateArithmetic)
{
    EXPECT_EQ(horoscopeHash(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(horoscopeHash("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(horoscopeHash("foobar"), 0x85944171f73967e8ULL);
    // Wrapping: -1 has magnitude 1; 12 - 1 = 11; the most negative sum stays 0 mod 8.
    EXPECT_EQ(horoscopeTemplateIndex(0, 0, ~0ULL), 1);
    EXPECT_EQ(horoscopeTemplateIndex(1, 0, ~0ULL), 4);
    EXPECT_EQ(horoscopeTemplateIndex(0, 0, 0x8000000000000000ULL), 0);
    EXPECT_EQ(horoscopeTemplateIndex(0, 0, 0x7fffffffffffffffULL), 7);
    EXPECT_EQ(horoscopeTemplateIndex(1, 1, 0x7fffffffffffffffULL), 5); // wraps past the top
}

// Leo in March 2025 walks through all eight templates on its first eight days; the texts are
// literal so a change of hash or arithmetic (texts that differ between launches) shows here.
TEST(HoroscopeTextTest, TheEightTemplatesForLeoInMoscow)
{
    const Calendar cal = calendarIn("Europe/Moscow");
    const char *expected[] = {
        "Лев: день благоприятствует спокойным решениям. Фаза «Новолуние» просит не спешить.",
        "Лев: месяц 3, день 2 — время для ясных приоритетов и отдыха.",
        "Для лев сегодня важны границы и честный разговор. Луна в фазе «Растущий серп».",
        "Для лев полезны короткие паузы и честность с собой. День 4-е.",
        "♌ Мягкий день для лев. Не обещай лишнего, зато доведи одно дело до конца.",
        "♌ Лев: хороший момент для маленьких шагов. Слушай интуицию и береги силы.",
        "♌ Лев: фаза «Растущий серп» поддерживает внимание к деталям, не к скорости.",
        "Лев: энергия стабильная. Запланируй одно приятное дело для себя — 8-е число.",
    };
    for (int day = 1; day <= 8; ++day) {
        SCOPED_TRACE(day);
        // At local midnight, as the month fill makes them.
        EXPECT_EQ(horoscopeText(cal.date(2025, 3, day), ZodiacSign::leo, cal), QString::fromUtf8(expected[day - 1]));
    }
}

TEST(HoroscopeTextTest, DayAndMonthAreTheCalendarsNotTheDayOfYear)
{
    const Calendar cal = calendarIn("America/New_York");
    // Template 5 on 7 March, in a common and in a leap year (other signs: other day of year).
    EXPECT_EQ(horoscopeText(cal.date(2025, 3, 7, 9), ZodiacSign::scorpio, cal),
              "Скорпион: месяц 3, день 7 — время для ясных приоритетов и отдыха.");
    EXPECT_EQ(horoscopeText(cal.date(2024, 3, 7, 9), ZodiacSign::libra, cal),
              "Весы: месяц 3, день 7 — время для ясных приоритетов и отдыха.");
    // Template 3 and 7 on 7 March 2024 and 2025: the 7th, never the 67th.
    EXPECT_EQ(horoscopeText(cal.date(2024, 3, 7, 9), ZodiacSign::leo, cal),
              "Лев: энергия стабильная. Запланируй одно приятное дело для себя — 7-е число.");
    EXPECT_EQ(horoscopeText(cal.date(2025, 3, 7, 9), ZodiacSign::capricorn, cal),
              "Для козерог полезны короткие паузы и честность с собой. День 7-е.");
}

TEST(HoroscopeTextTest, DayKeysAndTheUsersSign)
{
    const QDateTime instant = QDateTime(QDate(2025, 3, 6), QTime(22, 30), Qt::UTC);
    EXPECT_EQ(horoscopeDayKey(instant, ZodiacSign::leo, calendarIn("Europe/Moscow")), "2025-03-07|leo");
    EXPECT_EQ(horoscopeDayKey(instant, ZodiacSign::sagittarius, calendarIn("America/New_York")),
              "2025-03-06|sagittarius");
    for (const char *raw : { "", "Leo", "LEO", "virgo ", "дева", "leo" })
        EXPECT_EQ(userZodiacSign(QString::fromUtf8(raw)), ZodiacSign::leo) << raw;
    EXPECT_EQ(userZodiacSign("virgo"), ZodiacSign::virgo);
}

/// A user-defaults file in a scratch folder, opened as the app would.
class HoroscopeStoreTest : public ::testing::TestWithParam<QByteArray> {
protected:
    QTemporaryDir dir;
    Calendar cal = calendarIn(GetParam());
    QString path = dir.filePath(QStringLiteral("sub/defaults.json"));
    std::unique_ptr<Defaults> defaults = std::make_unique<Defaults>(path);

    void reopen()
    {
        defaults->flush();
        defaults = std::make_unique<Defaults>(path);
    }
    [[nodiscard]] QDateTime march(int day, int hour = 12) const { return cal.date(2025, 3, day, hour); }
    [[nodiscard]] QDateTime today() const { return march(10); }
    [[nodiscard]] int keysOfMonth(const HoroscopeStore &store, const QString &prefix) const
    {
        int n = 0;
        for (auto it = store.cache().begin(); it != store.cache().end(); ++it)
            n += it.key().startsWith(prefix);
        return n;
    }
};

TEST_P(HoroscopeStoreTest, FirstLaunchFillsTheMonthAndKeepsItAcrossARestart)
{
    HoroscopeStore store(*defaults);
    QSignalSpy changed(&store, &HoroscopeStore::cacheChanged);
    EXPECT_EQ(store.storedText(march(9), ZodiacSign::leo, cal), std::nullopt);

    EXPECT_TRUE(store.ensureMonth(march(9), cal, today())); // 9 March: New York moves its clocks
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(store.cache().size(), 31 * 12);
    EXPECT_EQ(keysOfMonth(store, "2025-03-"), 31 * 12);
    EXPECT_EQ(defaults->string(HoroscopeStore::fetchedMonthKey), QStringLiteral("2025-3"));
    EXPECT_EQ(store.storedText(march(31, 23), ZodiacSign::pisces, cal), horoscopeText(march(31), ZodiacSign::pisces, cal));
    EXPECT_EQ(store.storedText(cal.date(2025, 4, 1), ZodiacSign::pisces, cal), std::nullopt);

    // Matching marker and a cache: nothing is made or written.
    EXPECT_FALSE(store.ensureMonth(march(20), cal, today()));
    EXPECT_EQ(changed.size(), 1);

    // The file holds one JSON object of texts; a new launch starts from it.
    const QJsonDocument stored = QJsonDocument::fromJson(*defaults->data(HoroscopeStore::cacheKey));
    ASSERT_TRUE(stored.isObject());
    EXPECT_EQ(stored.object().size(), 31 * 12);
    reopen();
    HoroscopeStore relaunched(*defaults);
    EXPECT_EQ(relaunched.cache(), store.cache());
    EXPECT_FALSE(relaunched.ensureMonth(march(1), cal, today()));
}

TEST_P(HoroscopeStoreTest, BrowsingAwayAndBackRegeneratesTheSameTextsAndKeepsTheOldMonth)
{
    HoroscopeStore store(*defaults);
    ASSERT_TRUE(store.ensureMonth(march(5), cal, today()));
    const HoroscopeCache marchTexts = store.cache();
    ASSERT_TRUE(store.ensureMonth(cal.date(2025, 2, 14), cal, today()));
    EXPECT_EQ(defaults->string(HoroscopeStore::fetchedMonthKey), QStringLiteral("2025-2"));
    EXPECT_EQ(store.cache().size(), (31 + 28) * 12); // both within a year of today

    // Back to March: filled again (the marker named February), to the very same texts, so
    // observers hear nothing.
    QSignalSpy changed(&store, &HoroscopeStore::cacheChanged);
    EXPECT_TRUE(store.ensureMonth(march(30), cal, today()));
    EXPECT_EQ(changed.size(), 0);
    for (auto it = marchTexts.begin(); it != marchTexts.end(); ++it)
        EXPECT_EQ(store.cache().value(it.key()), it.value()) << it.key().toStdString();

    // Across launches too: a fresh store over an empty file makes identical texts.
    QTemporaryDir other;
    Defaults elsewhere(other.filePath(QStringLiteral("d.json")));
    HoroscopeStore fresh(elsewhere);
    fresh.ensureMonth(march(1), cal, today());
    EXPECT_EQ(fresh.cache(), marchTexts);
}

TEST_P(HoroscopeStoreTest, AMarkerWithAnUnreadableCacheRefills)
{
    for (const QByteArray &bad : { QByteArray("not json"), QByteArray("[\"a\"]"), QByteArray("{\"2025-03-01|leo\": 3}") }) {
        SCOPED_TRACE(bad.toStdString());
        defaults->setData(HoroscopeStore::cacheKey, bad);
        defaults->setString(HoroscopeStore::fetchedMonthKey, QStringLiteral("2025-3"));
        HoroscopeStore store(*defaults);
        EXPECT_TRUE(store.cache().isEmpty());
        EXPECT_EQ(defaults->data(HoroscopeStore::cacheKey), bad); // left until the next save
        EXPECT_TRUE(store.ensureMonth(march(2), cal, today()));
        EXPECT_EQ(store.cache().size(), 31 * 12);
        EXPECT_EQ(HoroscopeStore(*defaults).cache(), store.cache());
    }
}

TEST_P(HoroscopeStoreTest, TheMarkerWaitsUntilTheCacheIsSaved)
{
    // The folder's place is taken by a file: the defaults cannot be written.
    QFile blocker(dir.filePath(QStringLiteral("sub")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    HoroscopeStore store(*defaults);
    EXPECT_TRUE(store.ensureMonth(march(3), cal, today()));
    EXPECT_EQ(store.cache().size(), 31 * 12); // this launch still shows the texts
    EXPECT_EQ(defaults->string(HoroscopeStore::fetchedMonthKey), std::nullopt);
    EXPECT_TRUE(store.ensureMonth(march(3), cal, today())); // so the next look tries again

    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    EXPECT_TRUE(store.ensureMonth(march(3), cal, today()));
    EXPECT_EQ(defaults->string(HoroscopeStore::fetchedMonthKey), QStringLiteral("2025-3"));
    reopen();
    EXPECT_EQ(HoroscopeStore(*defaults).cache().size(), 31 * 12);
    EXPECT_EQ(defaults->string(HoroscopeStore::fetchedMonthKey), QStringLiteral("2025-3"));
}

TEST_P(HoroscopeStoreTest, SettingAnEqualCacheTellsNobody)
{
    HoroscopeStore store(*defaults);
    QSignalSpy changed(&store, &HoroscopeStore::cacheChanged);
    store.setCache({});
    EXPECT_EQ(changed.size(), 0);
    store.setCache({ { "2025-03-01|leo", "x" } });
    store.setCache({ { "2025-03-01|leo", "x" } });
    EXPECT_EQ(changed.size(), 1);
}

/// The months ("yyyy-MM") that have texts in the cache.
std::set<QString> monthsIn(const HoroscopeCache &cache)
{
    std::set<QString> months;
    for (auto it = cache.begin(); it != cache.end(); ++it)
        months.insert(it.key().left(7));
    return months;
}

TEST_P(HoroscopeStoreTest, ThirtyMonthsShownKeepOnlyTheYearAroundTodayAndTheShownMonths)
{
    HoroscopeStore store(*defaults);
    QObject calendarTab, otherWindow;
    // A second screen keeps showing a month long past.
    store.setShownMonth(&otherWindow, cal.date(2019, 6, 15), cal);
    store.ensureMonth(cal.date(2019, 6, 15), cal, today());

    // Thirty months browsed one after another, from two years back, as the calendar tab does.
    QDateTime shown;
    for (int i = 0; i < 30; ++i) {
        shown = cal.date(2023 + (2 + i) / 12, (2 + i) % 12 + 1, 15);
        store.setShownMonth(&calendarTab, shown, cal);
        store.ensureMonth(today(), cal, today());
        store.ensureMonth(shown, cal, today());
    }
    // The last month shown is August 2025; March 2024 to March 2026 is the year either side.
    std::set<QString> expected { QStringLiteral("2019-06") };
    for (QDate m(2024, 3, 1); m <= QDate(2025, 8, 1); m = m.addMonths(1))
        expected.insert(m.toString(QStringLiteral("yyyy-MM")));
    EXPECT_EQ(monthsIn(store.cache()), expected);
    ASSERT_TRUE(defaults->flush());
    Defaults reread(path);
    EXPECT_EQ(monthsIn(HoroscopeStore(reread).cache()), expected);

    // Shown again, a month that went is made again to the same texts.
    QTemporaryDir other;
    Defaults elsewhere(other.filePath(QStringLiteral("d.json")));
    HoroscopeStore fresh(elsewhere);
    fresh.ensureMonth(cal.date(2023, 5, 3), cal, today());
    store.setShownMonth(&calendarTab, cal.date(2023, 5, 3), cal);
    store.ensureMonth(cal.date(2023, 5, 3), cal, today());
    for (auto it = fresh.cache().begin(); it != fresh.cache().end(); ++it)
        EXPECT_EQ(store.cache().value(it.key()), it.value()) << it.key().toStdString();

    // A screen that goes no longer keeps its month; keys of another shape are never dropped.
    HoroscopeCache withForeignKey = store.cache();
    withForeignKey.insert(QStringLiteral("note"), QStringLiteral("kept"));
    store.setCache(withForeignKey);
    QObject *gone = new QObject;
    store.setShownMonth(gone, cal.date(2018, 1, 1), cal);
    store.ensureMonth(cal.date(2018, 1, 1), cal, today());
    delete gone;
    store.ensureMonth(today(), cal, today());
    EXPECT_EQ(keysOfMonth(store, QStringLiteral("2018-01")), 0);
    EXPECT_EQ(keysOfMonth(store, QStringLiteral("2019-06")), 30 * 12);
    EXPECT_EQ(store.cache().value(QStringLiteral("note")), QStringLiteral("kept"));
}

INSTANTIATE_TEST_SUITE_P(Zones, HoroscopeStoreTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
