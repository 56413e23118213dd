/*
 * Rebuilds the app's pending reminders from its data and settings, and connects the notification
 * centre to the user interface. A reschedule request stores its context and callback and queues
 * start() on the event loop; start() then repeats runOnce() until no new request came in during a
 * pass. A pass replaces the app's reminders as a whole instead of comparing old with new. The
 * latest context is kept, so a permission granted later can trigger the same path.
 */
#include "notifications/LocalNotificationService.h"

#include "model/settings/AppSettingsStore.h"
#include "model/settings/NotificationSettings.h"
#include "notifications/AppNotifications.h"
#include "notifications/DesktopNotifier.h"
#include "notifications/NotificationCenter.h"
#include "notifications/NotificationDelegate.h"
#include "notifications/ReminderPlanner.h"
#include "platform/feedback/FeedbackCenter.h"
#include "platform/store/ModelContext.h"

#include <QTimer>

namespace tarvelo {

LocalNotificationService::LocalNotificationService(NotificationCenter *center, AppSettingsStore *settings,
                                                   QObject *parent)
    : QObject(parent),
      m_center(center),
      m_ownCenterGiven(center != nullptr),
      m_settings(settings),
      m_ownSettingsGiven(settings != nullptr)
{
}

LocalNotificationService::~LocalNotificationService() = default;

// A centre that was given but has since been destroyed leaves the guarded pointer null, and the
// shared one is used instead.
NotificationCenter &LocalNotificationService::center() const
{
    return m_ownCenterGiven && m_center ? *m_center : NotificationCenter::shared();
}

void LocalNotificationService::installDelegate(FeedbackCenter &feedback)
{
    // A second call would connect the signals again and show each failure twice.
    if (m_delegate)
        return;
    NotificationCenter &c = center();
    m_delegate = new NotificationDelegate(c, feedback, new DesktopNotifier(QDBusConnection::sessionBus(), this), {},
                                          this);
    // Guarded because the feedback centre may be destroyed while this connection still exists.
    QPointer<FeedbackCenter> shown(&feedback);
    connect(&c, &NotificationCenter::saveFailed, this, [shown] {
        if (shown)
            shown->showToast(QStringLiteral("Не удалось сохранить напоминания"));
    });
    // A permission given later, on the permission page, brings the reminders back at once.
    connect(&c, &NotificationCenter::authorizationChanged, this, [this] {
        // The context is null until the first reschedule request, and again once it has been
        // destroyed; there is nothing to plan from then.
        if (m_context && center().authorizationStatus() == NotificationAuthorization::authorized)
            rescheduleAllNotifications(*m_context, {});
    });
}

void LocalNotificationService::requestAuthorization(std::function<void()> done)
{
    // The callback runs whether permission was granted or denied; the caller has to ask for the
    // status to tell.
    center().requestAuthorization([done = std::move(done)](bool) {
        if (done)
            done();
    });
}

void LocalNotificationService::removeAllAppNotifications()
{
    // The qualified name picks the free function; unqualified, this method would call itself.
    tarvelo::removeAllAppNotifications(center());
}

void LocalNotificationService::rescheduleAllNotifications(ModelContext &context, std::function<void()> done)
{
    m_context = &context;
    m_waiting.push_back(std::move(done));
    // The run in progress may already have read older data, so it is told to go round again.
    if (m_running) {
        m_runAgain = true;
        return;
    }
    if (m_queued)
        return;
    m_queued = true;
    // The zero timer lets calls made in the same turn gather: three in a row give one run and then
    // three callbacks.
    QTimer::singleShot(0, this, &LocalNotificationService::start);
}

void LocalNotificationService::start()
{
    m_queued = false;
    m_running = true;
    std::vector<std::function<void()>> served;
    do {
        m_runAgain = false;
        // Callbacks are collected in every pass, including those of requests that arrived during
        // the pass before.
        for (auto &d : m_waiting)
            served.push_back(std::move(d));
        m_waiting.clear();
        runOnce();
        ++m_runs;
    } while (m_runAgain);
    // Cleared before the callbacks run, so one that asks for another reschedule queues a fresh run
    // instead of setting a flag nobody reads any more.
    m_running = false;
    for (auto &d : served)
        if (d)
            d();
}

void LocalNotificationService::runOnce()
{
    NotificationCenter &c = center();
    AppSettingsStore &settings = m_ownSettingsGiven && m_settings ? *m_settings : AppSettingsStore::shared();
    // Checked before the permission, so switching notifications off clears pending reminders even
    // when permission is missing.
    if (!settings.notifications().notificationsEnabled()) {
        tarvelo::removeAllAppNotifications(c);
        return;
    }
    // Provisional (3) cannot arise here: the prompt answers yes or no.
    const int status = notificationAuthorizationStatus(c);
    // Without permission the pending reminders are left as they are, neither removed nor planned
    // anew.
    if (status != 2 && status != 3)
        return;
    // Removing first is what drops reminders whose source or category is gone, since adding
    // replaces just equal identifiers.
    tarvelo::removeAllAppNotifications(c);
    if (!m_context)
        return;
    c.add(planReminders(*m_context, ReminderSettings::from(settings), c.clock().now(), c.calendar()));
}

} // namespace tarvelo
