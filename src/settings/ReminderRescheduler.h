#pragma once

#include <QObject>
#include <QPointer>

namespace tarvelo {

class ModelContext;
class NotificationCenter;
class NotificationService;

/// Rebuilds the app's reminders after a settings change, then counts the pending ones. The
/// service's rescheduling is single-flight, so quick changes end in one consistent set; the
/// count of the run that finishes last is the one kept.
class ReminderRescheduler : public QObject {
    Q_OBJECT
public:
    /// Null service or centre: the shared one, looked up at each use.
    explicit ReminderRescheduler(NotificationService *service = nullptr, NotificationCenter *center = nullptr,
                                 QObject *parent = nullptr);

    /// Reschedules over `store` (only counts without one), then counts.
    void reschedule(ModelContext *store);
    /// Counts the pending reminders of the app.
    void refreshCount();
    [[nodiscard]] int pendingCount() const { return m_pending; }
    /// Opens the app's page for the reminder permission.
    void openPermissionPage();

signals:
    void pendingCountChanged();

private:
    [[nodiscard]] NotificationService &service() const;
    [[nodiscard]] NotificationCenter &center() const;
    void setPending(int count);

    NotificationService *m_service;
    QPointer<NotificationCenter> m_center;
    bool m_centerGiven;
    int m_pending = 0;
};

} // namespace tarvelo
