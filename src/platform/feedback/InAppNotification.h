#pragma once

#include <QString>
#include <QUuid>

namespace tarvelo {

/// A notification shown inside the app while it is in front. Every one gets a fresh id, so
/// two with equal texts are still different values.
struct InAppNotification {
    QUuid id;
    QString title;
    QString body; ///< may be empty: then only the title line shows
    friend bool operator==(const InAppNotification &, const InAppNotification &) = default;
};

} // namespace tarvelo
