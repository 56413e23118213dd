#pragma once

#include "support/StoreFixture.h"
#include "ui/screen/ScreenEnvironment.h"

namespace tarvelo::test {

/// The environment a screen's view-model gets over a test's store world; without the store
/// for view-models that read only settings and the clock.
inline ScreenEnvironment screenEnvironment(StoreWorld &world, bool withStore = true)
{
    ScreenEnvironment e;
    if (withStore) {
        e.store = world.store.get();
        e.push = &world.push;
    }
    e.clock = &world.clock;
    e.calendar = world.cal;
    e.settings = &world.settings;
    return e;
}

} // namespace tarvelo::test
