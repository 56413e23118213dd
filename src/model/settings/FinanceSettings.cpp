/*
 * Reorders the plan sections and, once loading is done, writes the user's categories back.
 */
#include "model/settings/FinanceSettings.h"

#include "model/settings/ListMove.h"

namespace tarvelo {

void FinanceSettings::finishLoading()
{
    // Without a stored value nothing is written, so an untouched setting gains no entry.
    if (m_customCategoriesByKind.wasStored() && m_customCategoriesByKind.mayWriteAtStart())
        m_customCategoriesByKind.write();
}

void FinanceSettings::movePlanSections(const QList<int> &sourcePositions, int destination)
{
    m_planSectionOrder.change([&](QList<PlanSectionID> &order) { moveElements(order, sourcePositions, destination); });
}

} // namespace tarvelo
