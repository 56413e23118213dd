#pragma once

#include <QColor>

namespace tarvelo {

/// The platform's named system colours, each in its light and its dark form.
enum class SystemColor { red, orange, yellow, green, mint, teal, cyan, blue, indigo, purple, pink, brown, gray };

/// The colour `name` in the dark or the light appearance.
[[nodiscard]] QColor systemColor(SystemColor name, bool dark);

} // namespace tarvelo
