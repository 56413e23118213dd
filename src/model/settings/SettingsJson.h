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

#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <type_traits>

namespace tarvelo {

using ContextTabOrders = QMap<AppContextID, QList<AppTab>>;
using DisabledTabsByContext = QMap<AppContextID, std::set<AppTab>>;
using LastSelectedTabs = QMap<AppContextID, AppTab>;

/// The JSON forms of the settings collections: compact text, enumerations by raw value, and
/// reading part by part. A list or map is read through a shape that reads what it can: an
/// element or member it cannot read (an unknown raw value, a value of another kind, bytes that
/// do not parse) is skipped, and kept in storage through every write.
namespace settingsjson {

QByteArray compact(const QJsonArray &array);
QByteArray compact(const QJsonObject &object);
/// The top-level object stored under a key, when the data parses as one.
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

/// A whole-value map of texts (a cache, not a setting): one member of another kind makes all
/// of it unreadable.
QByteArray encodeTextMap(const QMap<QString, QString> &map);
std::optional<QMap<QString, QString>> decodeTextMap(const std::optional<QByteArray> &data);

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

/// A stored JSON array or object as the parts that parse, put together as one value of its
/// kind, and the bytes of each element or member that does not parse on its own.
struct StoredParts {
    QJsonValue parsed;
    QList<QByteArray> unparsed;
};

/// None when the data is missing or starts as neither an array nor an object.
std::optional<StoredParts> splitStored(const std::optional<QByteArray> &data);

/// The compact JSON of an array or object followed by `unparsed` elements or members as they are.
QByteArray compactWith(const QJsonValue &value, const QList<QByteArray> &unparsed);

// Shapes. A shape reads a JSON value as far as it can and says what it left:
//   using Value;
//   std::optional<Value> read(const QJsonValue &, int &skipped) const;
//       none when nothing of it can be read; else the readable parts, `skipped` counting the others
//   std::optional<QJsonValue> toJson(const Value &) const;          none when it cannot be encoded
//   void keepUnread(QJsonValue &written, const QJsonValue &stored) const;
//       adds to `written` the parts of `stored` that read() skips
// Leaves are read whole: a list or map keeps a leaf it cannot read as it stands.

/// A leaf's part of the shape: nothing inside it is kept apart.
struct Leaf {
    void keepUnread(QJsonValue &, const QJsonValue &) const {}
};

struct TextLeaf : Leaf {
    using Value = QString;
    std::optional<QString> read(const QJsonValue &json, int &) const
    {
        return json.isString() ? std::optional(json.toString()) : std::nullopt;
    }
    std::optional<QJsonValue> toJson(const QString &value) const { return QJsonValue(value); }
};

struct FlagLeaf : Leaf {
    using Value = bool;
    std::optional<bool> read(const QJsonValue &json, int &) const
    {
        return json.isBool() ? std::optional(json.toBool()) : std::nullopt;
    }
    std::optional<QJsonValue> toJson(bool value) const { return QJsonValue(value); }
};

/// An enumeration case by its raw value.
template <auto &allCases>
struct CaseLeaf : Leaf {
    using Value = std::remove_cvref_t<decltype(allCases[0])>;
    std::optional<Value> read(const QJsonValue &json, int &) const
    {
        return json.isString() ? caseFromRaw(allCases, json.toString()) : std::nullopt;
    }
    std::optional<QJsonValue> toJson(Value value) const { return QJsonValue(rawValue(value)); }
};

/// A record object, read by `fromJson` and written by its toJson().
template <typename T>
struct RecordLeaf : Leaf {
    using Value = T;
    std::function<std::optional<T>(const QJsonObject &)> fromJson;
    std::optional<T> read(const QJsonValue &json, int &) const
    {
        return json.isObject() ? fromJson(json.toObject()) : std::nullopt;
    }
    std::optional<QJsonValue> toJson(const T &record) const
    {
        const std::optional<QJsonObject> json = record.toJson();
        return json ? std::optional<QJsonValue>(*json) : std::nullopt;
    }
};

/// What `shape` reads of `json` when it can read all of it.
template <typename Shape>
std::optional<typename Shape::Value> readWhole(const Shape &shape, const QJsonValue &json)
{
    int skipped = 0;
    auto value = shape.read(json, skipped);
    return skipped == 0 ? value : std::nullopt;
}

/// No bound on the elements a list reads.
inline constexpr qsizetype unbounded = std::numeric_limits<qsizetype>::max();

/// An array whose elements are read whole; `Container` is a QList or a std::set. At most
/// `Bound` elements are read: the ones past them are not read (nor counted as unreadable)
/// and stay in storage after the written ones, as the unreadable ones do.
template <typename Element, typename Container = QList<typename Element::Value>, qsizetype Bound = unbounded>
struct ListOf {
    using Value = Container;
    static constexpr qsizetype bound = Bound;
    Element element {};

    std::optional<Value> read(const QJsonValue &json, int &skipped) const
    {
        if (!json.isArray())
            return std::nullopt;
        Value result;
        qsizetype read = 0;
        for (const QJsonValue &stored : json.toArray()) {
            if (read == Bound)
                break;
            if (auto value = readWhole(element, stored)) {
                result.insert(result.end(), std::move(*value));
                ++read;
            } else {
                ++skipped;
            }
        }
        return result;
    }
    std::optional<QJsonValue> toJson(const Value &values) const
    {
        QJsonArray array;
        for (const auto &value : values) {
            const std::optional<QJsonValue> json = element.toJson(value);
            if (!json)
                return std::nullopt;
            array.append(*json);
        }
        return array;
    }
    /// The unreadable elements and the ones past the bound go after the ones written, in
    /// their stored order.
    void keepUnread(QJsonValue &written, const QJsonValue &stored) const
    {
        QJsonArray array = written.toArray();
        const qsizetype writtenCount = array.size();
        qsizetype read = 0;
        for (const QJsonValue &part : stored.toArray()) {
            if (read < Bound && readWhole(element, part))
                ++read;
            else
                array.append(part);
        }
        if (array.size() != writtenCount)
            written = array;
    }
};

/// Map keys as stored: any text.
struct TextKey {
    using Value = QString;
    std::optional<QString> read(const QString &name) const { return name; }
    QString raw(const QString &key) const { return key; }
};

/// Map keys naming an enumeration case by raw value.
template <auto &allCases>
struct CaseKey {
    using Value = std::remove_cvref_t<decltype(allCases[0])>;
    std::optional<Value> read(const QString &name) const { return caseFromRaw(allCases, name); }
    QString raw(Value key) const { return rawValue(key); }
};

/// An object read member by member. A member whose key or value cannot be read at all is kept
/// as it stands unless the written map has that key; one whose value is read in part keeps its
/// unread parts inside the written member.
template <typename Key, typename Element>
struct MapOf {
    using Value = QMap<typename Key::Value, typename Element::Value>;
    Key key {};
    Element element {};

    std::optional<Value> read(const QJsonValue &json, int &skipped) const
    {
        if (!json.isObject())
            return std::nullopt;
        Value result;
        const QJsonObject object = json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const auto k = key.read(it.key());
            auto value = k ? element.read(it.value(), skipped) : std::nullopt;
            if (value)
                result.insert(*k, std::move(*value));
            else
                ++skipped;
        }
        return result;
    }
    std::optional<QJsonValue> toJson(const Value &map) const
    {
        QJsonObject object;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const std::optional<QJsonValue> json = element.toJson(it.value());
            if (!json)
                return std::nullopt;
            object.insert(key.raw(it.key()), *json);
        }
        return object;
    }
    void keepUnread(QJsonValue &written, const QJsonValue &stored) const
    {
        QJsonObject object = written.toObject();
        bool kept = false;
        const QJsonObject members = stored.toObject();
        for (auto it = members.begin(); it != members.end(); ++it) {
            int skipped = 0;
            const bool readable = key.read(it.key()) && element.read(it.value(), skipped);
            if (!readable) {
                if (!object.contains(it.key())) {
                    object.insert(it.key(), it.value());
                    kept = true;
                }
            } else {
                // Parts of the member it skipped, or left past a list's bound.
                QJsonValue member = object.value(it.key());
                const QJsonValue before = member;
                element.keepUnread(member, it.value());
                if (!member.isUndefined() && member != before) {
                    object.insert(it.key(), member);
                    kept = true;
                }
            }
        }
        if (kept)
            written = object;
    }
};

/// What `shape` reads of stored data; bytes that do not parse count as skipped parts.
template <typename Shape>
std::optional<typename Shape::Value> decodeParts(const Shape &shape, const std::optional<QByteArray> &data,
                                                 int &skipped)
{
    const std::optional<StoredParts> stored = splitStored(data);
    if (!stored)
        return std::nullopt;
    auto value = shape.read(stored->parsed, skipped);
    if (value)
        skipped += int(stored->unparsed.size());
    return value;
}

/// The complete elements at the start of a JSON array's first bytes, as StoredParts (`parsed`
/// an array); none when the bytes do not start an array.
std::optional<StoredParts> leadingElements(const QByteArray &start);

template <typename Shape>
concept BoundedList = requires { requires Shape::bound != unbounded; };

/// What a list `shape` with a bound reads of stored data, reading no more of it than the
/// elements it reads need: `fetch(bytes)` gives at least the first `bytes` bytes, or all of
/// the data (`whole`), as Defaults::dataStart does.
template <BoundedList Shape, typename Fetch>
std::optional<typename Shape::Value> decodeLeading(const Shape &shape, Fetch fetch, int &skipped)
{
    for (qsizetype want = qsizetype(1) << 16;; want *= 4) {
        const auto start = fetch(want);
        if (!start)
            return std::nullopt;
        if (start->whole)
            return decodeParts(shape, start->bytes, skipped);
        const std::optional<StoredParts> stored = leadingElements(start->bytes);
        if (!stored)
            return std::nullopt; // no array, as a whole read would find
        int skippedHere = 0;
        auto value = shape.read(stored->parsed, skippedHere);
        if (value && value->size() == Shape::bound) {
            skipped += skippedHere + int(stored->unparsed.size());
            return value;
        }
    }
}

/// The data of `value` with the parts of the `previous` stored value that `shape` cannot read,
/// as they were (bytes that do not parse included); a previous value of another kind is
/// replaced. None when `value` cannot be encoded.
template <typename Shape>
std::optional<QByteArray> encodeParts(const Shape &shape, const typename Shape::Value &value,
                                      const std::optional<QByteArray> &previous)
{
    std::optional<QJsonValue> written = shape.toJson(value);
    if (!written)
        return std::nullopt;
    QList<QByteArray> unparsed;
    if (const std::optional<StoredParts> stored = splitStored(previous)) {
        int skipped = 0;
        if (shape.read(stored->parsed, skipped)) {
            shape.keepUnread(*written, stored->parsed);
            unparsed = stored->unparsed;
        }
    }
    return compactWith(*written, unparsed);
}

// The stored shapes of the context and tab settings.
using ContextList = ListOf<CaseLeaf<allAppContexts>>;
using TabList = ListOf<CaseLeaf<allAppTabs>>;
using TabOrdersShape = MapOf<CaseKey<allAppContexts>, TabList>;
using DisabledTabsShape = MapOf<CaseKey<allAppContexts>, ListOf<CaseLeaf<allAppTabs>, std::set<AppTab>>>;
using LastTabsShape = MapOf<CaseKey<allAppContexts>, CaseLeaf<allAppTabs>>;

} // namespace settingsjson
} // namespace tarvelo
