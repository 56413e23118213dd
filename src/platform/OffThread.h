#pragma once

#include <QMutex>
#include <QObject>
#include <QThreadPool>

#include <memory>
#include <utility>

namespace tarvelo {

namespace detail {

/// The receiver of work done off its thread, for as long as it lives.
class OffThreadReceiver {
public:
    explicit OffThreadReceiver(QObject *target) : m_target(target) {}

    /// Follows `self`'s target: once it goes, nothing is handed to it any more.
    static void follow(const std::shared_ptr<OffThreadReceiver> &self)
    {
        QObject::connect(self->m_target, &QObject::destroyed,
                         [weak = std::weak_ptr<OffThreadReceiver>(self)] {
                             if (const auto receiver = weak.lock()) {
                                 const QMutexLocker lock(&receiver->m_mutex);
                                 receiver->m_target = nullptr;
                             }
                         });
    }

    /// Queues `call` on the target's thread, unless the target has gone. Held while posting, so
    /// the target cannot go in between; what is posted before it goes is dropped with it.
    template <class Call> void post(Call call)
    {
        const QMutexLocker lock(&m_mutex);
        if (m_target)
            QMetaObject::invokeMethod(m_target, std::move(call), Qt::QueuedConnection);
    }

private:
    QMutex m_mutex;
    QObject *m_target;
};

} // namespace detail

/// Runs `work` on the shared thread pool and hands what it returns to `done` on `receiver`'s
/// thread, in a later turn of its event loop; nothing reaches `done` once `receiver` has gone.
/// `work` may use nothing but what it holds.
template <class Work, class Done> void runOffThread(QObject *receiver, Work work, Done done)
{
    auto target = std::make_shared<detail::OffThreadReceiver>(receiver);
    detail::OffThreadReceiver::follow(target);
    QThreadPool::globalInstance()->start([target, work = std::move(work), done = std::move(done)]() mutable {
        target->post([done = std::move(done), result = work()]() mutable { done(std::move(result)); });
    });
}

} // namespace tarvelo
