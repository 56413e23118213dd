#pragma once

#include "model/settings/Setting.h"
#include "model/settings/SettingForms.h"
#include "model/settings/SettingsQml.h"

namespace tarvelo {

/// The signed-in account and the automatic backup.
class AccountSettings final : public SettingsArea {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through AppSettingsStore.account")

    /// The user has passed the welcome screen.
    TARVELO_SETTING(bool, veltSessionActive, setVeltSessionActive, settingform::LenientFlag, "veltSessionActive", false)
    /// None removes the key.
    TARVELO_SETTING_SHOWN_AS(std::optional<QString>, QVariant, userName, setUserName, settingform::OptionalText, "userName")
    TARVELO_SETTING_SHOWN_AS(std::optional<QString>, QVariant, userID, setUserID, settingform::OptionalText, "userID")
    /// Automatic backup file; stored under "cloudSync".
    TARVELO_SETTING(bool, cloudSyncEnabled, setCloudSyncEnabled, settingform::LenientFlag, "cloudSync", false)
    /// Stored under "lastBackup".
    TARVELO_SETTING_SHOWN_AS(std::optional<QDateTime>, QVariant, lastBackupDate, setLastBackupDate, settingform::OptionalDate, "lastBackup")

public:
    using SettingsArea::SettingsArea;
};

} // namespace tarvelo
