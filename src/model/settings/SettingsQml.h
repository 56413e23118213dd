#pragma once

#include "model/settings/SettingsJson.h"
#include "platform/RawEnum.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <set>
#include <type_traits>

namespace tarvelo::settingsqml {

template <typename T>
inline constexpr bool isEnumCollection = false;
template <typename E>
inline constexpr bool isEnumCollection<QList<E>> = std::is_enum_v<E>;
template <typename E>
inline constexpr bool isEnumCollection<std::set<E>> = std::is_enum_v<E>;

/// The forms QML sees of the settings it only reads: none as null, enumerations by raw
/// value, records as their JSON maps.
template <typename T>
QVariant toQml(const std::optional<T> &value)
{
    return value ? QVariant(*value) : QVariant();
}

template <typename T>
auto toQml(const QList<T> &list)
{
    if constexpr (std::is_enum_v<T>) {
        return settingsjson::rawValues(list);
    } else {
        QVariantList records;
        for (const T &record : list)
            if (const std::optional<QJsonObject> json = record.toJson())
                records.append(json->toVariantMap());
        return records;
    }
}

template <typename E>
QStringList toQml(const std::set<E> &set)
{
    return settingsjson::rawValues(set);
}

/// Maps keyed by text or by an enumeration (its raw value); enumeration values and their
/// lists and sets appear by raw value.
template <typename K, typename V>
QVariantMap toQml(const QMap<K, V> &map)
{
    QVariantMap result;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        QString key;
        if constexpr (std::is_enum_v<K>)
            key = rawValue(it.key());
        else
            key = it.key();
        if constexpr (std::is_enum_v<V>)
            result.insert(key, rawValue(it.value()));
        else if constexpr (isEnumCollection<V>)
            result.insert(key, settingsjson::rawValues(it.value()));
        else
            result.insert(key, QVariant::fromValue(it.value()));
    }
    return result;
}

} // namespace tarvelo::settingsqml
