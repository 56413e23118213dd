#pragma once

#include "platform/store/RecordSource.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace tarvelo {

class ModelContext;
class RecordBlocks;

/// The store's records as they stood at one moment: copies of their values and identities,
/// nothing that follows the store afterwards. Made on the store's thread in one walk (texts
/// shared with the originals, not copied); once made, any thread may read it, so the store's
/// content can be written out elsewhere while the store goes on.
class StoreCopy final : public RecordSource {
public:
    explicit StoreCopy(const ModelContext &store);
    /// Copies of these records only, each kind in the order given.
    explicit StoreCopy(std::span<const Record *const> records);
    ~StoreCopy() override;
    StoreCopy(const StoreCopy &) = delete;
    StoreCopy &operator=(const StoreCopy &) = delete;

    /// The copies of a kind's records, in the store's order; each answers identity() as its
    /// original did.
    [[nodiscard]] const std::vector<const Record *> &records(RecordKind kind) const
    {
        return m_records[static_cast<std::size_t>(kind)];
    }
    /// How many records it holds.
    [[nodiscard]] std::size_t size() const;
    void forEach(RecordKind kind, const Visit &visit) const override;

private:
    static Record *copyOf(const Record &original, RecordBlocks &blocks);

    std::array<std::vector<const Record *>, recordKindCount> m_records;
};

} // namespace tarvelo
