#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tarvelo {

/// The household whose data the signed-in user shares.
struct VeltHousehold {
    QString id;
    QString name;
    QString ownerId;

    /// Keys are the field names.
    [[nodiscard]] QJsonObject toJson() const;
    /// None when a key is missing or of another type.
    [[nodiscard]] static std::optional<VeltHousehold> fromJson(const QJsonObject &json);

    friend bool operator==(const VeltHousehold &, const VeltHousehold &) = default;
};

} // namespace tarvelo
