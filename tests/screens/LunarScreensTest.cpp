/*
 * Drives the lunar context view the way a user would, by tapping, typing and then reading the
 * texts on screen, and checks the result against the view model, the settings, the horoscope cache
 * and the record store. Every screen opens through the fixture's show(), which renews the frame
 * and the root item that vm() reads, so it must run before anything touches the view model. One
 * test walks the tabs in both colour schemes over a planted note; the other starts from an empty
 * store and follows a sign, a month change and a note through to deletion.
 */
#include "contexts/common/ContextFrame.h"
#include "contexts/common/ContextMonthCalendarModel.h"
#include "contexts/mood/HoroscopeStore.h"
#include "contexts/mood/LunarNoteDaySheetModel.h"
#include "contexts/mood/LunarViewModel.h"
#include "model/ContextEntry.h"
#include "model/settings/MoodSettings.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/theme/Theme.h"

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

/// The lunar context view in the screen harness, with the app's clock and calendar and a
/// horoscope cache of its own.
class LunarScreenTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so the shared pointer gets a finished store; the
    // destructor body clears it before the members go, so it never outlives horoscopes.
    LunarScreenTest() { HoroscopeStore::setShared(&horoscopes); }
    ~LunarScreenTest() override { HoroscopeStore::setShared(nullptr); }

    void TearDown() override
    {
        // The theme is shared between tests, so a dark pass must not carry over into the next one.
        Theme::shared()->setDark(false);
        endTurn();
        // Read after endTurn(), so warnings raised during that turn fail the test too.
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warningText();
    }

    void show(const char *tab)
    {
        frame = std::make_unique<ContextFrame>(AppContextID::lunar, *appTabFromRaw(QString::fromLatin1(tab)),
                                               Clock::system());
        root = harness.showOnFrame(QStringLiteral("Contexts/Mood/LunarContextView.qml"), tab, frame.get());
        ASSERT_NE(root, nullptr) << harness.warningText();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root->window()));
    }
    // Looks the model up from the current root on each call, so after another show() it answers
    // for the new screen. Needs a show() that succeeded.
    LunarViewModel &vm() const { return *ScreenHarness::objectProperty<LunarViewModel>(root, "viewModel"); }
    [[nodiscard]] std::vector<ContextEntry *> notes()
    {
        std::vector<ContextEntry *> out;
        // Entries marked as deleted are skipped, so a count after a deletion doesn't depend on
        // whether fetch() still returns them.
        for (ContextEntry *e : harness.store().fetch<ContextEntry>())
            if (!e->isDeleted() && e->kind() == QLatin1String("lunar_note"))
                out.push_back(e);
        return out;
    }

    // Declaration order matters from here: the cache file lies in dir, and horoscopes works on
    // defaults, so each is built after what it needs and destroyed before it.
    QTemporaryDir dir;
    Defaults defaults { dir.filePath(QStringLiteral("horoscopes.json")) };
    HoroscopeStore horoscopes { defaults };
    ScreenHarness harness;
    Calendar calendar = Calendar::system();
    std::unique_ptr<ContextFrame> frame;
    QQuickItem *root = nullptr;
};

TEST_F(LunarScreenTest, EveryTabAndTheNoteSheetInLightAndDark)
{
    const QDateTime now = Clock::system().now();
    // Dated today, so the tap on today's cell below opens this note. The tags in the value show
    // whether the field keeps markup as plain characters.
    harness.store().insert(ContextEntry::create({ .contextRaw = QStringLiteral("lunar"), .date = calendar.startOfDay(now),
                                                  .kind = QStringLiteral("lunar_note"),
                                                  .value = QStringLiteral("<b>Загадать</b> желание на растущую луну") },
                                                now));
    for (const bool dark : { false, true }) {
        // Set before show(), so each tab is opened under the scheme being rendered.
        Theme::shared()->setDark(dark);
        const QString scheme = dark ? QStringLiteral("-dark") : QString();
        show("home");
        EXPECT_NE(harness.named(QStringLiteral("moonCard")), nullptr);
        EXPECT_NE(harness.textItem(QStringLiteral("Гороскоп · Лев")), nullptr);
        EXPECT_NE(harness.textItem(vm().lunarDayText()), nullptr);
        EXPECT_NE(harness.textItem(vm().todayHoroscope()), nullptr);
        harness.render(QStringLiteral("lunar-tab-home") + scheme);

        show("calendar");
        EXPECT_NE(harness.textItem(QStringLiteral("Цвет — фаза. Нажми день: фаза, гороскоп, заметка.")), nullptr);
        EXPECT_NE(harness.textItem(QStringLiteral("Последняя четверть")), nullptr); // the legend
        harness.render(QStringLiteral("lunar-tab-calendar") + scheme);
        // Day cells are named by ISO date: 9 March 2025 would be "day-2025-03-09".
        harness.tap(harness.named(QStringLiteral("day-") + calendar.dateOf(now).toString(Qt::ISODate)));
        EXPECT_TRUE(harness.waitForSheet(QStringLiteral("lunarNoteSheet"), true));
        EXPECT_NE(harness.textItem(QStringLiteral("Удалить заметку")), nullptr);
        EXPECT_EQ(harness.named(QStringLiteral("lunarNoteField"))->property("text").toString(),
                  "<b>Загадать</b> желание на растущую луну");
        harness.render(QStringLiteral("lunar-note-sheet") + scheme);
        // Cancelling must leave the note as it was, because the dark pass expects the same text
        // again.
        harness.tapText(QStringLiteral("Отмена"));
        EXPECT_TRUE(harness.waitForSheet(QStringLiteral("lunarNoteSheet"), false));

        show("overview");
        EXPECT_NE(harness.textItem(QStringLiteral("Мой знак")), nullptr);
        EXPECT_NE(harness.textItem(QStringLiteral("Другие знаки")), nullptr);
        EXPECT_NE(harness.textItem(QStringLiteral("Сегодня · Лев")), nullptr);
        harness.render(QStringLiteral("lunar-tab-overview") + scheme);

        show("plan");
        EXPECT_NE(harness.textItem(QStringLiteral("Раздел в разработке")), nullptr);
    }
}

// A newcomer picks a sign, looks at next month on the calendar, then writes a note for today
// and deletes it again, by taps and keys only.
TEST_F(LunarScreenTest, NewcomerPicksASignBrowsesAMonthWritesAndDeletesANote)
{
    // With no records left, today has no note yet, and notes() later counts just the one written
    // here.
    harness.store().replaceAll({});
    show("overview");
    harness.tap(harness.named(QStringLiteral("mySignPicker")));
    harness.tapText(QStringLiteral("♐ Стрелец"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return harness.textItem(QStringLiteral("Сегодня · Стрелец")) != nullptr; }));
    EXPECT_EQ(harness.settings().mood().zodiacSignRaw(), "sagittarius");
    harness.render(QStringLiteral("lunar-newcomer-sign"));

    show("calendar");
    // Taken before the tap, so the wait below can tell that the month has really changed.
    const QString shown = vm().calendar()->monthTitle();
    harness.tap(harness.named(QStringLiteral("nextMonth")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return vm().calendar()->monthTitle() != shown; }));
    const QDateTime now = Clock::system().now();
    // Browsing ahead moves the marker on: from a day in March it must name April. It is read
    // without a further wait, so it has to be written by the time the title changes.
    EXPECT_EQ(defaults.string(HoroscopeStore::fetchedMonthKey),
              HoroscopeStore::monthMarker(calendar.addingMonths(1, now), calendar));

    // Today's text stays on the home tab while the marker names next month.
    show("home");
    EXPECT_NE(harness.textItem(QStringLiteral("Гороскоп · Стрелец")), nullptr);
    // The expected text comes straight from the cache, so this fails if loading next month dropped
    // today's entry or the home tab shows another sign's.
    EXPECT_NE(harness.textItem(*horoscopes.storedText(now, ZodiacSign::sagittarius, calendar)), nullptr);

    show("calendar");
    const QString today = QStringLiteral("day-") + calendar.dateOf(now).toString(Qt::ISODate);
    harness.tap(harness.named(today));
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("lunarNoteSheet"), true));
    // A day without a note offers no deletion.
    EXPECT_EQ(harness.named(QStringLiteral("lunarNoteDelete")), nullptr);
    harness.typeInto(QStringLiteral("lunarNoteField"), QStringLiteral("Подстричься"));
    harness.render(QStringLiteral("lunar-newcomer-note"));
    harness.tapText(QStringLiteral("Сохранить"));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("lunarNoteSheet"), false));
    endTurn();
    // Stops the test here if the count is wrong, since front() on an empty vector is undefined.
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_EQ(notes().front()->value(), "Подстричься");
    // Compares days rather than instants: a note stored at 00:00 and a now of 15:20 still match.
    EXPECT_EQ(calendar.dateOf(notes().front()->date()), calendar.dateOf(now));

    harness.tap(harness.named(today));
    ASSERT_TRUE(harness.waitForSheet(QStringLiteral("lunarNoteSheet"), true));
    // Reopening the same day must bring back the saved text, which shows that the sheet loads the
    // existing note instead of starting a blank one.
    EXPECT_EQ(harness.named(QStringLiteral("lunarNoteField"))->property("text").toString(), "Подстричься");
    harness.tapText(QStringLiteral("Удалить заметку"));
    EXPECT_TRUE(harness.waitForSheet(QStringLiteral("lunarNoteSheet"), false));
    endTurn();
    EXPECT_TRUE(notes().empty());
}

} // namespace
} // namespace tarvelo::test
