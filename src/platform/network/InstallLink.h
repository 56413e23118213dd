#pragma once

#include <QUrl>

namespace tarvelo {

/// Whether an address that came from outside (an update's install page) may be opened:
/// only https addresses are.
[[nodiscard]] bool isOpenableInstallUrl(const QUrl &url);

/// Opens an update's install page in the system; does nothing for any other scheme than https.
/// Returns whether it was handed to the system.
bool openInstallUrl(const QUrl &url);

} // namespace tarvelo
