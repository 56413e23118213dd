#pragma once

#include "support/Household.h"

#include "model/PushScheduler.h"
#include "model/settings/AppSettingsStore.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/store/ModelContext.h"
#include "ui/screen/ScreenEnvironment.h"

#include <QTemporaryDir>

#include <memory>

namespace tarvelo::bench {

/// A generated household as the screens are shown it: a memory store with its own settings
/// file, a clock standing at 14:30 on 31 May 2025 in Moscow and that calendar. The household
/// ends today and its shift marks belong to the settings' first job.
class ShownHousehold {
public:
    /// `years` of household; none leaves the store empty.
    explicit ShownHousehold(int years);
    ShownHousehold(const ShownHousehold &) = delete;
    ShownHousehold &operator=(const ShownHousehold &) = delete;

    /// What a screen's view-model is made with: this store, clock, calendar and settings, and
    /// push requests dropped.
    [[nodiscard]] ScreenEnvironment env();

    Calendar calendar;
    FixedClock clock;
    QTemporaryDir dir;
    Defaults defaults;
    AppSettingsStore settings;
    std::unique_ptr<ModelContext> store;
    HouseholdCounts counts;

private:
    class NoPush final : public PushScheduler {
    public:
        void schedulePush(ModelContext &) override {}
    };
    NoPush m_push;
};

} // namespace tarvelo::bench
