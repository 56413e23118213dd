#pragma once

#include "contexts/cycle/IntimateStatistics.h"
#include "model/ContextEntry.h"
#include "model/PushScheduler.h"
#include "platform/Clock.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tarvelo::test {

/// A store in a scratch SQLite file and a clock at 14:00 on Tuesday 10 March 2026 (New York
/// moved to summer time two days before) in the zone under test.
class IntimateFixture : public ::testing::TestWithParam<QByteArray> {
protected:
    IntimateFixture() : cal(calendarIn(GetParam())), clock(cal.date(2026, 3, 10, 14))
    {
        store = ModelContext::open(dir.filePath(QStringLiteral("intimate.store")), modelSchema());
    }

    [[nodiscard]] QDateTime now() const { return clock.now(); }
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

    QTemporaryDir dir;
    Calendar cal;
    FixedClock clock;
    std::unique_ptr<ModelContext> store;
};

} // namespace tarvelo::test
