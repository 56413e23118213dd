#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace tarvelo {

// Lenient readers of server replies. A missing member is an undefined QJsonValue; a truth
// value counts as the number 1 or 0, as the servers' own readers see it.

/// A truth value, a whole number (non-zero is true), or the texts "1"/"true"/"yes" and
/// "0"/"false"/"no" in any case; anything else is none.
[[nodiscard]] std::optional<bool> looseBool(const QJsonValue &value);
/// A whole number that fits 64 bits, a decimal text with an optional sign, or the integer
/// part of any other number; anything else is none.
[[nodiscard]] std::optional<qint64> looseInt(const QJsonValue &value);
/// A text trimmed at both ends (none when nothing is left), or a number's text.
[[nodiscard]] std::optional<QString> looseString(const QJsonValue &value);

} // namespace tarvelo
