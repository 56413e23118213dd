#include "model/SavingsGoal.h"

#include "platform/store/EntitySpec.h"
#include "model/Amounts.h"

#include <algorithm>

namespace tarvelo {

const EntitySpec &SavingsGoal::spec()
{
    static const EntitySpec s = EntitySpecBuilder::entity<SavingsGoal>(
        "SavingsGoal", staticKind,
        {
            EntitySpecBuilder::field(&SavingsGoal::m_title, "title"),
            EntitySpecBuilder::field(&SavingsGoal::m_targetAmount, "targetAmount"),
            EntitySpecBuilder::field(&SavingsGoal::m_savedAmount, "savedAmount"),
            EntitySpecBuilder::field(&SavingsGoal::m_targetDate, "targetDate"),
            EntitySpecBuilder::field(&SavingsGoal::m_plannedMonthly, "plannedMonthly"),
            EntitySpecBuilder::field(&SavingsGoal::m_createdAt, "createdAt"),
        });
    return s;
}

std::unique_ptr<SavingsGoal> SavingsGoal::create(const Init &init, const QDateTime &now)
{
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
