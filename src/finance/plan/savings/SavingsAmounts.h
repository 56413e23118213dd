#pragma once

#include "platform/Decimal.h"

#include <QtGlobal>

namespace tarvelo::savings {

/// The whole percent of the target saved: trunc(saved x 100 / target) in decimals, 0...100;
/// 0 when the target is not above 0.
[[nodiscard]] int percentSaved(const Decimal &saved, const Decimal &target);

/// The choices of the "Уже накоплено" picker: 0, step, 2 x step, ... up to the greater whole
/// part of the target and the saved amount. The step is 500 until that would make more than
/// `maxSteps` steps; beyond, it grows in multiples of 500, so a huge target never builds a
/// huge menu.
struct SavedChoices {
    static constexpr qint64 maxSteps = 2000;
    Decimal step { 500 };
    qint64 count = 1;  ///< 1...maxSteps + 1
    int selected = -1; ///< the saved amount's whole part, when it is one of the choices

    [[nodiscard]] Decimal value(qint64 index) const { return step * Decimal(static_cast<long long>(index)); }
};
[[nodiscard]] SavedChoices savedChoices(const Decimal &target, const Decimal &saved);

} // namespace tarvelo::savings
