/*
 * Translates category kinds to and from their raw strings and supplies the built-in choices for
 * each kind. The raw strings also serve as keys of the stored category lists, and "Другое" comes
 * from a single function because other code compares against it.
 */
#include "ui/categories/CustomCategoryKind.h"

#include "platform/RawEnum.h"

namespace tarvelo {

// Lists already saved are found under these strings, so changing one would leave the user's
// categories of that kind unreachable.
QString rawValue(CustomCategoryKind kind)
{
    switch (kind) {
    case CustomCategoryKind::spend: return QStringLiteral("spend");
    case CustomCategoryKind::expense: return QStringLiteral("expense");
    case CustomCategoryKind::income: return QStringLiteral("income");
    case CustomCategoryKind::budget: return QStringLiteral("budget");
    case CustomCategoryKind::shopping: return QStringLiteral("shopping");
    case CustomCategoryKind::oneTimeExpense: return QStringLiteral("oneTimeExpense");
    case CustomCategoryKind::oneTimeIncome: return QStringLiteral("oneTimeIncome");
    }
    // Reached only for a value outside the enumerators. The switch has no default, which lets
    // compilers warn when a new kind is not handled.
    return QStringLiteral("spend");
}

// The search covers allCustomCategoryKinds, so a new kind must be added to that array too before
// its raw value is recognised.
std::optional<CustomCategoryKind> customCategoryKindFromRaw(const QString &raw)
{
    return caseFromRaw(allCustomCategoryKinds, raw);
}

// Both a visible label and a marker: the picker shows the own categories when the selection equals
// this text, and the stored lists refuse it as a name.
QString otherCategory()
{
    return QStringLiteral("Другое");
}

// Every list keeps "Другое" last, because CategoryPickerModel inserts an unlisted opened category
// just before it and appends own categories after it.
QStringList categoryPresets(CustomCategoryKind kind)
{
    switch (kind) {
    case CustomCategoryKind::spend:
        return { QStringLiteral("Еда"), QStringLiteral("Развлечения"), QStringLiteral("Транспорт"),
                 QStringLiteral("Быт"), otherCategory() };
    case CustomCategoryKind::expense:
        return { QStringLiteral("Жильё"), QStringLiteral("Связь"), QStringLiteral("Кредиты"),
                 QStringLiteral("Подписки"), QStringLiteral("Страховка"), otherCategory() };
    case CustomCategoryKind::income:
        return { QStringLiteral("Зарплата"), QStringLiteral("Фриланс"), QStringLiteral("Подарки"),
                 QStringLiteral("Инвестиции"), otherCategory() };
    case CustomCategoryKind::budget:
        return { QStringLiteral("Еда"), QStringLiteral("Развлечения"), QStringLiteral("Транспорт"), otherCategory() };
    case CustomCategoryKind::shopping:
        return { QStringLiteral("Еда"), QStringLiteral("Быт"), otherCategory() };
    case CustomCategoryKind::oneTimeExpense:
        return { QStringLiteral("Покупки"), QStringLiteral("Жильё"), QStringLiteral("Здоровье"),
                 QStringLiteral("Развлечения"), otherCategory() };
    case CustomCategoryKind::oneTimeIncome:
        return { QStringLiteral("Зарплата"), QStringLiteral("Фриланс"), QStringLiteral("Подарки"), otherCategory() };
    }
    return { otherCategory() };
}

} // namespace tarvelo
