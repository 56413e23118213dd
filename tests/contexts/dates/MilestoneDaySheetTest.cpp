/*
 * Checks the sheet opened for one calendar day, with its holidays and important dates. Most tests
 * reach it through a MilestonesViewModel, so the path from openDay() to daySheet() is covered too,
 * and what the sheet does is then read back from the store, the push counter and the view model.
 * Records are inserted before open(), and the one added through the sheet is followed by endTurn()
 * before the list is read. The last test builds rows straight from records, without a sheet.
 */
#include "MilestonesFixture.h"

#include "contexts/dates/HolidayListModel.h"
#include "contexts/dates/MilestoneDaySheetModel.h"
#include "contexts/dates/MilestoneListModel.h"
#include "contexts/dates/MilestonesViewModel.h"
#include "model/settings/DatesSettings.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace tarvelo::test {
namespace {

class MilestoneDaySheetTest : public MilestonesFixture {
protected:
    MilestoneDaySheetModel *open(const QDateTime &day)
    {
        // The view model is made on the first call and kept, so a second open() in the same test
        // moves the same screen to another day.
        if (!vm)
            vm = std::make_unique<MilestonesViewModel>(env(), AppTab::calendar);
        vm->openDay(day);
        MilestoneDaySheetModel *sheet = vm->daySheet();
        // Without a sheet there are no list models to watch; the null goes back to the caller.
        // Each later call replaces the testers with ones for the new sheet's models.
        if (sheet) {
            holidayTester = std::make_unique<QAbstractItemModelTester>(sheet->holidays());
            eventTester = std::make_unique<QAbstractItemModelTester>(sheet->events());
        }
        return sheet;
    }
    static QStringList titles(const MilestoneListModel &list)
    {
        QStringList out;
        for (const MilestoneRow &row : list.rows())
            out << row.title;
        return out;
    }
    // Members are destroyed in reverse order, so the two testers below go before the view model
    // that handed out the sheet.
    std::unique_ptr<MilestonesViewModel> vm;
    std::unique_ptr<QAbstractItemModelTester> holidayTester;
    std::unique_ptr<QAbstractItemModelTester> eventTester;
};

TEST_P(MilestoneDaySheetTest, ADayWithoutHolidaysOrDates)
{
    MilestoneDaySheetModel *sheet = open(at(2025, 3, 12, 0));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->dateText(), "12 марта 2025 г.");
    EXPECT_FALSE(sheet->showsHolidays());
    EXPECT_TRUE(sheet->isEmpty());
    EXPECT_EQ(MilestoneDaySheetModel::labels().emptyText, "На этот день пока ничего нет");
    EXPECT_EQ(MilestoneDaySheetModel::labels().title, "События дня");
}

TEST_P(MilestoneDaySheetTest, TheDatesOfTheDayIncludeOccurrencesAndStoppedOnes)
{
    date(QStringLiteral("Разово"), at(2025, 3, 20, 10), "once");
    date(QStringLiteral("Годовщина"), at(2019, 3, 20, 18));
    ImportantDate *stopped = date(QStringLiteral("Стоп"), at(2025, 3, 20, 7), "once");
    stopped->markEnded(now());
    date(QStringLiteral("Другой день"), at(2025, 3, 21, 10), "once");
    MilestoneDaySheetModel *sheet = open(at(2025, 3, 20));
    // The order follows each record's own full date: 2019 comes first, then 07:00 and 10:00 on 20
    // March 2025. Sorting by time of day would put the 18:00 anniversary last.
    EXPECT_EQ(titles(*sheet->events()), (QStringList { "Годовщина", "Стоп", "Разово" }));
    EXPECT_FALSE(sheet->isEmpty());
}

TEST_P(MilestoneDaySheetTest, AHolidayBecomesAYearlyDateOnce)
{
    // A reminder setting unlike the expected "1440,0", so that the check below proves a holiday's
    // date does not take its offsets from here.
    settings.dates().setMilestoneReminderOffsets({ 43200 });
    MilestoneDaySheetModel *sheet = open(at(2025, 5, 9, 0));
    ASSERT_TRUE(sheet->showsHolidays());
    ASSERT_EQ(sheet->holidays()->count(), 1);
    EXPECT_EQ(sheet->holidays()->row(0).title, "День Победы");
    EXPECT_EQ(sheet->holidays()->row(0).emoji, "🎗️");
    EXPECT_FALSE(sheet->holidays()->row(0).linked);

    sheet->addHoliday(QStringLiteral("victory"));
    EXPECT_EQ(push.requests, 1);
    const auto dates = store->fetch<ImportantDate>();
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_EQ(dates[0]->title(), "День Победы");
    EXPECT_EQ(dates[0]->date(), at(2025, 5, 9));
    EXPECT_EQ(dates[0]->reminderOffsetsRaw(), "1440,0");
    EXPECT_EQ(dates[0]->recurrenceRaw(), "yearly");
    EXPECT_EQ(dates[0]->linkedHolidayId(), "victory");
    EXPECT_EQ(dates[0]->createdAt(), now());

    endTurn(); // the screen sees the new date and hands it to the sheet
    ASSERT_EQ(vm->daySheet(), sheet);
    EXPECT_TRUE(sheet->holidays()->row(0).linked);
    EXPECT_EQ(titles(*sheet->events()), QStringList { "День Победы" });
    // The holiday is linked by now, so a repeated tap adds neither a record nor a push request.
    sheet->addHoliday(QStringLiteral("victory"));
    EXPECT_EQ(store->fetch<ImportantDate>().size(), 1u);
    EXPECT_EQ(push.requests, 1);
}

TEST_P(MilestoneDaySheetTest, ALinkedDateOnAnotherDayDoesNotCount)
{
    // Its next occurrence falls on the day, but its own date does not.
    date(QStringLiteral("День Победы"), at(2020, 5, 9), "yearly", QStringLiteral("victory"));
    MilestoneDaySheetModel *sheet = open(at(2025, 5, 9));
    EXPECT_EQ(titles(*sheet->events()), QStringList { "День Победы" });
    EXPECT_FALSE(sheet->holidays()->row(0).linked);
}

TEST_P(MilestoneDaySheetTest, TheMasterSwitchHidesHolidays)
{
    settings.dates().setHolidaysMasterEnabled(false);
    EXPECT_FALSE(open(at(2025, 1, 1))->showsHolidays());
    // The open sheet follows the setting by itself: nothing reopens it or calls recompute()
    // between the switches.
    settings.dates().setHolidaysMasterEnabled(true);
    EXPECT_TRUE(vm->daySheet()->showsHolidays());
    // With the master switch on, disabling the one holiday of 1 January is enough to hide the
    // section.
    settings.dates().setDisabledHolidayIds({ QStringLiteral("new_year") });
    EXPECT_FALSE(vm->daySheet()->showsHolidays());
}

TEST_P(MilestoneDaySheetTest, AFullSwipeDeletesAtOnceAndTheSheetStays)
{
    ImportantDate *record = date(QStringLiteral("Удалить"), at(2025, 3, 20, 10), "once");
    MilestoneDaySheetModel *sheet = open(at(2025, 3, 20));
    // Unlike requestDelete(), which waits for confirmDelete(), this removes the record within the
    // call, so the checks need no endTurn().
    sheet->remove(record->identity());
    EXPECT_TRUE(record->isDeleted());
    EXPECT_EQ(push.requests, 1);
    EXPECT_FALSE(vm->asksDelete());
    EXPECT_EQ(vm->daySheet(), sheet);
    EXPECT_TRUE(sheet->isEmpty());
}

TEST_P(MilestoneDaySheetTest, EditingAndAddingCloseTheSheetBeforeTheEditorOpens)
{
    ImportantDate *record = date(QStringLiteral("Открыть"), at(2025, 3, 20, 10), "once");
    MilestoneDaySheetModel *sheet = open(at(2025, 3, 20));
    sheet->edit(record->identity());
    // The sheet is gone as soon as edit() returns, while the editor appears later from the event
    // loop. Both pointers are null in between, and qWaitFor() runs the loop until the editor
    // exists.
    EXPECT_EQ(vm->daySheet(), nullptr);
    EXPECT_EQ(vm->editor(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return vm->editor() != nullptr; }));
    EXPECT_TRUE(vm->editor()->isEditing());
    EXPECT_EQ(vm->editor()->title(), "Открыть");
    // Closed so that the wait after addNew() cannot be met by the editor of the first half.
    vm->closeEditor();

    open(at(2025, 3, 22))->addNew();
    EXPECT_EQ(vm->daySheet(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return vm->editor() != nullptr; }));
    EXPECT_FALSE(vm->editor()->isEditing());
    EXPECT_EQ(vm->editor()->date(), at(2025, 3, 22, 9)); // a calendar day starts at 09:00
}

// The chip and row texts, and the accent rule of the countdown.
TEST_P(MilestoneDaySheetTest, CountdownsThreeDaysAwayOrCloserTakeTheAccent)
{
    const struct {
        const char *name;
        int days;
        const char *rule;
        bool stopped;
        const char *caption; // its beginning
        bool accent;
    } cases[] = {
        { "four days", 4, "once", false, "Через 4 дня", false },
        { "three days", 3, "once", false, "Через 3 дня", true },
        { "tomorrow", 1, "once", false, "Завтра", true },
        { "today", 0, "once", false, "Сегодня!", true },
        { "past, running", -2, "once", false, "Прошло 2 дня", true },
        { "stopped", 1, "yearly", true, "Прошло ", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // day() gives 09:00 and the clock stands at 14:00, so the cases show that calendar days
        // are counted, not hours. "Today" is already five hours past and still reads "Сегодня!",
        // and the date four days ahead is 3 days 19 hours away but reads "Через 4 дня".
        ImportantDate *record = date(QString::fromUtf8(c.name), day(c.days), c.rule);
        if (c.stopped)
            record->markEnded(now());
        const MilestoneRow row = MilestoneRow::of(*record, now(), cal);
        EXPECT_TRUE(row.countdownText.startsWith(QString::fromUtf8(c.caption))) << row.countdownText.toStdString();
        EXPECT_EQ(row.countdownAccent, c.accent);
        EXPECT_EQ(row.emoji, "🎉");
        EXPECT_EQ(row.key, record->identity());
    }
}

// Runs the tests above once for each zone, since day boundaries and occurrences depend on the zone
// the calendar uses.
INSTANTIATE_TEST_SUITE_P(Zones, MilestoneDaySheetTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
