#pragma once

#include "platform/store/EntitySpec.h"

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

namespace tarvelo {

/// A column of instants (UTC ms, `noInstant` for an invalid date) with the least and the
/// greatest of each block of 64, so a walk over a window of dates passes over the blocks that
/// lie wholly outside it. Records mostly arrive in date order, so a recent window reads a few
/// blocks of a long history; in any order the walk is still one pass.
class InstantColumn {
public:
    static constexpr std::size_t blockSize = 64;

    [[nodiscard]] std::span<const qint64> values() const { return m_values; }
    [[nodiscard]] std::size_t size() const { return m_values.size(); }

    void clear()
    {
        m_values.clear();
        m_blocks.clear();
    }
    void reserve(std::size_t count) { m_values.reserve(count); }
    void push_back(qint64 ms)
    {
        if (m_values.size() % blockSize == 0)
            m_blocks.push_back(Block {});
        m_values.push_back(ms);
        if (ms != noInstant) {
            Block &block = m_blocks.back();
            block.least = std::min(block.least, ms);
            block.greatest = std::max(block.greatest, ms);
        }
    }
    /// Keeps the instants at the indices `keep` holds for, in order.
    template <class Keep> void retain(Keep keep)
    {
        std::vector<qint64> values;
        values.swap(m_values);
        clear();
        m_values.reserve(values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            if (keep(i))
                push_back(values[i]);
    }

    /// Calls `visit(i)` for each index whose instant lies from `fromMs` up to `endMs`
    /// (exclusive), in order. `noInstant` lies below every bound.
    template <class Visit> void forEachBetween(qint64 fromMs, qint64 endMs, Visit visit) const
    {
        fromMs = std::max(fromMs, noInstant + 1);
        if (fromMs >= endMs)
            return;
        // One unsigned comparison per instant: one below `fromMs` wraps above the span.
        const quint64 span = quint64(endMs) - quint64(fromMs);
        for (std::size_t b = 0; b < m_blocks.size(); ++b) {
            if (m_blocks[b].greatest < fromMs || m_blocks[b].least >= endMs)
                continue;
            const std::size_t end = std::min(m_values.size(), (b + 1) * blockSize);
            for (std::size_t i = b * blockSize; i < end; ++i)
                if (quint64(m_values[i]) - quint64(fromMs) < span)
                    visit(i);
        }
    }

private:
    /// The least and the greatest valid instant of a block; a block without one meets no window.
    struct Block {
        qint64 least = std::numeric_limits<qint64>::max();
        qint64 greatest = noInstant;
    };
    std::vector<qint64> m_values;
    std::vector<Block> m_blocks;
};

} // namespace tarvelo
