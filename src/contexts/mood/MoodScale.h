#pragma once

#include "contexts/common/ChartGeometry.h"
#include "ui/theme/SystemPalette.h"

#include <QColor>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tarvelo {

/// The five-step emoji scale of the mood context, worst first: the order of the picker.
namespace MoodScale {

struct Step {
    QString emoji;
    QString label;
    int score = 3;
    SystemColor color = SystemColor::orange;
};

/// 😡 Злюсь, 😔 Грустно, 😐 Так себе, 🙂 Норм, 😄 Отлично.
[[nodiscard]] const std::array<Step, 5> &steps();
/// The step of a value, compared as the whole text; none for any other text.
[[nodiscard]] const Step *stepOf(const QString &value);

/// The step's label; any other value is its own label.
[[nodiscard]] QString moodTitle(const QString &value);
/// 1 to 5 by the scale; 3 for any other value.
[[nodiscard]] int moodScore(const QString &value);

/// What colours are drawn in: the scheme and the accent colour of the settings.
struct Palette {
    bool dark = false;
    QColor accent;
};
/// The step's colour; the accent colour for any other value.
[[nodiscard]] QColor moodColor(const QString &value, const Palette &palette);

/// The charts' top value and their axis marks, 😄 at 5 down to 😡 at 1.
inline constexpr double chartMaxValue = 5;
[[nodiscard]] std::vector<ChartGeometry::TrendMark> chartMarks();

} // namespace MoodScale

} // namespace tarvelo
