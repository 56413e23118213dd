/*
 * Pins down the text format of a record's note, a list of parts separated by semicolons that may
 * hold a link, a budget tag and an unplanned mark. Some functions write the note and others read
 * it back, and the tables give exact text for both, since position and empty parts change the
 * meaning. The functions work on strings alone, so no store or clock is needed.
 */
#include "model/SpendingTags.h"

#include "model/ledger/LedgerFixture.h"

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

using namespace SpendingTags;
using std::nullopt;
using Opt = std::optional<QString>;

// A missing title leaves the note as it was, but an empty one still writes a tag with no name. The
// separator is added only when the note already has text.
TEST(SpendingTags, AppendBudgetTag)
{
    struct Case {
        QString note;
        Opt title;
        QString expected;
    };
    const std::vector<Case> cases = {
        { "", "B", "budget:B" },
        { "abc", "B", "abc;budget:B" },
        { "abc", nullopt, "abc" },
        { "", nullopt, "" },
        { "abc", "", "abc;budget:" },
        { "", "", "budget:" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(appendBudgetTag(c.note, c.title), c.expected) << c.note.toStdString();
}

// The first non-empty part of the base is kept and the budget tag and mark after it are written
// anew: `onetime-X;budget:B` with title `C` becomes `onetime-X;budget:C`. An unplanned note gets
// the mark and drops the title. Unlike in `appendBudgetTag`, an empty title adds no tag.
TEST(SpendingTags, ComposeNote)
{
    struct Case {
        QString base;
        Opt title;
        bool planned;
        QString expected;
    };
    const std::vector<Case> cases = {
        { "abc;budget:C", "B", true, "abc;budget:B" },
        { "abc;unplanned", nullopt, true, "abc" },
        { "unplanned", nullopt, false, "unplanned" },
        { ";;", "B", true, "budget:B" },
        { "abc", "", true, "abc" },
        { "budget:C", "B", true, "budget:C;budget:B" },
        { "", nullopt, true, "" },
        { "", nullopt, false, "unplanned" },
        { "abc", "B", false, "abc;unplanned" },
        { "abc;budget:B", nullopt, false, "abc;unplanned" },
        { ";abc;unplanned;", "B", true, "abc;budget:B" },
        { "onetime-X;budget:B", "C", true, "onetime-X;budget:C" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(composeNote(c.base, c.title, c.planned), c.expected) << c.base.toStdString();
    // The base's leading `budget:C` survives as its first part, giving `budget:C;budget:B`.
    // Reading must still return the new name, so a tag after a separator goes before one at the
    // head.
    EXPECT_EQ(budgetNameOf(composeNote("budget:C", QStringLiteral("B"), true)), Opt("B"));
}

// The name runs to the end of the note, semicolons included, so a budget tag has to be the last
// thing written. It must also start the note or follow a separator.
TEST(SpendingTags, BudgetNameOf)
{
    const std::vector<std::pair<QString, Opt>> cases = {
        { "abc;budget:B;budget:C", "B;budget:C" },
        { "budget:B", "B" },
        { "abcbudget:B", nullopt },
        { "budget:", "" },
        { "shopping-X;budget:Еда и дом", "Еда и дом" },
        { "", nullopt },
        { "unplanned", nullopt },
    };
    for (const auto &[note, expected] : cases)
        EXPECT_EQ(budgetNameOf(note), expected) << note.toStdString();
}

// Empty parts at the front are skipped, and the link must be the first part with text in it. What
// follows the link is cut off.
TEST(SpendingTags, LeadingOneTimeTag)
{
    const QString link = QStringLiteral("onetime-OneTimeTransaction/0123456789abcdef0123456789abcdef");
    const std::vector<std::pair<QString, Opt>> cases = {
        { link, link },
        { ";" + link, link },
        { ";;" + link + ";budget:B", link },
        { "budget:B;" + link, nullopt },
        { "", nullopt },
        { ";;", nullopt },
        { "shopping-X", nullopt },
    };
    for (const auto &[note, expected] : cases)
        EXPECT_EQ(leadingOneTimeTag(note), expected) << note.toStdString();
}

// The mark counts as the whole note or as its last part, not at the head of a longer note. A link
// is the reverse: it must open the note and end there or at a separator.
TEST(SpendingTags, UnplannedMarkAndLinkTest)
{
    EXPECT_TRUE(hasUnplannedMark("unplanned"));
    EXPECT_TRUE(hasUnplannedMark("abc;unplanned"));
    EXPECT_FALSE(hasUnplannedMark("abcunplanned"));
    EXPECT_FALSE(hasUnplannedMark("unplanned;budget:B"));

    const QString tag = QStringLiteral("shopping-ShoppingItem/aa");
    EXPECT_TRUE(linksTo(tag, tag));
    EXPECT_TRUE(linksTo(tag + ";budget:B", tag));
    EXPECT_FALSE(linksTo(tag + "b", tag)) << "an identity that merely begins with the item's";
    EXPECT_FALSE(linksTo("budget:B;" + tag, tag)) << "a link later in the note is not seen";
}

TEST(SpendingTags, ParsesMonthKeysStrictly)
{
    const auto key = parseMonthKey("reserve-FixedExpense/ab12-2025-3");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->kind, MonthKey::Kind::reserve);
    EXPECT_EQ(key->identity, "FixedExpense/ab12");
    EXPECT_EQ(key->year, 2025);
    EXPECT_EQ(key->month, 3);
    const auto installment = parseMonthKey("installment-InstallmentPlan/cd-2024-12");
    ASSERT_TRUE(installment);
    EXPECT_EQ(installment->kind, MonthKey::Kind::installment);

    // Each note breaks one rule: a month with a leading zero, text after the key, a missing month,
    // text before the prefix, an empty identity, a dash inside the identity, and a different kind
    // of link.
    for (const char *note : { "reserve-FixedExpense/ab12-2025-03", "reserve-FixedExpense/ab12-2025-3;budget:B",
                              "reserve-FixedExpense/ab12-2025", "xreserve-FixedExpense/ab12-2025-3", "reserve--2025-3",
                              "installment-A-B-2025-3", "shopping-ShoppingItem/aa" })
        EXPECT_FALSE(parseMonthKey(note)) << note;
}

} // namespace
} // namespace tarvelo
