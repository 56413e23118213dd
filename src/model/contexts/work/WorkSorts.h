#pragma once

#include "model/contexts/RecordSorts.h"
#include "model/contexts/work/WorkVacation.h"

#include <QList>

#include <algorithm>
#include <vector>

namespace tarvelo {

/// Vacations by start, earlier first; equal starts keep their order and the end plays no part.
inline void sortVacationsByStart(QList<WorkVacation> &vacations)
{
    std::stable_sort(vacations.begin(), vacations.end(),
                     [](const WorkVacation &a, const WorkVacation &b) { return a.startMillis < b.startMillis; });
}

/// Shift marks by `date`, earlier first; marks of one moment keep their order.
template <class Pointer> void sortShiftEntriesByDate(std::vector<Pointer> &entries)
{
    RecordSorts::sortContextEntries(entries, RecordSorts::EntryDateField::date, RecordSorts::DateOrder::earlierFirst);
}

} // namespace tarvelo
