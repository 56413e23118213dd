#pragma once

#include "contexts/cycle/IntimateStatistics.h"
#include "model/ContextEntry.h"
#include "support/ScreenWorld.h"

#include <vector>

namespace tarvelo::test {

/// The store world at 14:00 on Tuesday 10 March 2026 (New York moved to summer time two days
/// before) in the zone under test, its store in a scratch SQLite file.
class IntimateFixture : public StoreFixture {
protected:
    IntimateFixture() : StoreFixture(2026, 3, 10, 14)
    {
        store = ModelContext::open(dir.filePath(QStringLiteral("intimate.store")), modelSchema());
    }

    [[nodiscard]] ScreenEnvironment env() { return screenEnvironment(*this); }

    [[nodiscard]] QDate today() const { return cal.dateOf(now()); }
    /// The local moment `offset` days from today at the given wall time.
    [[nodiscard]] QDateTime dayFromToday(int offset, int hour = 12, int minute = 0) const
    {
        const QDate d = today().addDays(offset);
        return cal.date(d.year(), d.month(), d.day(), hour, minute);
    }

    /// Inserts an entry as any writer might; an intimate one unless told otherwise.
    ContextEntry *insertEntry(const QDateTime &date, const QString &type = QStringLiteral("solo"),
                              const QString &note = {}, const QString &context = QStringLiteral("intimate"),
                              const QString &kind = QStringLiteral("intimate"))
    {
        return store->insert(ContextEntry::create(
            { .contextRaw = context, .date = date, .kind = kind, .value = type, .note = note }, now()));
    }

    /// The live intimate entries, in store order.
    [[nodiscard]] std::vector<const ContextEntry *> intimateEntries() const
    {
        std::vector<const ContextEntry *> out;
        for (const ContextEntry *entry : store->fetch<ContextEntry>())
            if (!entry->isDeleted() && IntimateStatistics::isIntimateEntry(*entry))
                out.push_back(entry);
        return out;
    }
};

} // namespace tarvelo::test
