#pragma once

#include <QMutex>

#include <functional>
#include <utility>

namespace tarvelo {

/// A step a test may watch, to see on which thread and how often it runs: the test sets the
/// observer, the step calls notify() on whatever thread runs it.
class TestObserver {
public:
    void set(std::function<void()> observer)
    {
        const QMutexLocker lock(&m_mutex);
        m_observer = std::move(observer);
    }
    void notify() const
    {
        std::function<void()> observer;
        {
            const QMutexLocker lock(&m_mutex);
            observer = m_observer;
        }
        if (observer)
            observer();
    }

private:
    mutable QMutex m_mutex;
    std::function<void()> m_observer;
};

} // namespace tarvelo
