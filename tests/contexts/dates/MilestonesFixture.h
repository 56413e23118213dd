#pragma once

#include "contexts/common/ContextFrame.h"
#include "model/ImportantDate.h"
#include "model/PushScheduler.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/Defaults.h"
#include "support/TestSupport.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tarvelo::test {

/// Counts push requests instead of uploading.
class CountingPush final : public PushScheduler {
public:
    void schedulePush(ModelContext &) override { ++requests; }
    int requests = 0;
};

/// A real in-memory store, settings over a scratch file and a clock standing at 14:00 on
/// 10 March 2025 in one of the test zones. The sample dates count as offered already, so a
/// test starts from the store it fills itself.
class MilestonesFixture : public ::testing::TestWithParam<QByteArray> {
protected:
    MilestonesFixture()
        : cal(calendarIn(GetParam())), clock(cal.date(2025, 3, 10, 14, 0)),
          defaults(dir.filePath(QStringLiteral("defaults.json"))), settings(defaults, clock, cal)
    {
        settings.setMilestoneSamplesSeeded(true);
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
    /// The local wall time in the zone under test.
    [[nodiscard]] QDateTime at(int year, int month, int day, int hour = 0, int minute = 0) const
    {
        return cal.date(year, month, day, hour, minute);
    }
    /// 09:00 on the day `offset` days from today.
    [[nodiscard]] QDateTime day(int offset, int hour = 9) const
    {
        const QDate d = cal.dateOf(clock.now()).addDays(offset);
        return cal.date(d.year(), d.month(), d.day(), hour);
    }

    ImportantDate *date(const QString &title, const QDateTime &when, const char *rule = "yearly",
                        const QString &holiday = {})
    {
        return store->insert(ImportantDate::create({ .title = title, .date = when, .emoji = QStringLiteral("🎉"),
                                                     .recurrenceRaw = QString::fromLatin1(rule),
                                                     .intervalYears = 1, .linkedHolidayId = holiday },
                                                   when));
    }

    QTemporaryDir dir;
    Calendar cal;
    FixedClock clock;
    Defaults defaults;
    AppSettingsStore settings;
    CountingPush push;
    std::unique_ptr<ModelContext> store = memoryStore();
};

} // namespace tarvelo::test
