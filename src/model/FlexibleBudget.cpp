/*
 * Describes a category budget to the store, builds new ones, and tells what is left and whether
 * the budget runs on a given day. The remainder is derived from the total and the spent sum on
 * each call. Start and end are stored as moments but compared as days, so the calendar passed in
 * decides where a day begins.
 */
#include "model/FlexibleBudget.h"

#include "platform/store/EntitySpec.h"
#include "model/Amounts.h"

#include <algorithm>

namespace tarvelo {

const EntitySpec &FlexibleBudget::spec()
{
    static const EntitySpec s = EntitySpecBuilder::entity<FlexibleBudget>(
        "FlexibleBudget", staticKind,
        {
            EntitySpecBuilder::field(&FlexibleBudget::m_title, "title").inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&FlexibleBudget::m_totalAmount, "totalAmount").inSnapshot(SnapshotDefault::Value, Decimal()),
            EntitySpecBuilder::field(&FlexibleBudget::m_spentAmount, "spentAmount").inSnapshot(SnapshotDefault::Value, Decimal()).asRunningTotal(),
            EntitySpecBuilder::field(&FlexibleBudget::m_startDate, "startDate").inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&FlexibleBudget::m_endDate, "endDate").inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&FlexibleBudget::m_category, "category").inSnapshot(SnapshotDefault::Value, QString()),
            // Snapshots of other clients carry none: it stays unknown rather than the time of
            // reading, so the budget takes the spending made before that moment.
            EntitySpecBuilder::field(&FlexibleBudget::m_createdAt, "createdAt").inSnapshot(SnapshotDefault::Absent),
        }).inSnapshot("budgets", 3);
    return s;
}

std::unique_ptr<FlexibleBudget> FlexibleBudget::create(const Init &init, const QDateTime &now)
{
    std::unique_ptr<FlexibleBudget> r(new FlexibleBudget());
    r->m_title = init.title;
    r->m_totalAmount = init.totalAmount;
    // A budget may start with money already spent, so the sum comes from the creator and is not
    // reset to 0.
    r->m_spentAmount = init.spentAmount;
    r->m_startDate = init.startDate;
    r->m_endDate = init.endDate;
    r->m_category = init.category;
    r->m_createdAt = now;
    return r;
}

Decimal FlexibleBudget::remaining() const
{
    // Overspending shows as 0: 1000 in total with 1200 spent does not give -200. The excess can
    // only be seen from the two sums.
    return positivePart(m_totalAmount - m_spentAmount);
}

bool FlexibleBudget::runsOn(const QDateTime &moment, const Calendar &calendar) const
{
    // Dropping the time of day makes both ends inclusive: a budget ending on the 10th at 09:00
    // still runs on the 10th at 23:00.
    const QDate day = calendar.dateOf(moment);
    return day >= calendar.dateOf(m_startDate) && day <= calendar.dateOf(m_endDate);
}

} // namespace tarvelo
