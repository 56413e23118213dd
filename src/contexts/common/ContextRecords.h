#pragma once

#include "platform/store/ModelContext.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QString>

#include <vector>

namespace tarvelo {

class ImportantDate;

/// What a context screen reads of the store: its live records (deleted ones left out) and one
/// record by identity. Without a store there are none.
namespace ContextRecords {

/// Every live record of `T`, in store order.
template <class T> [[nodiscard]] std::vector<T *> all(const ScreenEnvironment &env)
{
    std::vector<T *> out;
    if (!env.store)
        return out;
    for (T *record : env.store->fetch<T>())
        if (!record->isDeleted())
            out.push_back(record);
    return out;
}

/// The live record `key` of `T`; null when there is none or it was deleted.
template <class T> [[nodiscard]] T *find(const ScreenEnvironment &env, const QString &key)
{
    T *record = env.store ? env.store->find<T>(key) : nullptr;
    return record && !record->isDeleted() ? record : nullptr;
}

/// The important dates as the milestones and notes screens query them: by `date`, the earlier
/// first, equal dates in store order.
[[nodiscard]] std::vector<ImportantDate *> importantDates(const ScreenEnvironment &env);

} // namespace ContextRecords

} // namespace tarvelo
