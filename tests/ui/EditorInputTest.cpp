/*
 * Pins down two text helpers of the editors: one reads a typed amount as an exact decimal, the
 * other trims a title. Amounts run through a table of texts, titles are compared directly.
 */
#include "ui/forms/EditorTitle.h"
#include "ui/money/TypedAmount.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace tarvelo {
namespace {

struct AmountCase {
    const char *text;
    const char *expected; ///< null: no amount
};

// The rows mark the limits: "12.30" is read but "1,234", with three places, is not;
// 999999999999,99 is read but 1000000000000 is not.
TEST(TypedAmountTest, ReadsWholeTextOrNothing)
{
    const AmountCase cases[] = {
        { "1 234,5", "1234.5" },
        // the no-break spaces an amount is shown with, copied from a screen
        { "46\u00A0584,06", "46584.06" },
        { "1\u202F234\u202F567", "1234567" },
        { "2000", "2000" },
        { "0", "0" },
        { "0,00", "0" },
        { "12.30", "12.3" },
        { "5,", "5" },
        { ",5", "0.5" },
        { "007", "7" },
        { "999999999999,99", "999999999999.99" },
        { "", nullptr },
        { " ", nullptr },
        { ",", nullptr },
        { ".", nullptr },
        { "1,2,3", nullptr },
        { "1.2,3", nullptr },
        { "1,234", nullptr },
        { "-5", nullptr },
        { "+5", nullptr },
        { "5 ₽", nullptr },
        { "1e3", nullptr },
        { "١٢", nullptr },
        { "½", nullptr },
        { "1000000000000", nullptr },
    };
    for (const AmountCase &c : cases) {
        const std::optional<Decimal> amount = parseTypedAmount(QString::fromUtf8(c.text));
        if (c.expected) {
            // Stops the test here, as the next line dereferences the optional.
            ASSERT_TRUE(amount.has_value()) << c.text;
            EXPECT_EQ(*amount, *Decimal::parse(std::string_view(c.expected))) << c.text;
        } else {
            EXPECT_FALSE(amount.has_value()) << c.text;
        }
    }
}

TEST(EditorTitleTest, TrimsSpacesAndTabsButKeepsLineBreaks)
{
    EXPECT_EQ(trimmedTitle(QStringLiteral("  Кофе\t")), "Кофе");
    // The no-break space in front goes too, while the wide space between the words stays: only the
    // ends are trimmed.
    EXPECT_EQ(trimmedTitle(QStringLiteral("\u00a0Кофе и\u2003торт ")), "Кофе и\u2003торт");
    EXPECT_EQ(trimmedTitle(QStringLiteral("\nКофе\n")), "\nКофе\n");
    EXPECT_EQ(trimmedTitle(QStringLiteral(" \t ")), "");
}

} // namespace
} // namespace tarvelo
