#pragma once

#include "model/settings/AppTab.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace tarvelo {

/// One of the eight life contexts. Its raw value is stored in settings and records.
enum class AppContextID { finance, notes, cycle, work, mood, lunar, intimate, milestones };

inline constexpr std::array<AppContextID, 8> allAppContexts {
    AppContextID::finance, AppContextID::notes, AppContextID::cycle, AppContextID::work,
    AppContextID::mood, AppContextID::lunar, AppContextID::intimate, AppContextID::milestones,
};

/// The raw value: the case name ("finance", "notes", ...).
QString rawValue(AppContextID context);
/// Exact, case-sensitive match of one of the eight raw values; anything else gives none.
std::optional<AppContextID> appContextFromRaw(const QString &raw);

/// Full display name ("Важные даты").
QString contextTitle(AppContextID context);
/// Shorter name on the switcher chips ("Даты").
QString contextChipTitle(AppContextID context);
/// System symbol name of the context.
QString contextSymbolName(AppContextID context);
/// The tabs a context shows while the settings hold no order for it.
QList<AppTab> defaultTabOrder(AppContextID context);
/// Title of a tab slot in a context.
QString tabTitle(AppContextID context, AppTab tab);
/// The tab title for the compact tab bar: titles of 9 or more characters are cut to 7 and ".".
QString shortTabTitle(AppContextID context, AppTab tab);
/// System symbol name of a tab slot in a context.
QString tabSymbol(AppContextID context, AppTab tab);

} // namespace tarvelo
