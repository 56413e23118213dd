#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tarvelo {

/// The kind of record a list of the user's own categories belongs to; raw value = case name.
enum class CustomCategoryKind { spend, expense, income, budget, shopping, oneTimeExpense, oneTimeIncome };

inline constexpr std::array<CustomCategoryKind, 7> allCustomCategoryKinds {
    CustomCategoryKind::spend,  CustomCategoryKind::expense,        CustomCategoryKind::income,
    CustomCategoryKind::budget, CustomCategoryKind::shopping,       CustomCategoryKind::oneTimeExpense,
    CustomCategoryKind::oneTimeIncome,
};

/// The raw value: the case name.
QString rawValue(CustomCategoryKind kind);
std::optional<CustomCategoryKind> customCategoryKindFromRaw(const QString &raw);
/// The built-in choices of the editor of that kind, ending with "Другое".
QStringList categoryPresets(CustomCategoryKind kind);
/// "Другое": the preset that opens the user's own categories.
QString otherCategory();

} // namespace tarvelo
