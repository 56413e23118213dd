// Resident memory of the opened store: a heavy ten-year household against an empty store,
// each opened in a fresh process, with the growth compared to the household's snapshot size
// (goal: growth <= 2 x snapshot) and twice the household compared to the heavy one (<= 2.3 x).
#include "support/Household.h"

#include "backup/SnapshotWriter.h"
#include "model/ModelSchema.h"
#include "model/SpendingRecord.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

using namespace tarvelo;

constexpr double kMiB = 1024.0 * 1024.0;

// What one child process reports about itself. The byte counts are doubles, so they can be
// subtracted and divided without casts.
struct Footprint {
    double residentBytes = 0; ///< VmRSS
    double heapBytes = 0;     ///< bytes handed out by malloc, small and mapped blocks
    int records = 0;
};

// The system gives the figure in kB, as in "VmRSS: 2048 kB"; the first word after the label times
// 1024 gives 2,097,152 bytes. Returns -1 if the file can't be opened or has no such line.
qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

int recordCount(const ModelContext &ctx)
{
    int n = 0;
    for (int k = 0; k < recordKindCount; ++k)
        n += int(ctx.records(static_cast<RecordKind>(k)).size());
    return n;
}

// The child side: open the store the way the application does and report what it costs.
int reportOpened(const QString &path)
{
    // The store has to stay open until the figures are taken, as its records are what is being
    // measured.
    auto ctx = ModelContext::open(path, modelSchema());
    // Taken right after opening, before reading the status file and counting the records can
    // allocate anything themselves.
    const struct mallinfo2 info = mallinfo2();
    // Three numbers parted by single spaces: measureInChild() splits the line on them and relies
    // on their order.
    std::printf("%lld %llu %d\n", static_cast<long long>(residentBytes()),
                static_cast<unsigned long long>(info.uordblks + info.hblkhd), recordCount(*ctx));
    return 0;
}

// Starts this same program again with the flag that main() looks for. In a new process, memory
// left over from generating the households and running the benchmarks doesn't count.
Footprint measureInChild(const QString &path)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--report-opened"), path });
    // Waits up to ten minutes. A child that didn't start, ran too long or returned an error ends
    // the whole run, since a ratio without its figures would mean nothing.
    if (!child.waitForFinished(600'000) || child.exitCode() != 0)
        qFatal("the measuring process failed: %s", child.readAllStandardError().constData());
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 3)
        qFatal("unexpected report from the measuring process");
    return { parts[0].toDouble(), parts[1].toDouble(), parts[2].toInt() };
}

/// Writes a store file holding `years` of the household (none: an empty store); returns its
/// snapshot size in bytes.
qint64 writeStore(const QString &path, int years)
{
    auto ctx = ModelContext::open(path, modelSchema());
    // The empty store has only been opened, and its size is given as 0, so it can't serve as a
    // divisor in printGrowth().
    if (years == 0)
        return 0;
    bench::HouseholdShape shape;
    shape.years = years;
    const Calendar calendar = Calendar::system();
    bench::generateHousehold(*ctx, calendar, calendar.dateOf(Clock::system().now()), shape);
    // The child process reads the store from its file, so the records must be saved before it is
    // started.
    ctx->save();
    return SnapshotWriter::makeSnapshotData(*ctx, Clock::system()).size();
}

// One folder for all the store files, made on first use and removed with its contents when the
// program exits.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

/// The heavy store file, written once, and its snapshot size.
const std::pair<QString, qint64> &heavyStore()
{
    // Whoever asks first, the benchmark or main(), has the file written; later calls reuse it,
    // even if a filter left the benchmark out.
    static const std::pair<QString, qint64> store = [] {
        const QString p = folder().filePath(QStringLiteral("heavy.store"));
        return std::pair(p, writeStore(p, 10));
    }();
    return store;
}

void BM_OpenHeavyStore(benchmark::State &state)
{
    // Fetched before the loop, so that writing the file isn't timed.
    const QString path = heavyStore().first;
    int records = 0;
    for (auto _ : state) {
        auto ctx = ModelContext::open(path, modelSchema());
        // Counting is part of each iteration; the last count goes into the rate below.
        records = recordCount(*ctx);
    }
    state.counters["records/s"] = benchmark::Counter(double(records) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OpenHeavyStore)->Unit(benchmark::kMillisecond)->Iterations(3);

// Subtracting the empty store's figures takes out what the program and its libraries need anyway.
// With 30 MiB empty, 130 MiB full and a 60 MiB snapshot, the growth is 100 MiB or 1.67 x. The
// record count and the snapshot size must not be zero.
void printGrowth(const char *name, const Footprint &empty, const Footprint &full, qint64 snapshotBytes)
{
    const double resident = full.residentBytes - empty.residentBytes;
    const double heap = full.heapBytes - empty.heapBytes;
    std::printf("%s: %d records, snapshot %.1f MiB; resident %.1f MiB (empty store %.1f MiB)\n", name, full.records,
                double(snapshotBytes) / kMiB, full.residentBytes / kMiB, empty.residentBytes / kMiB);
    std::printf("  growth over the empty store: resident %.1f MiB = %.2f x snapshot (goal <= 2), heap %.1f MiB\n",
                resident / kMiB, resident / double(snapshotBytes), heap / kMiB);
    std::printf("  per record: %.0f bytes resident, %.0f bytes heap\n", resident / full.records, heap / full.records);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Checked before the benchmarks are set up: the child only reports and returns, and so doesn't
    // run them or start children of its own.
    if (argc == 3 && std::strcmp(argv[1], "--report-opened") == 0)
        return reportOpened(QString::fromLocal8Bit(argv[2]));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    const QString emptyPath = folder().filePath(QStringLiteral("empty.store"));
    const QString doublePath = folder().filePath(QStringLiteral("double.store"));
    writeStore(emptyPath, 0);
    const qint64 heavySnapshot = heavyStore().second;
    const qint64 doubleSnapshot = writeStore(doublePath, 20);

    // All three are measured alike, each store in its own process, so the empty one can be
    // subtracted from both others.
    const Footprint empty = measureInChild(emptyPath);
    const Footprint heavy = measureInChild(heavyStore().first);
    const Footprint twice = measureInChild(doublePath);
    printGrowth("heavy household", empty, heavy, heavySnapshot);
    printGrowth("twice the household", empty, twice, doubleSnapshot);
    // Compares the growths, not the totals, which the fixed share would pull together: with 30,
    // 130 and 240 MiB this gives 210 / 100 = 2.10, where the totals would give 1.85.
    std::printf("twice / heavy growth: resident %.2f (goal <= 2.3)\n",
                (twice.residentBytes - empty.residentBytes) / (heavy.residentBytes - empty.residentBytes));
    // These are the sizes of the objects alone, without the memory they point to, to read beside
    // the bytes per record.
    std::printf("sizes: SpendingRecord %zu, Decimal %zu, QDateTime %zu, QString %zu bytes\n", sizeof(SpendingRecord),
                sizeof(Decimal), sizeof(QDateTime), sizeof(QString));
    benchmark::Shutdown();
    return 0;
}
