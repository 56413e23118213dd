#pragma once

#include "model/LedgerScope.h"
#include "model/PushScheduler.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/Decimal.h"
#include "platform/Defaults.h"
#include "platform/store/ModelContext.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include <sqlite3.h>

namespace tarvelo::test {

/// The files of a replacement left beside the store at `storePath`.
inline QStringList leftovers(const QString &storePath)
{
    const QFileInfo store(storePath);
    return store.dir().entryList({ store.fileName() + QStringLiteral(".replacing-*") }, QDir::Files | QDir::Hidden);
}

/// Zeroes the top page of the index of `table`'s identities in the closed store file at `path`:
/// damage that reading the table's rows never meets, only a check of every page.
inline void damageIdentityIndex(const QString &path, const char *table)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE type = 'index' AND tbl_name = ?", -1, &s, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(s) == SQLITE_ROW;
    const qint64 page = found ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_finalize(s);
    sqlite3_close(db);
    ASSERT_GT(page, 1) << "no index over " << table;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray header = file.read(100);
    const int pageSize = (static_cast<unsigned char>(header[16]) << 8) | static_cast<unsigned char>(header[17]);
    ASSERT_TRUE(file.seek((page - 1) * pageSize));
    ASSERT_EQ(file.write(QByteArray(pageSize, 0)), pageSize);
}

/// Retitles the first `rows` spending records of the closed store at `path` through a
/// connection of its own that leaves what a write killed before its checkpoint leaves: the
/// frames in `-wal`, their index in `-shm`, and the file itself as it was.
inline void leaveFramesInLog(const QString &path, const QString &title, int rows = 100)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt *s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE \"SpendingRecord\" SET title = ? WHERE rowid <= ?", -1, &s, nullptr), SQLITE_OK);
    const QByteArray text = title.toUtf8();
    sqlite3_bind_text(s, 1, text.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 2, rows);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
    ASSERT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral("-shm")));
}

/// Counts push requests instead of uploading, and keeps the store of the last one.
class CountingPush final : public PushScheduler {
public:
    void schedulePush(ModelContext &context) override
    {
        ++requests;
        last = &context;
    }
    int requests = 0;
    ModelContext *last = nullptr;
};

/// What a test of code over the store works in: a real in-memory store, settings over a
/// scratch defaults file, a clock that moves only when told, a calendar in the given zone and
/// a push counter.
class StoreWorld {
public:
    /// The clock stands at the given local wall time in `zone`.
    StoreWorld(const QByteArray &zone, int year, int month, int day, int hour = 0, int minute = 0)
        : cal(calendarIn(zone)), clock(cal.date(year, month, day, hour, minute)),
          defaults(dir.filePath(QStringLiteral("defaults.json"))), settings(defaults, clock, cal)
    {
    }
    StoreWorld(const StoreWorld &) = delete;
    StoreWorld &operator=(const StoreWorld &) = delete;

    static Decimal dec(const char *text) { return *Decimal::parse(std::string_view(text)); }
    [[nodiscard]] QDateTime now() const { return clock.now(); }
    /// The instant of a local wall time in the zone.
    [[nodiscard]] QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) const
    {
        return cal.date(year, month, day, hour, minute, second);
    }
    /// The ledger's view of the store at the clock's moment.
    [[nodiscard]] LedgerScope scope() { return { .context = *store, .calendar = cal, .now = clock.now(), .push = push }; }

    QTemporaryDir dir;
    Calendar cal;
    FixedClock clock;
    Defaults defaults;
    AppSettingsStore settings;
    CountingPush push;
    std::unique_ptr<ModelContext> store = memoryStore();
};

/// The store world as a fixture run once per test zone (INSTANTIATE_TEST_SUITE_P over
/// testZones()), its clock at the local wall time the subclass names.
class StoreFixture : public ::testing::TestWithParam<QByteArray>, public StoreWorld {
protected:
    StoreFixture(int year, int month, int day, int hour = 0, int minute = 0)
        : StoreWorld(GetParam(), year, month, day, hour, minute)
    {
    }
};

} // namespace tarvelo::test
