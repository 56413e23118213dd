#pragma once

#include "model/settings/AppContextID.h"
#include "model/settings/SettingsJson.h"
#include "platform/Defaults.h"

#include <QList>

#include <set>

namespace tarvelo {

/// The stored context order with every missing context appended in case order; the eight
/// contexts in case order when the value is missing, unreadable or empty.
QList<AppContextID> loadContextOrder(const Defaults &defaults);
/// The contexts stored as disabled; empty when missing or unreadable.
std::set<AppContextID> loadDisabledContexts(const Defaults &defaults);
/// Hidden tabs per context; entries under a key that names no context are skipped.
DisabledTabsByContext loadDisabledTabsByContext(const Defaults &defaults);
/// Remembered tab per context; entries under a key that names no context are skipped.
LastSelectedTabs loadLastSelectedTabByContext(const Defaults &defaults);
/// Tab order per context; empty orders and keys that name no context are skipped.
ContextTabOrders loadContextTabOrders(const Defaults &defaults);

/// Moves the finance tabs out of the notes context, where they lived before finance became a
/// context of its own, completes the context order and writes both; see the settings store.
void migrateFinanceContext(Defaults &defaults, ContextTabOrders &tabOrders, QList<AppContextID> &contextOrder,
                           AppContextID &activeContext);

} // namespace tarvelo
