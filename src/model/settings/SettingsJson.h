#pragma once

#include "model/settings/AppContextID.h"
#include "model/settings/AppTab.h"
#include "platform/RawEnum.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>

namespace tarvelo {

using ContextTabOrders = QMap<AppContextID, QList<AppTab>>;
using DisabledTabsByContext = QMap<AppContextID, std::set<AppTab>>;
using LastSelectedTabs = QMap<AppContextID, AppTab>;

/// The JSON forms of the settings collections: compact text, enumerations by raw value, and
/// whole-value decoding of enumeration lists and maps (one unknown raw value makes the whole
/// value unreadable). Record lists are read element by element instead.
namespace settingsjson {

QByteArray compact(const QJsonArray &array);
QByteArray compact(const QJsonObject &object);
/// The top-level array or object stored under a key, when the data parses as one.
std::optional<QJsonArray> parseArray(const std::optional<QByteArray> &data);
std::optional<QJsonObject> parseObject(const std::optional<QByteArray> &data);

/// The raw values of enumeration cases, in order.
template <typename Container>
QStringList rawValues(const Container &values)
{
    QStringList list;
    for (const auto &value : values)
        list.append(rawValue(value));
    return list;
}

template <typename Container>
QJsonArray rawArray(const Container &values)
{
    return QJsonArray::fromStringList(rawValues(values));
}

/// Every element must be the raw value of a case.
template <typename E, std::size_t N>
std::optional<QList<E>> casesFromArray(const QJsonValue &json, const std::array<E, N> &allCases)
{
    if (!json.isArray())
        return std::nullopt;
    QList<E> result;
    for (const QJsonValue &element : json.toArray()) {
        if (!element.isString())
            return std::nullopt;
        const auto value = caseFromRaw(allCases, element.toString());
        if (!value)
            return std::nullopt;
        result.append(*value);
    }
    return result;
}

template <typename E, std::size_t N>
std::optional<QList<E>> decodeCases(const std::optional<QByteArray> &data, const std::array<E, N> &allCases)
{
    const auto array = parseArray(data);
    if (!array)
        return std::nullopt;
    return casesFromArray(QJsonValue(*array), allCases);
}

QByteArray encodeContextTabOrders(const ContextTabOrders &orders);
QByteArray encodeDisabledTabs(const DisabledTabsByContext &tabs);
QByteArray encodeLastSelectedTabs(const LastSelectedTabs &tabs);

QByteArray encodeFlagMap(const QMap<QString, bool> &map);
std::optional<QMap<QString, bool>> decodeFlagMap(const std::optional<QByteArray> &data);
QByteArray encodeTextMap(const QMap<QString, QString> &map);
std::optional<QMap<QString, QString>> decodeTextMap(const std::optional<QByteArray> &data);
QByteArray encodeTextListMap(const QMap<QString, QStringList> &map);
std::optional<QMap<QString, QStringList>> decodeTextListMap(const std::optional<QByteArray> &data);

/// One element of a stored JSON array: its value when it parses on its own, else its bytes
/// as they are stored.
struct StoredElement {
    std::optional<QJsonValue> value;
    QByteArray bytes;
};

/// The elements of a stored JSON array, each parsed on its own, so an element that does not
/// parse (a bad byte, a number the parser refuses) costs only itself. None when the data is
/// missing or does not start as an array.
std::optional<QList<StoredElement>> splitArray(const std::optional<QByteArray> &data);

/// Whether `element` of a stored record list is one record that `read` can read.
template <typename Read>
bool isReadableRecord(const StoredElement &element, Read read)
{
    return element.value && element.value->isObject() && read(element.value->toObject()).has_value();
}

/// A compact JSON array of `values` followed by `unparsed` element bytes as they are.
QByteArray compactWith(const QJsonArray &values, const QList<QByteArray> &unparsed);

/// A JSON array of records followed by the elements of the `previous` stored array that
/// `read` cannot read, unchanged (also one that does not parse), so a record this build cannot
/// read survives every write; none when one record cannot be encoded.
template <typename T, typename Read>
std::optional<QByteArray> encodeRecords(const QList<T> &records, const std::optional<QByteArray> &previous, Read read)
{
    QJsonArray array;
    for (const T &record : records) {
        const std::optional<QJsonObject> json = record.toJson();
        if (!json)
            return std::nullopt;
        array.append(*json);
    }
    QList<QByteArray> unparsed;
    if (const auto stored = splitArray(previous)) {
        for (const StoredElement &element : *stored) {
            if (!element.value)
                unparsed.append(element.bytes);
            else if (!isReadableRecord(element, read))
                array.append(*element.value);
        }
    }
    return compactWith(array, unparsed);
}

/// The readable records of a stored JSON array, in order; an unreadable element is skipped
/// (and kept in storage by `encodeRecords`) and counted in `skipped`. None when the data is
/// missing or no array.
template <typename T, typename Read>
std::optional<QList<T>> decodeRecords(const std::optional<QByteArray> &data, Read read, int *skipped = nullptr)
{
    const auto elements = splitArray(data);
    if (!elements)
        return std::nullopt;
    QList<T> result;
    for (const StoredElement &element : *elements) {
        std::optional<T> record;
        if (element.value && element.value->isObject())
            record = read(element.value->toObject());
        if (record)
            result.append(std::move(*record));
        else if (skipped)
            ++*skipped;
    }
    return result;
}

} // namespace settingsjson
} // namespace tarvelo
