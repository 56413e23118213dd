/*
 * Describes an installment plan to the store, builds new plans and works out how far one has been
 * paid. Only the total, the paid sum and the two dates are stored. What remains, the share paid
 * and the months left are computed from them on each call, so a changed field shows at once and
 * there is no cached figure to refresh.
 */
#include "model/InstallmentPlan.h"

#include "platform/store/EntitySpec.h"
#include "model/Amounts.h"

#include <algorithm>

namespace tarvelo {

const EntitySpec &InstallmentPlan::spec()
{
    // The rows follow the TARVELO_FIELD indexes in the header. Both dates are Required in a
    // snapshot, while the sums have a default of `Decimal()`.
    static const EntitySpec s = EntitySpecBuilder::entity<InstallmentPlan>(
        "InstallmentPlan", staticKind,
        {
            EntitySpecBuilder::field(&InstallmentPlan::m_title, "title").inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&InstallmentPlan::m_monthlyPayment, "monthlyPayment").inSnapshot(SnapshotDefault::Value, Decimal()),
            EntitySpecBuilder::field(&InstallmentPlan::m_totalAmount, "totalAmount").inSnapshot(SnapshotDefault::Value, Decimal()),
            EntitySpecBuilder::field(&InstallmentPlan::m_paidAmount, "paidAmount").inSnapshot(SnapshotDefault::Value, Decimal()).asRunningTotal(),
            EntitySpecBuilder::field(&InstallmentPlan::m_startDate, "startDate").inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&InstallmentPlan::m_endDate, "endDate").inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&InstallmentPlan::m_isActive, "isActive").inSnapshot(SnapshotDefault::Value, true),
            EntitySpecBuilder::field(&InstallmentPlan::m_createdAt, "createdAt").inSnapshot(SnapshotDefault::Now),
        }).inSnapshot("installments", 2);
    return s;
}

std::unique_ptr<InstallmentPlan> InstallmentPlan::create(const Init &init, const QDateTime &now)
{
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<InstallmentPlan> r(new InstallmentPlan());
    r->m_title = init.title;
    r->m_monthlyPayment = init.monthlyPayment;
    r->m_totalAmount = init.totalAmount;
    r->m_paidAmount = init.paidAmount;
    r->m_startDate = init.startDate;
    r->m_endDate = init.endDate;
    r->m_isActive = init.isActive;
    r->m_createdAt = now;
    return r;
}

Decimal InstallmentPlan::remainingAmount() const
{
    // An overpaid plan owes nothing: with a total of 1000 and 1200 paid, the difference of -200 is
    // given as 0.
    return positivePart(m_totalAmount - m_paidAmount);
}

double InstallmentPlan::progress() const
{
    return progressShare(m_paidAmount, m_totalAmount);
}

int InstallmentPlan::monthsLeft(const QDateTime &now, const Calendar &calendar) const
{
    // Both ends are taken to the start of their day, so the time of day at which this is asked or
    // the plan ends does not shift the count.
    const int months = calendar.difference(Calendar::Component::Month, calendar.startOfDay(now),
                                           calendar.startOfDay(m_endDate));
    // The 1 adds the current month. From 10 March to 10 May the difference is 2, which gives 3.
    // With an end on 10 January it is -2, the sum is -1, and the result is 0.
    return std::max(months + 1, 0);
}

} // namespace tarvelo
