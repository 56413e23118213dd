#pragma once

#include "model/ContextEntry.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tarvelo::test {

/// A store in a scratch SQLite file and a clock at 14:00 on 10 March 2026 (New York has just
/// moved to summer time) in one of the test zones.
class CycleFixture : public ::testing::TestWithParam<QByteArray> {
protected:
    CycleFixture() : cal(calendarIn(GetParam())), now(cal.date(2026, 3, 10, 14))
    {
        store = ModelContext::open(dir.filePath(QStringLiteral("cycle.store")), modelSchema());
    }

    [[nodiscard]] QDateTime at(int month, int day, int hour = 0, int minute = 0) const
    {
        return cal.date(2026, month, day, hour, minute);
    }
    /// The moment `days` from now at `hour`.
    [[nodiscard]] QDateTime dayFromToday(int days, int hour = 9) const
    {
        const QDate d = cal.dateOf(now).addDays(days);
        return cal.date(d.year(), d.month(), d.day(), hour);
    }
    ContextEntry *insertEntry(const QDateTime &date, const QString &kind, const QString &value,
                              const QString &note = {}, const QString &context = "cycle")
    {
        return store->insert(ContextEntry::create({ context, date, kind, value, note }, now));
    }
    [[nodiscard]] std::vector<const ContextEntry *> entries() const
    {
        std::vector<const ContextEntry *> out;
        for (ContextEntry *e : store->fetch<ContextEntry>())
            out.push_back(e);
        return out;
    }

    QTemporaryDir dir;
    Calendar cal;
    QDateTime now;
    std::unique_ptr<ModelContext> store;
};

} // namespace tarvelo::test
