#pragma once

#include "model/settings/AppContextID.h"
#include "model/settings/AppTab.h"
#include "model/settings/PlanSectionID.h"
#include "settings/SettingsRowListModel.h"

#include <QColor>

namespace tarvelo {

class LookSettings;

/// The rows that name a context, a tab or a plan section in the settings lists.
namespace settingsrows {

/// The context's calendar colour; the accent colour when its text is no six-digit hex colour.
[[nodiscard]] QColor contextColor(const LookSettings &look, AppContextID context);
/// The context's symbol in its colour, then its title.
[[nodiscard]] SettingsRow contextRow(const LookSettings &look, AppContextID context);
/// The tab's symbol and title inside the context, in the context's colour.
[[nodiscard]] SettingsRow tabRow(const LookSettings &look, AppContextID context, AppTab tab);
/// The plan section's short title; no symbol.
[[nodiscard]] SettingsRow planRow(PlanSectionID section);

} // namespace settingsrows
} // namespace tarvelo
