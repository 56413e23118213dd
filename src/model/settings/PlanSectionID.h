#pragma once

#include <QString>

#include <array>
#include <optional>

namespace tarvelo {

/// A section of the plan tab; the case order is the default section order.
enum class PlanSectionID { incomes, expenses, reserves, installments, budgets, shopping };

inline constexpr std::array<PlanSectionID, 6> allPlanSections {
    PlanSectionID::incomes, PlanSectionID::expenses, PlanSectionID::reserves,
    PlanSectionID::installments, PlanSectionID::budgets, PlanSectionID::shopping,
};

/// The raw value: the case name.
QString rawValue(PlanSectionID section);
std::optional<PlanSectionID> planSectionFromRaw(const QString &raw);
/// Label of the plan-order settings screen ("Доходы", "Накопл.", ...).
QString planSectionLabel(PlanSectionID section);

} // namespace tarvelo
