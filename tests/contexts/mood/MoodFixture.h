#pragma once

#include "model/ContextEntry.h"
#include "model/LedgerScope.h"
#include "model/PushScheduler.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "support/StoreFixture.h"
#include "support/TestSupport.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tarvelo::test {

/// A store file and settings in a scratch folder and a clock standing at 14:00 on Wednesday
/// 15 July 2026 in one of the test zones.
class MoodFixture : public ::testing::TestWithParam<QByteArray> {
protected:
    MoodFixture()
        : cal(calendarIn(GetParam())), clock(cal.date(2026, 7, 15, 14, 0)),
          defaults(dir.filePath(QStringLiteral("defaults.json"))), settings(defaults, clock, cal)
    {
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
    [[nodiscard]] QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) const
    {
        return cal.date(year, month, day, hour, minute, second);
    }
    /// `hour`:00 on the day `offset` days from today.
    [[nodiscard]] QDateTime day(int offset, int hour = 9) const
    {
        const QDate d = cal.dateOf(clock.now()).addDays(offset);
        return cal.date(d.year(), d.month(), d.day(), hour);
    }
    [[nodiscard]] LedgerScope scope() { return { .context = *store, .calendar = cal, .now = clock.now(), .push = push }; }
    [[nodiscard]] std::vector<ContextEntry *> entries() const { return store->fetch<ContextEntry>(); }

    /// An entry written as another device or an older build would: every field as given.
    ContextEntry *entry(const char *kind, const QString &value, const QDateTime &date, const char *context = "mood",
                        const QString &note = {}, const QDateTime &created = {})
    {
        return store->insert(ContextEntry::create({ .contextRaw = QString::fromLatin1(context), .date = date,
                                                    .kind = QString::fromLatin1(kind), .value = value, .note = note },
                                                  created.isValid() ? created : date));
    }

    QTemporaryDir dir;
    Calendar cal;
    FixedClock clock;
    Defaults defaults;
    AppSettingsStore settings;
    CountingPush push;
    std::unique_ptr<ModelContext> store = ModelContext::open(dir.filePath(QStringLiteral("mood.store")), modelSchema());
};

} // namespace tarvelo::test
