#pragma once

#include "model/settings/AppSettingsStore.h"
#include "notifications/LocalNotificationService.h"
#include "notifications/NotificationCenter.h"
#include "platform/Defaults.h"

#include <benchmark/benchmark.h>

#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QQuickItem;

namespace tarvelo::bench {

/// What the benchmarks draw screens with: a settings file, a reminder centre and the app's QML
/// engine, set as the shared services while it lives, and a 390x844 window shown offscreen.
/// Make it after the application object, with the software renderer chosen before that.
struct ScreenStage {
    ScreenStage();
    ~ScreenStage();
    ScreenStage(const ScreenStage &) = delete;
    ScreenStage &operator=(const ScreenStage &) = delete;

    QTemporaryDir dir;
    Defaults defaults;
    AppSettingsStore settings;
    NotificationCenter center;
    LocalNotificationService notifications;
    QQmlEngine engine;
    QQuickWindow window;
};

/// Runs the posted work of a few turns of the event loop, as the loop would between frames.
void settle();
/// Deletes what was left for later (a screen's loaders and popups) and settles.
void settleDeletes();
/// The calling thread's processor time in seconds: figures on a shared, loaded machine stay
/// comparable.
double threadSeconds();
/// The process's resident memory in bytes.
qint64 residentBytes();
/// The visible item named `name` below `item`, the window's popups included; null when none is.
QQuickItem *findShown(QQuickItem *item, const QString &name);
/// Clicks the middle of the item named `name` once it shows in `window`, drawing it meanwhile.
void tapShown(QQuickWindow &window, const QString &name);
/// Waits until the popup named `name` below `screen` has opened (it slides in for a while).
void waitOpened(QObject *screen, const char *name);

/// Registers a benchmark timed by hand in ms, `repetitions` of `iterations` runs each, that
/// reports only its statistics, the fastest repetition ("min") among them: on a shared
/// machine, the one least disturbed by other work.
void registerFastest(const std::string &name, std::function<void(benchmark::State &)> run, int iterations,
                     int repetitions);

/// The console reporter that keeps each benchmark's fastest repetition, for the table of
/// ratios a program prints after the usual one.
class FastestReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override;

protected:
    /// The fastest repetition of the benchmark `name` in ms; 0 when it did not run.
    [[nodiscard]] double fastestMs(const std::string &name) const;

private:
    std::map<std::string, double> m_ms;
};

} // namespace tarvelo::bench
