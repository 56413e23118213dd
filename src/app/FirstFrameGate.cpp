#include "app/FirstFrameGate.h"

#include "platform/DeferredStart.h"

#include <QQuickWindow>

#include <utility>

namespace tarvelo {

FirstFrameGate::FirstFrameGate(QObject *parent) : QObject(parent) {}

QQuickWindow *FirstFrameGate::window() const
{
    return m_window;
}

void FirstFrameGate::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    disconnect(std::exchange(m_swapped, {}));
    m_window = window;
    if (isWaiting())
        watch();
}

void FirstFrameGate::afterNextFrame(std::function<void()> work)
{
    m_work.push_back(std::move(work));
    watch();
}

void FirstFrameGate::cancel()
{
    m_work.clear();
    disconnect(std::exchange(m_swapped, {}));
}

void FirstFrameGate::watch()
{
    if (!m_window || m_swapped)
        return;
    // The render thread swaps the frame; the work runs on this object's thread after it.
    m_swapped = connect(m_window, &QQuickWindow::frameSwapped, this, &FirstFrameGate::frameShown, Qt::QueuedConnection);
    m_window->update();
}

void FirstFrameGate::frameShown()
{
    disconnect(std::exchange(m_swapped, {}));
    // The start's held work (the keyring, the reachability back-end) comes first: the shell's
    // own after-frame work expects the stored session to be read.
    DeferredStart::release();
    // Work may queue more work; that waits for the frame after.
    const std::vector<std::function<void()>> work = std::exchange(m_work, {});
    for (const std::function<void()> &item : work)
        item();
}

} // namespace tarvelo
