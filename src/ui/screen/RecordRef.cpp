/*
 * Resolves an identity to a live record; the kind check is what lets the header's templates cast
 * the result to `T`.
 */
#include "ui/screen/RecordRef.h"

#include "platform/store/ModelContext.h"

namespace tarvelo::detail {

Record *liveRecord(const ModelContext *store, const QString &identity, int kind)
{
    Record *record = store && !identity.isEmpty() ? store->record(identity) : nullptr;
    if (!record || record->isDeleted() || (kind >= 0 && static_cast<int>(record->recordKind()) != kind))
        return nullptr;
    return record;
}

} // namespace tarvelo::detail
