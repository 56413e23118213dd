/*
 * Hands an install address to the desktop only when it is a valid https URL that names a host.
 */
#include "platform/network/InstallLink.h"

#include <QDesktopServices>

namespace tarvelo {

bool isOpenableInstallUrl(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && !url.host().isEmpty();
}

bool openInstallUrl(const QUrl &url)
{
    if (!isOpenableInstallUrl(url))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace tarvelo
