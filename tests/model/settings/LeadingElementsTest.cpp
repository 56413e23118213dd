// A list with a bound read from the start of its stored data gives what a read of the whole
// data gives, fetching more of it only while the elements read fall short of the bound.

#include "model/settings/SettingsJson.h"

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

using Shape = settingsjson::ListOf<settingsjson::TextLeaf, QStringList, 3>;

/// A text of about `bytes` bytes with brackets, commas and escaped quotes in it.
QByteArray element(char tag, qsizetype bytes)
{
    QByteArray t = QByteArray(1, tag) + R"( [{,\"}] )";
    while (t.size() < bytes)
        t += QByteArray(1, tag);
    return '"' + t + '"';
}

struct LeadingCase {
    const char *name;
    QByteArray data;
    /// How many fetches the read takes.
    int fetches;
};

void PrintTo(const LeadingCase &c, std::ostream *os)
{
    *os << c.name;
}

QByteArray storedArray(const QList<QByteArray> &elements)
{
    return '[' + elements.join(',') + ']';
}

const LeadingCase leadingCases[] = {
    { "bound_within_the_first_fetch", storedArray({ element('a', 10), element('b', 10), element('c', 10), element('d', 1 << 20) }), 1 },
    // The third element runs past the first fetch (64 KiB) and the second (256 KiB).
    { "an_element_across_fetches", storedArray({ element('a', 10), element('b', 10), element('c', 300'000), element('d', 1 << 20) }), 3 },
    { "unreadable_elements_before_the_bound",
      storedArray({ element('a', 10), "5", "{\"x\":1}", "\"b\xff\"", element('b', 40'000), element('c', 40'000), element('d', 1 << 20) }),
      2 },
    { "shorter_than_the_bound", storedArray({ element('a', 100'000), element('b', 100'000) }), 2 },
    { "no_array", "{\"a\":" + element('a', 1 << 20) + "}", 1 },
    { "cut_short", "[" + element('a', 10) + "," + element('b', 1 << 20), 4 },
};

class LeadingElementsTest : public ::testing::TestWithParam<LeadingCase> {};

TEST_P(LeadingElementsTest, ReadsWhatTheWholeReadsFromItsStart)
{
    const LeadingCase &c = GetParam();
    struct Start {
        QByteArray bytes;
        bool whole;
    };
    int fetches = 0;
    const auto fetch = [&](qsizetype bytes) {
        ++fetches;
        return std::optional<Start>(Start { c.data.left(bytes), bytes >= c.data.size() });
    };
    int skipped = 0;
    const std::optional<QStringList> leading = settingsjson::decodeLeading(Shape {}, fetch, skipped);
    int wholeSkipped = 0;
    const std::optional<QStringList> whole = settingsjson::decodeParts(Shape {}, c.data, wholeSkipped);
    EXPECT_EQ(leading, whole);
    EXPECT_EQ(skipped, wholeSkipped);
    EXPECT_EQ(fetches, c.fetches);
}

INSTANTIATE_TEST_SUITE_P(Data, LeadingElementsTest, ::testing::ValuesIn(leadingCases),
                         [](const ::testing::TestParamInfo<LeadingCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvelo::test
