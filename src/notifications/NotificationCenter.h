#pragma once

#include "notifications/NotificationRequest.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace tarvelo {

/// The app's own notification centre: a desktop fires no reminders for a program, so the app
/// keeps its pending requests itself and delivers them while it runs.
///
/// Pending requests and the user's permission decision live in one owner-only file in the
/// application data folder, so they survive a restart; requests whose moment passed while the
/// app was not running are dropped when it starts. One timer is armed for the next moment and
/// never sleeps longer than a minute, so a jump of the clock or a change of time zone is
/// noticed; timeChanged() re-arms at once.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    /// The calendar the wall-clock triggers are read in, asked anew whenever the timer is armed.
    using CalendarSource = std::function<Calendar()>;

    /// Longest sleep of the timer.
    static constexpr int maxSleepMs = 60'000;
    /// How many delivered notifications are remembered.
    static constexpr std::size_t deliveredLimit = 64;

    /// Opens the centre kept in the given file; a missing or unreadable file, one far larger
    /// than any reminders file (SmallFile::maxBytes) or anything but a file (a fifo is never
    /// opened) starts empty, and the next change replaces it.
    explicit NotificationCenter(QString filePath, const Clock &clock = Clock::system(),
                                CalendarSource calendar = &Calendar::system, QObject *parent = nullptr);
    ~NotificationCenter() override;

    /// The app's centre: the installed one (tests), else one over defaultFilePath().
    static NotificationCenter &shared();
    /// Installs the centre shared() hands out; null goes back to the default one.
    static void setShared(NotificationCenter *center);
    /// "tarvelo-notifications.json" in the application data folder.
    [[nodiscard]] static QString defaultFilePath();

    [[nodiscard]] const Clock &clock() const { return m_clock; }
    [[nodiscard]] Calendar calendar() const { return m_calendar(); }
    [[nodiscard]] const QString &filePath() const { return m_path; }

    // --- Permission ---
    [[nodiscard]] NotificationAuthorization authorizationStatus() const { return m_authorization; }
    /// Asks for permission: the first time through the in-app prompt, later answered from the
    /// stored decision without showing anything. `answer` runs on a later event-loop turn.
    void requestAuthorization(std::function<void(bool granted)> answer);
    /// Whether the prompt waits for the user.
    [[nodiscard]] bool isPromptPending() const { return !m_waiting.empty(); }
    /// The user's answer to the prompt; stored, and every waiting request hears it.
    void answerPrompt(bool allow);
    /// A change on the app's permission page; no prompt is involved.
    void setAuthorization(NotificationAuthorization status);

    /// The app's own permission page, standing in for the system's settings page.
    [[nodiscard]] bool isSettingsPageOpen() const { return m_settingsPageOpen; }
    void openSettingsPage();
    void closeSettingsPage();

    // --- Requests ---
    /// Adds a request; one with the same identifier is replaced.
    void add(const NotificationRequest &request);
    /// Adds several at once, in order, each replacing any with its identifier.
    void add(const std::vector<NotificationRequest> &requests);
    /// Pending requests in the order they were added.
    [[nodiscard]] std::vector<NotificationRequest> pendingRequests() const;
    /// Removes the pending requests with these identifiers; delivered ones stay.
    void removePendingRequests(const QStringList &identifiers);
    /// The most recent delivered notifications, oldest first.
    [[nodiscard]] const std::deque<NotificationRequest> &deliveredNotifications() const { return m_delivered; }
    /// When a pending request fires, in the current calendar; none for a moment that cannot be formed.
    [[nodiscard]] std::optional<QDateTime> fireTime(const QString &identifier) const;
    /// The earliest moment of any pending request.
    [[nodiscard]] std::optional<QDateTime> nextFireTime() const;

    /// The clock or the time zone may have moved: delivers what is due and re-arms.
    void timeChanged();
    /// Writes pending changes now; false when the file could not be written (tried again later).
    bool flush();

signals:
    /// A request reached its moment while permission was granted (delivery is the delegate's).
    void notificationDelivered(const tarvelo::NotificationRequest &request);
    void pendingChanged();
    void authorizationChanged();
    void promptChanged();
    void settingsPageChanged();
    /// Writing the file failed; the change stays pending and is written with the next one.
    void saveFailed();

private:
    struct Entry {
        NotificationRequest request;
        qint64 addedAtMs = 0;
    };

    [[nodiscard]] std::optional<qint64> fireMs(const Entry &entry, const Calendar &calendar) const;
    void load();
    void markDirty();
    void arm();
    void deliverDue();

    QString m_path;
    const Clock &m_clock;
    CalendarSource m_calendar;
    NotificationAuthorization m_authorization = NotificationAuthorization::notDetermined;
    std::vector<Entry> m_pending;
    std::deque<NotificationRequest> m_delivered;
    std::vector<std::function<void(bool)>> m_waiting;
    bool m_settingsPageOpen = false;
    QTimer m_timer;
    QTimer m_flushTimer;
    bool m_dirty = false;
    bool m_failureReported = false;
};

} // namespace tarvelo
