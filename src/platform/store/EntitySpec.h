#pragma once

#include "platform/store/Record.h"

#include <functional>
#include <memory>
#include <vector>

namespace tarvelo {

/// How a field is stored.
enum class FieldType { Text, Int, Bool, Decimal, Date };

/// One stored property of a record class, in declaration order.
struct FieldSpec {
    QString name;
    FieldType type = FieldType::Text;
    bool optional = false;
    /// The schema default, used for rows stored before the column existed; monostate: none.
    FieldValue schemaDefault;
    std::function<FieldValue(const Record &)> read;
    std::function<void(Record &, const FieldValue &)> write; ///< without change reporting
};

/// A record class as the store sees it: its name, kind, fields and a factory.
struct EntitySpec {
    QString className;
    RecordKind kind = RecordKind::Income;
    std::vector<FieldSpec> fields;
    std::function<std::unique_ptr<Record>()> make;

    [[nodiscard]] int fieldIndex(const QString &name) const;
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
        f.read = [member](const Record &r) {
            return detail::toFieldValue(static_cast<const C &>(r).*member);
        };
        f.write = [member](Record &r, const FieldValue &v) {
            static_cast<C &>(r).*member = detail::fromFieldValue(v, static_cast<T *>(nullptr));
        };
        return f;
    }

    template <class C>
    static EntitySpec entity(const char *className, RecordKind kind, std::vector<FieldSpec> fields)
    {
        EntitySpec s;
        s.className = QString::fromLatin1(className);
        s.kind = kind;
        s.fields = std::move(fields);
        s.make = [] { return std::unique_ptr<Record>(new C()); };
        return s;
    }
};

} // namespace tarvelo
