#pragma once

#include <QString>

#include <array>
#include <optional>

namespace tarvelo {

/// One of the six tab slots every context shows, relabelled per context. Stored by raw value.
enum class AppTab { home, calendar, overview, savings, plan, settings };

inline constexpr std::array<AppTab, 6> allAppTabs {
    AppTab::home, AppTab::calendar, AppTab::overview, AppTab::savings, AppTab::plan, AppTab::settings,
};

/// The raw value: the case name ("home", "calendar", ...).
QString rawValue(AppTab tab);
/// Exact, case-sensitive match of one of the six raw values; anything else gives no tab.
std::optional<AppTab> appTabFromRaw(const QString &raw);

} // namespace tarvelo
