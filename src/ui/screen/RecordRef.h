#pragma once

#include "platform/store/Record.h"

#include <QPointer>
#include <QString>

#include <type_traits>

namespace tarvelo {

class ModelContext;

namespace detail {
/// The record under `identity` in `store` unless it is deleted or of another kind than
/// `kind` (-1: any kind).
[[nodiscard]] Record *liveRecord(const ModelContext *store, const QString &identity, int kind);
} // namespace detail

/// The record of kind `T` under `identity`, or null when there is none, it is deleted or the
/// store is null. `T` = Record: any kind.
template <class T> [[nodiscard]] T *liveRecord(const ModelContext *store, const QString &identity)
{
    if constexpr (std::is_same_v<T, Record>)
        return detail::liveRecord(store, identity, -1);
    else
        return static_cast<T *>(detail::liveRecord(store, identity, static_cast<int>(T::staticKind)));
}

/// The record an editor was opened for, followed by its identity: a replacement of the store
/// (a pull, a merge, a put-back, a restore) makes a new object for it, which this then gives.
/// None once it is deleted (here or on another device). Record objects die at the end of the
/// turn they are deleted or replaced in, so an editor keeps this instead of a pointer and asks
/// for the record before each write; what changed in it meanwhile is the editor's to weigh.
template <class T> class RecordRef {
public:
    /// Opened for no record: a new one.
    RecordRef() = default;
    /// The record `record` (null: none); it must be in a store.
    explicit RecordRef(const T *record)
    {
        if (record && record->context() && !record->isDeleted()) {
            m_store = record->context();
            m_identity = record->identity();
            m_kind = static_cast<int>(record->recordKind());
        }
    }
    /// The live record of kind `T` under `identity` in `store`; none when there is none.
    RecordRef(ModelContext *store, const QString &identity) : RecordRef(liveRecord<T>(store, identity)) {}

    /// Opened for a record (which may have vanished since).
    [[nodiscard]] bool isSet() const { return !m_identity.isEmpty(); }
    /// The identity of the record opened for; empty for none.
    [[nodiscard]] const QString &identity() const { return m_identity; }
    /// The record opened for as it is now (perhaps another object than the one opened), or null
    /// when it is gone (or none was).
    [[nodiscard]] T *get() const
    {
        return isSet() ? static_cast<T *>(detail::liveRecord(m_store, m_identity, m_kind)) : nullptr;
    }
    /// Opened for a record that is no longer there: an editor writes nothing onto it.
    [[nodiscard]] bool vanished() const { return isSet() && !get(); }

private:
    QPointer<ModelContext> m_store;
    QString m_identity;
    int m_kind = -1;
};

} // namespace tarvelo
