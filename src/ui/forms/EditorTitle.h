#pragma once

#include <QString>

namespace tarvelo {

/// A typed title as it is stored: white space other than line breaks removed from both ends.
[[nodiscard]] QString trimmedTitle(const QString &text);

} // namespace tarvelo
