#pragma once

#include <QList>
#include <QString>

namespace tarvelo {

/// A named preset colour offered by a swatch row; `hex` identifies it within its list.
struct ColorOption {
    QString name;
    QString hex;
    friend bool operator==(const ColorOption &, const ColorOption &) = default;
};

/// The calendar colour presets: eight base colours, then the extra ones whose hex is new.
[[nodiscard]] QList<ColorOption> calendarColorPresets();

} // namespace tarvelo
