/*
 * Builds a short daily text per zodiac sign by a fixed rule and caches the texts under
 * day-and-sign keys, saved through Defaults. `ensureMonth` drives it: it prunes old months,
 * computes each day of the wanted one, publishes the map, then saves it and records a month
 * marker. `storedText` only looks up and computes nothing, so a month must be filled before it can
 * answer. Viewers register the month they show, which shields it from pruning.
 */
#include "contexts/mood/HoroscopeStore.h"

#include "contexts/mood/LunarPhase.h"
#include "model/settings/SettingsJson.h"
#include "platform/Defaults.h"
#include "platform/SharedService.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace tarvelo {

namespace {

using Shared = SharedService<HoroscopeStore>;

std::unique_ptr<HoroscopeStore> makeDefaultStore()
{
    return std::make_unique<HoroscopeStore>(Defaults::standard());
}

} // namespace

namespace {

/// The text of `sign` on the local date `date`, the moon in `phase` (its name): what
/// `horoscopeText` gives, from a day's values read once for all twelve signs.
QString horoscopeTextOn(QDate date, const QString &phase, ZodiacSign sign)
{
    const QString title = zodiacSignTitle(sign);
    const QString symbol = zodiacSignSymbol(sign);
    const QString lower = title.toLower();
    const QString dayText = QString::number(date.day());
    const QString monthText = QString::number(date.month());
    const int ordinal = date.isValid() ? date.dayOfYear() : date.day();

    // The index runs from 0 to 7, and 7 takes the default branch. Reordering the templates changes
    // texts computed from then on, while cached ones stay until their month is filled again.
    switch (horoscopeTemplateIndex(ordinal, date.month(), horoscopeHash(rawValue(sign)))) {
    case 0: return QStringLiteral("%1: день благоприятствует спокойным решениям. Фаза «%2» просит не спешить.").arg(title, phase);
    case 1: return QStringLiteral("%1 %2: хороший момент для маленьких шагов. Слушай интуицию и береги силы.").arg(symbol, title);
    case 2: return QStringLiteral("Для %1 сегодня важны границы и честный разговор. Луна в фазе «%2».").arg(lower, phase);
    case 3: return QStringLiteral("%1: энергия стабильная. Запланируй одно приятное дело для себя — %2-е число.").arg(title, dayText);
    case 4: return QStringLiteral("%1 Мягкий день для %2. Не обещай лишнего, зато доведи одно дело до конца.").arg(symbol, lower);
    case 5: return QStringLiteral("%1: месяц %2, день %3 — время для ясных приоритетов и отдыха.").arg(title, monthText, dayText);
    case 6: return QStringLiteral("%1 %2: фаза «%3» поддерживает внимание к деталям, не к скорости.").arg(symbol, title, phase);
    default: return QStringLiteral("Для %1 полезны короткие паузы и честность с собой. День %2-е.").arg(lower, dayText);
    }
}

/// "yyyy-MM-dd|": the start of a day's keys. QDate::toString with a pattern is locale-free:
/// Gregorian, ASCII digits.
QString dayKeyPrefix(QDate date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('|');
}

} // namespace

QString horoscopeText(const QDateTime &day, ZodiacSign sign, const Calendar &calendar)
{
    return horoscopeTextOn(calendar.dateOf(day), rawValue(Moon::phase(day, calendar)), sign);
}

QString horoscopeDayKey(const QDateTime &day, ZodiacSign sign, const Calendar &calendar)
{
    return dayKeyPrefix(calendar.dateOf(day)) + rawValue(sign);
}

std::uint64_t horoscopeHash(const QString &text)
{
    // 64-bit FNV-1a over the UTF-8 bytes. Unlike a seeded hash it gives the same value in every
    // run, so a sign keeps its text for a given day.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char byte : text.toUtf8()) {
        // The cast matters for non-ASCII text: a signed char would extend its sign and flip the
        // upper bits too.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

int horoscopeTemplateIndex(int dayOfYear, int month, std::uint64_t hash)
{
    // Unsigned arithmetic wraps; the sum is then read as a signed 64-bit number and its
    // magnitude taken the same way (the most negative value keeps its bits, and is 0 mod 8).
    const std::uint64_t sum = 13u * static_cast<std::uint64_t>(static_cast<std::int64_t>(dayOfYear))
        + 7u * static_cast<std::uint64_t>(static_cast<std::int64_t>(month)) + hash;
    // Example: day 64, month 3 and a hash of 2^64 - 860 give 832 + 21 - 860 = -7 when read as
    // signed, so the magnitude is 7 and the index 7. Taking the raw unsigned sum modulo 8 would
    // give 1.
    const bool negative = static_cast<std::int64_t>(sum) < 0;
    const std::uint64_t magnitude = negative ? 0u - sum : sum;
    return static_cast<int>(magnitude % 8u);
}

ZodiacSign userZodiacSign(const QString &raw)
{
    return zodiacSignFromRaw(raw).value_or(ZodiacSign::leo);
}

// When the saved data doesn't decode, the cache starts empty, and `ensureMonth` then refills it
// even if the saved marker matches.
HoroscopeStore::HoroscopeStore(Defaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_cache(settingsjson::decodeTextMap(defaults.data(cacheKey)).value_or(HoroscopeCache {}))
{
}

HoroscopeStore &HoroscopeStore::shared()
{
    return Shared::get(&makeDefaultStore);
}

void HoroscopeStore::setShared(HoroscopeStore *store)
{
    Shared::install(store);
}

void HoroscopeStore::setCache(HoroscopeCache cache)
{
    // An equal map emits nothing, so refilling a month with the same texts does not disturb
    // listeners.
    if (cache == m_cache)
        return;
    m_cache = std::move(cache);
    emit cacheChanged();
}

std::optional<QString> HoroscopeStore::storedText(const QDateTime &day, ZodiacSign sign,
                                                  const Calendar &calendar) const
{
    const auto it = m_cache.constFind(horoscopeDayKey(day, sign, calendar));
    if (it == m_cache.constEnd())
        return std::nullopt;
    return *it;
}

QString HoroscopeStore::monthMarker(const QDateTime &date, const Calendar &calendar)
{
    const QDate d = calendar.dateOf(date);
    // The month is not padded: March 2026 gives "2026-3", unlike the "2026-03" used in pruning, so
    // the two forms must not be compared. An invalid date gives "0-0".
    return QStringLiteral("%1-%2").arg(d.isValid() ? d.year() : 0).arg(d.isValid() ? d.month() : 0);
}

void HoroscopeStore::setShownMonth(const QObject *viewer, const QDateTime &month, const Calendar &calendar)
{
    if (!viewer)
        return;
    // Connected once per viewer, however often its month changes. Without the removal, a destroyed
    // viewer's month would stay protected from pruning.
    if (!m_shownMonths.contains(viewer))
        connect(viewer, &QObject::destroyed, this, [this, viewer] { m_shownMonths.remove(viewer); });
    // Replaces the viewer's earlier month, so each viewer protects one month at a time.
    m_shownMonths.insert(viewer, calendar.dateOf(month).toString(QStringLiteral("yyyy-MM")));
}

HoroscopeCache HoroscopeStore::pruned(HoroscopeCache cache, const QDate &today, const QDate &filled) const
{
    // Numbers months in one running sequence, so distances cross year ends: December 2025 is 24311
    // and January 2026 is 24312, one apart.
    const auto monthIndex = [](int year, int month) { return year * 12 + month - 1; };
    const int current = monthIndex(today.year(), today.month());
    const QString filledMonth = filled.toString(QStringLiteral("yyyy-MM"));
    for (auto it = cache.begin(); it != cache.end();) {
        // "yyyy-MM-dd|sign"; a key of another shape is not one of ours to drop.
        const QString &key = it.key();
        const QDate day = key.size() > 11 && key[10] == u'|'
            ? QDate::fromString(key.left(10), QStringLiteral("yyyy-MM-dd"))
            : QDate();
        const QString month = key.left(7);
        // With today in March 2026, March 2025 to March 2027 stay. February 2025 is 13 months away
        // and goes, unless it is being filled now or some viewer shows it.
        const bool keep = !day.isValid() || std::abs(monthIndex(day.year(), day.month()) - current) <= 12
            || month == filledMonth || std::find(m_shownMonths.cbegin(), m_shownMonths.cend(), month) != m_shownMonths.cend();
        // `erase` returns the following entry; advancing the erased iterator would be invalid.
        it = keep ? std::next(it) : cache.erase(it);
    }
    return cache;
}

// Returns true when this call filled the month, even if saving failed, and false when it was
// already filled or a date is unusable.
bool HoroscopeStore::ensureMonth(const QDateTime &date, const Calendar &calendar, const QDateTime &today)
{
    const QString marker = monthMarker(date, calendar);
    // The marker names only the last month filled, so returning to an earlier month computes it
    // again.
    if (m_defaults.string(fetchedMonthKey) == marker && !m_cache.isEmpty())
        return false;
    const QDate inMonth = calendar.dateOf(date);
    if (!inMonth.isValid())
        return false;
    const QDateTime start = calendar.startOfDay(QDate(inMonth.year(), inMonth.month(), 1));
    // The end is exclusive, and `addMonths` carries December into January of the next year.
    const QDateTime end = calendar.startOfDay(QDate(inMonth.year(), inMonth.month(), 1).addMonths(1));
    if (!start.isValid() || !end.isValid())
        return false;

    const QDate todayDate = calendar.dateOf(today);
    // An invalid today has year 0, which would put nearly every month out of range, so pruning is
    // skipped.
    HoroscopeCache cache = todayDate.isValid() ? pruned(m_cache, todayDate, inMonth) : m_cache;
    for (QDateTime day = start; day < end;) {
        // The day's date and moon once for the twelve signs.
        const QDate date = calendar.dateOf(day);
        const QString phase = rawValue(Moon::phase(day, calendar));
        const QString prefix = dayKeyPrefix(date);
        for (const ZodiacSign sign : allZodiacSigns)
            cache.insert(prefix + rawValue(sign), horoscopeTextOn(date, phase, sign));
        const QDateTime next = calendar.addingDays(1, day);
        // A step that is invalid or does not move forward ends the loop instead of repeating
        // forever.
        day = next.isValid() && next > day ? next : end;
    }
    setCache(std::move(cache));

    // Encodes `m_cache` because the local map was moved away above.
    m_defaults.setData(cacheKey, settingsjson::encodeTextMap(m_cache));
    if (!m_defaults.flush())
        return true; // not saved: no marker, so the next call fills the month again
    // Written only after the texts are flushed, so the marker does not name a month whose save
    // failed.
    m_defaults.setString(fetchedMonthKey, marker);
    return true;
}

} // namespace tarvelo
