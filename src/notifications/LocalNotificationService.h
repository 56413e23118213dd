#pragma once

#include "notifications/NotificationService.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

namespace tarvelo {

class AppSettingsStore;
class ModelContext;
class NotificationCenter;
class NotificationDelegate;

/// The reminders of the app over its own notification centre.
///
/// Rescheduling is single-flight: requests made before a run starts share it, a request made
/// while one runs makes it run once more afterwards, so the latest data always wins and no
/// reminder of a category switched off meanwhile stays pending.
class LocalNotificationService final : public QObject, public NotificationService {
    Q_OBJECT
public:
    /// A null centre or settings store means the shared one, looked up at each use.
    explicit LocalNotificationService(NotificationCenter *center = nullptr, AppSettingsStore *settings = nullptr,
                                      QObject *parent = nullptr);
    ~LocalNotificationService() override;

    void installDelegate(FeedbackCenter &feedback) override;
    void requestAuthorization(std::function<void()> done) override;
    void rescheduleAllNotifications(ModelContext &context, std::function<void()> done) override;
    void removeAllAppNotifications() override;

    [[nodiscard]] NotificationCenter &center() const;
    /// Runs completed so far (tests see coalescing through it).
    [[nodiscard]] int runCount() const { return m_runs; }

private:
    void start();
    void runOnce();

    QPointer<NotificationCenter> m_center;
    bool m_ownCenterGiven = false;
    QPointer<AppSettingsStore> m_settings;
    bool m_ownSettingsGiven = false;
    QPointer<ModelContext> m_context;
    std::vector<std::function<void()>> m_waiting;
    bool m_queued = false;
    bool m_running = false;
    bool m_runAgain = false;
    int m_runs = 0;
    NotificationDelegate *m_delegate = nullptr;
};

} // namespace tarvelo
