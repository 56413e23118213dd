#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QTimeZone>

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

/// A JSON number with no fraction that fits an int.
inline std::optional<int> wholeNumber(const QJsonObject &o, const QString &key)
{
    const auto d = number(o, key);
    if (!d || std::trunc(*d) != *d || *d < std::numeric_limits<int>::min()
        || *d > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*d);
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

/// The point in time of a stored seconds-since-1970 value; none when it is not finite or lies
/// beyond about 300 000 years either way, where there is no calendar day to speak of.
inline std::optional<QDateTime> instantFromSeconds(double seconds)
{
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e13)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0), Qt::UTC);
}

/// Non-finite numbers have no JSON form: encoding such a record fails.
inline bool encodable(double d)
{
    return std::isfinite(d);
}

} // namespace tarvelo::workjson
