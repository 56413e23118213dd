#pragma once

#include "account/VeltReplies.h"
#include "account/VeltUser.h"

#include <QUrl>

#include <optional>

namespace tarvelo {

/// The app's user from an accounts-API record: name and surname joined, else the nick, else
/// "VeltID"; the e-mail trimmed; the avatar through normalizedAvatarURL.
[[nodiscard]] VeltUser makeUser(const VeltMeUser &record, const QUrl &webOrigin);

/// An avatar address as the picture loader needs it: absolute http(s) as it is, "//host/..."
/// on https, anything else relative to the web origin; blank or none is none.
[[nodiscard]] std::optional<QString> normalizedAvatarURL(const std::optional<QString> &avatar, const QUrl &webOrigin);

} // namespace tarvelo
