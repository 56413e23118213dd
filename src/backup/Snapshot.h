#pragma once

#include "platform/store/ModelContext.h"

#include <QDateTime>

#include <array>
#include <optional>
#include <vector>

namespace tarvelo {

/// A decoded snapshot: new records, not yet in any store, each with the identity it asks for.
///
/// The records are built by the snapshot's reading rules from their classes' field tables.
struct Snapshot {
    QDateTime exportedAt {};
    /// Per record kind (schema order), in snapshot order. Nothing for an array that an older
    /// writer left out (only the four arrays a reader allows to be absent).
    std::array<std::optional<std::vector<ModelContext::Replacement>>, recordKindCount> records {};

    /// The records of one kind; empty when the array is absent.
    [[nodiscard]] const std::vector<ModelContext::Replacement> &of(RecordKind kind) const
    {
        static const std::vector<ModelContext::Replacement> none;
        const auto &list = records[static_cast<std::size_t>(kind)];
        return list ? *list : none;
    }
    /// The records of class T, in snapshot order.
    template <class T> [[nodiscard]] std::vector<const T *> fetch() const
    {
        std::vector<const T *> out;
        for (const ModelContext::Replacement &r : of(T::staticKind))
            out.push_back(static_cast<const T *>(r.record.get()));
        return out;
    }
};

} // namespace tarvelo
