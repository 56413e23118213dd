#pragma once

#include "platform/store/Record.h"

#include <functional>

namespace tarvelo {

/// A store's records to be read kind by kind, each kind in the store's order: a copy of them
/// (StoreCopy), or the store file's as saved (SavedRecords).
class RecordSource {
public:
    using Visit = std::function<void(const Record &record)>;

    virtual ~RecordSource() = default;
    /// Calls `visit` with each record of `kind` in order. It may be given the same object each
    /// time with the next record's values: only what it holds counts, never the object itself.
    virtual void forEach(RecordKind kind, const Visit &visit) const = 0;
};

} // namespace tarvelo
