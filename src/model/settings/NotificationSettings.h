/*
 * Holds the reminder switches and the reminder hour as settings that QML can read and write, plus
 * a map of switches per context that QML can only read. Plain setters store the value and signal a
 * difference, while the main switch has its own setter that also reaches the remover. C++ code
 * changes the context map either as a whole or one entry at a time.
 */
#pragma once

#include "model/settings/AppContextID.h"
#include "model/settings/Setting.h"
#include "model/settings/SettingForms.h"
#include "model/settings/SettingsQml.h"

namespace tarvelo {

class AppNotificationRemover;

/// The reminder switches and hours.
class NotificationSettings final : public SettingsArea {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through AppSettingsStore.notifications")

    /// False also starts removing the app's pending reminders, every time.
    TARVELO_SETTING_OWN_SETTER(bool, notificationsEnabled, setNotificationsEnabled, settingform::Flag, "notificationsEnabled", true)
    TARVELO_SETTING(bool, notifyPayments, setNotifyPayments, settingform::Flag, "notifyPayments", true)
    TARVELO_SETTING(bool, notifyInstallments, setNotifyInstallments, settingform::Flag, "notifyInstallments", true)
    TARVELO_SETTING(bool, notifyMilestones, setNotifyMilestones, settingform::Flag, "notifyMilestones", true)
    TARVELO_SETTING(bool, notifyCycle, setNotifyCycle, settingform::Flag, "notifyCycle", true)
    TARVELO_SETTING(bool, notifyMood, setNotifyMood, settingform::Flag, "notifyMood", false)
    TARVELO_SETTING(bool, notifyIncome, setNotifyIncome, settingform::Flag, "notifyIncome", false)
    /// Hour of day at which dated reminders fire.
    TARVELO_SETTING(int, reminderHour, setReminderHour, settingform::Integer, "reminderHour", 10)
    TARVELO_SETTING(bool, notificationsPermissionAsked, setNotificationsPermissionAsked, settingform::LenientFlag, "notificationsPermissionAsked", false)
    /// Context raw value -> reminder switch.
    TARVELO_SETTING_SHOWN_AS(FlagMap, QVariantMap, contextNotifyEnabled, setContextNotifyEnabledMap, settingform::FlagMapJson, "contextNotifyEnabled")
    TARVELO_SETTING(bool, notifyIntimate, setNotifyIntimate, settingform::Flag, "notifyIntimate", false)
    TARVELO_SETTING(bool, notifyWorkShift, setNotifyWorkShift, settingform::Flag, "notifyWorkShift", false)
    TARVELO_SETTING(bool, notifyNotes, setNotifyNotes, settingform::Flag, "notifyNotes", false)

public:
    using SettingsArea::SettingsArea;

    /// Told to drop the app's pending reminders whenever notificationsEnabled is set false.
    void setNotificationRemover(AppNotificationRemover *remover) { m_remover = remover; }

    // A context without an entry counts as on, so an empty map enables them all.
    [[nodiscard]] bool isContextNotifyEnabled(AppContextID context) const;
    // Replaces one entry, stores the map and notifies even when the entry already had this value.
    void setContextNotifyEnabled(bool enabled, AppContextID context);

private:
    // Runs after each load and reload, so it has to stay harmless when repeated.
    void finishLoading() override;

    // Not owned: it must stay alive while set here. While null, switching notifications off only
    // stores the value.
    AppNotificationRemover *m_remover = nullptr;
};

} // namespace tarvelo
