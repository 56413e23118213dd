#include "ui/screen/ScreenEnvironment.h"

#include "model/PushScheduler.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/FinanceSettings.h"
#include "platform/store/ModelContext.h"

namespace tarvelo {

ScreenEnvironment ScreenEnvironment::forStore(ModelContext *store)
{
    ScreenEnvironment env;
    env.store = store;
    return env;
}

AppSettingsStore &ScreenEnvironment::settingsStore() const
{
    return settings ? *settings : AppSettingsStore::shared();
}

PushScheduler &ScreenEnvironment::pushScheduler() const
{
    return push ? *push : PushScheduler::shared();
}

bool ScreenEnvironment::roundMoney() const
{
    return settingsStore().finance().roundMoney();
}

LedgerScope ScreenEnvironment::ledgerScope() const
{
    return LedgerScope { *store, calendar, now(), pushScheduler() };
}

} // namespace tarvelo
