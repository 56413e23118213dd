/*
 * Declares how a spending record's fields are stored and written to snapshots, and builds new
 * records. All records share one spec, which also carries the hook that passes a record to
 * SpendingLedger to find the totals it feeds. New records are filled from an Init and handed to
 * the caller, who owns them until they are inserted.
 */
#include "model/SpendingRecord.h"

#include "model/SpendingLedger.h"
#include "platform/store/EntitySpec.h"

#include <algorithm>

namespace tarvelo {

const EntitySpec &SpendingRecord::spec()
{
    // A local static is built on the first call and once only, even with several threads; the
    // returned reference stays valid after the call.
    static const EntitySpec s = [] {
        EntitySpec spec = EntitySpecBuilder::withInstants(EntitySpecBuilder::entity<SpendingRecord>(
            "SpendingRecord", staticKind,
            {
                EntitySpecBuilder::field(&SpendingRecord::m_title, "title").inSnapshot(SnapshotDefault::Required),
                EntitySpecBuilder::field(&SpendingRecord::m_amount, "amount").inSnapshot(SnapshotDefault::Value, Decimal()),
                EntitySpecBuilder::field(&SpendingRecord::m_date, "date").inSnapshot(SnapshotDefault::Required),
                EntitySpecBuilder::field(&SpendingRecord::m_category, "category").inSnapshot(SnapshotDefault::Value, QString()),
                EntitySpecBuilder::field(&SpendingRecord::m_budgetCategory, "budgetCategory").inSnapshot(SnapshotDefault::Absent),
                EntitySpecBuilder::field(&SpendingRecord::m_isPlanned, "isPlanned").inSnapshot(SnapshotDefault::Value, false),
                EntitySpecBuilder::field(&SpendingRecord::m_note, "note").inSnapshot(SnapshotDefault::Value, QString()),
                // Read without one, it stays unknown, and no budget is held to have been made after it.
                EntitySpecBuilder::field(&SpendingRecord::m_createdAt, "createdAt").inSnapshot(SnapshotDefault::Absent),
            }).inSnapshot("spending", 7, true), &SpendingRecord::m_date, "date");
        // A spending is what its budget's spent, a reserve or a plan's paid amount adds up.
        spec.feeds = [](const Record &record, const FeedScope &scope, std::vector<Feed> &out) {
            // The cast relies on the hook being called with spending records only, the kind this
            // spec is registered for.
            SpendingLedger::feedsOf(static_cast<const SpendingRecord &>(record), scope, out);
        };
        return spec;
    }();
    return s;
}

std::unique_ptr<SpendingRecord> SpendingRecord::create(const Init &init, const QDateTime &now)
{
    // Uses plain new because the constructor is private and std::make_unique could not reach it.
    std::unique_ptr<SpendingRecord> r(new SpendingRecord());
    r->m_title = init.title;
    r->m_amount = init.amount;
    r->m_date = init.date;
    r->m_category = init.category;
    r->m_budgetCategory = init.budgetCategory;
    r->m_isPlanned = init.isPlanned;
    r->m_note = init.note;
    // The creation instant is the caller's `now`, not a clock read here, and is separate from the
    // date of the spending.
    r->m_createdAt = now;
    return r;
}

} // namespace tarvelo
