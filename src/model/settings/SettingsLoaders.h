#pragma once

#include "model/settings/AppContextID.h"
#include "model/settings/SettingsJson.h"
#include "platform/Defaults.h"

#include <QList>

namespace tarvelo {

/// Moves the finance tabs out of the notes context, where they lived before finance became a
/// context of its own, and completes the context order, in memory; writes the active context
/// when it moves to finance. The caller writes the orders; see the settings store.
void migrateFinanceContext(Defaults &defaults, ContextTabOrders &tabOrders, QList<AppContextID> &contextOrder,
                           AppContextID &activeContext);

} // namespace tarvelo
