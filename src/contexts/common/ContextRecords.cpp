/*
 * Filters the store's records for the context screens and returns pointers to the store's own
 * objects, not copies. One read walks the whole entry list by context and kind, another uses the
 * date column to visit only a time span, and the day-based read turns local dates into such a
 * span. Reads add to a tally kept per thread.
 */
#include "contexts/common/ContextRecords.h"

#include "model/ContextEntry.h"
#include "model/ImportantDate.h"
#include "model/contexts/RecordSorts.h"

namespace tarvelo::ContextRecords {

namespace {

thread_local quint64 readCount = 0;

} // namespace

void countRead(std::size_t records)
{
    readCount += records;
}

quint64 recordsRead()
{
    return readCount;
}

std::vector<ContextEntry *> entriesOf(const ScreenEnvironment &env, AppContextID context,
                                      const std::optional<QString> &kind)
{
    std::vector<ContextEntry *> out;
    if (!env.store)
        return out;
    const QString raw = rawValue(context);
    const std::vector<Record *> &records = env.store->records(RecordKind::ContextEntry);
    countRead(records.size());
    for (Record *record : records) {
        auto *entry = static_cast<ContextEntry *>(record);
        // Both read while the entry is at hand: a long history is walked once.
        if (!entry->isDeleted() && entry->contextRaw() == raw && (!kind || entry->kind() == *kind))
            out.push_back(entry);
    }
    return out;
}

std::vector<ContextEntry *> entriesBetween(const ScreenEnvironment &env, qint64 fromMs, qint64 endMs)
{
    std::vector<ContextEntry *> out;
    if (!env.store)
        return out;
    const std::vector<Record *> &records = env.store->records(RecordKind::ContextEntry);
    // The indexes from the date column are used on the records list, so both have to be in the
    // same order.
    env.store->instantColumn(RecordKind::ContextEntry).forEachBetween(fromMs, endMs, [&](std::size_t i) {
        if (!records[i]->isDeleted())
            out.push_back(static_cast<ContextEntry *>(records[i]));
    });
    countRead(out.size());
    return out;
}

std::vector<ContextEntry *> entriesOnDays(const ScreenEnvironment &env, QDate first, QDate last)
{
    // The first instant of the first day and of the day after the last; a date the zone
    // skipped starts where the next one does.
    const QDate end = last.addDays(1);
    // An invalid last day gives an invalid end, so this check covers it too.
    if (!first.isValid() || !end.isValid())
        return {};
    // Days 1 to 31 March run from the start of 1 March up to the start of 1 April, so a day of 23
    // or 25 hours is covered whole.
    const std::vector<qint64> from = env.calendar.dayStartsMs(first, first);
    const std::vector<qint64> to = env.calendar.dayStartsMs(end, end);
    if (from.empty() || to.empty())
        return {};
    return entriesBetween(env, from.front(), to.front());
}

std::vector<ImportantDate *> importantDates(const ScreenEnvironment &env)
{
    std::vector<ImportantDate *> dates = all<ImportantDate>(env);
    RecordSorts::sortImportantDatesByDate(dates);
    return dates;
}

} // namespace tarvelo::ContextRecords
