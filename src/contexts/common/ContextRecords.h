#pragma once

#include "model/settings/AppContextID.h"
#include "platform/store/ModelContext.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace tarvelo {

class ContextEntry;
class ImportantDate;

/// What a context screen reads of the store: its live records (deleted ones left out) and one
/// record by identity. Without a store there are none.
namespace ContextRecords {

/// Counts the records a read looked at, for `recordsRead`.
void countRead(std::size_t records);
/// How many records the reads of this thread have looked at so far: tests compare it before
/// and after a recompute to see what a screen reads.
[[nodiscard]] quint64 recordsRead();

/// Every live record of `T`, in store order.
template <class T> [[nodiscard]] std::vector<T *> all(const ScreenEnvironment &env)
{
    std::vector<T *> out;
    if (!env.store)
        return out;
    const std::vector<Record *> &records = env.store->records(T::staticKind);
    countRead(records.size());
    out.reserve(records.size());
    for (Record *record : records)
        if (!record->isDeleted())
            out.push_back(static_cast<T *>(record));
    return out;
}

/// The live entries of one context (and of one kind, when given), in store order.
[[nodiscard]] std::vector<ContextEntry *> entriesOf(const ScreenEnvironment &env, AppContextID context,
                                                    const std::optional<QString> &kind = std::nullopt);

/// The live entries dated from `fromMs` up to `endMs` (UTC ms, exclusive), in store order. The
/// store's column of their dates is walked, so a month of a long history reads that month.
[[nodiscard]] std::vector<ContextEntry *> entriesBetween(const ScreenEnvironment &env, qint64 fromMs, qint64 endMs);
/// The live entries dated on the local days `first` through `last`, in store order.
[[nodiscard]] std::vector<ContextEntry *> entriesOnDays(const ScreenEnvironment &env, QDate first, QDate last);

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
