#pragma once

#include "platform/Calendar.h"
#include "platform/Clock.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace tarvelo {

class AccountSettings;
class AppNotificationRemover;
class CycleSettings;
class DatesSettings;
class Defaults;
class FinanceSettings;
class LookSettings;
class MoodSettings;
class NotificationSettings;
class SettingsArea;
class WorkSettings;

/// The one store of user settings, one object per area (AppSettingsStore.work.workJobs in
/// QML, settings.work().workJobs() in C++); include the area's header to use it. Every
/// assignment is written through to the user-defaults store at once, also when the value is
/// unchanged; observers hear only of real changes, except that in-place changes of a
/// collection always notify.
class AppSettingsStore final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// Appearance, contexts and tabs.
    Q_PROPERTY(tarvelo::LookSettings *look READ lookForQml CONSTANT)
    /// Money display, plan order, shopping and categories.
    Q_PROPERTY(tarvelo::FinanceSettings *finance READ financeForQml CONSTANT)
    /// The signed-in account and the automatic backup.
    Q_PROPERTY(tarvelo::AccountSettings *account READ accountForQml CONSTANT)
    /// Reminder switches and hours.
    Q_PROPERTY(tarvelo::NotificationSettings *notifications READ notificationsForQml CONSTANT)
    /// Jobs and vacations.
    Q_PROPERTY(tarvelo::WorkSettings *work READ workForQml CONSTANT)
    /// The cycle and intimate contexts.
    Q_PROPERTY(tarvelo::CycleSettings *cycle READ cycleForQml CONSTANT)
    /// The mood and lunar contexts.
    Q_PROPERTY(tarvelo::MoodSettings *mood READ moodForQml CONSTANT)
    /// Notes, important dates and holidays.
    Q_PROPERTY(tarvelo::DatesSettings *dates READ datesForQml CONSTANT)

public:
    /// Reads every setting from the given store (with the start-up migrations and writes).
    /// `clock` and `calendar` date the default work job and answer vacation days.
    explicit AppSettingsStore(Defaults &defaults, const Clock &clock = Clock::system(),
                              Calendar calendar = Calendar::system(), QObject *parent = nullptr);
    ~AppSettingsStore() override;

    /// The one instance: the one installed with setShared, else one over Defaults::standard()
    /// created on first use.
    static AppSettingsStore &shared();
    /// Installs the instance shared() hands out; the caller keeps ownership.
    static void setShared(AppSettingsStore *store);
    /// The QML singleton: the shared instance.
    static AppSettingsStore *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    /// Told to drop the app's pending reminders whenever notificationsEnabled is set false.
    void setNotificationRemover(AppNotificationRemover *remover);

    [[nodiscard]] LookSettings &look() const { return *m_look; }
    [[nodiscard]] FinanceSettings &finance() const { return *m_finance; }
    [[nodiscard]] AccountSettings &account() const { return *m_account; }
    [[nodiscard]] NotificationSettings &notifications() const { return *m_notifications; }
    [[nodiscard]] WorkSettings &work() const { return *m_work; }
    [[nodiscard]] CycleSettings &cycle() const { return *m_cycle; }
    [[nodiscard]] MoodSettings &mood() const { return *m_mood; }
    [[nodiscard]] DatesSettings &dates() const { return *m_dates; }
    /// Every area, in the order above.
    [[nodiscard]] QList<SettingsArea *> areas() const;
    /// The area of the given type.
    template <typename Area>
    [[nodiscard]] Area &area() const;

    /// Connects change signals of any areas to one slot:
    /// `settings.connectChanges(this, &X::recompute, &LookSettings::accentPresetChanged, ...)`.
    template <typename Receiver, typename Slot, typename... Signals>
    void connectChanges(const Receiver *receiver, Slot slot, Signals... changes) const
    {
        (QObject::connect(&area<typename SignalArea<Signals>::type>(), changes, receiver, slot), ...);
    }

private:
    template <typename Signal>
    struct SignalArea;
    template <typename Area>
    struct SignalArea<void (Area::*)()> {
        using type = Area;
    };

    [[nodiscard]] LookSettings *lookForQml() const { return m_look; }
    [[nodiscard]] FinanceSettings *financeForQml() const { return m_finance; }
    [[nodiscard]] AccountSettings *accountForQml() const { return m_account; }
    [[nodiscard]] NotificationSettings *notificationsForQml() const { return m_notifications; }
    [[nodiscard]] WorkSettings *workForQml() const { return m_work; }
    [[nodiscard]] CycleSettings *cycleForQml() const { return m_cycle; }
    [[nodiscard]] MoodSettings *moodForQml() const { return m_mood; }
    [[nodiscard]] DatesSettings *datesForQml() const { return m_dates; }

    Calendar m_calendar;
    // Children of the store.
    LookSettings *m_look;
    FinanceSettings *m_finance;
    AccountSettings *m_account;
    NotificationSettings *m_notifications;
    WorkSettings *m_work;
    CycleSettings *m_cycle;
    MoodSettings *m_mood;
    DatesSettings *m_dates;
};

template <>
LookSettings &AppSettingsStore::area<LookSettings>() const;
template <>
FinanceSettings &AppSettingsStore::area<FinanceSettings>() const;
template <>
AccountSettings &AppSettingsStore::area<AccountSettings>() const;
template <>
NotificationSettings &AppSettingsStore::area<NotificationSettings>() const;
template <>
WorkSettings &AppSettingsStore::area<WorkSettings>() const;
template <>
CycleSettings &AppSettingsStore::area<CycleSettings>() const;
template <>
MoodSettings &AppSettingsStore::area<MoodSettings>() const;
template <>
DatesSettings &AppSettingsStore::area<DatesSettings>() const;

} // namespace tarvelo
