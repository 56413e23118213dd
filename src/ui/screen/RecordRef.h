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
/// The record under `identity` in `store` when it is still the very object `serial` names.
[[nodiscard]] Record *sameRecord(const ModelContext *store, const QString &identity, quint64 serial);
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

/// The record an editor was opened for, or none once it vanished: deleted elsewhere, or
/// replaced by a pull, even under the same identity. Record objects die at the end of the
/// turn they are deleted in, so an editor keeps this instead of a pointer and asks for the
/// record before each write.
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
            m_serial = record->serial();
        }
    }
    /// The live record of kind `T` under `identity` in `store`; none when there is none.
    RecordRef(ModelContext *store, const QString &identity) : RecordRef(liveRecord<T>(store, identity)) {}

    /// Opened for a record (which may have vanished since).
    [[nodiscard]] bool isSet() const { return !m_identity.isEmpty(); }
    /// The identity of the record opened for; empty for none.
    [[nodiscard]] const QString &identity() const { return m_identity; }
    /// The very record opened for, or null when it vanished (or none was).
    [[nodiscard]] T *get() const { return static_cast<T *>(detail::sameRecord(m_store, m_identity, m_serial)); }
    /// Opened for a record that is no longer there: an editor closes without writing.
    [[nodiscard]] bool vanished() const { return isSet() && !get(); }

private:
    QPointer<ModelContext> m_store;
    QString m_identity;
    quint64 m_serial = 0;
};

} // namespace tarvelo
