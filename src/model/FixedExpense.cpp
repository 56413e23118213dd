/*
 * Describes a regular expense to the store, builds new ones and works out how far its reserve has
 * come. Both reserve figures are computed from the amount and the reserved sum on each call, so
 * they follow a change of either with nothing to refresh.
 */
#include "model/FixedExpense.h"

#include "model/RecurringRecord.h"
#include "platform/Clock.h"
#include "platform/store/EntitySpec.h"
#include "model/Amounts.h"

namespace tarvelo {

const EntitySpec &FixedExpense::spec()
{
    // Built once, on the first call, so the clock reading given as the default of anchorDate is a
    // single moment and not one per record. Category has two defaults: "Другое" for the field,
    // empty for a snapshot without it.
    static const EntitySpec s = EntitySpecBuilder::entity<FixedExpense>(
        "FixedExpense", staticKind,
        {
            EntitySpecBuilder::field(&FixedExpense::m_title, "title").inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&FixedExpense::m_amount, "amount").inSnapshot(SnapshotDefault::Value, Decimal()),
            EntitySpecBuilder::field(&FixedExpense::m_dayOfMonth, "dayOfMonth").inSnapshot(SnapshotDefault::Value, qint64(1)).readAs(SnapshotLeniency::DayOfMonth),
            EntitySpecBuilder::field(&FixedExpense::m_category, "category", QStringLiteral("Другое")).inSnapshot(SnapshotDefault::Value, QString()),
            EntitySpecBuilder::field(&FixedExpense::m_recurrenceRaw, "recurrenceRaw", QStringLiteral("monthly")).inSnapshot(SnapshotDefault::Value, QStringLiteral("monthly")).readAs(SnapshotLeniency::Recurrence),
            EntitySpecBuilder::field(&FixedExpense::m_anchorDate, "anchorDate", Clock::system().now()).inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&FixedExpense::m_isActive, "isActive").inSnapshot(SnapshotDefault::Value, true),
            EntitySpecBuilder::field(&FixedExpense::m_createdAt, "createdAt").inSnapshot(SnapshotDefault::Now).readAt(11),
            EntitySpecBuilder::field(&FixedExpense::m_monthlyReserveEnabled, "monthlyReserveEnabled", false).inSnapshot(SnapshotDefault::Value, false),
            EntitySpecBuilder::field(&FixedExpense::m_monthlyReserveAmount, "monthlyReserveAmount").inSnapshot(SnapshotDefault::Absent),
            EntitySpecBuilder::field(&FixedExpense::m_reservedAmount, "reservedAmount", qint64(0)).inSnapshot(SnapshotDefault::Value, Decimal()).asRunningTotal(),
        }).inSnapshot("expenses", 1);
    return s;
}

std::unique_ptr<FixedExpense> FixedExpense::create(const Init &init, const QDateTime &now)
{
    std::unique_ptr<FixedExpense> r(new FixedExpense());
    // Everything but the reserve goes through this shared step; the clamped day and the fallback
    // of an absent anchor date to now are not handled here.
    setRecurringFields(*r, init, now);
    r->m_monthlyReserveEnabled = init.monthlyReserveEnabled;
    r->m_monthlyReserveAmount = init.monthlyReserveAmount;
    r->m_reservedAmount = init.reservedAmount;
    return r;
}

Decimal FixedExpense::remainingToReserve() const
{
    // An amount of 5000 with 3000 reserved leaves 2000; with 6000 reserved the difference is -1000
    // and the result 0.
    return positivePart(m_amount - m_reservedAmount);
}

double FixedExpense::reserveProgress() const
{
    // 3000 of 5000 gives 0.6, and reserving more than the amount stays at 1. An amount of 0 gives
    // 0 instead of a division by zero.
    return progressShare(m_reservedAmount, m_amount);
}

} // namespace tarvelo
