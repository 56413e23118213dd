#include "app/ContextSwipe.h"

#include <cmath>

namespace tarvelo {

std::optional<AppContextID> contextAfterSwipe(const QList<AppContextID> &order, AppContextID active,
                                              AppTab selectedTab, double width, double height)
{
    constexpr double distance = 56;
    if (selectedTab == AppTab::settings)
        return std::nullopt;
    // 5w > 7h is w > 1.4h without the rounding of 1.4, so exactly 1.4 x |h| never switches.
    if (!(5 * std::abs(width) > 7 * std::abs(height)))
        return std::nullopt;
    const qsizetype i = order.indexOf(active);
    if (i < 0)
        return std::nullopt;
    if (width < -distance && i < order.size() - 1)
        return order[i + 1];
    if (width > distance && i > 0)
        return order[i - 1];
    return std::nullopt;
}

} // namespace tarvelo
