#pragma once

#include "model/settings/AppContextID.h"
#include "settings/SettingSwitchList.h"
#include "ui/screen/StoreViewModel.h"

#include <QColor>
#include <QHash>
#include <QStringList>

namespace tarvelo {

class NotificationCenter;
class NotificationService;
class ReminderRescheduler;

/// Fixed texts of a calendar's settings.
struct ContextCalendarSettingsLabels {
    Q_GADGET
    QML_VALUE_TYPE(contextCalendarSettingsLabels)
    Q_PROPERTY(QString contextNotify MEMBER contextNotify CONSTANT)
    Q_PROPERTY(QString moodHour MEMBER moodHour CONSTANT)
    Q_PROPERTY(QString moodHourUnit MEMBER moodHourUnit CONSTANT)
    Q_PROPERTY(QString tabsLink MEMBER tabsLink CONSTANT)
public:
    QString contextNotify = QStringLiteral("Вкл. для этого календаря");
    QString moodHour = QStringLiteral("Час напоминания");
    QString moodHourUnit = QStringLiteral("ч");
    QString tabsLink = QStringLiteral("Вкладки календаря");
};

/// The settings of one calendar (a context): its colour, its reminder switches, the options
/// only it has and the link to its tabs. The screen shows `sections` in order, each by id.
class ContextCalendarSettingsViewModel : public StoreViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvelo::ContextCalendarSettingsLabels labels READ labels CONSTANT)
    /// Raw value of the calendar's context; set once by the screen.
    Q_PROPERTY(QString context READ contextRaw WRITE setContextRaw NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    /// The context's colour, else the accent colour.
    Q_PROPERTY(QColor tint READ tint NOTIFY changed)
    /// The colour text the colour picker edits.
    Q_PROPERTY(QString colorHex READ colorHex NOTIFY changed)
    /// Ids of the sections shown, in order ("color", "notifications", ..., "tabs").
    Q_PROPERTY(QStringList sections READ sections NOTIFY sectionsChanged)
    /// "Уведомления": the per-calendar switch, then the context's reminder switches.
    Q_PROPERTY(tarvelo::SettingsRowListModel *notifySwitches READ notifySwitches NOTIFY notifySwitchesChanged)
    /// Finance: "Деньги", "Покупки" and the second "Уведомления".
    Q_PROPERTY(tarvelo::SettingsRowListModel *moneySwitches READ moneySwitches CONSTANT)
    Q_PROPERTY(tarvelo::SettingsRowListModel *shoppingSwitches READ shoppingSwitches CONSTANT)
    Q_PROPERTY(tarvelo::SettingsRowListModel *financeNotifySwitches READ financeNotifySwitches CONSTANT)
    /// The mood calendar shows "Час напоминания".
    Q_PROPERTY(bool showsMoodHour READ showsMoodHour NOTIFY changed)
    Q_PROPERTY(int moodHour READ moodHour NOTIFY changed)

public:
    explicit ContextCalendarSettingsViewModel(QObject *parent = nullptr);
    /// The finance calendar's settings.
    ContextCalendarSettingsViewModel(const ScreenEnvironment &env, QObject *parent);
    /// Tests: null service or centre means the shared one.
    ContextCalendarSettingsViewModel(const ScreenEnvironment &env, AppContextID context,
                                     NotificationService *service = nullptr, NotificationCenter *center = nullptr,
                                     QObject *parent = nullptr);

    [[nodiscard]] ContextCalendarSettingsLabels labels() const { return {}; }
    [[nodiscard]] AppContextID context() const { return m_context; }
    [[nodiscard]] QString contextRaw() const { return rawValue(m_context); }
    void setContextRaw(const QString &raw);
    [[nodiscard]] QString title() const { return contextTitle(m_context); }
    [[nodiscard]] QColor tint() const;
    [[nodiscard]] QString colorHex() const;
    [[nodiscard]] QStringList sections() const { return m_sections; }
    [[nodiscard]] SettingsRowListModel *notifySwitches() const { return m_notify; }
    [[nodiscard]] SettingsRowListModel *moneySwitches() const { return m_money; }
    [[nodiscard]] SettingsRowListModel *shoppingSwitches() const { return m_shopping; }
    [[nodiscard]] SettingsRowListModel *financeNotifySwitches() const { return m_financeNotify; }
    [[nodiscard]] bool showsMoodHour() const { return m_context == AppContextID::mood; }
    [[nodiscard]] int moodHour() const;
    /// The switch lists of the screen, for tests.
    [[nodiscard]] SettingSwitchList &switchList(const QString &section) const;

    void recompute() override;
    /// The header of a section ("Цвет календаря", "Деньги", ...); empty for none.
    Q_INVOKABLE QString headerOf(const QString &section) const;
    /// The colour picker chose a colour (swatch, reset or custom).
    Q_INVOKABLE void setColorHex(const QString &hex);
    /// A switch of any section of the screen; reminder switches reschedule the reminders.
    Q_INVOKABLE void setSwitch(const QString &key, bool on);
    /// "Час напоминания" of the mood calendar (0 ... 23); reschedules the reminders.
    Q_INVOKABLE void setMoodHour(int hour);

signals:
    void changed();
    void sectionsChanged();
    void notifySwitchesChanged();

private:
    void rebuildNotifySwitches();
    [[nodiscard]] QStringList currentSections() const;

    AppContextID m_context;
    QStringList m_sections;
    SettingSwitchList *m_notify = nullptr;
    SettingSwitchList *m_money;
    SettingSwitchList *m_shopping;
    SettingSwitchList *m_financeNotify;
    ReminderRescheduler *m_rescheduler;
};

} // namespace tarvelo
