/*
 * Drives the cycle context's QML view through the screen harness and checks the texts, sheets and
 * settings behind it. The fixture gives each test a cleared store and a 28-day cycle with a 5-day
 * period; a test then plants entries or settings, builds the view on one tab with show(), and acts
 * by taps or view-model calls. Store and settings belong to the harness, so data planted once is
 * still there when another tab is shown, while the root item and view-model come from the newest
 * view. Expected dates are worked out from the current day.
 */
#include "contexts/common/ContextFrame.h"
#include "contexts/cycle/CycleDaySheetModel.h"
#include "contexts/cycle/CycleViewModel.h"
#include "contexts/cycle/FlowChipListModel.h"
#include "model/ContextEntry.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/CycleSettings.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "screens/OverCalendar.h"
#include "screens/ScreenHarness.h"
#include "support/TestSupport.h"
#include "ui/theme/Theme.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvelo::test {
namespace {

/// The cycle context view in the screen harness, with the app's clock and calendar.
class CycleScreenTest : public ::testing::Test {
protected:
    // Without a period start the cycle counts as not set up, which the new-user test relies on. A
    // test that needs a running cycle sets a start itself afterwards.
    void SetUp() override
    {
        store().replaceAll({});
        CycleSettings &cycle = harness.settings().cycle();
        cycle.setCyclePeriodStart(std::nullopt);
        cycle.setCycleLengthDays(28);
        cycle.setCyclePeriodLengthDays(5);
        cycle.setCycleContraceptiveKindRaw(QStringLiteral("none"));
    }
    // The theme object is shared by the whole process, so a test that ended in the dark scheme
    // would hand it on to the next one. Warnings are read last, so that those raised while
    // switching back are counted too.
    void TearDown() override
    {
        Theme::shared()->setDark(false);
        endTurn();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    }

    // The frame is made before the view, which receives it as a bare pointer. The tab must be a
    // name appTabFromRaw knows, because its result is dereferenced unchecked. Each call replaces
    // both frame and root, so items and view-models taken from an earlier tab have to be looked up
    // again.
    void show(const char *tab)
    {
        frame = std::make_unique<ContextFrame>(AppContextID::cycle, *appTabFromRaw(QString::fromLatin1(tab)),
                                               Clock::system());
        root = harness.showOnFrame(QStringLiteral("Contexts/Cycle/CycleContextView.qml"), tab, frame.get());
        ASSERT_NE(root, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root->window()));
    }
    // Read from root on every call, so it follows the latest show(), which must have succeeded
    // first.
    CycleViewModel &vm() const { return *root->property("viewModel").value<CycleViewModel *>(); }
    ModelContext &store() { return harness.store(); }
    CycleSettings &cycle() { return harness.settings().cycle(); }
    [[nodiscard]] QQuickItem *textItem(const QString &text) const { return harness.textItem(text); }
    [[nodiscard]] QQuickItem *named(const QString &name) const { return harness.named(name); }
    void waitForSheet(const char *name, bool open) const
    {
        EXPECT_TRUE(harness.waitForSheet(QString::fromLatin1(name), open))
            << name << (open ? " did not open" : " did not close");
    }
    void insertEntry(const QDateTime &date, const QString &kind, const QString &value, const QString &note = {})
    {
        store().insert(ContextEntry::create({ QStringLiteral("cycle"), date, kind, value, note }, date));
    }

    ScreenHarness harness;
    std::unique_ptr<ContextFrame> frame;
    QQuickItem *root = nullptr;
};

TEST_F(CycleScreenTest, EveryTabAndBothSheetsInLightAndDark)
{
    const QDateTime now = Clock::system().now();
    const Calendar calendar = Calendar::system();
    // Started 9 days ago, today is day 10 of 28: the next cycle is 28 - 9 = 19 days away, the
    // number expected on the home tab. The 5 period days are over, hence the follicular phase on
    // the phase sheet.
    cycle().setCyclePeriodStart(calendar.startOfDay(calendar.addingDays(-9, now)));
    cycle().setCycleContraceptiveKindRaw(QStringLiteral("patch"));
    // The tags here and in the note below are part of the expected texts, so what a user typed has
    // to reach the screen literally.
    cycle().setCycleCustomSymptoms({ QStringLiteral("<b>Мигрень</b> после долгого рабочего дня за экраном") });
    insertEntry(now, QStringLiteral("cycle_symptom"), QStringLiteral("Спазмы"));
    insertEntry(now, QStringLiteral("cycle_discharge"), QStringLiteral("Липкие"));
    insertEntry(now, QStringLiteral("cycle_contraceptive"), QStringLiteral("patch_on"));
    insertEntry(calendar.startOfDay(now), QStringLiteral("period_day"), QStringLiteral("yes"));
    insertEntry(now, QStringLiteral("cycle_note"), QStringLiteral("note"), QStringLiteral("<i>тянет</i> с утра"));
    // The previous cycle began 9 + 28 = 37 days ago. The loop marks the days from 36 back (d = 1)
    // to 33 back (d = 4), days 2 to 5 of that cycle, which lie within the eight weeks of the
    // overview tab.
    for (int d = 1; d <= 4; ++d)
        insertEntry(calendar.startOfDay(calendar.addingDays(-9 - 28 + d, now)), QStringLiteral("period_day"), QStringLiteral("yes"));
    for (const bool dark : { false, true }) {
        Theme::shared()->setDark(dark);
        const QString scheme = dark ? QStringLiteral("-dark") : QString();
        show("home");
        EXPECT_NE(textItem(QStringLiteral("До цикла 19 дней")), nullptr);
        EXPECT_NE(named(QStringLiteral("phaseCard")), nullptr);
        EXPECT_NE(textItem(QStringLiteral("Менструация отмечена")), nullptr);
        EXPECT_NE(textItem(QStringLiteral("Пластырь (раз в неделю) · 21:00")), nullptr);
        EXPECT_NE(textItem(QStringLiteral("<b>Мигрень</b> после долгого рабочего дня за экраном")), nullptr);
        harness.render(QStringLiteral("cycle-home") + scheme);
        vm().showPhaseInfo();
        waitForSheet("cyclePhaseSheet", true);
        EXPECT_NE(textItem(QStringLiteral("Фолликулярная фаза")), nullptr);
        harness.render(QStringLiteral("cycle-phase-sheet") + scheme);

        show("calendar");
        EXPECT_NE(named(QStringLiteral("cycleCalendar")), nullptr);
        EXPECT_NE(textItem(QStringLiteral("Фертильное окно")), nullptr);
        harness.render(QStringLiteral("cycle-calendar") + scheme);
        // The day is opened by its start while the note was stored at the current moment, so the
        // sheet has to match entries by day and not by exact time.
        vm().openDay(calendar.startOfDay(now));
        waitForSheet("cycleDaySheet", true);
        EXPECT_NE(textItem(QStringLiteral("<i>тянет</i> с утра")), nullptr);
        harness.render(QStringLiteral("cycle-day-sheet") + scheme);

        show("overview");
        EXPECT_NE(textItem(QStringLiteral("Отметки менструации за 8 нед.")), nullptr);
        EXPECT_NE(textItem(QStringLiteral("прогноз")), nullptr);
        harness.render(QStringLiteral("cycle-overview") + scheme);

        show("plan");
        EXPECT_NE(textItem(QStringLiteral("Раздел в разработке")), nullptr);
    }
}

// A new user: the calendar's plus, a cycle started today, the phase card and the prediction,
// a symptom chip.
TEST_F(CycleScreenTest, ANewUserStartsACycleAndMarksASymptom)
{
    const QDateTime now = Clock::system().now();
    const Calendar calendar = Calendar::system();
    show("home");
    EXPECT_NE(textItem(QStringLiteral("Цикл не настроен")), nullptr);
    EXPECT_FALSE(vm().showsPhaseCard());

    show("calendar");
    const QString today = QStringLiteral("day-") + calendar.dateOf(now).toString(Qt::ISODate);
    harness.tap(named(today));
    waitForSheet("cycleDaySheet", true);
    harness.tapText(QStringLiteral("Начало нового цикла с этого дня"));
    // The button's label turns into its opposite once the start is set, so waiting for it confirms
    // the tap. The day must then also count as bleeding without being marked separately.
    EXPECT_TRUE(QTest::qWaitFor([&] { return textItem(QStringLiteral("Убрать метку «начало»")) != nullptr; }));
    EXPECT_TRUE(vm().daySheet() && vm().daySheet()->bleeding());
    // Ovulation switched on with a tap where a day of the calendar lies under its row: the
    // sheet stays today's and takes it; switched off again the same way.
    CycleDaySheetModel *sheet = vm().daySheet();
    for (const bool on : { true, false }) {
        tapOverADay(harness, named(QStringLiteral("ovulationSwitch")), calendar.dateOf(now));
        endTurn();
        // Fatal because the sheet pointer is used right after, and it is only known to be good
        // while the view-model still holds the same sheet.
        ASSERT_EQ(vm().daySheet(), sheet) << "a day under the sheet took the tap";
        EXPECT_EQ(sheet->ovulation(), on);
    }
    harness.tapText(QStringLiteral("Готово"));
    waitForSheet("cycleDaySheet", false);
    // The prediction: the next cycle starts 28 days on.
    const QDate next = calendar.dateOf(now).addDays(28);
    EXPECT_TRUE(vm().markedDays().contains(next));

    show("home");
    EXPECT_NE(textItem(QStringLiteral("Менструация сегодня")), nullptr);
    EXPECT_NE(named(QStringLiteral("phaseCard")), nullptr);
    EXPECT_NE(textItem(QStringLiteral("Менструальная")), nullptr);
    QQuickItem *chip = named(QStringLiteral("chip-Усталость"));
    ASSERT_NE(chip, nullptr);
    harness.tap(chip);
    // The chip is found by its label but the model row by position, so this holds only while that
    // symptom is the third in the list.
    EXPECT_TRUE(QTest::qWaitFor([&] { return vm().symptoms()->row(2).selected; }));
    harness.render(QStringLiteral("cycle-new-user-home"));
}

TEST_F(CycleScreenTest, ThePillIsMarkedTaken)
{
    // Set before the view is built, since SetUp left the kind at "none" and the pill button is
    // looked for straight away.
    cycle().setCycleContraceptiveKindRaw(QStringLiteral("pill"));
    show("home");
    harness.tapText(QStringLiteral("Отметить приём таблетки"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return textItem(QStringLiteral("Таблетка принята ✓")) != nullptr; }));
    harness.render(QStringLiteral("cycle-pill-taken"));
}

} // namespace
} // namespace tarvelo::test
