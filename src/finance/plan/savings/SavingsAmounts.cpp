/*
 * Does the whole-unit arithmetic behind a goal's percentage and its picker of saved amounts. Both
 * functions cut fractions off in Decimal and convert to integers only once the value is known to
 * be small.
 */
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
    // Truncation keeps an unfinished goal below 100: 1 999 of 2 000 is 99.95, shown as 99.
    const Decimal percent = whole(saved * Decimal(100) / target);
    if (percent.signum() <= 0)
        return 0;
    return percent > Decimal(100) ? 100 : int(toCount(percent));
}

SavedChoices savedChoices(const Decimal &target, const Decimal &saved)
{
    SavedChoices choices;
    const Decimal savedWhole = whole(saved);
    const Decimal top = std::max(whole(target), savedWhole);
    // 500, 1 000, 2 000, 5 000, 10 000, ...: the step's leading digit goes 5, 1, 2, 5, ...
    const Decimal maxSteps(static_cast<long long>(SavedChoices::maxSteps));
    // For a top of 150 000, step 500 would need 300 steps, so it doubles to 1 000, which needs
    // 150.
    for (int digit = 5; whole(top / choices.step) > maxSteps;) {
        if (digit == 2) {
            choices.step = choices.step * Decimal(5) / Decimal(2);
            digit = 5;
        } else {
            choices.step = choices.step * Decimal(2);
            digit = digit == 5 ? 1 : 2;
        }
    }
    const qint64 steps = top.signum() > 0 ? toCount(whole(top / choices.step)) : 0;
    choices.count = steps + 1;
    // A negative amount goes in front of 0.
    if (savedWhole.signum() < 0) {
        choices.own = savedWhole;
        choices.ownIndex = 0;
    } else {
        const Decimal index = savedWhole / choices.step;
        if (whole(index) == index) {
            choices.selected = int(toCount(index));
            return choices;
        }
        // With step 1 000, a saved 12 300 gives index 12.3 and lands at place 13, between 12 000
        // and 13 000.
        choices.own = savedWhole;
        choices.ownIndex = toCount(whole(index)) + 1;
    }
    choices.selected = int(choices.ownIndex);
    ++choices.count;
    return choices;
}

} // namespace tarvelo::savings
