#pragma once

#include <QString>

#include <optional>

namespace tarvelo {

class AppSettingsStore;
class VeltAuthService;

/// The name over the account's status line: the start of the profile's display name as it is
/// (even empty), else of the name kept in the settings, else "Гость". A null service reads as
/// no profile.
[[nodiscard]] QString accountDisplayName(const VeltAuthService *service, const AppSettingsStore &settings);
/// The account's status line: the start of the signed-in e-mail trimmed, or "VeltID подключён"
/// when that is blank; without a session "Локальный режим" once the user chose to work locally, else
/// `signedOutPrompt`.
[[nodiscard]] QString accountSubtitle(const VeltAuthService *service, const AppSettingsStore &settings,
                                      const QString &signedOutPrompt);
/// The profile picture's address; none without a profile.
[[nodiscard]] std::optional<QString> accountAvatarURL(const VeltAuthService *service);

} // namespace tarvelo
