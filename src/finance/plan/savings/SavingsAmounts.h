#pragma once

#include "platform/Decimal.h"

#include <QtGlobal>

#include <optional>

namespace tarvelo::savings {

/// The whole percent of the target saved: trunc(saved x 100 / target) in decimals, 0...100;
/// 0 when the target is not above 0.
[[nodiscard]] int percentSaved(const Decimal &saved, const Decimal &target);

/// The choices of the "Уже накоплено" picker: 0, step, 2 x step, ... up to the greater whole
/// part of the target and the saved amount, and the saved whole amount itself in its place
/// when it is none of them, so that the picker always shows what is saved. The step is 500
/// while that makes at most `maxSteps` steps; beyond, the first of 1 000, 2 000, 5 000,
/// 10 000, ... that does, so a large goal gets a short menu in round steps.
struct SavedChoices {
    static constexpr qint64 maxSteps = 200;
    Decimal step { 500 };
    qint64 count = 1;  ///< 1...maxSteps + 2
    int selected = 0;   ///< the saved amount's whole part among the choices
    /// The saved whole amount when it is no multiple of the step, and its place among the choices.
    std::optional<Decimal> own;
    qint64 ownIndex = -1;

    [[nodiscard]] Decimal value(qint64 index) const
    {
        if (own && index == ownIndex)
            return *own;
        return step * Decimal(static_cast<long long>(own && index > ownIndex ? index - 1 : index));
    }
};
[[nodiscard]] SavedChoices savedChoices(const Decimal &target, const Decimal &saved);

} // namespace tarvelo::savings
