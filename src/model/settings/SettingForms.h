#pragma once

#include "model/settings/SettingsJson.h"
#include "model/settings/SettingsLoaders.h"
#include "platform/Calendar.h"
#include "platform/Defaults.h"
#include "platform/RawEnum.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <optional>
#include <set>
#include <utility>

namespace tarvelo {

using FlagMap = QMap<QString, bool>;
using TextMap = QMap<QString, QString>;
using TextListMap = QMap<QString, QStringList>;

/// How settings sit in the defaults: the stored form and the reader of each kind of value.
/// A reader gives none for a value that is absent or unreadable, and the default applies.
namespace settingform {

/// A stored bool; anything else is unreadable.
struct Flag {
    static std::optional<bool> read(const Defaults &d, const QString &key) { return d.boolValue(key); }
    static void write(Defaults &d, const QString &key, bool value) { d.setBool(key, value); }
};

/// The platform's lenient reading: absent is false, numbers and texts count as Booleans.
struct LenientFlag : Flag {
    static std::optional<bool> read(const Defaults &d, const QString &key) { return d.boolForKey(key); }
};

/// A stored integer within the range of int.
struct Integer {
    static std::optional<int> read(const Defaults &d, const QString &key)
    {
        const auto v = d.integerValue(key);
        if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(*v);
    }
    static void write(Defaults &d, const QString &key, int value) { d.setInteger(key, value); }
};

/// A stored integer held to the range its editor offers, `Low`...`High`: beyond, clamped.
template <int Low, int High>
struct IntegerWithin : Integer {
    static std::optional<int> read(const Defaults &d, const QString &key)
    {
        const auto v = d.integerValue(key);
        if (!v)
            return std::nullopt;
        return static_cast<int>(std::clamp<qint64>(*v, Low, High));
    }
};

/// A stored integer as its remainder in 0 ... `Period` − 1, as a clock rolls over.
template <int Period>
struct IntegerModulo : Integer {
    static std::optional<int> read(const Defaults &d, const QString &key)
    {
        const auto v = d.integerValue(key);
        if (!v)
            return std::nullopt;
        return static_cast<int>((*v % Period + Period) % Period);
    }
};

/// A stored text, kept as it is.
struct Text {
    static std::optional<QString> read(const Defaults &d, const QString &key) { return d.string(key); }
    static void write(Defaults &d, const QString &key, const QString &value) { d.setString(key, value); }
};

/// A stored date.
struct Date {
    static std::optional<QDateTime> read(const Defaults &d, const QString &key) { return d.date(key); }
    static void write(Defaults &d, const QString &key, const QDateTime &value) { d.setDate(key, value); }
};

/// A value of `Form` or none: none removes the key, and a value `Form` cannot read starts as none.
template <typename Form>
struct OrRemoved {
    using Value = decltype(Form::read(std::declval<const Defaults &>(), QString()));
    static std::optional<Value> read(const Defaults &d, const QString &key) { return Form::read(d, key); }
    static void write(Defaults &d, const QString &key, const Value &value)
    {
        if (value)
            Form::write(d, key, *value);
        else
            d.remove(key);
    }
};

using OptionalText = OrRemoved<Text>;
using OptionalDate = OrRemoved<Date>;

/// The elements of the stored array under `key` that `accept` reads (it gives none for the
/// others), in order. An element it cannot read is skipped and reported, and `keepUnread`
/// keeps it in storage; a stored value that is no array is reported and reads as none.
template <typename T, typename Accept>
std::optional<QList<T>> readElements(const Defaults &d, const QString &key, Accept accept)
{
    const auto array = d.array(key);
    if (!array) {
        if (d.contains(key))
            d.reportUnreadable(key, QStringLiteral("not a list"));
        return std::nullopt;
    }
    QList<T> list;
    int skipped = 0;
    for (const QVariant &element : *array) {
        if (const std::optional<T> value = accept(element))
            list.append(*value);
        else
            ++skipped;
    }
    if (skipped > 0)
        d.reportUnreadable(key, QStringLiteral("%1 of its %2 elements cannot be read").arg(skipped).arg(array->size()));
    return list;
}

/// Stores `values` followed by the elements of the stored array under `key` that `accept`
/// cannot read, as they were.
template <typename Accept>
void writeKeepingUnread(Defaults &d, const QString &key, QVariantList values, Accept accept)
{
    if (const auto stored = d.array(key))
        for (const QVariant &element : *stored)
            if (!accept(element))
                values.append(element);
    d.setObject(key, values);
}

/// An array of texts; an element of another kind is skipped, and kept in storage.
struct TextList {
    static std::optional<QString> element(const QVariant &v)
    {
        return v.typeId() == QMetaType::QString ? std::optional<QString>(v.toString()) : std::nullopt;
    }
    static std::optional<QStringList> read(const Defaults &d, const QString &key)
    {
        return readElements<QString>(d, key, element);
    }
    static void write(Defaults &d, const QString &key, const QStringList &value)
    {
        writeKeepingUnread(d, key, QVariantList(value.cbegin(), value.cend()), element);
    }
};

/// An array of integers; an element of another kind or beyond int is skipped, and kept in
/// storage. An empty array is read; one with no readable element reads as none.
struct IntegerList {
    static std::optional<int> element(const QVariant &v)
    {
        const qlonglong n = v.toLongLong();
        if (v.typeId() != QMetaType::LongLong || n < std::numeric_limits<int>::min()
            || n > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(n);
    }
    static std::optional<QList<int>> read(const Defaults &d, const QString &key)
    {
        auto list = readElements<int>(d, key, element);
        if (list && list->isEmpty() && !d.array(key)->isEmpty())
            return std::nullopt;
        return list;
    }
    static void write(Defaults &d, const QString &key, const QList<int> &value)
    {
        QVariantList values;
        for (int n : value)
            values.append(QVariant::fromValue<qlonglong>(n));
        writeKeepingUnread(d, key, values, element);
    }
};

/// An enumeration case by its raw value.
template <auto &allCases>
struct RawEnum {
    using E = std::remove_cvref_t<decltype(allCases[0])>;
    static std::optional<E> read(const Defaults &d, const QString &key)
    {
        return caseFromRaw(allCases, d.string(key).value_or(QString()));
    }
    static void write(Defaults &d, const QString &key, E value) { d.setString(key, rawValue(value)); }
};

/// JSON array of raw values; one unknown value makes the whole list unreadable.
template <auto &allCases>
struct RawList {
    using E = std::remove_cvref_t<decltype(allCases[0])>;
    static std::optional<QList<E>> read(const Defaults &d, const QString &key)
    {
        return settingsjson::decodeCases(d.data(key), allCases);
    }
    static void write(Defaults &d, const QString &key, const QList<E> &value)
    {
        d.setData(key, settingsjson::compact(settingsjson::rawArray(value)));
    }
};

/// As `Form`, with an empty value counted as unreadable.
template <typename Form>
struct NonEmpty : Form {
    static auto read(const Defaults &d, const QString &key, const Calendar &calendar)
    {
        std::optional value = [&] {
            if constexpr (requires { Form::read(d, key, calendar); })
                return Form::read(d, key, calendar);
            else
                return Form::read(d, key);
        }();
        if (value && value->isEmpty())
            value.reset();
        return value;
    }
};

struct FlagMapJson {
    static std::optional<FlagMap> read(const Defaults &d, const QString &key)
    {
        return settingsjson::decodeFlagMap(d.data(key));
    }
    static void write(Defaults &d, const QString &key, const FlagMap &value)
    {
        d.setData(key, settingsjson::encodeFlagMap(value));
    }
};

struct TextMapJson {
    static std::optional<TextMap> read(const Defaults &d, const QString &key)
    {
        return settingsjson::decodeTextMap(d.data(key));
    }
    static void write(Defaults &d, const QString &key, const TextMap &value)
    {
        d.setData(key, settingsjson::encodeTextMap(value));
    }
};

struct TextListMapJson {
    static std::optional<TextListMap> read(const Defaults &d, const QString &key)
    {
        return settingsjson::decodeTextListMap(d.data(key));
    }
    static void write(Defaults &d, const QString &key, const TextListMap &value)
    {
        d.setData(key, settingsjson::encodeTextListMap(value));
    }
};

/// The records of a stored JSON array that `read` can read; the others are skipped and
/// reported (encodeRecords keeps them in storage). A stored value that is no array of records
/// is reported and reads as none.
template <typename T, typename Read>
std::optional<QList<T>> readRecords(const Defaults &d, const QString &key, Read read)
{
    int skipped = 0;
    auto records = settingsjson::decodeRecords<T>(d.data(key), read, &skipped);
    if (!records && d.contains(key))
        d.reportUnreadable(key, QStringLiteral("not a list of records"));
    else if (skipped > 0)
        d.reportUnreadable(key, QStringLiteral("%1 of its records cannot be read").arg(skipped));
    return records;
}

/// Records read by T::fromJson(object). Unreadable elements are skipped on reading and kept
/// in storage on writing; a value that cannot be encoded leaves the earlier stored value.
template <typename T>
struct Records {
    static std::optional<QList<T>> read(const Defaults &d, const QString &key)
    {
        return readRecords<T>(d, key, T::fromJson);
    }
    static void write(Defaults &d, const QString &key, const QList<T> &value)
    {
        if (const auto data = settingsjson::encodeRecords(value, d.data(key), T::fromJson))
            d.setData(key, *data);
    }
};

/// As Records, read by T::fromJson(object, calendar).
template <typename T>
struct DatedRecords {
    static std::optional<QList<T>> read(const Defaults &d, const QString &key, const Calendar &calendar)
    {
        return readRecords<T>(d, key, reader(calendar));
    }
    static void write(Defaults &d, const QString &key, const QList<T> &value, const Calendar &calendar)
    {
        if (const auto data = settingsjson::encodeRecords(value, d.data(key), reader(calendar)))
            d.setData(key, *data);
    }
    static auto reader(const Calendar &calendar)
    {
        return [&calendar](const QJsonObject &o) { return T::fromJson(o, calendar); };
    }
};

// The context and tab collections, read by their loaders.

struct ContextOrder : RawList<allAppContexts> {
    static std::optional<QList<AppContextID>> read(const Defaults &d, const QString &) { return loadContextOrder(d); }
};

/// Read at start, never written.
struct DisabledContexts {
    static std::optional<std::set<AppContextID>> read(const Defaults &d, const QString &)
    {
        return loadDisabledContexts(d);
    }
    static void write(Defaults &, const QString &, const std::set<AppContextID> &) {}
};

struct DisabledTabs {
    static std::optional<DisabledTabsByContext> read(const Defaults &d, const QString &)
    {
        return loadDisabledTabsByContext(d);
    }
    static void write(Defaults &d, const QString &key, const DisabledTabsByContext &value)
    {
        d.setData(key, settingsjson::encodeDisabledTabs(value));
    }
};

struct TabOrders {
    static std::optional<ContextTabOrders> read(const Defaults &d, const QString &) { return loadContextTabOrders(d); }
    static void write(Defaults &d, const QString &key, const ContextTabOrders &value)
    {
        d.setData(key, settingsjson::encodeContextTabOrders(value));
    }
};

struct LastTabs {
    static std::optional<LastSelectedTabs> read(const Defaults &d, const QString &)
    {
        return loadLastSelectedTabByContext(d);
    }
    static void write(Defaults &d, const QString &key, const LastSelectedTabs &value)
    {
        d.setData(key, settingsjson::encodeLastSelectedTabs(value));
    }
};

} // namespace settingform
} // namespace tarvelo
