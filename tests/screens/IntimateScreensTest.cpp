/*
 * Loads the intimate context's screens in the test harness, fills their store with entries and
 * checks the texts, sheet and figures that come out. A test puts in its entries, calls show() for
 * a tab, then looks up texts or taps items by name; taps on a day or on the add button open the
 * same day sheet. The harness owns the store, which starts empty for a test, while the frame and
 * the root item are replaced by each show(). Any warning the harness has collected by the end of a
 * test fails it.
 */
#include "contexts/common/ContextFrame.h"
#include "contexts/cycle/IntimateDaySheetModel.h"
#include "contexts/cycle/IntimateEntryListModel.h"
#include "contexts/cycle/IntimateViewModel.h"
#include "model/ContextEntry.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/screen/TextStart.h"
#include "ui/theme/Theme.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

/// The intimate context view in the screen harness, with the app's clock and calendar.
class IntimateScreenTest : public ::testing::Test {
protected:
    void SetUp() override { store().replaceAll({}); }
    void TearDown() override
    {
        // The theme is shared between tests, and the loop over both schemes ends in dark; without
        // this the next test would start dark.
        Theme::shared()->setDark(false);
        // Comes before the warnings are read, so what this turn still logs is counted too.
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
    }

    // Can be called several times in one test. Items and view models taken from the earlier view
    // should be looked up again afterwards.
    void show(const char *tab)
    {
        // The tab has to be a name appTabFromRaw knows, as its result is dereferenced at once.
        frame = std::make_unique<ContextFrame>(AppContextID::intimate, *appTabFromRaw(QString::fromLatin1(tab)),
                                               Clock::system());
        root = harness.showOnFrame(QStringLiteral("Contexts/Cycle/IntimateContextView.qml"), tab, frame.get());
        ASSERT_NE(root, nullptr) << harness.warningText();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root->window()));
    }
    // Needs a successful show() first, and gives the model of the view shown last.
    IntimateViewModel &vm() const { return *ScreenHarness::objectProperty<IntimateViewModel>(root, "viewModel"); }
    ModelContext &store() { return harness.store(); }
    // Inserts an entry at ten past the given hour, counted back in calendar days from today:
    // entry(1, 23, …) is yesterday at 23:10. With 0 days back the time may still lie ahead of the
    // clock.
    ContextEntry *entry(int daysBack, int hour, const QString &type, const QString &note = {})
    {
        const Calendar cal = Calendar::system();
        const QDate d = cal.dateOf(Clock::system().now()).addDays(-daysBack);
        const QDateTime at = cal.date(d.year(), d.month(), d.day(), hour, 10);
        return store().insert(ContextEntry::create({ .contextRaw = QStringLiteral("intimate"), .date = at,
                                                     .kind = QStringLiteral("intimate"), .value = type, .note = note },
                                                   at));
    }
    // Counts in the store itself, not through the view model, so a test can tell a saved change
    // from a displayed one. Entries marked deleted are left out even if the fetch returns them.
    [[nodiscard]] int intimateCount()
    {
        int n = 0;
        for (const ContextEntry *e : store().fetch<ContextEntry>())
            n += !e->isDeleted() && e->contextRaw() == QStringLiteral("intimate");
        return n;
    }

    // Members are destroyed in reverse order, so the frame goes before the harness and its store.
    ScreenHarness harness;
    std::unique_ptr<ContextFrame> frame;
    QQuickItem *root = nullptr;
};

TEST_F(IntimateScreenTest, EveryTabAndTheSheetInLightAndDark)
{
    // Early in a month the older days fall into the previous one; today's entry keeps the month
    // list from being empty.
    for (int back : { 0, 1, 2, 4, 9 }) // the list ends above the window's bottom
        entry(back, 21, QStringLiteral("partner"));
    entry(0, 7, QStringLiteral("toys"), QStringLiteral("Очень длинная заметка, которая не поместится в одну строку списка"));
    // No text is looked up for this row: the tabs must load with its type and blank note without
    // raising a warning.
    entry(1, 23, QStringLiteral("removed-type"), QStringLiteral("   "));
    for (const bool dark : { false, true }) {
        Theme::shared()->setDark(dark);
        const QString scheme = dark ? QStringLiteral("-dark") : QString();
        show("home");
        EXPECT_NE(harness.textItem(QStringLiteral("Добавить запись")), nullptr);
        EXPECT_NE(harness.textItem(QStringLiteral("Этот месяц")), nullptr);
        EXPECT_NE(harness.textItem(QStringLiteral("неделя засчитывается при ≥3 днях")), nullptr);
        harness.render(QStringLiteral("intimate-home") + scheme);

        show("calendar");
        EXPECT_NE(harness.textItem(QStringLiteral("Нажми день — записи с типом и заметкой")), nullptr);
        harness.render(QStringLiteral("intimate-calendar") + scheme);
        const QDate today = Calendar::system().dateOf(Clock::system().now());
        // Day cells are named by ISO date, so the name is built from the same system clock and
        // calendar that place the entries.
        harness.tap(harness.named(QStringLiteral("day-") + today.toString(Qt::ISODate)));
        EXPECT_TRUE(harness.waitForSheet(QStringLiteral("intimateDaySheet"), true));
        EXPECT_NE(harness.textItem(QStringLiteral("Записи")), nullptr);
        harness.render(QStringLiteral("intimate-day-sheet") + scheme);

        show("overview");
        EXPECT_NE(harness.textItem(QStringLiteral("Записи по неделям")), nullptr);
        EXPECT_NE(harness.textItem(QStringLiteral("сейч.")), nullptr);
        harness.render(QStringLiteral("intimate-overview") + scheme);

        show("plan");
        EXPECT_NE(harness.textItem(QStringLiteral("Раздел в разработке")), nullptr);
    }
}

TEST_F(IntimateScreenTest, EmptyTabsAndAnEmptyDay)
{
    show("home");
    // A null item means the text is not on the screen: without entries the month list has no
    // heading.
    EXPECT_EQ(harness.textItem(QStringLiteral("Этот месяц")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("0 / лучший 0")), nullptr);
    harness.render(QStringLiteral("intimate-home-empty"));
    harness.tapText(QStringLiteral("Добавить запись"));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("intimateDaySheet"), true));
    EXPECT_NE(harness.textItem(QStringLiteral("Пока пусто")), nullptr);
    harness.render(QStringLiteral("intimate-day-sheet-empty"));
    show("overview");
    harness.render(QStringLiteral("intimate-overview-empty"));
}

TEST_F(IntimateScreenTest, AMegabyteNoteShowsOnlyItsStartInTheMonthListAndTheDaySheet)
{
    QString note;
    // size() counts UTF-16 units. The phrase has 22, so the loop stops at 1,048,586, the first
    // multiple of 22 not below 1,048,576.
    while (note.size() < (1 << 20))
        note += QStringLiteral("очень длинная заметка ");
    entry(0, 7, QStringLiteral("toys"), note);
    entry(0, 9, QStringLiteral("partner"), QStringLiteral("коротко"));

    show("home");
    const QString start = textStart(note);
    EXPECT_LT(start.size(), 1000);
    EXPECT_TRUE(start.endsWith(u'…'));
    // Dropping the closing ellipsis must leave an exact beginning of the note. These checks come
    // first because the start serves as the expected text below.
    EXPECT_TRUE(note.startsWith(start.chopped(1)));
    EXPECT_NE(harness.textItem(QStringLiteral("· ") + start), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("· коротко")), nullptr);
    // Finding the short start does not rule out another item holding the whole note; the longest
    // text does.
    EXPECT_LT(harness.longestText(), 1000);
    harness.render(QStringLiteral("intimate-home-huge-note"));

    show("calendar");
    const QDate today = Calendar::system().dateOf(Clock::system().now());
    harness.tap(harness.named(QStringLiteral("day-") + today.toString(Qt::ISODate)));
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("intimateDaySheet"), true));
    // The sheet shows the note without the "· " that the month list puts before it.
    EXPECT_NE(harness.textItem(start), nullptr);
    EXPECT_LT(harness.longestText(), 1000);
}

// A newcomer taps a day, adds two entries with a type and a note, sees the statistics, and
// deletes one, by taps and keys only.
TEST_F(IntimateScreenTest, NewcomerAddsTwoOnATappedDaySeesTheFiguresAndDeletesOne)
{
    show("calendar");
    const QDate today = Calendar::system().dateOf(Clock::system().now());
    harness.tap(harness.named(QStringLiteral("day-") + today.toString(Qt::ISODate)));
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("intimateDaySheet"), true));
    EXPECT_NE(harness.textItem(QStringLiteral("Пока пусто")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("Соло")), nullptr); // the first type, chosen

    // Adds the first entry with the preselected type and no note, so the note found later belongs
    // to the second.
    harness.tap(harness.named(QStringLiteral("addIntimate")));
    harness.typeInto(QStringLiteral("intimateNote"), QStringLiteral("вечером"));
    // The type is picked after the note is typed, so changing it must keep the draft note.
    harness.tap(harness.named(QStringLiteral("intimateType")));
    harness.tapText(QStringLiteral("Игрушки"));
    harness.tap(harness.named(QStringLiteral("addIntimate")));
    endTurn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return intimateCount() == 2; }));
    // Waited for separately, as the list may follow the store a little later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return harness.textItem(QStringLiteral("вечером")) != nullptr; }));
    EXPECT_NE(harness.textItem(QStringLiteral("Игрушки")), nullptr);
    // Adding clears the draft, so the next entry does not inherit this note.
    EXPECT_EQ(vm().daySheet()->note(), QString());
    harness.render(QStringLiteral("intimate-newcomer-sheet"));

    harness.tapText(QStringLiteral("Готово"));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("intimateDaySheet"), false));

    show("home");
    EXPECT_NE(harness.textItem(QStringLiteral("Макс. за день")), nullptr);
    EXPECT_EQ(vm().mostPerDayText(), "2");
    // Two entries on one day give 1 here but 2 as the most per day: this figure does not count
    // single entries.
    EXPECT_NE(harness.textItem(QStringLiteral("1 / лучший 1")), nullptr);
    EXPECT_NE(harness.textItem(QStringLiteral("· вечером")), nullptr);
    harness.render(QStringLiteral("intimate-newcomer-home"));

    // Delete the second entry from today's sheet.
    harness.tapText(QStringLiteral("Добавить запись"));
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("intimateDaySheet"), true));
    // Rows count from 0, so this needs both entries listed. The key is copied before the deletion
    // because the delete button's name is built from it.
    const QString second = vm().daySheet()->entries()->row(1).key;
    harness.tap(harness.named(QStringLiteral("deleteIntimateEntry-") + second));
    endTurn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return intimateCount() == 1; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return vm().daySheet()->entries()->count() == 1; }));
    // With one of the day's two entries gone, the maximum must fall from 2 to 1.
    EXPECT_EQ(vm().mostPerDayText(), "1");
}

} // namespace
} // namespace tarvelo::test
