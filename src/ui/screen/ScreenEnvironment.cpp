/*
 * Resolves the environment's optional pointers at each call, a null one giving the shared
 * instance, and builds on them what view-models ask for: the rounding flag, a ledger scope and the
 * keeping of a record about to be overwritten.
 */
#include "ui/screen/ScreenEnvironment.h"

#include "backup/SnapshotWriter.h"
#include "model/OverriddenVersions.h"
#include "model/PushScheduler.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/FinanceSettings.h"
#include "platform/store/ModelContext.h"
#include "platform/store/RecordSource.h"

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

namespace {

/// One record, as a snapshot of it is made.
class OneRecord final : public RecordSource {
public:
    // Keeps a reference, not a copy, so the record must outlive this object; keepOverridden() uses
    // it as a temporary within one expression.
    explicit OneRecord(const Record &record) : m_record(record) {}
    void forEach(RecordKind kind, const Visit &visit) const override
    {
        // Other kinds visit nothing, so a walk that asks for each kind once meets the record once.
        if (kind == m_record.recordKind())
            visit(m_record);
    }

private:
    const Record &m_record;
};

} // namespace

void ScreenEnvironment::keepOverridden(const Record &record) const
{
    (overridden ? *overridden : OverriddenVersions::shared())
        .keepOverridden(SnapshotWriter::encodeCopy(OneRecord(record), now()));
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
