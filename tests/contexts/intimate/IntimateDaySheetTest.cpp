#include "IntimateFixture.h"

#include "contexts/cycle/IntimateDaySheetModel.h"
#include "contexts/cycle/IntimateEntryListModel.h"
#include "model/contexts/cycle/IntimateTypeItem.h"
#include "ui/screen/TextStart.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace tarvelo::test {
namespace {

class IntimateDaySheetTest : public IntimateFixture {
protected:
    /// A sheet of 20 February 2026 opened at the fixture's moment (14:00).
    IntimateDaySheetModel &open(const QList<IntimateTypeItem> &types = IntimateTypeItem::builtIns())
    {
        sheet = std::make_unique<IntimateDaySheetModel>(cal.startOfDay(QDate(2026, 2, 20)), now(), cal);
        tester = std::make_unique<QAbstractItemModelTester>(sheet->entries());
        adds = std::make_unique<QSignalSpy>(sheet.get(), &IntimateDaySheetModel::addRequested);
        sheet->setContent({}, types);
        return *sheet;
    }
    /// The type id, time and note of the last add asked for.
    [[nodiscard]] std::tuple<QString, int, int, QString> lastAdd() const
    {
        const QList<QVariant> a = adds->last();
        return { a[2].toString(), a[0].toInt(), a[1].toInt(), a[3].toString() };
    }

    std::unique_ptr<IntimateDaySheetModel> sheet;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::unique_ptr<QSignalSpy> adds;
};

TEST_P(IntimateDaySheetTest, OpensOnTheFirstTypeAtTheCurrentTime)
{
    IntimateDaySheetModel &s = open();
    EXPECT_EQ(s.dateText(), "20 февраля 2026 г.");
    EXPECT_TRUE(s.isEmpty());
    EXPECT_TRUE(s.showsTypePicker());
    EXPECT_EQ(s.typeNames().first(), "Соло");
    EXPECT_EQ(s.typeIndex(), 0);
    EXPECT_EQ(s.hour(), 14);
    EXPECT_EQ(s.minute(), 0);
    EXPECT_EQ(IntimateDaySheetModel::labels().emptyText, "Пока пусто");

    // Twice without closing: the same type and time, the note only the first time.
    s.setNote(QStringLiteral("  "));
    s.add();
    EXPECT_EQ(s.note(), QString());
    s.add();
    ASSERT_EQ(adds->count(), 2);
    EXPECT_EQ(adds->at(0).at(3).toString(), "  "); // as typed, spaces kept
    EXPECT_EQ(lastAdd(), std::make_tuple(QStringLiteral("solo"), 14, 0, QString()));

    s.chooseType(5);
    s.setTime(23, 30);
    s.setTime(24, 0); // not a time of day: ignored
    s.add();
    EXPECT_EQ(lastAdd(), std::make_tuple(QStringLiteral("unprotected"), 23, 30, QString()));
    // New content (an add or a delete elsewhere) keeps what was chosen.
    s.setContent({ { "k", "23:30", "Без защиты", "" } }, IntimateTypeItem::builtIns());
    EXPECT_EQ(s.typeIndex(), 5);
    EXPECT_EQ(s.hour(), 23);
    EXPECT_FALSE(s.isEmpty());
}

// The first type and the current time the sheet opens with are no change; what is chosen for
// the next entry is, until it is added.
TEST_P(IntimateDaySheetTest, ChangesLastUntilTheEntryIsAdded)
{
    IntimateDaySheetModel &s = open();
    EXPECT_FALSE(s.hasChanges());
    s.chooseType(2);
    EXPECT_TRUE(s.hasChanges());
    s.chooseType(0);
    EXPECT_FALSE(s.hasChanges());
    s.setTime(9, 15);
    EXPECT_TRUE(s.hasChanges());
    s.setNote(QStringLiteral("утро"));
    s.add();
    EXPECT_FALSE(s.hasChanges()) << "the added entry is no longer at stake";
    s.setNote(QStringLiteral("ещё"));
    EXPECT_TRUE(s.hasChanges());
    s.setContent({ { "k", "09:15", "Соло", "утро" } }, IntimateTypeItem::builtIns());
    EXPECT_TRUE(s.hasChanges()) << "new content keeps the note being typed";
}

TEST_P(IntimateDaySheetTest, TypeFallbacks)
{
    // The chosen type left the list: it is still what an add stores.
    IntimateDaySheetModel &s = open();
    s.chooseType(1);
    s.setContent({}, { { "own", "Своё", false } });
    EXPECT_EQ(s.typeIndex(), -1);
    s.add();
    EXPECT_EQ(std::get<0>(lastAdd()), "partner");

    // No types: no picker, and "entry".
    IntimateDaySheetModel &none = open({});
    EXPECT_FALSE(none.showsTypePicker());
    EXPECT_EQ(none.typeId(), QString());
    none.add();
    EXPECT_EQ(std::get<0>(lastAdd()), "entry");
    // Types that come while it is open: the first of them.
    none.setContent({}, { { "own", "Своё", false } });
    none.add();
    EXPECT_EQ(std::get<0>(lastAdd()), "own");
}

// An own type's name of a few hundred kilobytes, as a settings file may hold it: the picker
// shows its start and choosing it stores the type's id.
TEST_P(IntimateDaySheetTest, ALongTypeNameShowsItsStart)
{
    const QString name = QStringLiteral("Утром/").repeated(50'000);
    IntimateDaySheetModel &s = open({ { "solo", "Соло", true }, { "own", name, false } });
    EXPECT_EQ(s.typeNames(), (QStringList { "Соло", textStart(name) }));
    s.chooseType(1);
    EXPECT_EQ(s.typeIndex(), 1);
    s.add();
    EXPECT_EQ(std::get<0>(lastAdd()), "own");
}

INSTANTIATE_TEST_SUITE_P(Zones, IntimateDaySheetTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
