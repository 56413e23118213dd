/*
 * Converts plan sections to their raw text and back, and to the short Russian labels. A new
 * section needs a case in both switches and an entry in allPlanSections.
 */
#include "model/settings/PlanSectionID.h"

#include "platform/RawEnum.h"

namespace tarvelo {

QString rawValue(PlanSectionID section)
{
    switch (section) {
    case PlanSectionID::incomes: return QStringLiteral("incomes");
    case PlanSectionID::expenses: return QStringLiteral("expenses");
    case PlanSectionID::reserves: return QStringLiteral("reserves");
    case PlanSectionID::installments: return QStringLiteral("installments");
    case PlanSectionID::budgets: return QStringLiteral("budgets");
    case PlanSectionID::shopping: return QStringLiteral("shopping");
    }
    // Reached only by a value outside the enumeration, such as a cast integer.
    return QStringLiteral("incomes");
}

std::optional<PlanSectionID> planSectionFromRaw(const QString &raw)
{
    // Searches the listed sections by raw value, so the labels play no part in reading.
    return caseFromRaw(allPlanSections, raw);
}

QString planSectionLabel(PlanSectionID section)
{
    switch (section) {
    case PlanSectionID::incomes: return QStringLiteral("Доходы");
    case PlanSectionID::expenses: return QStringLiteral("Расходы");
    case PlanSectionID::reserves: return QStringLiteral("Накопл.");
    case PlanSectionID::installments: return QStringLiteral("Рассроч.");
    case PlanSectionID::budgets: return QStringLiteral("Бюджеты");
    case PlanSectionID::shopping: return QStringLiteral("Покупки");
    }
    // Unlike rawValue(), an out-of-range section gives an empty text here.
    return {};
}

} // namespace tarvelo
