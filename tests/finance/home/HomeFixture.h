#pragma once

#include "model/settings/AppSettingsStore.h"
#include "ui/screen/ScreenEnvironment.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/Income.h"
#include "model/PushScheduler.h"
#include "model/SpendingRecord.h"
#include "platform/Defaults.h"
#include "support/TestSupport.h"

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
/// 10 March 2025 in one of the test zones.
class HomeFixture : public ::testing::TestWithParam<QByteArray> {
protected:
    HomeFixture()
        : cal(calendarIn(GetParam())), clock(cal.date(2025, 3, 10, 14, 0)),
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
    /// The start of the day `offset` days from today.
    [[nodiscard]] QDateTime day(int offset) const { return cal.startOfDay(cal.dateOf(clock.now()).addDays(offset)); }
    static Decimal dec(const char *text) { return *Decimal::parse(std::string_view(text)); }

    FlexibleBudget *budget(const QString &title, const QString &category, Decimal total, Decimal spent, int firstDay,
                           int lastDay)
    {
        return store->insert(FlexibleBudget::create({ .title = title, .totalAmount = total, .spentAmount = spent,
                                                      .startDate = day(firstDay), .endDate = day(lastDay),
                                                      .category = category },
                                                    created()));
    }
    SpendingRecord *spending(const QString &title, Decimal amount, const QString &category, bool planned,
                             const QString &note = {}, std::optional<QString> budgetCategory = {}, int dayOffset = 0)
    {
        created_ = created_.addSecs(60);
        return store->insert(SpendingRecord::create({ .title = title, .amount = amount, .date = day(dayOffset),
                                                      .category = category, .budgetCategory = budgetCategory,
                                                      .isPlanned = planned, .note = note },
                                                    created_));
    }
    Income *income(const QString &title, Decimal amount, int dayOfMonth)
    {
        return store->insert(Income::create({ .title = title, .amount = amount, .dayOfMonth = dayOfMonth,
                                              .anchorDate = day(-100) },
                                            created()));
    }
    FixedExpense *expense(const QString &title, Decimal amount, int dayOfMonth)
    {
        return store->insert(FixedExpense::create({ .title = title, .amount = amount, .dayOfMonth = dayOfMonth,
                                                    .anchorDate = day(-100) },
                                                  created()));
    }

    /// Creation moments that grow with every record, so "newest first" is well defined.
    QDateTime created()
    {
        created_ = created_.addSecs(60);
        return created_;
    }

    QTemporaryDir dir;
    Calendar cal;
    FixedClock clock;
    Defaults defaults;
    AppSettingsStore settings;
    CountingPush push;
    std::unique_ptr<ModelContext> store = memoryStore();
    QDateTime created_ = QDateTime(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC);
};

} // namespace tarvelo::test
