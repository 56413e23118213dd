#pragma once

#include "model/settings/AppContextID.h"
#include "model/settings/SettingsJson.h"
#include "platform/Defaults.h"

#include <QList>

namespace tarvelo {

/// Moves the finance tabs out of the notes context, where they lived before finance became a
/// context of its own, and completes the context order, in memory. The active context moves
/// from notes to finance with them, and is written, only when `mayWrite` (the caller writes
/// the orders then); else it stays as stored. See the settings store.
void migrateFinanceContext(Defaults &defaults, ContextTabOrders &tabOrders, QList<AppContextID> &contextOrder,
                           AppContextID &activeContext, bool mayWrite);

} // namespace tarvelo
