#pragma once

#include "model/contexts/mood/ZodiacSign.h"
#include "platform/Calendar.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace tarvelo {

class Defaults;

/// Horoscope texts by day key.
using HoroscopeCache = QMap<QString, QString>;

/// The day's horoscope text of a sign, made on the device from eight templates. The template
/// depends only on the day, the month and a fixed hash of the sign, so a text is the same in
/// every launch.
[[nodiscard]] QString horoscopeText(const QDateTime &day, ZodiacSign sign, const Calendar &calendar);

/// "yyyy-MM-dd|<sign raw value>" of the day in the calendar's zone: "2025-03-07|leo".
[[nodiscard]] QString horoscopeDayKey(const QDateTime &day, ZodiacSign sign, const Calendar &calendar);

/// FNV-1a 64 over the UTF-8 of a text.
[[nodiscard]] std::uint64_t horoscopeHash(const QString &text);

/// Which of the eight templates a day gets: |13 × dayOfYear + 7 × month + hash| mod 8, in
/// wrapping 64-bit arithmetic (the hash read as a signed number).
[[nodiscard]] int horoscopeTemplateIndex(int dayOfYear, int month, std::uint64_t hash);

/// The user's sign: the one `raw` names, else leo.
[[nodiscard]] ZodiacSign userZodiacSign(const QString &raw);

/// The generated horoscope texts by day key, a month at a time, kept in the user-defaults
/// store: the texts as a JSON object under "horoscopeMonthCache.v2" and the month of the last
/// completed fill ("2025-3") under "horoscopeFetchedMonth.v2". The texts are made again from
/// their templates at will, so each fill keeps only the months near today (the current one
/// and a year either side) and those a screen shows.
class HoroscopeStore final : public QObject {
    Q_OBJECT
public:
    static inline const QString cacheKey = QStringLiteral("horoscopeMonthCache.v2");
    static inline const QString fetchedMonthKey = QStringLiteral("horoscopeFetchedMonth.v2");

    /// Starts from the cache stored in `defaults`; stored data that is missing or is not a
    /// JSON object of texts gives an empty cache and stays in place until the next save.
    explicit HoroscopeStore(Defaults &defaults, QObject *parent = nullptr);

    /// The installed store, else one over the app's user-defaults store made on first use.
    static HoroscopeStore &shared();
    /// Installs the store shared() hands out (null: back to the default); the caller keeps it.
    static void setShared(HoroscopeStore *store);

    [[nodiscard]] const HoroscopeCache &cache() const { return m_cache; }
    /// Replaces the cache; tells observers only when it differs.
    void setCache(HoroscopeCache cache);

    /// The cached text of the day and sign; none when its month was never filled.
    [[nodiscard]] std::optional<QString> storedText(const QDateTime &day, ZodiacSign sign,
                                                    const Calendar &calendar) const;

    /// Generates every day of the month that holds `date` for all twelve signs, unless the
    /// month marker already names that month and the cache is not empty; then drops the texts
    /// of months more than a year from the month of `today` that no screen shows. The marker
    /// is written only once the cache reached the file, so a failed save is tried again by the
    /// next call. Returns whether the month was generated.
    bool ensureMonth(const QDateTime &date, const Calendar &calendar, const QDateTime &today);

    /// The month `viewer` shows, kept in the cache while it shows it (until it is destroyed
    /// or shows another).
    void setShownMonth(const QObject *viewer, const QDateTime &month, const Calendar &calendar);

    /// "<year>-<month>" unpadded, the form of the month marker.
    [[nodiscard]] static QString monthMarker(const QDateTime &date, const Calendar &calendar);

signals:
    /// The cache changed (once per fill).
    void cacheChanged();

private:
    /// The cache without the months that are neither near `today` nor shown, nor `filled`.
    [[nodiscard]] HoroscopeCache pruned(HoroscopeCache cache, const QDate &today, const QDate &filled) const;

    Defaults &m_defaults;
    HoroscopeCache m_cache;
    /// The month each screen shows ("yyyy-MM", as in the day keys).
    QHash<const QObject *, QString> m_shownMonths;
};

} // namespace tarvelo
