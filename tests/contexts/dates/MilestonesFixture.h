#pragma once

#include "contexts/common/ContextFrame.h"
#include "model/ImportantDate.h"
#include "model/settings/DatesSettings.h"
#include "support/ScreenWorld.h"
#include "support/StoreFixture.h"

namespace tarvelo::test {

/// The store world with its clock at 14:00 on 10 March 2025 in the zone under test. The
/// sample dates count as offered already, so a test starts from the store it fills itself.
class MilestonesFixture : public StoreFixture {
protected:
    MilestonesFixture() : StoreFixture(2025, 3, 10, 14, 0) { settings.dates().setMilestoneSamplesSeeded(true); }

    [[nodiscard]] ScreenEnvironment env() { return screenEnvironment(*this); }

    /// 09:00 on the day `offset` days from today.
    [[nodiscard]] QDateTime day(int offset, int hour = 9) const
    {
        const QDate d = cal.dateOf(clock.now()).addDays(offset);
        return cal.date(d.year(), d.month(), d.day(), hour);
    }

    ImportantDate *date(const QString &title, const QDateTime &when, const char *rule = "yearly",
                        const QString &holiday = {})
    {
        return store->insert(ImportantDate::create({ .title = title, .date = when, .emoji = QStringLiteral("🎉"),
                                                     .recurrenceRaw = QString::fromLatin1(rule),
                                                     .intervalYears = 1, .linkedHolidayId = holiday },
                                                   when));
    }
};

} // namespace tarvelo::test
