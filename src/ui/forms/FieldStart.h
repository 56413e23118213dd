#pragma once

#include <QString>

namespace tarvelo {

/// A text field over a stored text shows the text's start (textStart) until the user types
/// there, and that start left as it is stands for the stored text whole, so a save without
/// typing changes nothing.
/// What the field shows of `value` (the text being edited, `stored` when the editor opened):
[[nodiscard]] QString fieldText(const QString &value, const QString &stored);
/// What the field's `typed` text stands for: `stored` while it still holds that start.
[[nodiscard]] QString fieldValue(const QString &typed, const QString &stored);

} // namespace tarvelo
