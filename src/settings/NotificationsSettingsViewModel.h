#pragma once

#include "settings/SettingSwitchList.h"
#include "ui/screen/StoreViewModel.h"

#include <QStringList>

namespace tarvelo {

class NotificationCenter;
class NotificationService;
class ReminderRescheduler;

/// Fixed texts of the notification settings.
struct NotificationsSettingsLabels {
    Q_GADGET
    QML_VALUE_TYPE(notificationsSettingsLabels)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString master MEMBER master CONSTANT)
    Q_PROPERTY(QString reminderTime MEMBER reminderTime CONSTANT)
    Q_PROPERTY(QString scheduled MEMBER scheduled CONSTANT)
    Q_PROPERTY(QString refreshSchedule MEMBER refreshSchedule CONSTANT)
    Q_PROPERTY(QString permission MEMBER permission CONSTANT)
public:
    QString title = QStringLiteral("Уведомления");
    QString master = QStringLiteral("Уведомления");
    QString reminderTime = QStringLiteral("Время напоминаний");
    QString scheduled = QStringLiteral("Запланировано");
    QString refreshSchedule = QStringLiteral("Обновить расписание");
    /// There is no system settings page here: the row opens the app's own permission page.
    QString permission = QStringLiteral("Разрешение на уведомления");
};

/// The notification settings: the master switch, the reminder categories, the hour of dated
/// reminders and the pending count. Every change rebuilds the reminders, then counts them.
class NotificationsSettingsViewModel : public StoreViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvelo::NotificationsSettingsLabels labels READ labels CONSTANT)
    /// The master switch; off hides every other row.
    Q_PROPERTY(bool notificationsEnabled READ notificationsEnabled WRITE setNotificationsEnabled NOTIFY changed)
    /// The six reminder categories.
    Q_PROPERTY(tarvelo::SettingsRowListModel *switches READ switches CONSTANT)
    /// "06:00" ... "21:00".
    Q_PROPERTY(QStringList hourOptions READ hourOptions CONSTANT)
    /// The entry of reminderHour; -1 when the stored hour is outside the choices.
    Q_PROPERTY(int hourIndex READ hourIndex NOTIFY changed)
    /// Pending reminders of the app, as a decimal number.
    Q_PROPERTY(QString pendingText READ pendingText NOTIFY changed)
    /// "… Настроение — в 21:00.", following the mood reminder's hour.
    Q_PROPERTY(QString footer READ footer NOTIFY changed)

public:
    static constexpr int firstHour = 6;
    static constexpr int lastHour = 21;

    explicit NotificationsSettingsViewModel(QObject *parent = nullptr);
    NotificationsSettingsViewModel(const ScreenEnvironment &env, QObject *parent);
    /// Tests: null service or centre means the shared one.
    NotificationsSettingsViewModel(const ScreenEnvironment &env, NotificationService *service = nullptr,
                                   NotificationCenter *center = nullptr, QObject *parent = nullptr);

    [[nodiscard]] NotificationsSettingsLabels labels() const { return {}; }
    [[nodiscard]] bool notificationsEnabled() const;
    void setNotificationsEnabled(bool on);
    [[nodiscard]] SettingsRowListModel *switches() const { return m_switches; }
    [[nodiscard]] SettingSwitchList &switchList() const { return *m_switches; }
    [[nodiscard]] static QStringList hourOptions();
    [[nodiscard]] int hourIndex() const;
    [[nodiscard]] QString pendingText() const;
    [[nodiscard]] int pendingCount() const;
    [[nodiscard]] QString footer() const;

    void recompute() override;
    /// The screen came on screen: counts the pending reminders.
    Q_INVOKABLE void appeared();
    /// "Обновить расписание".
    Q_INVOKABLE void refreshSchedule();
    /// A category switch.
    Q_INVOKABLE void setSwitch(const QString &key, bool on);
    /// An entry of the hour picker.
    Q_INVOKABLE void chooseHour(int index);
    /// "Разрешение на уведомления".
    Q_INVOKABLE void openPermission();

signals:
    void changed();

private:
    void settingChanged();

    SettingSwitchList *m_switches;
    ReminderRescheduler *m_rescheduler;
};

} // namespace tarvelo
