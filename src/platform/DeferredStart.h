#pragma once

#include <QObject>

#include <functional>

namespace tarvelo {

/// Start-up work that the first picture must not wait for: the keyring, the reachability
/// back-end. The application holds it from its start until its window has shown a frame;
/// anywhere else (tests, tools) nothing is held and the work runs at once. GUI thread only.
class DeferredStart {
public:
    /// From now on, work waits for release().
    static void hold();
    /// Runs the waiting work in the order it came; later work runs at once. Does nothing when
    /// nothing is held.
    static void release();
    [[nodiscard]] static bool held();

    /// Runs `work` now, or on release() while held; dropped when `context` is gone by then.
    static void run(QObject *context, std::function<void()> work);
};

} // namespace tarvelo
