/*
 * Builds the list rows for contexts, tabs and plan sections, so that screens showing the same item
 * agree on its key, title, symbol and colour. The key is the raw value, from which a caller can
 * find the item again.
 */
#include "settings/SettingsRows.h"

#include "model/settings/LookSettings.h"
#include "ui/colors/HexColor.h"

namespace tarvelo::settingsrows {

QColor contextColor(const LookSettings &look, AppContextID context)
{
    // The accent colour steps in when the stored text gives no colour, so screens using this must
    // also follow accent changes.
    return colorFromHex(look.contextColorHex(context)).value_or(look.accentColor());
}

SettingsRow contextRow(const LookSettings &look, AppContextID context)
{
    return { .key = rawValue(context), .title = contextTitle(context), .symbol = contextSymbolName(context),
             .color = contextColor(look, context), .on = false };
}

SettingsRow tabRow(const LookSettings &look, AppContextID context, AppTab tab)
{
    // The switch state starts off; a screen that shows switches sets it afterwards.
    return { .key = rawValue(tab), .title = tabTitle(context, tab), .symbol = tabSymbol(context, tab),
             .color = contextColor(look, context), .on = false };
}

SettingsRow planRow(PlanSectionID section)
{
    return { .key = rawValue(section), .title = planSectionLabel(section), .symbol = {}, .color = {}, .on = false };
}

} // namespace tarvelo::settingsrows
