#include "model/OneTimeTransaction.h"

#include "platform/store/EntitySpec.h"

#include <algorithm>

namespace tarvelo {

const EntitySpec &OneTimeTransaction::spec()
{
    static const EntitySpec s = EntitySpecBuilder::entity<OneTimeTransaction>(
        "OneTimeTransaction", staticKind,
        {
            EntitySpecBuilder::field(&OneTimeTransaction::m_title, "title"),
            EntitySpecBuilder::field(&OneTimeTransaction::m_amount, "amount"),
            EntitySpecBuilder::field(&OneTimeTransaction::m_date, "date"),
            EntitySpecBuilder::field(&OneTimeTransaction::m_isIncome, "isIncome"),
            EntitySpecBuilder::field(&OneTimeTransaction::m_category, "category"),
            EntitySpecBuilder::field(&OneTimeTransaction::m_note, "note"),
            EntitySpecBuilder::field(&OneTimeTransaction::m_createdAt, "createdAt"),
        });
    return s;
}

std::unique_ptr<OneTimeTransaction> OneTimeTransaction::create(const Init &init, const QDateTime &now)
{
    std::unique_ptr<OneTimeTransaction> r(new OneTimeTransaction());
    r->m_title = init.title;
    r->m_amount = init.amount;
    r->m_date = init.date;
    r->m_isIncome = init.isIncome;
    r->m_category = init.category;
    r->m_note = init.note;
    r->m_createdAt = now;
    return r;
}

} // namespace tarvelo
