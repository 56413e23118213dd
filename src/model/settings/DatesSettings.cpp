/*
 * Edits the disabled holidays and the reminder offsets by copying the stored list, changing the
 * copy and passing it whole to the setter.
 */
#include "model/settings/DatesSettings.h"

#include "model/contexts/dates/HolidayIds.h"

#include <algorithm>
#include <functional>

namespace tarvelo {

void DatesSettings::setHolidayDisabled(const QString &id, bool disabled)
{
    QStringList ids = disabledHolidayIds();
    if (disabled) {
        if (!ids.contains(id))
            ids.append(id);
    } else {
        ids.removeAll(id);
    }
    setDisabledHolidayIds(ids);
}

void DatesSettings::setAllHolidaysDisabled(bool disabled)
{
    // Overwrites the earlier selection, so disabling all and then enabling all does not bring back
    // single choices.
    setDisabledHolidayIds(disabled ? builtInHolidayIds() : QStringList());
}

void DatesSettings::setMilestoneReminderOffset(int minutes, bool enabled)
{
    QList<int> offsets = milestoneReminderOffsets();
    if (enabled) {
        if (!offsets.contains(minutes))
            offsets.append(minutes);
    } else {
        offsets.removeAll(minutes);
    }
    // Sorted after the append: adding 60 to 1440, 0 gives 1440, 60, 0.
    std::sort(offsets.begin(), offsets.end(), std::greater<int>());
    setMilestoneReminderOffsets(offsets);
}

} // namespace tarvelo
