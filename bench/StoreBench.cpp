// Inserts and then loads a large household from disk: 100 000 spending records and
// 10 000 other records, reporting records per second.
#include "model/ContextEntry.h"
#include "model/Income.h"
#include "model/ModelSchema.h"
#include "model/OneTimeTransaction.h"
#include "model/SpendingRecord.h"
#include "platform/store/ModelContext.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
