#include "contexts/common/ContextRecords.h"

#include "model/ImportantDate.h"
#include "model/contexts/RecordSorts.h"

namespace tarvelo::ContextRecords {

std::vector<ImportantDate *> importantDates(const ScreenEnvironment &env)
{
    std::vector<ImportantDate *> dates = all<ImportantDate>(env);
    RecordSorts::sortImportantDatesByDate(dates);
    return dates;
}

} // namespace tarvelo::ContextRecords
