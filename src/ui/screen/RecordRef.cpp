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

Record *sameRecord(const ModelContext *store, const QString &identity, quint64 serial)
{
    // The serial tells this object from a later one under the same identity (a pull's).
    Record *record = liveRecord(store, identity, -1);
    return record && record->serial() == serial ? record : nullptr;
}

} // namespace tarvelo::detail
