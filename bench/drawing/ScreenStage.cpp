/*
 * Sets up the window, settings and QML engine that screens are drawn in, and gives benchmarks the
 * means to drive and measure them. A visit lets the event queue drain, taps an item by name, waits
 * for its sheet and reads the thread's processor time, then drains deferred deletions. Timings
 * reach the reporter through a "min" aggregate, kept under the benchmark's name for later lookup.
 */
#include "drawing/ScreenStage.h"

#include "app/TarveloApp.h"
#include "notifications/NotificationService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QTest>

#include <algorithm>
#include <ctime>
#include <unistd.h>

namespace tarvelo::bench {

ScreenStage::ScreenStage()
    : defaults(QDir(dir.path()).filePath(QStringLiteral("defaults.json"))), settings(defaults),
      center(QDir(dir.path()).filePath(QStringLiteral("tarvelo-notifications.json"))), notifications(&center)
{
    AppSettingsStore::setShared(&settings);
    NotificationCenter::setShared(&center);
    NotificationService::setShared(&notifications);
    TarveloApp::prepareEngine(engine);
    window.resize(390, 844);
    window.show();
}

ScreenStage::~ScreenStage()
{
    // The shared pointers refer to members of this stage, so they are cleared before those members
    // are destroyed.
    NotificationService::setShared(nullptr);
    NotificationCenter::setShared(nullptr);
    AppSettingsStore::setShared(nullptr);
}

void settle()
{
    // Handling one event can post others, hence several rounds; the count is fixed, so endless
    // reposting cannot hang it.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void settleDeletes()
{
    for (int i = 0; i < 3; ++i) {
        // Outside a running event loop, processEvents() leaves deleteLater() objects alive, so
        // their deletion is requested by event type.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
    }
}

double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

qint64 residentBytes()
{
    // The second figure of statm: resident pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // Pages times page size: 25000 pages of 4096 bytes give 102400000. A failed read gives 0,
    // which callers treat as no figure.
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

QQuickItem *findShown(QQuickItem *item, const QString &name)
{
    // A hidden item rules out its whole subtree, so a match is visible along with its ancestors up
    // to the starting item.
    if (!item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findShown(child, name))
            return found;
    return nullptr;
}

void tapShown(QQuickWindow &window, const QString &name)
{
    QQuickItem *item = nullptr;
    (void)QTest::qWaitFor([&] {
        (void)window.grabWindow(); // places rows made since the last frame
        return (item = findShown(window.contentItem(), name)) != nullptr;
    }, 10000);
    if (!item)
        qFatal("nothing named %s shows", qPrintable(name));
    QTest::mouseClick(&window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

void waitOpened(QObject *screen, const char *name)
{
    const bool opened = QTest::qWaitFor([&] {
        const QObject *sheet = screen->findChild<QObject *>(QString::fromLatin1(name));
        return sheet && sheet->property("opened").toBool();
    }, 10000);
    if (!opened)
        qFatal("%s did not open", name);
}

// Each repetition reports the mean of its iterations' manual times, so visits of 40 and 44 ms
// count as 42; "min" then picks the lowest repetition.
void registerFastest(const std::string &name, std::function<void(benchmark::State &)> run, int iterations,
                     int repetitions)
{
    benchmark::RegisterBenchmark(name.c_str(), std::move(run))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations)
        ->Repetitions(repetitions)
        ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true);
}

void FastestReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs)
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
            m_ms[run.run_name.function_name] = run.GetAdjustedRealTime();
}

double FastestReporter::fastestMs(const std::string &name) const
{
    const auto found = m_ms.find(name);
    // 0 stands for a name with no recorded minimum.
    return found == m_ms.end() ? 0 : found->second;
}

} // namespace tarvelo::bench
