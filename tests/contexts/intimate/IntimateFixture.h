#pragma once

#include "contexts/cycle/IntimateStatistics.h"
#include "model/ContextEntry.h"
#include "model/PushScheduler.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "support/TestSupport.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tarvelo::test {

/// Counts push requests instead of uploading.
class CountingPush final : public PushScheduler {
public:
    void schedulePush(ModelContext &) override { ++requests; }
    int requests = 0;
};

/// A store in a scratch SQLite file, settings over a scratch file and a clock at 14:00 on
/// Tuesday 10 March 2026 (New York moved to summer time two days before) in the zone under test.
class IntimateFixture : public ::testing::TestWithParam<QByteArray> {
protected:
    IntimateFixture()
        : cal(calendarIn(GetParam())), clock(cal.date(2026, 3, 10, 14)),
          defaults(dir.filePath(QStringLiteral("defaults.json"))), settings(defaults, clock, cal)
    {
        store = ModelContext::open(dir.filePath(QStringLiteral("intimate.store")), modelSchema());
    }

    [[nodiscard]] ScreenEnvironment env()
    {
        ScreenEnvironment e;
        e.store = store.get();
        e.clock = &clock;
        e.calendar = cal;
        e.settings = &settings;
        e.push = &push;
        return e;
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
    Defaults defaults;
    AppSettingsStore settings;
    CountingPush push;
    std::unique_ptr<ModelContext> store;
};

} // namespace tarvelo::test
