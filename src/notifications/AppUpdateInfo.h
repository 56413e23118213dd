#pragma once

#include <QString>
#include <QUrl>

namespace tarvelo {

/// A newer build announced by the version manifest.
struct AppUpdateInfo {
    QString version;
    qint64 build = 0;
    QUrl installURL;
    QString releaseNotes; ///< empty when the manifest had none
    friend bool operator==(const AppUpdateInfo &, const AppUpdateInfo &) = default;
};

} // namespace tarvelo
