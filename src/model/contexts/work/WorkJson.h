#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace tarvelo::workjson {

// Strict readers of the work records' JSON: a value of another JSON type is unreadable.

inline std::optional<QString> text(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

inline std::optional<double> number(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

/// A JSON number with no fraction, of any size.
inline std::optional<double> integral(const QJsonObject &o, const QString &key)
{
    const auto d = number(o, key);
    if (!d || !std::isfinite(*d) || std::trunc(*d) != *d)
        return std::nullopt;
    return d;
}

/// A JSON number with no fraction, clamped to `low`...`high`.
inline std::optional<int> wholeNumberWithin(const QJsonObject &o, const QString &key, int low, int high)
{
    const auto d = integral(o, key);
    if (!d)
        return std::nullopt;
    return static_cast<int>(std::clamp(*d, static_cast<double>(low), static_cast<double>(high)));
}

/// A JSON number with no fraction as its remainder in 0 ... `period` − 1 (a time past the day
/// wraps over, as a calendar adds minutes to midnight).
inline std::optional<int> wholeNumberModulo(const QJsonObject &o, const QString &key, int period)
{
    const auto d = integral(o, key);
    if (!d)
        return std::nullopt;
    const double r = std::fmod(*d, static_cast<double>(period));
    return static_cast<int>(r < 0 ? r + period : r);
}

inline std::optional<bool> flag(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
}

inline std::optional<QList<bool>> flags(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        return std::nullopt;
    QList<bool> result;
    for (const QJsonValue &element : v.toArray()) {
        if (!element.isBool())
            return std::nullopt;
        result.append(element.toBool());
    }
    return result;
}

inline QJsonArray toArray(const QList<bool> &values)
{
    QJsonArray array;
    for (bool b : values)
        array.append(b);
    return array;
}

/// Stored instants come from the date pickers, which reach the years 1 to 9999; a day either
/// side leaves room for every zone's offset. Beyond that a value is damaged or hand-edited.
inline constexpr double earliestStoredSeconds = -62135596800.0 - 86400.0; // 0001-01-01 UTC
inline constexpr double latestStoredSeconds = 253402300800.0 + 86400.0;   // 10000-01-01 UTC

/// Whether a stored seconds-since-1970 value is an instant the pickers could have written.
inline bool storableSeconds(double seconds)
{
    return std::isfinite(seconds) && seconds >= earliestStoredSeconds && seconds <= latestStoredSeconds;
}

/// The point in time of a stored seconds-since-1970 value, to the millisecond; none outside
/// `storableSeconds`. The fraction is rounded to the nearest millisecond but never into the
/// next second, so the instant stays in the day the value falls in (day bounds are whole
/// seconds): 23:59:59.9996 stays on its day.
inline std::optional<QDateTime> instantFromSeconds(double seconds)
{
    if (!storableSeconds(seconds))
        return std::nullopt;
    const double whole = std::floor(seconds);
    const qint64 millis = std::min<qint64>(std::llround((seconds - whole) * 1000.0), 999);
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(whole) * 1000 + millis, Qt::UTC);
}

/// Non-finite numbers have no JSON form: encoding such a record fails.
inline bool encodable(double d)
{
    return std::isfinite(d);
}

} // namespace tarvelo::workjson
