/*
 * Finds records by linear probing: a search starts at the identity's home slot and steps on,
 * wrapping, until it meets the record or an empty slot. insert() and reserve() keep the table at
 * most half full, so each search ends, and remove() closes the gap it makes instead of leaving a
 * marker.
 */
#include "platform/store/IdentityMap.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace tarvelo {

std::size_t IdentityMap::home(const RecordUuid &uuid) const
{
    return qHash(uuid, QHashSeed::globalSeed()) & (m_slots.size() - 1);
}

Record *IdentityMap::value(const RecordUuid &uuid) const
{
    // A map that has not grown yet has no slots to probe.
    if (m_count == 0)
        return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = home(uuid);; i = (i + 1) & mask) {
        Record *record = m_slots[i];
        if (!record || record->m_uuid == uuid)
            return record;
    }
}

void IdentityMap::insert(Record *record)
{
    Q_ASSERT(!contains(record->m_uuid));
    // Counts the new record too: in 16 slots the eighth still fits, and the ninth doubles the
    // table to 32.
    if (2 * (m_count + 1) > m_slots.size())
        rehash(std::max<std::size_t>(16, 2 * m_slots.size()));
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = home(record->m_uuid);
    while (m_slots[i])
        i = (i + 1) & mask;
    m_slots[i] = record;
    ++m_count;
}

void IdentityMap::remove(const RecordUuid &uuid)
{
    if (m_count == 0)
        return;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t hole = home(uuid);
    for (; m_slots[hole]; hole = (hole + 1) & mask)
        if (m_slots[hole]->m_uuid == uuid)
            break;
    if (!m_slots[hole])
        return;
    --m_count;
    // Records further along the run move back into the hole when their own place lies at or
    // before it, so that no lookup meets an empty slot before its record.
    for (std::size_t i = (hole + 1) & mask; m_slots[i]; i = (i + 1) & mask) {
        const std::size_t want = home(m_slots[i]->m_uuid);
        // Distances are taken modulo the size, so wrapped runs compare rightly: with 16 slots,
        // hole 15 and a record in slot 1, home 14 gives 3 >= 2 and it moves; home 0 gives 1 < 2
        // and it stays.
        if (((i - want) & mask) >= ((i - hole) & mask)) {
            m_slots[hole] = m_slots[i];
            hole = i;
        }
    }
    m_slots[hole] = nullptr;
}

void IdentityMap::reserve(std::size_t count)
{
    std::size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    if (size > m_slots.size())
        rehash(size);
}

void IdentityMap::clear()
{
    m_slots = {};
    m_count = 0;
}

void IdentityMap::rehash(std::size_t size)
{
    std::vector<Record *> old = std::exchange(m_slots, std::vector<Record *>(size));
    const std::size_t mask = size - 1;
    for (Record *record : old) {
        if (!record)
            continue;
        std::size_t i = home(record->m_uuid);
        while (m_slots[i])
            i = (i + 1) & mask;
        m_slots[i] = record;
    }
}

} // namespace tarvelo
