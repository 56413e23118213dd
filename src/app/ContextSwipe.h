#pragma once

#include "model/settings/AppContextID.h"
#include "model/settings/AppTab.h"

#include <QList>

#include <optional>

namespace tarvelo {

/// The context a finished horizontal drag on the tab content switches to, if any.
///
/// The drag must be clearly horizontal (|width| > 1.4 x |height|) and longer than 56 points:
/// to the left it moves to the next context of `order`, to the right to the previous one,
/// without wrapping. Nothing on the settings tab or when `active` is not in `order`.
std::optional<AppContextID> contextAfterSwipe(const QList<AppContextID> &order, AppContextID active,
                                              AppTab selectedTab, double width, double height);

} // namespace tarvelo
