#pragma once

#include "platform/Calendar.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tarvelo {

class FixedExpense;
class InstallmentPlan;
class OneTimeTransaction;
class ShoppingItem;

/// The tag grammar of spending-record notes: ";"-joined tags tie a record to its source
/// ("shopping-<id>", "onetime-<id>", month keys) and to the budget it is charged to
/// ("budget:<title>"), or mark it "unplanned".
namespace SpendingTags {

/// Category of reserve contributions; left out of the day sums.
inline const QString reserveCategory = QStringLiteral("Накопление");
/// Category of installment payments.
inline const QString installmentCategory = QStringLiteral("Рассрочка");
/// What every reserve month key starts with: "reserve-<expense identity>-<year>-<month>".
inline const QString reservePrefix = QStringLiteral("reserve-");

/// "shopping-<item identity>".
QString shoppingTag(const ShoppingItem &item);
/// "onetime-<transaction identity>".
QString oneTimeTag(const OneTimeTransaction &transaction);
/// The note links to `tag`: it is the tag, or starts with the tag followed by ";".
bool linksTo(const QString &note, const QString &tag);

/// Appends ";budget:<title>" ("budget:<title>" to an empty note); no title: the note unchanged.
QString appendBudgetTag(const QString &note, const std::optional<QString> &budgetTitle);
/// The user's text of a note: before the first ";budget:", without any "unplanned" mark and
/// without ";" at either end. Link tags and free text at the front survive.
QString noteBase(const QString &note);
/// noteBase of a stored note, where a leading "budget:" is the budget tag (as budgetNameOf
/// reads it): a note that is only the tag has no text of its own.
QString storedNoteBase(const QString &note);
/// A one-time or quick-spending note from the user's text and the plan choice: planned
/// notes carry the budget tag (when a non-empty title is given), unplanned ones the mark.
QString composeNote(const QString &base, const std::optional<QString> &budgetTitle, bool isPlanned);
/// The budget a note names: the text after its first ";budget:", or after a leading "budget:".
std::optional<QString> budgetNameOf(const QString &note);
/// The note's first non-empty piece when it is a one-time link.
std::optional<QString> leadingOneTimeTag(const QString &note);
/// The note is "unplanned" or ends with ";unplanned".
bool hasUnplannedMark(const QString &note);

/// "reserve-<expense identity>-<year>-<month>" of the month of `date` in `calendar`.
QString reserveKey(const FixedExpense &expense, const QDateTime &date, const Calendar &calendar);
/// "installment-<plan identity>-<year>-<month>" of the month of `date` in `calendar`.
QString installmentKey(const InstallmentPlan &plan, const QDateTime &date, const Calendar &calendar);

/// A note that is a whole month key, taken apart.
struct MonthKey {
    enum class Kind { reserve, installment };
    Kind kind;
    QString identity;
    int year;
    int month;
};
/// Reads a reserve or installment month key; any other note gives nothing.
std::optional<MonthKey> parseMonthKey(const QString &note);

} // namespace SpendingTags

} // namespace tarvelo
