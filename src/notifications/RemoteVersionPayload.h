#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tarvelo {

/// The version manifest as served: {"ios": {"version", "build", "install_url", "release_notes"}}.
/// Read strictly: a required key missing or of another type, or a "build" that is not a whole
/// number, makes the whole manifest unreadable. Other keys are ignored.
struct RemoteVersionPayload {
    struct Platform {
        QString version;
        qint64 build = 0;
        QString install_url;
        std::optional<QString> release_notes; ///< absent or null
    };
    Platform ios;

    [[nodiscard]] static std::optional<RemoteVersionPayload> decode(const QByteArray &json);
};

/// A build number text read as a decimal integer (optional sign, then digits only); anything
/// else, or a number out of the 64-bit range, counts as 0.
[[nodiscard]] qint64 buildNumberValue(const QString &text);

} // namespace tarvelo
