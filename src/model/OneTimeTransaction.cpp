/*
 * Describes a single income or expense to the store and builds new ones. spec() lists the stored
 * fields and their snapshot defaults, then names the date a second time for withInstants. create()
 * copies the caller's values unchanged and stamps the creation moment.
 */
#include "model/OneTimeTransaction.h"

#include "platform/store/EntitySpec.h"

#include <algorithm>

namespace tarvelo {

const EntitySpec &OneTimeTransaction::spec()
{
    // withInstants wraps the finished entity and takes `m_date` with its stored name again, so a
    // rename of that field has to be made in both places.
    static const EntitySpec s = EntitySpecBuilder::withInstants(EntitySpecBuilder::entity<OneTimeTransaction>(
        "OneTimeTransaction", staticKind,
        {
            EntitySpecBuilder::field(&OneTimeTransaction::m_title, "title").inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&OneTimeTransaction::m_amount, "amount").inSnapshot(SnapshotDefault::Value, Decimal()),
            EntitySpecBuilder::field(&OneTimeTransaction::m_date, "date").inSnapshot(SnapshotDefault::Required),
            EntitySpecBuilder::field(&OneTimeTransaction::m_isIncome, "isIncome").inSnapshot(SnapshotDefault::Value, false),
            EntitySpecBuilder::field(&OneTimeTransaction::m_category, "category").inSnapshot(SnapshotDefault::Value, QString()),
            EntitySpecBuilder::field(&OneTimeTransaction::m_note, "note").inSnapshot(SnapshotDefault::Value, QString()),
            EntitySpecBuilder::field(&OneTimeTransaction::m_createdAt, "createdAt").inSnapshot(SnapshotDefault::Now),
        }).inSnapshot("oneTime", 4), &OneTimeTransaction::m_date, "date");
    return s;
}

std::unique_ptr<OneTimeTransaction> OneTimeTransaction::create(const Init &init, const QDateTime &now)
{
    // The record stays in a unique_ptr until it is returned, so it is freed if a copy below
    // throws.
    std::unique_ptr<OneTimeTransaction> r(new OneTimeTransaction());
    r->m_title = init.title;
    r->m_amount = init.amount;
    r->m_date = init.date;
    r->m_isIncome = init.isIncome;
    r->m_category = init.category;
    r->m_note = init.note;
    // Separate from `m_date`, which is the day of the transaction and may differ from the moment
    // it was entered.
    r->m_createdAt = now;
    return r;
}

} // namespace tarvelo
