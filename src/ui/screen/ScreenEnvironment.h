#pragma once

#include "model/LedgerScope.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"

#include <QPointer>

namespace tarvelo {

class AppSettingsStore;
class ModelContext;
class OverriddenVersions;
class PushScheduler;
class Record;

/// What a screen's view-model reads and writes: the main store context, the clock,
/// the device calendar, the settings store and where push requests go. Tests fill in their
/// own; the screens take the process-wide ones.
struct ScreenEnvironment {
    QPointer<ModelContext> store;
    const Clock *clock = &Clock::system();
    Calendar calendar = Calendar::system();
    AppSettingsStore *settings = nullptr; ///< null: the shared settings store
    PushScheduler *push = nullptr;        ///< null: the shared push scheduler
    OverriddenVersions *overridden = nullptr; ///< null: the shared keeper

    /// The environment of the running app over `store`.
    static ScreenEnvironment forStore(ModelContext *store);

    [[nodiscard]] QDateTime now() const { return clock->now(); }
    [[nodiscard]] AppSettingsStore &settingsStore() const;
    [[nodiscard]] PushScheduler &pushScheduler() const;
    /// Keeps `record` as it is now: another member's version that a save here is about to go over.
    void keepOverridden(const Record &record) const;
    /// Whether amounts are shown without their fraction.
    [[nodiscard]] bool roundMoney() const;
    /// The ledger's view of the store at the current moment; needs a store.
    [[nodiscard]] LedgerScope ledgerScope() const;
};

} // namespace tarvelo
