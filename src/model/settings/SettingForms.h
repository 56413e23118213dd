#pragma once

#include "model/settings/SettingsJson.h"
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

/// How many elements are read of a settings list the user makes one entry at a time (jobs,
/// intimate types, own categories of a kind, own symptoms and discharges): far more than
/// anyone adds by hand, few enough that every screen building a control per entry (the job
/// picker, the symptom switches, the settings rows) stays light. A file holding more (damaged,
/// or made by hand) keeps the rest, unread.
inline constexpr qsizetype handMadeListBound = 100;
/// The same for the vacations, which come a few a year and a job each, and are shown by
/// their start with a way to the rest.
inline constexpr qsizetype vacationListBound = 1000;

/// The elements of the stored array under `key` that `accept` reads (it gives none for the
/// others), in order, at most `bound` of them. An element it cannot read is skipped and
/// reported, and `keepUnread` keeps it in storage, as it keeps the ones past the bound; a
/// stored value that is no array is reported and reads as none.
template <typename T, typename Accept>
std::optional<QList<T>> readElements(const Defaults &d, const QString &key, Accept accept,
                                     qsizetype bound = settingsjson::unbounded)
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
        if (list.size() == bound)
            break;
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
/// cannot read or that lie past the first `bound` it reads, as they were.
template <typename Accept>
void writeKeepingUnread(Defaults &d, const QString &key, QVariantList values, Accept accept,
                        qsizetype bound = settingsjson::unbounded)
{
    if (const auto stored = d.array(key)) {
        qsizetype read = 0;
        for (const QVariant &element : *stored) {
            if (read < bound && accept(element))
                ++read;
            else
                values.append(element);
        }
    }
    d.setObject(key, values);
}

/// An array of texts, at most `Bound` of them read; an element of another kind is skipped,
/// and kept in storage, as are the ones past the bound.
template <qsizetype Bound = settingsjson::unbounded>
struct TextListOf {
    static std::optional<QString> element(const QVariant &v)
    {
        return v.typeId() == QMetaType::QString ? std::optional<QString>(v.toString()) : std::nullopt;
    }
    static std::optional<QStringList> read(const Defaults &d, const QString &key)
    {
        return readElements<QString>(d, key, element, Bound);
    }
    static void write(Defaults &d, const QString &key, const QStringList &value)
    {
        writeKeepingUnread(d, key, QVariantList(value.cbegin(), value.cend()), element, Bound);
    }
};
using TextList = TextListOf<>;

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

/// What `shape` reads of the JSON stored under `key`. A part it cannot read is skipped and
/// reported (writeParts keeps it in storage); a stored value it cannot read at all is reported
/// and reads as none.
template <typename Shape>
std::optional<typename Shape::Value> readParts(const Defaults &d, const QString &key, const Shape &shape = {})
{
    int skipped = 0;
    std::optional<typename Shape::Value> value;
    if constexpr (settingsjson::BoundedList<Shape>)
        value = settingsjson::decodeLeading(shape, [&](qsizetype bytes) { return d.dataStart(key, bytes); }, skipped);
    else
        value = settingsjson::decodeParts(shape, d.data(key), skipped);
    if (!value && d.contains(key))
        d.reportUnreadable(key, QStringLiteral("not a list or map of the kind this setting holds"));
    else if (skipped > 0)
        d.reportUnreadable(key, QStringLiteral("%1 of its elements or members cannot be read").arg(skipped));
    return value;
}

/// Appends to `order` every member of `known` it lacks, in the order of `known`.
template <typename T, typename Known>
void appendMissing(QList<T> &order, const Known &known)
{
    for (const T &member : known)
        if (!order.contains(member))
            order.append(member);
}

/// A stored order lists every member it may hold: the ones it lacks (left out by hand, or newer
/// than the file) follow its own, so no screen that shows or reorders it loses one for good.
/// Hiding a member is another setting's job. An empty order stays empty, for its default.
template <typename T, typename Known>
void completeOrder(QList<T> &order, const Known &known)
{
    if (!order.isEmpty())
        appendMissing(order, known);
}

/// Stores `value` as JSON under `key`, with what `shape` cannot read of the stored value kept
/// as it was; a value that cannot be encoded leaves the stored value.
template <typename Shape>
void writeParts(Defaults &d, const QString &key, const typename Shape::Value &value, const Shape &shape = {})
{
    if (const auto data = settingsjson::encodeParts(shape, value, d.data(key)))
        d.setData(key, *data);
}

/// A setting stored as JSON of `Shape`, read part by part.
template <typename Shape>
struct Json {
    using Value = typename Shape::Value;
    static std::optional<Value> read(const Defaults &d, const QString &key) { return readParts<Shape>(d, key); }
    static void write(Defaults &d, const QString &key, const Value &value) { writeParts<Shape>(d, key, value); }
};

/// JSON array of raw values.
template <auto &allCases>
using RawList = Json<settingsjson::ListOf<settingsjson::CaseLeaf<allCases>>>;

/// JSON array of raw values in the user's order: the cases it lacks follow in case order.
template <auto &allCases>
struct CaseOrder : RawList<allCases> {
    using Value = typename RawList<allCases>::Value;
    static std::optional<Value> read(const Defaults &d, const QString &key)
    {
        std::optional<Value> order = readParts<settingsjson::ListOf<settingsjson::CaseLeaf<allCases>>>(d, key);
        if (order)
            completeOrder(*order, allCases);
        return order;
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

using FlagMapJson = Json<settingsjson::MapOf<settingsjson::TextKey, settingsjson::FlagLeaf>>;
using TextMapJson = Json<settingsjson::MapOf<settingsjson::TextKey, settingsjson::TextLeaf>>;
/// Lists of texts by name, at most `Bound` texts read of each.
template <qsizetype Bound = settingsjson::unbounded>
using TextListMapJson = Json<
    settingsjson::MapOf<settingsjson::TextKey, settingsjson::ListOf<settingsjson::TextLeaf, QStringList, Bound>>>;

/// Records read by T::fromJson(object), at most `Bound` of them.
template <typename T, qsizetype Bound = settingsjson::unbounded>
struct Records {
    static settingsjson::ListOf<settingsjson::RecordLeaf<T>, QList<T>, Bound> shape() { return { { {}, T::fromJson } }; }
    static std::optional<QList<T>> read(const Defaults &d, const QString &key) { return readParts(d, key, shape()); }
    static void write(Defaults &d, const QString &key, const QList<T> &value) { writeParts(d, key, value, shape()); }
};

/// As Records, read by T::fromJson(object, calendar).
template <typename T, qsizetype Bound = settingsjson::unbounded>
struct DatedRecords {
    static settingsjson::ListOf<settingsjson::RecordLeaf<T>, QList<T>, Bound> shape(const Calendar &calendar)
    {
        return { { {}, [&calendar](const QJsonObject &o) { return T::fromJson(o, calendar); } } };
    }
    static std::optional<QList<T>> read(const Defaults &d, const QString &key, const Calendar &calendar)
    {
        return readParts(d, key, shape(calendar));
    }
    static void write(Defaults &d, const QString &key, const QList<T> &value, const Calendar &calendar)
    {
        writeParts(d, key, value, shape(calendar));
    }
};

/// The lists the user makes one entry at a time, read up to handMadeListBound.
using HandMadeTexts = TextListOf<handMadeListBound>;
using HandMadeTextsByName = TextListMapJson<handMadeListBound>;
template <typename T>
using HandMadeRecords = Records<T, handMadeListBound>;
template <typename T>
using HandMadeDatedRecords = DatedRecords<T, handMadeListBound>;

// The context and tab collections. A value that is missing or cannot be read at all gives the
// empty collection, which the start fills.

/// The stored order with every missing context appended in case order; the eight contexts in
/// case order when nothing of it can be read.
struct ContextOrder : RawList<allAppContexts> {
    static std::optional<QList<AppContextID>> read(const Defaults &d, const QString &key)
    {
        QList<AppContextID> order = readParts<settingsjson::ContextList>(d, key).value_or(QList<AppContextID>());
        appendMissing(order, allAppContexts);
        return order;
    }
};

/// Read at start, never written.
struct DisabledContexts {
    static std::optional<std::set<AppContextID>> read(const Defaults &d, const QString &key)
    {
        using Shape = settingsjson::ListOf<settingsjson::CaseLeaf<allAppContexts>, std::set<AppContextID>>;
        return readParts<Shape>(d, key).value_or(std::set<AppContextID>());
    }
    static void write(Defaults &, const QString &, const std::set<AppContextID> &) {}
};

/// Hidden tabs per context, an empty set included.
struct DisabledTabs : Json<settingsjson::DisabledTabsShape> {
    static std::optional<DisabledTabsByContext> read(const Defaults &d, const QString &key)
    {
        return readParts<settingsjson::DisabledTabsShape>(d, key).value_or(DisabledTabsByContext());
    }
};

/// Tab order per context; an empty order is skipped. The orders are completed only after the
/// start's migration has read them as stored (see LookSettings).
struct TabOrders : Json<settingsjson::TabOrdersShape> {
    static std::optional<ContextTabOrders> read(const Defaults &d, const QString &key)
    {
        ContextTabOrders orders = readParts<settingsjson::TabOrdersShape>(d, key).value_or(ContextTabOrders());
        for (auto it = orders.begin(); it != orders.end();)
            it = it.value().isEmpty() ? orders.erase(it) : std::next(it);
        return orders;
    }
};

/// Remembered tab per context.
struct LastTabs : Json<settingsjson::LastTabsShape> {
    static std::optional<LastSelectedTabs> read(const Defaults &d, const QString &key)
    {
        return readParts<settingsjson::LastTabsShape>(d, key).value_or(LastSelectedTabs());
    }
};

} // namespace settingform
} // namespace tarvelo
