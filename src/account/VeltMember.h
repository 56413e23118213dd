#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tarvelo {

/// One member of the household, with the rights the owner gave.
struct VeltMember {
    QString id;
    QString userId;
    QString displayName;
    std::optional<QString> invitedEmail;
    QString role;
    QString status;
    bool canAdd = false;
    bool canEdit = false;
    bool canDelete = false;

    /// Keys are the field names; invitedEmail only when present.
    [[nodiscard]] QJsonObject toJson() const;
    /// None when a required key is missing or of another type.
    [[nodiscard]] static std::optional<VeltMember> fromJson(const QJsonObject &json);

    friend bool operator==(const VeltMember &, const VeltMember &) = default;
};

} // namespace tarvelo
