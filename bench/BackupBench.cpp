// Writes and restores the snapshot of the generated ten-year household (bench/support),
// reporting records per second; compares a restore into a store file with RapidJSON's parse of
// the same bytes (goal: at most 6x), and the restore of twice the household with the heavy one
// (goal: at most 2.3x).
#include "support/Household.h"

#include "backup/SnapshotReader.h"
#include "backup/SnapshotRestore.h"
#include "backup/SnapshotWriter.h"
#include "model/ModelSchema.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/store/ModelContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>

namespace {

using namespace tarvelo;

/// The generated household of `years` years, held in memory, with its snapshot.
struct Household {
    // The store is opened in the initializer list because both calls in the body dereference it.
    explicit Household(int years) : store(ModelContext::openInMemory(modelSchema()))
    {
        bench::HouseholdShape shape;
        shape.years = years;
        const Calendar calendar = Calendar::system();
        // The total becomes the numerator of the records/s figures and sits beside the store it
        // counts.
        records = bench::generateHousehold(*store, calendar, calendar.dateOf(Clock::system().now()), shape).total;
        // Parse, decode and restore all read these same bytes, so their times can be set against
        // each other.
        bytes = SnapshotWriter::makeSnapshotData(*store, Clock::system());
    }
    std::unique_ptr<ModelContext> store;
    int records = 0;
    QByteArray bytes;
};

// The ten-year household is built on the first call and shared from then on. Each benchmark calls
// this before its loop, so generating the data stays out of the timings.
Household &household()
{
    static Household h(10);
    return h;
}

// The library's own parse of the same bytes with the reader's settings: UTF-8 checked,
// numbers kept as their text.
void parseOnly(const QByteArray &bytes)
{
    // The document is local, so freeing its tree counts towards the parse time as well as building
    // it.
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag>(bytes.constData(),
                                                                                            std::size_t(bytes.size()));
    // A failed parse would stop early and give too short a time to compare the restore with, so
    // the run ends instead.
    if (doc.HasParseError())
        std::abort();
    benchmark::DoNotOptimize(doc);
}

// Opening the target store is part of what the callers time. The path decides whether the restore
// meets an existing file, so they pass a new one for each run.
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
    // kIsRate divides the value by the benchmark's duration, so it has to cover all iterations:
    // 1,000 records written 3 times in 0.6 s give 3,000 / 0.6 = 5,000 records/s.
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
        // A new folder per iteration means that no restore finds the file of the one before.
        // Creating and removing the folder falls inside the timed loop.
        QTemporaryDir dir;
        restoreInto(dir.filePath(QStringLiteral("bench.store")), h.bytes);
    }
    state.counters["records/s"] = benchmark::Counter(double(h.records) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RestoreIntoStoreFile)->Unit(benchmark::kMillisecond)->Iterations(2);

// Returns the shortest of three runs in milliseconds, since other work on the machine can only
// lengthen a run. The first result replaces the huge start value; 2,500,000 ns count as 2.5 ms.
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
    // The counter moves on with each restore, not with each call: the first call uses files 0 to
    // 2, the second 3 to 5. The files stay until the folder goes at the end of main().
    const auto restoreMs = [&](const QByteArray &bytes) {
        return bestOfThreeMs([&] { restoreInto(dir.filePath(QStringLiteral("restore-%1.store").arg(run++)), bytes); });
    };
    const double parseMs = bestOfThreeMs([&] { parseOnly(h.bytes); });
    const double heavyMs = restoreMs(h.bytes);
    std::printf("household: %d records, %lld snapshot bytes\n", h.records, static_cast<long long>(h.bytes.size()));
    std::printf("RapidJSON parse %.1f ms, restore into a store file %.1f ms (%.0f records/s), restore / parse = %.2f "
                "(goal <= 6)\n",
                parseMs, heavyMs, double(h.records) / (heavyMs / 1000.0), heavyMs / parseMs);

    // Built only after the ten-year restores are timed. Time that grows in step with the records
    // would give a ratio near 2.0, so the goal of 2.3 leaves about 15 % on top.
    const Household twice(20);
    const double twiceMs = restoreMs(twice.bytes);
    std::printf("twice the household: %d records, restore %.1f ms, twice / heavy = %.2f (goal <= 2.3)\n",
                twice.records, twiceMs, twiceMs / heavyMs);
    benchmark::Shutdown();
    return 0;
}
