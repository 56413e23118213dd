#include "finance/plan/savings/SavingsAmounts.h"

#include <algorithm>

namespace tarvelo::savings {

namespace {

Decimal whole(const Decimal &amount)
{
    return amount.rounded(0, Decimal::Rounding::Down);
}

// Exact for whole decimals that fit; the callers keep them below maxSteps + 1.
qint64 toCount(const Decimal &wholeAmount)
{
    return wholeAmount.toString().toLongLong();
}

} // namespace

int percentSaved(const Decimal &saved, const Decimal &target)
{
    if (target.signum() <= 0)
        return 0;
    const Decimal percent = whole(saved * Decimal(100) / target);
    if (percent.signum() <= 0)
        return 0;
    return percent > Decimal(100) ? 100 : int(toCount(percent));
}

SavedChoices savedChoices(const Decimal &target, const Decimal &saved)
{
    SavedChoices choices;
    const Decimal top = std::max(whole(target), whole(saved));
    if (top < choices.step) {
        choices.selected = whole(saved).isZero() ? 0 : -1;
        return choices;
    }
    const Decimal fives = whole(top / choices.step);
    if (fives > Decimal(static_cast<long long>(SavedChoices::maxSteps))) {
        const Decimal factor = whole((fives + Decimal(static_cast<long long>(SavedChoices::maxSteps - 1)))
                                     / Decimal(static_cast<long long>(SavedChoices::maxSteps)));
        choices.step = choices.step * factor;
    }
    const Decimal steps = whole(top / choices.step);
    choices.count = toCount(steps) + 1;
    const Decimal savedWhole = whole(saved);
    if (savedWhole.signum() >= 0) {
        const Decimal index = savedWhole / choices.step;
        if (whole(index) == index && index <= steps)
            choices.selected = int(toCount(index));
    }
    return choices;
}

} // namespace tarvelo::savings
