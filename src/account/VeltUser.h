#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tarvelo {

/// The signed-in VeltID user as the app shows it.
struct VeltUser {
    QString id;
    QString email;
    QString displayName;
    std::optional<QString> avatarURL;

    /// Keys are the field names; avatarURL only when present.
    [[nodiscard]] QJsonObject toJson() const;
    /// None when a required key is missing or of another type.
    [[nodiscard]] static std::optional<VeltUser> fromJson(const QJsonObject &json);

    friend bool operator==(const VeltUser &, const VeltUser &) = default;
};

} // namespace tarvelo
