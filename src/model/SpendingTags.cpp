/*
 * Builds, combines and takes apart the notes that tie spending records to their source, month and
 * budget. Composing a note first strips the old budget tag and unplanned mark, then writes at most
 * one of the two. Month keys are written and parsed here, and SpendingMonths finds its records by
 * exact key, so the key builder and the parser's pattern must change together. No function keeps
 * state between calls.
 */
#include "model/SpendingTags.h"

#include "model/FixedExpense.h"
#include "model/InstallmentPlan.h"
#include "model/OneTimeTransaction.h"
#include "model/ShoppingItem.h"

#include <QRegularExpression>

namespace tarvelo::SpendingTags {

namespace {

const QString budgetMarker = QStringLiteral("budget:");
const QString innerBudgetMarker = QStringLiteral(";budget:");
const QString unplannedMark = QStringLiteral("unplanned");

QString trimSemicolons(const QString &text)
{
    // Only the ends are trimmed: ";;a;b;" gives "a;b". A text of nothing but semicolons moves
    // `first` up to `last` and gives an empty string.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u';')
        ++first;
    while (last > first && text.at(last - 1) == u';')
        --last;
    return text.mid(first, last - first);
}

QString monthKey(const QString &prefix, const QString &identity, const QDateTime &date, const Calendar &calendar)
{
    // Year and month are written without padding, as in "-2025-3". The parser rejects a leading
    // zero, and padding would also stop keys already stored from matching. The calendar, not the
    // instant alone, decides which month a date near midnight falls in.
    return prefix + identity + u'-' + QString::number(calendar.component(Calendar::Component::Year, date)) + u'-'
        + QString::number(calendar.component(Calendar::Component::Month, date));
}

} // namespace

QString shoppingTag(const ShoppingItem &item)
{
    return QStringLiteral("shopping-") + item.identity();
}

QString oneTimeTag(const OneTimeTransaction &transaction)
{
    return QStringLiteral("onetime-") + transaction.identity();
}

bool linksTo(const QString &note, const QString &tag)
{
    // The character after the tag must be checked, or "shopping-1" would link to a note of
    // "shopping-12". The size test comes first and keeps `at` within the text.
    return note.startsWith(tag) && (note.size() == tag.size() || note.at(tag.size()) == u';');
}

QString appendBudgetTag(const QString &note, const std::optional<QString> &budgetTitle)
{
    // Only an absent title leaves the note alone; an empty one would still add the marker, which
    // is why composeNote filters it out before calling.
    if (!budgetTitle)
        return note;
    return note.isEmpty() ? budgetMarker + *budgetTitle : note + innerBudgetMarker + *budgetTitle;
}

QString noteBase(const QString &note)
{
    QString clean = note;
    // The budget tag is cut before the marks are removed: "onetime-A;unplanned;budget:Food"
    // becomes "onetime-A;unplanned", then "onetime-A".
    const qsizetype at = clean.indexOf(innerBudgetMarker);
    if (at >= 0)
        clean.truncate(at);
    // The form with its semicolon goes first, so "a;unplanned;b" becomes "a;b" and not "a;;b".
    clean.remove(u';' + unplannedMark);
    clean.remove(unplannedMark);
    return trimSemicolons(clean);
}

QString storedNoteBase(const QString &note)
{
    // noteBase looks only for the marker with a leading semicolon and would return "budget:Food"
    // as the user's own text.
    if (!note.contains(innerBudgetMarker) && note.startsWith(budgetMarker))
        return {};
    return noteBase(note);
}

QString composeNote(const QString &base, const std::optional<QString> &budgetTitle, bool isPlanned)
{
    // An unplanned note ignores the budget title: "milk;budget:Food" recomposed as unplanned gives
    // "milk;unplanned".
    const QString clean = noteBase(base);
    if (!isPlanned)
        return clean.isEmpty() ? unplannedMark : clean + u';' + unplannedMark;
    if (!budgetTitle || budgetTitle->isEmpty())
        return clean;
    return appendBudgetTag(clean, budgetTitle);
}

std::optional<QString> budgetNameOf(const QString &note)
{
    // The inner marker is looked for first and wins over a leading one. The name runs to the end
    // of the note, so a title may itself contain semicolons.
    const qsizetype at = note.indexOf(innerBudgetMarker);
    if (at >= 0)
        return note.mid(at + innerBudgetMarker.size());
    if (note.startsWith(budgetMarker))
        return note.mid(budgetMarker.size());
    return std::nullopt;
}

std::optional<QString> leadingOneTimeTag(const QString &note)
{
    // Empty pieces are skipped, so ";;onetime-A;x" gives "onetime-A". A note with no filled piece
    // keeps the whole note here, which then fails the prefix test.
    QString first = note;
    for (const QString &piece : note.split(u';')) {
        if (!piece.isEmpty()) {
            first = piece;
            break;
        }
    }
    if (first.startsWith(QStringLiteral("onetime-")))
        return first;
    return std::nullopt;
}

bool hasUnplannedMark(const QString &note)
{
    return note == unplannedMark || note.endsWith(u';' + unplannedMark);
}

QString reserveKey(const FixedExpense &expense, const QDateTime &date, const Calendar &calendar)
{
    return monthKey(reservePrefix, expense.identity(), date, calendar);
}

QString installmentKey(const InstallmentPlan &plan, const QDateTime &date, const Calendar &calendar)
{
    return monthKey(QStringLiteral("installment-"), plan.identity(), date, calendar);
}

std::optional<MonthKey> parseMonthKey(const QString &note)
{
    // Identities hold no "-", so the key splits unambiguously.
    static const QRegularExpression pattern(
        QStringLiteral("^(reserve|installment)-([^-;]+)-(0|[1-9][0-9]{0,8})-(0|[1-9][0-9]?)$"));
    // The pattern is anchored at both ends, so a key followed by further tags is not a month key.
    // A year has at most nine digits, which keeps toInt from overflowing.
    const QRegularExpressionMatch m = pattern.match(note);
    if (!m.hasMatch())
        return std::nullopt;
    return MonthKey {
        m.captured(1) == u"reserve" ? MonthKey::Kind::reserve : MonthKey::Kind::installment,
        m.captured(2),
        m.captured(3).toInt(),
        m.captured(4).toInt(),
    };
}

} // namespace tarvelo::SpendingTags
