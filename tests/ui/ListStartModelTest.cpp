/*
 * Checks a model that shows only the first rows of a longer list while counting the whole of it.
 * The fixture joins a 2,000-row string list to the start, and a model tester watches the signals
 * the start sends. A table of source changes then tells apart those that alter the visible rows,
 * which must cause one reset, from those that alter only the counts. The last tests cover edits of
 * single rows, a swapped source and a destroyed one.
 */
#include "ui/screen/ListStartModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStringListModel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tarvelo {
namespace {

QStringList numbered(int count)
{
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << QStringLiteral("Строка %1").arg(i);
    return rows;
}

/// The start of a list of 2 000 rows, three shown.
class ListStartModelTest : public ::testing::Test {
protected:
    // The members exist by now, so the tester is already watching when the source is attached. The
    // limit comes first, so the rows appear with three allowed.
    void SetUp() override
    {
        start.setLimit(3);
        start.setSource(&source);
    }

    // Reads through the start's own indexes and data, so a wrong row mapping shows up as wrong
    // text.
    [[nodiscard]] QStringList shown() const
    {
        QStringList rows;
        for (int i = 0; i < start.rowCount(); ++i)
            rows << start.data(start.index(i), Qt::DisplayRole).toString();
        return rows;
    }

    // Members are destroyed in reverse order: the tester goes first, then the start, and the
    // source outlives both.
    QStringListModel source { numbered(2000) };
    ListStartModel start;
    QAbstractItemModelTester tester { &start, QAbstractItemModelTester::FailureReportingMode::Fatal };
};

TEST_F(ListStartModelTest, ShowsTheFirstRowsAndCountsTheRest)
{
    EXPECT_EQ(shown(), numbered(3));
    EXPECT_EQ(start.count(), 3);
    EXPECT_EQ(start.total(), 2000);
    EXPECT_EQ(start.hiddenCount(), 1997);
    EXPECT_EQ(start.showAllText(), QStringLiteral("Показать все (2000)"));
    EXPECT_EQ(start.roleNames(), source.roleNames());

    // A limit above the total is cut to it: 5000 gives 2000 rows and none hidden. A negative limit
    // gives no rows.
    start.setLimit(5000);
    EXPECT_EQ(start.count(), 2000);
    EXPECT_EQ(start.hiddenCount(), 0);
    start.setLimit(-1);
    EXPECT_EQ(start.count(), 0);
}

/// A change of the source and what the start does about it.
struct SourceChange {
    const char *name;
    std::function<void(QStringListModel &)> change;
    QStringList shown;
    int total;
    /// Whether the start is made anew (else only its counts, or one row, change).
    bool remade;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct.
void PrintTo(const SourceChange &c, std::ostream *os)
{
    *os << c.name;
}

class ListStartFollowsItsSource : public ListStartModelTest, public ::testing::WithParamInterface<SourceChange> {};

TEST_P(ListStartFollowsItsSource, RemakesItsRowsOnlyWhenTheStartChanges)
{
    const SourceChange &c = GetParam();
    // The spies are made after SetUp, so the signals of attaching the source are not counted.
    QSignalSpy resets(&start, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&start, &QAbstractItemModel::dataChanged);
    QSignalSpy counts(&start, &ListStartModel::countsChanged);
    c.change(source);
    EXPECT_EQ(shown(), c.shown);
    EXPECT_EQ(start.total(), c.total);
    EXPECT_EQ(resets.count(), c.remade ? 1 : 0);
    // At least one, not exactly one, because a change may take several steps on the source.
    EXPECT_GE(counts.count(), 1);
    if (!c.remade) {
        EXPECT_EQ(changed.count(), 0);
    }
}

const QStringList firstThree = numbered(3);

INSTANTIATE_TEST_SUITE_P(
    Table, ListStartFollowsItsSource,
    ::testing::Values(
        SourceChange { "appended", [](QStringListModel &m) { m.insertRows(2000, 5); }, firstThree, 2005, false },
        SourceChange { "removed_past_the_start", [](QStringListModel &m) { m.removeRows(10, 100); }, firstThree, 1900, false },
        SourceChange { "inserted_first",
                       [](QStringListModel &m) {
                           // The new row arrives empty and gets its text in a second step. Still
                           // only one reset is expected, so filling a visible row must not cause
                           // another.
                           m.insertRows(0, 1);
                           m.setData(m.index(0), QStringLiteral("Новая"));
                       },
                       { QStringLiteral("Новая"), QStringLiteral("Строка 0"), QStringLiteral("Строка 1") }, 2001, true },
        SourceChange { "removed_inside_the_start", [](QStringListModel &m) { m.removeRows(1, 1); },
                       { QStringLiteral("Строка 0"), QStringLiteral("Строка 2"), QStringLiteral("Строка 3") }, 1999, true },
        SourceChange { "moved_into_the_start", [](QStringListModel &m) { m.moveRows({}, 1500, 1, {}, 0); },
                       { QStringLiteral("Строка 1500"), QStringLiteral("Строка 0"), QStringLiteral("Строка 1") }, 2000, true },
        SourceChange { "reset_shorter", [](QStringListModel &m) { m.setStringList(numbered(2)); }, numbered(2), 2, true },
        SourceChange { "emptied", [](QStringListModel &m) { m.setStringList({}); }, {}, 0, true }),
    [](const ::testing::TestParamInfo<SourceChange> &info) { return std::string(info.param.name); });

TEST_F(ListStartModelTest, PassesOnChangedRowsInsideTheStartOnly)
{
    QSignalSpy changed(&start, &QAbstractItemModel::dataChanged);
    source.setData(source.index(1000), QStringLiteral("Далеко"));
    EXPECT_EQ(changed.count(), 0);
    // Row 2 is the last of the three shown, the edge of what is passed on.
    source.setData(source.index(2), QStringLiteral("Третья"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 2);
    EXPECT_EQ(shown().last(), QStringLiteral("Третья"));
}

TEST_F(ListStartModelTest, ASourceThatGoesLeavesAnEmptyStart)
{
    // The test keeps ownership, so resetting the pointer below destroys a model that is still
    // attached.
    auto other = std::make_unique<QStringListModel>(numbered(4));
    start.setSource(other.get());
    EXPECT_EQ(start.total(), 4);
    // The first source no longer reaches the start.
    source.setStringList({});
    EXPECT_EQ(start.total(), 4);
    other.reset();
    EXPECT_EQ(start.source(), nullptr);
    EXPECT_EQ(start.count(), 0);
    EXPECT_EQ(start.total(), 0);
}

} // namespace
} // namespace tarvelo
