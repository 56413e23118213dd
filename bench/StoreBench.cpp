// Inserts and then loads a large household from disk: 100 000 spending records and
// 10 000 other records, reporting records per second. Then opens the generated ten-year
// household against a raw SQLite scan of the same file, the two timed by turns: the open
// (every record made, its texts shared, the page check) within 1.6x the scan. Last, what the
// journal of owed changes adds to a save of one change and of a thousand.
#include "support/Household.h"
#include "support/Timing.h"

#include "model/ContextEntry.h"
#include "model/Income.h"
#include "model/ModelSchema.h"
#include "model/OneTimeTransaction.h"
#include "model/SpendingRecord.h"
#include "platform/Clock.h"
#include "platform/store/ModelContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using tarvelo::bench::median;

using namespace tarvelo;

constexpr int kSpending = 100'000;
constexpr int kOthers = 10'000;

void fill(ModelContext &ctx)
{
    const QDateTime start(QDate(2016, 1, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < kSpending; ++i) {
        ctx.insert(SpendingRecord::create({ .title = QStringLiteral("Покупка %1").arg(i),
                                            .amount = Decimal(100 + i % 900) / Decimal(7),
                                            .date = start.addSecs(qint64(i) * 2880),
                                            .category = QStringLiteral("Еда"),
                                            .budgetCategory = QStringLiteral("Еда"),
                                            .isPlanned = i % 3 != 0,
                                            .note = QStringLiteral("budget:Еда") },
                                          start));
    }
    for (int i = 0; i < kOthers; ++i) {
        if (i % 2 == 0)
            ctx.insert(OneTimeTransaction::create({ .title = QStringLiteral("Разовая %1").arg(i), .amount = Decimal(i),
                                                    .date = start.addDays(i % 3650), .category = QStringLiteral("Другое"),
                                                    .note = QString() },
                                                  start));
        else
            ctx.insert(ContextEntry::create({ .contextRaw = QStringLiteral("mood"), .date = start.addDays(i % 3650),
                                              .kind = QStringLiteral("mood"), .value = QStringLiteral("4"), .note = QString() },
                                            start));
    }
}

void BM_InsertAndSave(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        auto ctx = ModelContext::open(dir.filePath(QStringLiteral("bench.store")), modelSchema());
        fill(*ctx);
        ctx->save();
    }
    state.counters["records/s"] = benchmark::Counter(double(kSpending + kOthers) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InsertAndSave)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LoadFromDisk(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.store"));
    {
        auto ctx = ModelContext::open(path, modelSchema());
        fill(*ctx);
        ctx->save();
    }
    for (auto _ : state) {
        auto ctx = ModelContext::open(path, modelSchema());
        benchmark::DoNotOptimize(ctx->records(RecordKind::SpendingRecord).size());
    }
    state.counters["records/s"] = benchmark::Counter(double(kSpending + kOthers) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadFromDisk)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Steps through every row of every table as the open does, reading each column in its stored
/// type, and makes nothing of it: the floor any open of the file has.
qint64 rawScan(const QByteArray &path)
{
    sqlite3 *db = nullptr;
    // Without the connection's mutex, as the store opens its own.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        qFatal("cannot open the household for the raw scan");
    qint64 touched = 0;
    for (const EntitySpec *entity : modelSchema().entities) {
        QStringList columns { QStringLiteral("uid") };
        for (const FieldSpec &f : entity->fields)
            columns << QLatin1Char('"') + f.name + QLatin1Char('"');
        const QByteArray sql = QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY rowid")
                                   .arg(columns.join(QStringLiteral(", ")), entity->className)
                                   .toUtf8();
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK)
            qFatal("cannot read a table in the raw scan");
        while (sqlite3_step(s) == SQLITE_ROW) {
            touched += sqlite3_column_bytes(s, 0);
            for (std::size_t i = 0; i < entity->fields.size(); ++i) {
                const int col = int(i) + 1;
                switch (entity->fields[i].type) {
                case FieldType::Text:
                case FieldType::Decimal:
                    touched += sqlite3_column_text(s, col) ? sqlite3_column_bytes(s, col) : 0;
                    break;
                case FieldType::Int:
                case FieldType::Bool:
                case FieldType::Date: touched += sqlite3_column_int64(s, col) & 1; break;
                }
            }
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return touched;
}

/// The ten-year household's open against the raw scan, in turns so that the machine's load
/// touches both alike.
void BM_OpenAgainstRawScan(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("household.store"));
    const Calendar calendar = Calendar::system();
    const int records = bench::writeHouseholdFile(path, calendar, calendar.dateOf(Clock::system().now())).total;
    const QByteArray utf8 = path.toUtf8();
    rawScan(utf8); // the file into the page cache
    std::vector<double> scans;
    std::vector<double> opens;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(rawScan(utf8));
        scans.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        auto ctx = ModelContext::open(path, modelSchema());
        opens.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(ctx->records(RecordKind::SpendingRecord).size());
        state.SetIterationTime((scans.back() + opens.back()) / 1e3);
    }
    const auto [scanLow, scanHigh] = std::minmax_element(scans.begin(), scans.end());
    const auto [openLow, openHigh] = std::minmax_element(opens.begin(), opens.end());
    const double ratio = median(opens) / median(scans);
    state.counters["records"] = records;
    state.counters["scan_ms"] = median(scans);
    state.counters["open_ms"] = median(opens);
    state.counters["open/scan"] = ratio;
    std::printf("\nTen-year household, %d records, %zu rounds (median, least-most):\n"
                "  raw SQLite scan %8.1f ms (%.1f-%.1f)\n  open           %8.1f ms (%.1f-%.1f)\n"
                "  open / raw scan %7.2fx  (goal 1.6x) %s\n\n",
                records, scans.size(), median(scans), *scanLow, *scanHigh, median(opens), *openLow, *openHigh, ratio,
                ratio <= 1.6 ? "ok" : "OVER");
}
BENCHMARK(BM_OpenAgainstRawScan)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

/// What the journal of changes owed to the household costs a save: one spending record changed
/// and saved, and 1 000 of them changed in one save, on a store of 110 000 records whose journal
/// lists each change (its values before the change, a row written in the same transaction)
/// against a copy whose journal owes everything whole and so notes nothing, by turns.
void BM_JournalCost(benchmark::State &state)
{
    constexpr int kBulk = 1'000;
    QTemporaryDir dir;
    const auto opened = [&dir](const char *name, bool whole) {
        auto ctx = ModelContext::open(dir.filePath(QLatin1String(name)), modelSchema());
        fill(*ctx);
        // The records inserted are settled: a synced store owes nothing yet.
        ctx->settleJournal(ModelContext::ChangeWatch());
        if (whole)
            ctx->markJournalWhole();
        ctx->save();
        return ctx;
    };
    std::array<std::unique_ptr<ModelContext>, 2> stores { opened("listing.store", false), opened("whole.store", true) };
    std::array<std::vector<double>, 2> one;
    std::array<std::vector<double>, 2> bulk;
    int next = 0;
    for (auto _ : state) {
        // The two in turns, each first every other round: the machine's load falls on both alike.
        for (int k = 0; k < 2; ++k) {
            const std::size_t which = std::size_t((k + next) % 2);
            ModelContext &ctx = *stores[which];
            const std::vector<SpendingRecord *> spending = ctx.fetch<SpendingRecord>();
            QElapsedTimer timer;
            timer.start();
            spending[std::size_t(next)]->setAmount(Decimal(next + 1));
            ctx.save();
            one[which].push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.restart();
            for (int i = 0; i < kBulk; ++i)
                spending[std::size_t(kSpending / 2 + next * kBulk + i)]->setAmount(Decimal(i + 1));
            ctx.save();
            bulk[which].push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        ++next;
    }
    state.counters["one_ms"] = median(one[0]);
    state.counters["one_whole_ms"] = median(one[1]);
    state.counters["bulk_ms"] = median(bulk[0]);
    state.counters["bulk_whole_ms"] = median(bulk[1]);
    std::printf("\nA store of %d records, %zu rounds (median, least-most), the journal listing / owing whole:\n"
                "  one change saved       %7.2f ms (%.2f-%.2f) / %7.2f ms (%.2f-%.2f)  %.2fx\n"
                "  %d changes, one save %7.2f ms (%.2f-%.2f) / %7.2f ms (%.2f-%.2f)  %.2fx\n"
                "  the journal then lists %zu records\n\n",
                kSpending + kOthers, one[0].size(), median(one[0]), *std::min_element(one[0].begin(), one[0].end()),
                *std::max_element(one[0].begin(), one[0].end()), median(one[1]),
                *std::min_element(one[1].begin(), one[1].end()), *std::max_element(one[1].begin(), one[1].end()),
                median(one[0]) / median(one[1]), kBulk, median(bulk[0]),
                *std::min_element(bulk[0].begin(), bulk[0].end()), *std::max_element(bulk[0].begin(), bulk[0].end()),
                median(bulk[1]), *std::min_element(bulk[1].begin(), bulk[1].end()),
                *std::max_element(bulk[1].begin(), bulk[1].end()), median(bulk[0]) / median(bulk[1]),
                stores[0]->journal()->entries().size());
}
BENCHMARK(BM_JournalCost)->Unit(benchmark::kMillisecond)->Iterations(25);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
