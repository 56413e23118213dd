#pragma once

#include "model/settings/AccentPreset.h"

#include <QString>

namespace tarvelo {

/// The name shown under an accent swatch: "Вельт", "Изумруд", "Закат", "Океан", "Роза".
[[nodiscard]] QString accentPresetName(AccentPreset preset);

} // namespace tarvelo
