/*
 * Assembles the store, clock, calendar and settings a screen is measured with, and lends them out
 * as one environment.
 */
#include "support/ShownHousehold.h"

#include "model/ModelSchema.h"
#include "model/settings/WorkSettings.h"

#include <QTimeZone>

namespace tarvelo::bench {

// Members initialise in declaration order: the clock reads the calendar, and the settings need the
// defaults file inside the temporary directory.
ShownHousehold::ShownHousehold(int years)
    : calendar(QTimeZone("Europe/Moscow")), clock(calendar.date(2025, 5, 31, 14, 30)),
      defaults(dir.filePath(QStringLiteral("defaults.json"))), settings(defaults, clock, calendar),
      store(ModelContext::openInMemory(modelSchema()))
{
    if (years <= 0)
        return;
    HouseholdShape shape;
    shape.years = years;
    shape.workJobId = settings.work().workJobs().front().id;
    counts = generateHousehold(*store, calendar, calendar.dateOf(clock.now()), shape);
    store->save();
}

ScreenEnvironment ShownHousehold::env()
{
    // Store, clock, settings and push are handed over as pointers into this object, which must
    // outlive the environment.
    ScreenEnvironment e;
    e.store = store.get();
    e.clock = &clock;
    e.calendar = calendar;
    e.settings = &settings;
    e.push = &m_push;
    return e;
}

} // namespace tarvelo::bench
