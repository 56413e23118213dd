#pragma once

#include "platform/store/EntitySpec.h"
#include "platform/store/Record.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace tarvelo {

/// Places the records of a load side by side in large blocks, instead of each in an allocation
/// of its own: a household's hundred thousand records are made in a fraction of the time and
/// without an allocation's bookkeeping each. A block counts its live records and is freed when
/// the last one is deleted; the place of one deleted before stays unused until then, so a block
/// never holds more than the records one load put in it.
class RecordBlocks {
public:
    RecordBlocks() = default;
    RecordBlocks(const RecordBlocks &) = delete;
    RecordBlocks &operator=(const RecordBlocks &) = delete;
    ~RecordBlocks() { letGo(); }

    Record *make(const EntitySpec &entity)
    {
        char *place = m_block ? alignedUp(m_next, entity.alignment) : nullptr;
        if (!place || place + entity.size > m_end) {
            newBlock();
            place = alignedUp(m_next, entity.alignment);
        }
        Record *record = entity.construct(place);
        record->m_inBlock = true;
        ++m_block->live;
        m_next = place + entity.size;
        return record;
    }

    static void release(Record *record)
    {
        drop(reinterpret_cast<Header *>(reinterpret_cast<std::uintptr_t>(record) & ~(kBlockSize - 1)));
    }

private:
    // Blocks are aligned to their size, so a record finds its block's header from its address.
    static constexpr std::size_t kBlockSize = std::size_t(1) << 21;
    struct alignas(std::max_align_t) Header {
        std::size_t live = 1; ///< the records placed in it, and one while records are placed in it
    };

    static char *alignedUp(char *p, std::size_t alignment)
    {
        return reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(p) + alignment - 1) & ~(alignment - 1));
    }
    static void drop(Header *block)
    {
        if (--block->live == 0)
            std::free(block);
    }
    void letGo()
    {
        if (m_block)
            drop(std::exchange(m_block, nullptr));
    }
    void newBlock()
    {
        letGo();
        void *memory = std::aligned_alloc(kBlockSize, kBlockSize);
        if (!memory)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        // One page fault for the block instead of one per small page.
        madvise(memory, kBlockSize, MADV_HUGEPAGE);
#endif
        m_block = ::new (memory) Header;
        m_next = reinterpret_cast<char *>(m_block + 1);
        m_end = static_cast<char *>(memory) + kBlockSize;
    }

    Header *m_block = nullptr;
    char *m_next = nullptr;
    char *m_end = nullptr;
};

} // namespace tarvelo
