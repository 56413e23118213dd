#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QQuickWindow;

namespace tarvelo {

/// Holds work back until the window has shown its next frame, so that what the user sees
/// first never waits for it. Without a window the work waits for `frameShown()`.
class FirstFrameGate : public QObject {
    Q_OBJECT
public:
    explicit FirstFrameGate(QObject *parent = nullptr);

    [[nodiscard]] QQuickWindow *window() const;
    void setWindow(QQuickWindow *window);

    /// Queues `work` for the end of the next frame the window shows.
    void afterNextFrame(std::function<void()> work);
    /// Whether work is waiting for a frame.
    [[nodiscard]] bool isWaiting() const { return !m_work.empty(); }
    /// Drops the waiting work.
    void cancel();

public slots:
    /// A frame is on screen: releases the application's held start-up work, then runs the
    /// waiting work, in the order it was queued.
    void frameShown();

private:
    void watch();

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_swapped;
    std::vector<std::function<void()>> m_work;
};

} // namespace tarvelo
