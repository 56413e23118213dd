#pragma once

#include "platform/Decimal.h"

#include <QString>

#include <optional>

namespace tarvelo {

/// The amount a money editor reads from its text field, or none.
///
/// Spaces (also the no-break U+00A0 and U+202F) are ignored and "," counts as the decimal separator. What remains must be ASCII
/// digits with at most one separator, at least one digit, at most two digits after the
/// separator and at most twelve before it; anything else is no amount. 0 is an amount.
[[nodiscard]] std::optional<Decimal> parseTypedAmount(const QString &text);

} // namespace tarvelo
