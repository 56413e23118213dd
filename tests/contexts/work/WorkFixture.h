#pragma once

#include "contexts/work/WorkShiftMarks.h"
#include "model/ContextEntry.h"
#include "model/PushScheduler.h"
#include "model/contexts/work/WorkJob.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/Defaults.h"
#include "support/TestSupport.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tarvelo::test {

/// Records push requests instead of uploading.
class RecordingPush final : public PushScheduler {
public:
    void schedulePush(ModelContext &) override { ++requests; }
    int requests = 0;
};

/// A store in a scratch SQLite file, a clock at 14:00 on 10 March 2026 (New York has just
/// moved to summer time) and a job "J" in one of the test zones.
class WorkFixture : public ::testing::TestWithParam<QByteArray> {
protected:
    WorkFixture() : cal(calendarIn(GetParam())), now(cal.date(2026, 3, 10, 14))
    {
        store = ModelContext::open(dir.filePath(QStringLiteral("work.store")), modelSchema());
        job.id = QStringLiteral("J");
        job.name = QStringLiteral("Склад");
        job.colorHex = QStringLiteral("3B82F6");
        job.pattern = { true, true, false, false };
        job.patternStartMillis = static_cast<double>(cal.date(2026, 3, 1).toSecsSinceEpoch());
        job.segments = { { "s", job.patternStartMillis, job.pattern } };
    }

    [[nodiscard]] LedgerScope scope() const { return { .context = *store, .calendar = cal, .now = now, .push = push }; }
    [[nodiscard]] QDateTime at(int month, int day, int hour = 0, int minute = 0) const
    {
        return cal.date(2026, month, day, hour, minute);
    }
    /// 09:00 on the day `offset` days from today.
    [[nodiscard]] QDateTime dayFromToday(int offset, int hour = 9) const
    {
        const QDate d = cal.dateOf(now).addDays(offset);
        return cal.date(d.year(), d.month(), d.day(), hour);
    }

    /// Writes a mark of a job as the day sheet does.
    void mark(const QDateTime &date, WorkShiftKind kind, const WorkShiftMeta &meta = {}, const QString &jobId = "J")
    {
        WorkShiftMarks::writeShiftMark(jobId, date, kind, meta, scope());
    }
    /// Inserts an entry as any other writer might: any time of day, any note.
    void insertEntry(const QDateTime &date, const QString &kind, const QString &value, const QString &note,
                     const QString &context = "work")
    {
        store->insert(ContextEntry::create({ context, date, kind, value, note }, now));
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
    mutable RecordingPush push;
    WorkJob job;
};

/// The fixture as the work screen sees it: a clock standing at `now` and settings in a
/// scratch file.
class WorkScreenFixture : public WorkFixture {
protected:
    WorkScreenFixture()
        : clock(now), defaults(dir.filePath(QStringLiteral("defaults.json"))), settings(defaults, clock, cal)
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

    FixedClock clock;
    Defaults defaults;
    AppSettingsStore settings;
};

} // namespace tarvelo::test
