#pragma once

#include "platform/Calendar.h"
#include "platform/store/Record.h"

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace tarvelo {

/// The instant column's value for an invalid date: below every real instant.
inline constexpr qint64 noInstant = std::numeric_limits<qint64>::min();

/// How a field is stored.
enum class FieldType { Text, Int, Bool, Decimal, Date };

/// How the snapshot reader takes a field's JSON value; the written form follows from the type.
enum class SnapshotLeniency : std::uint8_t {
    Text,       ///< a JSON string only
    Amount,     ///< decimal text or a JSON number; text that is no plain number gives 0
    Flag,       ///< a boolean, a whole number, or the text "true" or "1"
    Whole,      ///< a number (truncated toward zero) or integer text, kept within the int range
    DayOfMonth, ///< as Whole, then kept within 1...31
    Count,      ///< as Whole, at least 1
    Recurrence, ///< text; anything but a known repeat rule reads as "monthly"
    Date,       ///< milliseconds as a number or digits, or one of the text notations
};

/// What a snapshot key that is missing or null gives.
enum class SnapshotDefault : std::uint8_t {
    Required,          ///< fails the read
    Value,             ///< the field's `snapshotDefault`
    Absent,            ///< the optional field stays absent; a date stays invalid (a time not known)
    Now,               ///< the time of reading
    SameAsDate,        ///< the value read for the record's "date"
    UnitTimesQuantity, ///< unit price times quantity when there is a unit price, else absent
};

/// One stored property of a record class, in declaration order.
struct FieldSpec {
    QString name;
    FieldType type = FieldType::Text;
    bool optional = false;
    /// The schema default, used for rows stored before the column existed; monostate: none.
    FieldValue schemaDefault;
    std::function<FieldValue(const Record &)> read;
    std::function<void(Record &, const FieldValue &)> write; ///< without change reporting
    /// The member itself, as the type says (QString, Decimal, QDateTime, bool or int); null for
    /// an absent optional. Lets the store write a row without copying its values.
    std::function<const void *(const Record &)> address;
    /// Where the member lies from the start of the record's Record part; its C++ type follows
    /// from `type` and `optional`. Lets a load put each column straight into its member.
    std::ptrdiff_t offset = 0;

    /// The key in the backup snapshot; empty: the field is not carried.
    QByteArray snapshotKey;
    SnapshotLeniency leniency = SnapshotLeniency::Text;
    SnapshotDefault whenMissing = SnapshotDefault::Required;
    FieldValue snapshotDefault; ///< for SnapshotDefault::Value
    /// The field's place in the snapshot reader's key order (the first failing key is reported);
    /// negative: its declaration index.
    int snapshotRank = -1;
    /// An amount kept as a running total of what other records feed it (a budget's spent, fed
    /// by the spending charged to it): a merge works it out from those records, not from the
    /// value alone (RecordMerge.h).
    bool runningTotal = false;

    /// Carries the field in the snapshot under its own name, read leniently by its type.
    FieldSpec &&inSnapshot(SnapshotDefault missing, FieldValue fallback = {}) &&;
    /// Reads the snapshot value by a rule other than its type's.
    FieldSpec &&readAs(SnapshotLeniency rule) &&
    {
        leniency = rule;
        return std::move(*this);
    }
    /// Marks an amount kept as a running total of what other records feed it.
    FieldSpec &&asRunningTotal() &&
    {
        runningTotal = true;
        return std::move(*this);
    }
    /// Reads the key at `rank` instead of at the field's declaration index.
    FieldSpec &&readAt(int rank) &&
    {
        snapshotRank = rank;
        return std::move(*this);
    }
};

/// A record's share of a running total kept on another record: `amount` in the field `field`
/// of the record `uuid` of `kind` (a spending's charge to the budget that took it).
struct Feed {
    RecordKind kind = RecordKind::Income;
    RecordUuid uuid;
    int field = -1;
    Decimal amount;
};

/// The records of one content by kind, in store order.
using RecordsByKind = std::array<std::vector<Record *>, recordKindCount>;

/// What a record's feeds are worked out among: the records of the content it belongs to, and
/// the calendar its days are placed in.
struct FeedScope {
    const RecordsByKind &records;
    const Calendar &calendar;
};

/// A record class as the store sees it: its name, kind, fields and a factory.
struct EntitySpec {
    QString className;
    RecordKind kind = RecordKind::Income;
    std::vector<FieldSpec> fields;
    std::function<std::unique_ptr<Record>()> make;
    /// A record's size and alignment, and a new one made in memory `where` of that size: how a
    /// load places the records it reads side by side.
    std::size_t size = 0;
    std::size_t alignment = 0;
    Record *(*construct)(void *where) = nullptr;

    /// The key of the class's array in the backup snapshot.
    QByteArray snapshotKey;
    /// The array's place in the snapshot reader's key order.
    int snapshotRank = 0;
    /// Older snapshots may lack the array (it then reads as absent, not as empty).
    bool snapshotOptional = false;

    /// The date field the store keeps a compact column of (ModelContext::instants); -1: none.
    int instantField = -1;
    /// That field of a record as UTC milliseconds, `noInstant` when invalid.
    std::function<qint64(const Record &)> instantOf;

    /// What a record of the class feeds into running totals of other records, appended to
    /// `out`; none: the class feeds nothing. Set by the model, which knows the links.
    std::function<void(const Record &record, const FeedScope &scope, std::vector<Feed> &out)> feeds;

    [[nodiscard]] int fieldIndex(const QString &name) const;

    /// Names the class's array in the backup snapshot.
    EntitySpec &&inSnapshot(const char *key, int rank, bool optionalArray = false) &&
    {
        snapshotKey = QByteArray(key);
        snapshotRank = rank;
        snapshotOptional = optionalArray;
        return std::move(*this);
    }
};

/// A versioned list of record classes; entity i has kind i.
struct Schema {
    QString version;
    std::vector<const EntitySpec *> entities;

    [[nodiscard]] const EntitySpec &entity(RecordKind kind) const
    {
        return *entities[static_cast<std::size_t>(kind)];
    }
    [[nodiscard]] const EntitySpec *entity(const QString &className) const;
};

namespace detail {
constexpr SnapshotLeniency defaultLeniency(FieldType type)
{
    switch (type) {
    case FieldType::Text: return SnapshotLeniency::Text;
    case FieldType::Int: return SnapshotLeniency::Whole;
    case FieldType::Bool: return SnapshotLeniency::Flag;
    case FieldType::Decimal: return SnapshotLeniency::Amount;
    case FieldType::Date: return SnapshotLeniency::Date;
    }
    return SnapshotLeniency::Text;
}

template <class T> struct FieldTraits;
template <> struct FieldTraits<QString> {
    static constexpr FieldType type = FieldType::Text;
    static constexpr bool optional = false;
};
template <> struct FieldTraits<Decimal> {
    static constexpr FieldType type = FieldType::Decimal;
    static constexpr bool optional = false;
};
template <> struct FieldTraits<QDateTime> {
    static constexpr FieldType type = FieldType::Date;
    static constexpr bool optional = false;
};
template <> struct FieldTraits<bool> {
    static constexpr FieldType type = FieldType::Bool;
    static constexpr bool optional = false;
};
template <> struct FieldTraits<int> {
    static constexpr FieldType type = FieldType::Int;
    static constexpr bool optional = false;
};
template <class T> struct FieldTraits<std::optional<T>> {
    static constexpr FieldType type = FieldTraits<T>::type;
    static constexpr bool optional = true;
};

template <class T> FieldValue toFieldValue(const T &v)
{
    if constexpr (std::is_same_v<T, int>)
        return FieldValue(static_cast<qint64>(v));
    else
        return FieldValue(v);
}
template <class T> FieldValue toFieldValue(const std::optional<T> &v)
{
    return v ? toFieldValue(*v) : FieldValue();
}

template <class T> const void *addressOf(const T &v)
{
    return &v;
}
template <class T> const void *addressOf(const std::optional<T> &v)
{
    return v ? &*v : nullptr;
}

template <class T> T fromFieldValue(const FieldValue &v, T *)
{
    if constexpr (std::is_same_v<T, int>) {
        const qint64 *i = std::get_if<qint64>(&v);
        return i ? static_cast<int>(*i) : 0;
    } else {
        const T *p = std::get_if<T>(&v);
        return p ? *p : T {};
    }
}
template <class T> std::optional<T> fromFieldValue(const FieldValue &v, std::optional<T> *)
{
    if (std::holds_alternative<std::monostate>(v))
        return std::nullopt;
    return fromFieldValue(v, static_cast<T *>(nullptr));
}
} // namespace detail

inline FieldSpec &&FieldSpec::inSnapshot(SnapshotDefault missing, FieldValue fallback) &&
{
    snapshotKey = name.toLatin1();
    whenMissing = missing;
    snapshotDefault = std::move(fallback);
    return std::move(*this);
}

/// Builds a record class's field table from its members; a friend of every record class.
struct EntitySpecBuilder {
    template <class C, class T>
    static FieldSpec field(T C::*member, const char *name, FieldValue schemaDefault = {})
    {
        FieldSpec f;
        f.name = QString::fromLatin1(name);
        f.type = detail::FieldTraits<T>::type;
        f.optional = detail::FieldTraits<T>::optional;
        f.schemaDefault = std::move(schemaDefault);
        f.leniency = detail::defaultLeniency(f.type);
        f.read = [member](const Record &r) {
            return detail::toFieldValue(static_cast<const C &>(r).*member);
        };
        f.write = [member](Record &r, const FieldValue &v) {
            static_cast<C &>(r).*member = detail::fromFieldValue(v, static_cast<T *>(nullptr));
        };
        f.address = [member](const Record &r) { return detail::addressOf(static_cast<const C &>(r).*member); };
        C probe;
        const Record &base = probe;
        f.offset = reinterpret_cast<const char *>(&(probe.*member)) - reinterpret_cast<const char *>(&base);
        return f;
    }

    template <class C>
    static EntitySpec entity(const char *className, RecordKind kind, std::vector<FieldSpec> fields)
    {
        EntitySpec s;
        s.className = QString::fromLatin1(className);
        s.kind = kind;
        s.fields = std::move(fields);
        for (std::size_t i = 0; i < s.fields.size(); ++i)
            if (s.fields[i].snapshotRank < 0)
                s.fields[i].snapshotRank = static_cast<int>(i);
        s.make = [] { return std::unique_ptr<Record>(new C()); };
        s.size = sizeof(C);
        s.alignment = alignof(C);
        s.construct = [](void *where) -> Record * { return ::new (where) C(); };
        return s;
    }

    /// Has the store keep the instants of the date field `name` (the member `member`) in a
    /// column, for walks that compare only dates.
    template <class C> static EntitySpec withInstants(EntitySpec s, QDateTime C::*member, const char *name)
    {
        s.instantField = s.fieldIndex(QString::fromLatin1(name));
        Q_ASSERT(s.instantField >= 0);
        s.instantOf = [member](const Record &r) {
            const QDateTime &date = static_cast<const C &>(r).*member;
            return date.isValid() ? date.toMSecsSinceEpoch() : noInstant;
        };
        return s;
    }
};

} // namespace tarvelo
