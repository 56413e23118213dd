/*
 * Describes an income to the store and builds new ones. The field list in spec() ties members to
 * stored names and snapshot defaults, in the order of the TARVELO_FIELD indexes in the header, so
 * a new field has to keep the two in step.
 */
#include "model/Income.h"

#include "model/RecurringRecord.h"
#include "platform/Clock.h"
#include "platform/store/EntitySpec.h"

namespace tarvelo {

const EntitySpec &Income::spec()
{
    // Built once, on the first call. The `Clock::system().now()` given for anchorDate is therefore
    // read at that moment and stays the same for the rest of the run.
    static const EntitySpec s = EntitySpecBuilder::entity<Income>(
        "Income", staticKind,
        {
            EntitySpecBuilder::field(&Income::m_title, "title").inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&Income::m_amount, "amount").inSnapshot(SnapshotDefault::Value, Decimal()),
            EntitySpecBuilder::field(&Income::m_dayOfMonth, "dayOfMonth").inSnapshot(SnapshotDefault::Value, qint64(1)).readAs(SnapshotLeniency::DayOfMonth),
            EntitySpecBuilder::field(&Income::m_category, "category", QStringLiteral("Зарплата")).inSnapshot(SnapshotDefault::Value, QString()),
            EntitySpecBuilder::field(&Income::m_recurrenceRaw, "recurrenceRaw", QStringLiteral("monthly")).inSnapshot(SnapshotDefault::Value, QStringLiteral("monthly")).readAs(SnapshotLeniency::Recurrence),
            EntitySpecBuilder::field(&Income::m_anchorDate, "anchorDate", Clock::system().now()).inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&Income::m_isActive, "isActive").inSnapshot(SnapshotDefault::Value, true),
            EntitySpecBuilder::field(&Income::m_createdAt, "createdAt").inSnapshot(SnapshotDefault::Now),
        }).inSnapshot("incomes", 0);
    return s;
}

std::unique_ptr<Income> Income::create(const Init &init, const QDateTime &now)
{
    std::unique_ptr<Income> r(new Income());
    // The header's clamp of `dayOfMonth` and the fallback of an absent `anchorDate` to `now` rest
    // on this call, since nothing else here touches the record.
    setRecurringFields(*r, init, now);
    return r;
}

} // namespace tarvelo
