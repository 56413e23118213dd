#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tarvelo {

/// A kind of intimate entry: built in or added by the user. Entries store its id.
struct IntimateTypeItem {
    QString id;
    QString name;
    bool isBuiltIn = false;

    friend bool operator==(const IntimateTypeItem &, const IntimateTypeItem &) = default;

    /// The six built-in types, in their fixed order.
    static const QList<IntimateTypeItem> &builtIns();

    /// The name an entry of type `id` shows: that of the first type in `types` with the id,
    /// else the id itself (a type the user removed).
    [[nodiscard]] static QString typeName(const QString &id, const QList<IntimateTypeItem> &types);

    /// {"id", "name", "isBuiltIn"}.
    [[nodiscard]] QJsonObject toJson() const;
    /// Needs all three keys with their JSON types; other keys are ignored.
    static std::optional<IntimateTypeItem> fromJson(const QJsonObject &object);
};

} // namespace tarvelo
