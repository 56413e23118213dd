/*
 * Gathers the specs of the eleven record classes into one schema, built on the first call and
 * returned by reference from then on.
 */
#include "model/ModelSchema.h"

#include "model/ContextEntry.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/ImportantDate.h"
#include "model/Income.h"
#include "model/InstallmentPlan.h"
#include "model/NoteEvent.h"
#include "model/OneTimeTransaction.h"
#include "model/SavingsGoal.h"
#include "model/ShoppingItem.h"
#include "model/SpendingRecord.h"

namespace tarvelo {

const Schema &modelSchema()
{
    // The list takes addresses, so each spec() has to return an object that outlives the call, as
    // a function-local static does.
    static const Schema schema {
        QStringLiteral("1.0.0"),
        {
            &Income::spec(), &FixedExpense::spec(), &FlexibleBudget::spec(), &OneTimeTransaction::spec(),
            &SavingsGoal::spec(), &ShoppingItem::spec(), &InstallmentPlan::spec(), &SpendingRecord::spec(),
            &ImportantDate::spec(), &ContextEntry::spec(), &NoteEvent::spec(),
        },
    };
    return schema;
}

} // namespace tarvelo
