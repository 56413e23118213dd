#pragma once

#include "platform/store/Record.h"

#include <cstddef>
#include <vector>

namespace tarvelo {

/// The records of one kind by identity: an open-addressed table of record pointers, keyed by
/// the identities the records hold. A hundred thousand records fill it with one allocation, and
/// it takes a third of the memory of a hash that keeps each identity beside its record.
class IdentityMap {
public:
    [[nodiscard]] Record *value(const RecordUuid &uuid) const;
    [[nodiscard]] bool contains(const RecordUuid &uuid) const { return value(uuid) != nullptr; }
    /// Adds a record whose identity is set and not in the map yet; the record must stay, with
    /// its identity, while it is in the map: lookups read the identities of the records met.
    void insert(Record *record);
    void remove(const RecordUuid &uuid);
    /// Makes room for `count` records in all without growing again.
    void reserve(std::size_t count);
    void clear();

private:
    [[nodiscard]] std::size_t home(const RecordUuid &uuid) const;
    void rehash(std::size_t size);

    std::vector<Record *> m_slots; ///< a power of two long, at most half full; null: empty
    std::size_t m_count = 0;
};

} // namespace tarvelo
