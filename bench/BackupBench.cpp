// Writes and restores the snapshot of a heavy household (ten years, about 120 000 records),
// reporting records per second; compares a restore into a store file with RapidJSON's parse of
// the same bytes (goal: at most 6x), and the restore of twice the household with the heavy one
// (goal: at most 2.3x).
#include "backup/SnapshotReader.h"
#include "backup/SnapshotRestore.h"
#include "backup/SnapshotWriter.h"
#include "model/ContextEntry.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/Income.h"
#include "model/ModelSchema.h"
#include "model/OneTimeTransaction.h"
#include "model/SpendingRecord.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>

namespace {

using namespace tarvelo;

const QDateTime start(QDate(2015, 1, 1), QTime(9, 0), Qt::UTC);

QString identityOf(const Record *r)
{
    return r->identity();
}

/// Ten years of a household, or `scale` times as much (more years, more of everything).
std::unique_ptr<ModelContext> heavyHousehold(int scale = 1)
{
    auto ctx = ModelContext::openInMemory(modelSchema());
    for (int i = 0; i < 40 * scale; ++i)
        ctx->insert(Income::create({ .title = QStringLiteral("Доход %1").arg(i), .amount = Decimal(50000 + i * 1000),
                                     .dayOfMonth = 1 + i % 28, .category = QStringLiteral("Зарплата"),
                                     .recurrence = Recurrence::monthly, .anchorDate = start, .isActive = true },
                                   start));
    for (int i = 0; i < 60 * scale; ++i)
        ctx->insert(FixedExpense::create({ .title = QStringLiteral("Платёж %1").arg(i), .amount = Decimal(1000 + i * 37),
                                           .dayOfMonth = 1 + i % 31, .category = QStringLiteral("Другое"),
                                           .recurrence = Recurrence::monthly, .anchorDate = start, .isActive = true,
                                           .monthlyReserveEnabled = i % 2 == 0,
                                           .monthlyReserveAmount = Decimal(100) / Decimal(3),
                                           .reservedAmount = Decimal(i) },
                                         start));
    for (int i = 0; i < 240 * scale; ++i)
        ctx->insert(FlexibleBudget::create({ .title = QStringLiteral("Бюджет %1").arg(i), .totalAmount = Decimal(30000),
                                             .spentAmount = Decimal(i * 11), .startDate = start.addDays(i * 15),
                                             .endDate = start.addDays(i * 15 + 30), .category = QStringLiteral("Еда") },
                                           start));
    for (int i = 0; i < 5000 * scale; ++i)
        ctx->insert(OneTimeTransaction::create({ .title = QStringLiteral("Разовая %1").arg(i), .amount = Decimal(i) / Decimal(4),
                                                 .date = start.addDays(i % (3650 * scale)), .isIncome = i % 5 == 0,
                                                 .category = QStringLiteral("Другое"), .note = QString() },
                                               start));
    const std::vector<OneTimeTransaction *> oneTimes = ctx->fetch<OneTimeTransaction>();
    for (int day = 0; day < 3650 * scale; ++day) {
        for (int k = 0; k < 30; ++k) {
            const int i = day * 30 + k;
            const QString note = k == 0 ? QStringLiteral("onetime-") + identityOf(oneTimes[std::size_t(day) % oneTimes.size()])
                                        : QStringLiteral("budget:Бюджет %1").arg(day / 15);
            ctx->insert(SpendingRecord::create({ .title = QStringLiteral("Покупка %1").arg(i),
                                                 .amount = Decimal(100 + i % 900) / Decimal(7),
                                                 .date = start.addSecs(qint64(day) * 86400 + k * 600),
                                                 .category = QStringLiteral("Еда"),
                                                 .budgetCategory = QStringLiteral("Еда"), .isPlanned = k % 3 != 0,
                                                 .note = note },
                                               start));
        }
        ctx->insert(ContextEntry::create({ .contextRaw = QStringLiteral("mood"), .date = start.addDays(day),
                                           .kind = QStringLiteral("moment"), .value = QString::number(day % 5),
                                           .note = QString() },
                                         start));
    }
    return ctx;
}

int recordCount(const ModelContext &ctx)
{
    int n = 0;
    for (int k = 0; k < recordKindCount; ++k)
        n += int(ctx.records(static_cast<RecordKind>(k)).size());
    return n;
}

struct Household {
    explicit Household(int scale) : store(heavyHousehold(scale)) {}
    std::unique_ptr<ModelContext> store;
    int records = recordCount(*store);
    QByteArray bytes = SnapshotWriter::makeSnapshotData(*store, Clock::system());
};

Household &household()
{
    static Household h(1);
    return h;
}

// The library's own parse of the same bytes with the reader's settings: UTF-8 checked,
// numbers kept as their text.
void parseOnly(const QByteArray &bytes)
{
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag>(bytes.constData(),
                                                                                            std::size_t(bytes.size()));
    if (doc.HasParseError())
        std::abort();
    benchmark::DoNotOptimize(doc);
}

void restoreInto(const QString &path, const QByteArray &bytes)
{
    auto target = ModelContext::open(path, modelSchema());
    SnapshotRestore::restore(bytes, *target, Clock::system());
}

void BM_WriteSnapshot(benchmark::State &state)
{
    Household &h = household();
    for (auto _ : state)
        benchmark::DoNotOptimize(SnapshotWriter::makeSnapshotData(*h.store, Clock::system()));
    state.counters["records/s"] = benchmark::Counter(double(h.records) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes"] = double(h.bytes.size());
}
BENCHMARK(BM_WriteSnapshot)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ParseOnly(benchmark::State &state)
{
    Household &h = household();
    for (auto _ : state)
        parseOnly(h.bytes);
    state.counters["records/s"] = benchmark::Counter(double(h.records) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DecodeSnapshot(benchmark::State &state)
{
    Household &h = household();
    for (auto _ : state)
        benchmark::DoNotOptimize(SnapshotReader::decodeSnapshot(h.bytes, Clock::system()));
    state.counters["records/s"] = benchmark::Counter(double(h.records) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeSnapshot)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RestoreIntoStoreFile(benchmark::State &state)
{
    Household &h = household();
    for (auto _ : state) {
        QTemporaryDir dir;
        restoreInto(dir.filePath(QStringLiteral("bench.store")), h.bytes);
    }
    state.counters["records/s"] = benchmark::Counter(double(h.records) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RestoreIntoStoreFile)->Unit(benchmark::kMillisecond)->Iterations(2);

template <class F> double bestOfThreeMs(F &&f)
{
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    Household &h = household();
    QTemporaryDir dir;
    int run = 0;
    const auto restoreMs = [&](const QByteArray &bytes) {
        return bestOfThreeMs([&] { restoreInto(dir.filePath(QStringLiteral("restore-%1.store").arg(run++)), bytes); });
    };
    const double parseMs = bestOfThreeMs([&] { parseOnly(h.bytes); });
    const double heavyMs = restoreMs(h.bytes);
    std::printf("household: %d records, %lld snapshot bytes\n", h.records, static_cast<long long>(h.bytes.size()));
    std::printf("RapidJSON parse %.1f ms, restore into a store file %.1f ms (%.0f records/s), restore / parse = %.2f "
                "(goal <= 6)\n",
                parseMs, heavyMs, double(h.records) / (heavyMs / 1000.0), heavyMs / parseMs);

    const Household twice(2);
    const double twiceMs = restoreMs(twice.bytes);
    std::printf("twice the household: %d records, restore %.1f ms, twice / heavy = %.2f (goal <= 2.3)\n",
                twice.records, twiceMs, twiceMs / heavyMs);
    benchmark::Shutdown();
    return 0;
}
