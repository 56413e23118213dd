/*
 * Describes a savings goal to the store and creates new goals. The spec ties each member to its
 * stored name and to what a snapshot without that field falls back on. A new goal is filled member
 * by member and handed to the caller, who owns it until insertion.
 */
#include "model/SavingsGoal.h"

#include "platform/store/EntitySpec.h"
#include "model/Amounts.h"

#include <algorithm>

namespace tarvelo {

const EntitySpec &SavingsGoal::spec()
{
    // Built once, on the first call, and shared by all goals. The fields stand in the order of the
    // numbers 0 to 5 in the class's field macros.
    static const EntitySpec s = EntitySpecBuilder::entity<SavingsGoal>(
        "SavingsGoal", staticKind,
        {
            EntitySpecBuilder::field(&SavingsGoal::m_title, "title").inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&SavingsGoal::m_targetAmount, "targetAmount").inSnapshot(SnapshotDefault::Value, Decimal()),
            EntitySpecBuilder::field(&SavingsGoal::m_savedAmount, "savedAmount").inSnapshot(SnapshotDefault::Value, Decimal()),
            EntitySpecBuilder::field(&SavingsGoal::m_targetDate, "targetDate").inSnapshot(SnapshotDefault::Absent),
            EntitySpecBuilder::field(&SavingsGoal::m_plannedMonthly, "plannedMonthly").inSnapshot(SnapshotDefault::Absent),
            EntitySpecBuilder::field(&SavingsGoal::m_createdAt, "createdAt").inSnapshot(SnapshotDefault::Now),
        }).inSnapshot("goals", 5);
    return s;
}

std::unique_ptr<SavingsGoal> SavingsGoal::create(const Init &init, const QDateTime &now)
{
    // The constructor is private, which std::make_unique could not reach, so the object is made
    // with new here.
    std::unique_ptr<SavingsGoal> r(new SavingsGoal());
    r->m_title = init.title;
    r->m_targetAmount = init.targetAmount;
    r->m_savedAmount = init.savedAmount;
    r->m_targetDate = init.targetDate;
    r->m_plannedMonthly = init.plannedMonthly;
    r->m_createdAt = now;
    return r;
}

double SavingsGoal::progress() const
{
    return progressShare(m_savedAmount, m_targetAmount);
}

} // namespace tarvelo
