/*
 * Checks a keyed list model through a small two-role subclass. The tests fill it with setRows()
 * and then read it back by role, index and key, or count the signals of a further setRows(). What
 * they guard is the choice made there: the same keys in the same order update rows in place, while
 * another order or other keys reset the list. Signal spies are created after the first fill, so
 * that it is not counted.
 */
#include "ui/screen/RecordListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tarvelo {

struct FruitRow {
    QString key;
    QString title;
    int weight = 0;
    bool operator==(const FruitRow &) const = default;
};

class FruitModel : public RecordListModel<FruitRow> {
    Q_OBJECT
public:
    // Row roles start at FirstRowRole, leaving KeyRole to the base class. The role names come from
    // these enumerators with the first letter lowered, so renaming WeightInGrams also renames
    // weightInGrams.
    enum Role { Title = FirstRowRole, WeightInGrams };
    Q_ENUM(Role)
    using RecordListModel::RecordListModel;

protected:
    [[nodiscard]] QVariant value(const FruitRow &row, int role) const override
    {
        switch (Role(role)) {
        case Title: return row.title;
        case WeightInGrams: return row.weight;
        }
        return {};
    }
};

namespace {

class RecordListModelTest : public ::testing::Test {
protected:
    FruitModel model;
    // Declared after model: it needs a constructed model and is destroyed before it. A breach of
    // the item model contract that it notices aborts the run.
    QAbstractItemModelTester tester { &model, QAbstractItemModelTester::FailureReportingMode::Fatal };
};

TEST_F(RecordListModelTest, RoleNamesComeFromTheRoleEnumPlusKey)
{
    const QHash<int, QByteArray> names = model.roleNames();
    EXPECT_EQ(names.size(), 3);
    EXPECT_EQ(names.value(RecordListModelBase::KeyRole), "key");
    EXPECT_EQ(names.value(FruitModel::Title), "title");
    EXPECT_EQ(names.value(FruitModel::WeightInGrams), "weightInGrams");
}

TEST_F(RecordListModelTest, ServesEachRoleOfEachRow)
{
    model.setRows({ { "Fruit/a", "Яблоко", 150 }, { "Fruit/b", "Груша", 170 } });
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(1), RecordListModelBase::KeyRole).toString(), "Fruit/b");
    EXPECT_EQ(model.data(model.index(0), FruitModel::Title).toString(), "Яблоко");
    EXPECT_EQ(model.data(model.index(1), FruitModel::WeightInGrams).toInt(), 170);
    // Two rows end at index 1, so index(2) is invalid and yields an empty QVariant.
    EXPECT_FALSE(model.data(model.index(2), FruitModel::Title).isValid());
    EXPECT_EQ(model.indexOfKey("Fruit/b"), 1);
    EXPECT_EQ(model.indexOfKey("Fruit/z"), -1);
    ASSERT_NE(model.find("Fruit/a"), nullptr);
    EXPECT_EQ(model.find("Fruit/a")->weight, 150);
}

// A recompute that keeps the same records in the same order keeps the delegates: only the
// changed rows report a change, and nothing is reset.
TEST_F(RecordListModelTest, SameKeysUpdateInPlace)
{
    model.setRows({ { "Fruit/a", "Яблоко", 150 }, { "Fruit/b", "Груша", 170 } });
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy counts(&model, &RecordListModelBase::countChanged);
    model.setRows({ { "Fruit/a", "Яблоко", 150 }, { "Fruit/b", "Груша", 180 } });
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changes.count(), 1);
    // The first argument of dataChanged is the top-left index: row 1, whose weight went from 170
    // to 180.
    EXPECT_EQ(changes.at(0).at(0).value<QModelIndex>().row(), 1);
    EXPECT_EQ(counts.count(), 0);
    EXPECT_EQ(model.row(1).weight, 180);
}

TEST_F(RecordListModelTest, OtherKeysOrOrderResetTheList)
{
    model.setRows({ { "Fruit/a", "Яблоко", 150 }, { "Fruit/b", "Груша", 170 } });
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy counts(&model, &RecordListModelBase::countChanged);
    model.setRows({ { "Fruit/b", "Груша", 170 }, { "Fruit/a", "Яблоко", 150 } });
    EXPECT_EQ(resets.count(), 1);
    // Swapping keeps two rows, so the count stays silent; the next call goes from 2 to 1 and
    // announces it.
    EXPECT_EQ(counts.count(), 0);
    model.setRows({ { "Fruit/c", "Слива", 40 } });
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(counts.count(), 1);
    EXPECT_EQ(model.count(), 1);
}

} // namespace
} // namespace tarvelo

#include "RecordListModelTest.moc"
