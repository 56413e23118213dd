/*
 * Drives the cycle screen's view model, one tab at a time, over a real store in a scratch file,
 * settings in another and a clock that stands still. A test changes settings, writes entries
 * directly or taps through the model, then compares the texts, chips and colours it shows with the
 * entries left in the store. Settings changes are expected to show without further calls, while
 * entries written behind an open screen are mostly followed by recompute(). The history tests at
 * the end add years of entries and compare both the results and the number of records read.
 */
#include "CycleFixture.h"

#include "contexts/common/ChartModels.h"
#include "contexts/common/ContextFrame.h"
#include "contexts/common/ContextMonthCalendarModel.h"
#include "contexts/common/ContextRecords.h"
#include "contexts/common/LongHistory.h"
#include "contexts/cycle/CycleCalendarMarks.h"
#include "contexts/cycle/CycleDaySheetModel.h"
#include "contexts/cycle/CycleStatistics.h"
#include "contexts/cycle/CycleViewModel.h"
#include "contexts/cycle/FlowChipListModel.h"
#include "model/contexts/cycle/CycleMarks.h"
#include "model/PushScheduler.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/CycleSettings.h"
#include "model/settings/LookSettings.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/feedback/FeedbackCenter.h"
#include "ui/screen/ScreenEnvironment.h"
#include "ui/screen/TextStart.h"
#include "ui/theme/SystemPalette.h"

#include <QAbstractItemModelTester>

#include <limits>

using namespace tarvelo;

namespace tarvelo::test {
namespace {

// Stands in for the push scheduler and counts the requests, so a test can tell that a change made
// through the screen asked for a push.
class CountingPush final : public PushScheduler {
public:
    void schedulePush(ModelContext &) override { ++requests; }
    int requests = 0;
};

/// The cycle fixture with settings over a scratch file, at 14:00 on 10 March 2026.
class CycleViewModelTest : public CycleFixture {
protected:
    // The base class is built first, so the scratch directory, the calendar and the moment are
    // ready for the clock and the settings made from them here.
    CycleViewModelTest() : clock(now), defaults(dir.filePath(QStringLiteral("defaults.json"))), settings(defaults, clock, cal) {}

    // Hands out raw pointers to the fixture's own members, so a model built from it must not
    // outlive the fixture. A test may replace single fields before building its model, as the
    // damaged settings test does with the settings.
    [[nodiscard]] ScreenEnvironment env()
    {
        ScreenEnvironment e;
        e.store = store.get();
        e.clock = &clock;
        e.calendar = cal;
        e.settings = &settings;
        e.push = &push;
        return e;
    }
    // Builds a fresh model for the tab and destroys the one before, so a reference from an earlier
    // call is dead once this is called again. The testers of the old chip models are dropped and
    // new ones attached, which then watch the three chip lists through whatever the test does
    // next.
    CycleViewModel &screen(AppTab tab = AppTab::home)
    {
        vm = std::make_unique<CycleViewModel>(env(), tab);
        testers.clear();
        for (QAbstractItemModel *model : { static_cast<QAbstractItemModel *>(vm->symptoms()),
                                           static_cast<QAbstractItemModel *>(vm->discharge()),
                                           static_cast<QAbstractItemModel *>(vm->contraceptionChips()) })
            testers.push_back(std::make_unique<QAbstractItemModelTester>(model));
        return *vm;
    }
    CycleSettings &cycle() { return settings.cycle(); }
    // Sets the cycle's start to the first moment of that day of 2026 in the test zone. Only the
    // setting changes; no "period" entry is written.
    void anchorOn(int month, int day) { cycle().setCyclePeriodStart(cal.startOfDay(at(month, day))); }
    // Counts entries of the kind over the whole store, whatever their day or context. An empty
    // value stands for any value, so entries whose own value is empty cannot be counted apart.
    [[nodiscard]] int count(const QString &kind, const QString &value = {}) const
    {
        int n = 0;
        for (const ContextEntry *e : entries())
            if (e->kind() == kind && (value.isEmpty() || e->value() == value))
                ++n;
        return n;
    }
    // Keys of the selected chips in row order, not in the order they were tapped. Keys are the
    // whole option texts, which the displayed text may cut short.
    static QStringList selected(const FlowChipListModel &chips)
    {
        QStringList out;
        for (const FlowChipRow &row : chips.rows())
            if (row.selected)
                out << row.key;
        return out;
    }
    // The feedback centre is shared, so this gives the latest toast from anywhere in the process;
    // read it straight after the action that should have raised it.
    static QString toast() { return FeedbackCenter::shared()->toastText(); }

    // The order of these members matters: the settings are built from the clock and the defaults
    // above them, and the model and its testers come last so that they are destroyed before what
    // they point to.
    FixedClock clock;
    Defaults defaults;
    AppSettingsStore settings;
    CountingPush push;
    std::unique_ptr<CycleViewModel> vm;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

TEST_P(CycleViewModelTest, WithoutAnAnchor)
{
    CycleViewModel &home = screen();
    EXPECT_EQ(home.headline(), QStringLiteral("Цикл не настроен"));
    EXPECT_EQ(home.todayLine(), QStringLiteral("Сегодня 10 марта"));
    EXPECT_TRUE(home.dayCaption().isEmpty());
    EXPECT_FALSE(home.showsPhaseCard());
    EXPECT_EQ(home.quickMarkText(), QStringLiteral("Была менструация сегодня"));
    // With no own options set, these are the sizes of the built-in lists; other tests add to them.
    EXPECT_EQ(home.symptoms()->count(), 18);
    EXPECT_EQ(home.discharge()->count(), 7);
    EXPECT_FALSE(home.showsContraception());

    CycleViewModel &overview = screen(AppTab::overview);
    EXPECT_EQ(overview.lengthValue(), QStringLiteral("28 дн."));
    EXPECT_EQ(overview.anchorDetail(), QStringLiteral("якорь не задан"));
    EXPECT_FALSE(overview.showsNextPeriod());

    insertEntry(at(3, 5), "period_day", "yes");
    CycleViewModel &calendar = screen(AppTab::calendar);
    // Without an anchor nothing is predicted, so the one bleeding entry is the only coloured day.
    EXPECT_EQ(calendar.markedDays().size(), 1);

    // An anchor after today reads as none.
    anchorOn(3, 20);
    EXPECT_EQ(screen().headline(), QStringLiteral("Цикл не настроен"));
    EXPECT_FALSE(vm->showsPhaseCard());
}

// A cycle length below 21 is raised to 21, while a long one is kept, up to the largest int. The
// anchor is 1 March and today is the 10th, so the caption says day 10 in each case and only the
// length after it differs. The period length is given opposite extremes to show that neither
// breaks the phase or the calendar.
TEST_P(CycleViewModelTest, LengthsFromADamagedSettingsFileAreHeldToTheMenus)
{
    const struct {
        qint64 cycleLength, periodLength;
        const char *caption, *length;
    } cases[] = {
        { std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), "День 10 из 21", "21 дн." },
        { std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), "День 10 из 2147483647", "2147483647 дн." },
        // Longer than the menu offers, from another device: kept, not held to 45.
        { 60, 5, "День 10 из 60", "60 дн." },
        { 0, 0, "День 10 из 21", "21 дн." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cycleLength);
        {
            // The writer lives in its own block and is flushed there, so the reader below opens a
            // finished file and takes the values from disk instead of sharing the writer's memory.
            // Each case overwrites the same three keys.
            Defaults file(dir.filePath(QStringLiteral("damaged.json")));
            file.setInteger(QStringLiteral("cycleLengthDays"), c.cycleLength);
            file.setInteger(QStringLiteral("cyclePeriodLengthDays"), c.periodLength);
            file.setDate(QStringLiteral("cyclePeriodStart"), cal.startOfDay(at(3, 1)));
            ASSERT_TRUE(file.flush());
        }
        Defaults damaged(dir.filePath(QStringLiteral("damaged.json")));
        AppSettingsStore read(damaged, clock, cal);
        ScreenEnvironment e = env();
        e.settings = &read;
        CycleViewModel home(e, AppTab::home);
        home.recompute();
        EXPECT_EQ(home.dayCaption(), QString::fromUtf8(c.caption));
        EXPECT_FALSE(home.phaseName().isEmpty());
        CycleViewModel month(e, AppTab::calendar);
        month.recompute();
        // The anchor lies in the shown month, so some day must be coloured even when the next
        // start is billions of days away.
        EXPECT_FALSE(month.calendar()->marks().markedDays.isEmpty());
        CycleViewModel overview(e, AppTab::overview);
        overview.recompute();
        EXPECT_EQ(overview.lengthValue(), QString::fromUtf8(c.length));
    }
}

// Day numbers start at one: from 3 to 10 March seven days have passed, so today is day 8, and the
// next start, 31 March, is 21 days off. With an anchor on 18 February and a length of 35, twenty
// days have passed, which gives day 21 and 15 days to go. One model is kept throughout, so each
// check also shows that it follows the settings.
TEST_P(CycleViewModelTest, TodayAndPhaseCards)
{
    anchorOn(3, 3);
    CycleViewModel &home = screen();
    EXPECT_EQ(home.headline(), QStringLiteral("До цикла 21 день"));
    EXPECT_EQ(home.dayCaption(), QStringLiteral("День 8 из 28"));
    EXPECT_TRUE(home.showsPhaseCard());
    EXPECT_EQ(home.phaseName(), QStringLiteral("Фолликулярная"));
    EXPECT_EQ(home.cycleDayText(), QStringLiteral("8"));

    anchorOn(3, 10); // follows the setting at once
    EXPECT_EQ(home.headline(), QStringLiteral("Менструация сегодня"));
    EXPECT_EQ(home.phaseName(), QStringLiteral("Менструальная"));
    cycle().setCycleLengthDays(35);
    anchorOn(2, 18); // day 21 of 35
    EXPECT_EQ(home.phaseName(), QStringLiteral("Лютеиновая"));
    EXPECT_EQ(home.headline(), QStringLiteral("До цикла 15 дней"));

    // The phase sheet opens on today's phase and falls back to the follicular one.
    home.showPhaseInfo();
    EXPECT_TRUE(home.showingPhaseInfo());
    EXPECT_EQ(home.phaseInfoTitle(), QStringLiteral("Лютеиновая фаза"));
    cycle().setCyclePeriodStart(std::nullopt);
    EXPECT_EQ(home.phaseInfoTitle(), QStringLiteral("Фолликулярная фаза"));
    EXPECT_EQ(CycleViewModel::phaseNames().size(), 4);
    EXPECT_EQ(CycleViewModel::phaseDescriptions().size(), 4);
    home.closePhaseInfo();
    EXPECT_FALSE(home.showingPhaseInfo());
}

// One tap writes a mark dated the start of today, and the next tap removes the day's bleeding
// marks, not just the one the button wrote. The button's text, its opacity and the toast must
// agree with the store after each tap.
TEST_P(CycleViewModelTest, QuickPeriodMark)
{
    CycleViewModel &home = screen();
    EXPECT_DOUBLE_EQ(home.quickMarkOpacity(), 1.0);
    home.toggleTodayBleeding();
    EXPECT_EQ(count("period_day"), 1);
    EXPECT_EQ(entries().front()->date(), cal.startOfDay(now));
    EXPECT_EQ(toast(), QStringLiteral("Отмечено на сегодня"));
    EXPECT_EQ(home.quickMarkText(), QStringLiteral("Менструация отмечена"));
    EXPECT_DOUBLE_EQ(home.quickMarkOpacity(), 0.75);
    EXPECT_GT(push.requests, 0);

    // A second mark written elsewhere goes too.
    insertEntry(now.addSecs(3600), "period_day", "yes");
    home.toggleTodayBleeding();
    EXPECT_EQ(count("period_day"), 0);
    EXPECT_EQ(toast(), QStringLiteral("Отметка снята"));
    EXPECT_EQ(home.quickMarkText(), QStringLiteral("Была менструация сегодня"));
    EXPECT_DOUBLE_EQ(home.quickMarkOpacity(), 1.0);

    // A mark from the day sheet dims the button too.
    insertEntry(cal.startOfDay(now), "period_day", "yes");
    home.recompute();
    EXPECT_DOUBLE_EQ(home.quickMarkOpacity(), 0.75);
}

// Own options are added after the built-in ones, and repeats are dropped: "Жар" is built in
// already and "Мигрень" is given twice, so 18 symptoms become 19 and the new one takes row 18.
// Seven discharges become eight in the same way.
TEST_P(CycleViewModelTest, SymptomAndDischargeChips)
{
    cycle().setCycleCustomSymptoms({ "Жар", "Мигрень", "Мигрень" });
    cycle().setCycleCustomDischarge({ "Обильные", "Обильные" });
    insertEntry(at(3, 10, 8), "cycle_symptom", "Спазмы"); // from the day sheet
    insertEntry(at(3, 9, 8), "cycle_symptom", "Жар");     // yesterday
    CycleViewModel &home = screen();
    EXPECT_EQ(home.symptoms()->count(), 19);
    EXPECT_EQ(home.symptoms()->row(18).key, QStringLiteral("Мигрень"));
    EXPECT_EQ(home.discharge()->count(), 8);
    // Only today's marks select a chip, so yesterday's "Жар" leaves its chip off.
    EXPECT_EQ(selected(*home.symptoms()), QStringList { "Спазмы" });

    home.toggleSymptom("Жар", true);
    home.toggleDischarge("Липкие", true);
    EXPECT_EQ(selected(*home.symptoms()), (QStringList { "Спазмы", "Жар" }));
    EXPECT_EQ(selected(*home.discharge()), QStringList { "Липкие" });
    home.toggleSymptom("Жар", false);
    // This mark was written at 08:00 by the test and not by a tap; the chip removes it all the
    // same, since it goes by the day and the value.
    home.toggleSymptom("Спазмы", false);
    EXPECT_TRUE(selected(*home.symptoms()).isEmpty());
    EXPECT_EQ(count("cycle_symptom"), 1); // yesterday's stays

    // After midnight the chips show the new day.
    clock.set(at(3, 11, 0, 5));
    home.toggleDischarge("Слизистые", true);
    EXPECT_EQ(selected(*home.discharge()), QStringList { "Слизистые" });
}

// Own symptoms and discharges of a few hundred kilobytes, as a settings file may hold them:
// the chips of the home tab and of the day sheet show only their start, and a tap marks the
// whole text.
TEST_P(CycleViewModelTest, LongOwnChipsShowOnlyTheirStart)
{
    // Eight characters repeated 40,000 times make a text of 320,000 characters.
    const QString symptom = QStringLiteral("Мигрень/").repeated(40'000);
    const QString discharge = QStringLiteral("Обильные/").repeated(40'000);
    cycle().setCycleCustomSymptoms({ symptom });
    cycle().setCycleCustomDischarge({ discharge });
    CycleViewModel &home = screen();
    home.openDay(cal.startOfDay(at(3, 14)));
    CycleDaySheetModel *sheet = home.daySheet();
    ASSERT_NE(sheet, nullptr);
    const struct {
        const char *where;
        const FlowChipListModel *chips;
        QString option;
    } cases[] = {
        { "home symptoms", home.symptoms(), symptom },
        { "home discharge", home.discharge(), discharge },
        { "day sheet symptoms", sheet->symptoms(), symptom },
        { "day sheet discharge", sheet->discharge(), discharge },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        // The row is looked up by the whole text, since the key stays uncut while the text shown
        // is shortened. The row and the model's Text role must give the same short form.
        const int row = c.chips->indexOfKey(c.option);
        ASSERT_GE(row, 0);
        EXPECT_EQ(c.chips->row(row).text, textStart(c.option));
        EXPECT_EQ(c.chips->data(c.chips->index(row), FlowChipListModel::Text).toString(), textStart(c.option));
        EXPECT_EQ(c.chips->row(0).text, c.chips->row(0).key); // a short option shows whole
    }

    // One mark is made from the home tab and one from the day sheet, and each stored value must
    // equal the whole option. If the shortened text were written instead, the mark would no longer
    // match its chip's key and the chip would stay unselected.
    home.toggleSymptom(symptom, true);
    sheet->toggleDischarge(discharge, true);
    EXPECT_EQ(count("cycle_symptom", symptom), 1);
    EXPECT_EQ(count("cycle_discharge", discharge), 1);
    EXPECT_EQ(selected(*home.symptoms()), QStringList { symptom });
    EXPECT_EQ(cycle().cycleCustomSymptoms(), QStringList { symptom });
}

TEST_P(CycleViewModelTest, PillIntake)
{
    // The raw value must match exactly: "Pill" with a capital and the plural "pills" are unknown
    // and read as no method, so the card stays hidden.
    for (const char *raw : { "none", "Pill", "pills" }) {
        cycle().setCycleContraceptiveKindRaw(raw);
        EXPECT_FALSE(screen().showsContraception()) << raw;
    }
    cycle().setCycleContraceptiveKindRaw("pill");
    CycleViewModel &home = screen();
    ASSERT_TRUE(home.showsContraception());
    EXPECT_TRUE(home.showsPillButton());
    EXPECT_EQ(home.contraceptionSubtitle(), QStringLiteral("Таблетки (каждый день) · 21:00"));
    EXPECT_EQ(home.contraceptionAdvice(), QStringLiteral("Отмечай приём в одно и то же время каждый день."));
    EXPECT_EQ(home.pillText(), QStringLiteral("Отметить приём таблетки"));
    EXPECT_EQ(home.pillSymbol(), QStringLiteral("pills.fill"));

    home.togglePillTaken();
    EXPECT_EQ(count("cycle_contraceptive", "pill"), 1);
    // Unlike the bleeding mark, which is dated the start of the day, an intake keeps the moment of
    // the tap.
    EXPECT_EQ(entries().front()->date(), now);
    EXPECT_EQ(toast(), QStringLiteral("Таблетка принята"));
    EXPECT_EQ(home.pillText(), QStringLiteral("Таблетка принята ✓"));
    EXPECT_EQ(home.pillSymbol(), QStringLiteral("checkmark.circle.fill"));

    // A second intake a minute later, as if from elsewhere: a single tap must remove both, or the
    // button would still read as taken.
    insertEntry(now.addSecs(60), "cycle_contraceptive", "pill");
    home.togglePillTaken();
    EXPECT_EQ(count("cycle_contraceptive"), 0);
    EXPECT_EQ(toast(), QStringLiteral("Приём снят"));
    EXPECT_EQ(home.pillText(), QStringLiteral("Отметить приём таблетки"));

    cycle().setCycleContraceptiveHour(8);
    cycle().setCycleContraceptiveMinute(5);
    EXPECT_EQ(home.contraceptionSubtitle(), QStringLiteral("Таблетки (каждый день) · 08:05"));
}

// Chips look only at the marks of the method in use, and a tap changes only its own value. Turning
// off "На коже" leaves "patch_off" alone, and after the switch to the ring the day's patch and
// pill marks stay in the store but select nothing.
TEST_P(CycleViewModelTest, PatchAndRingChips)
{
    cycle().setCycleContraceptiveKindRaw("patch");
    insertEntry(at(3, 10, 8), "cycle_contraceptive", "patch_on");
    insertEntry(at(3, 10, 9), "cycle_contraceptive", "patch_off");
    insertEntry(at(3, 10, 10), "cycle_contraceptive", "pill");
    CycleViewModel &home = screen();
    EXPECT_FALSE(home.showsPillButton());
    EXPECT_EQ(selected(*home.contraceptionChips()), (QStringList { "На коже", "Сняла полностью" }));
    home.toggleContraceptionChip("На коже", false);
    EXPECT_EQ(selected(*home.contraceptionChips()), QStringList { "Сняла полностью" });
    EXPECT_EQ(count("cycle_contraceptive", "patch_off"), 1);

    cycle().setCycleContraceptiveKindRaw("ring");
    EXPECT_EQ(home.contraceptionSubtitle(), QStringLiteral("Кольцо (на цикл) · 21:00"));
    EXPECT_TRUE(selected(*home.contraceptionChips()).isEmpty());
    home.toggleContraceptionChip("Вставлено", true);
    EXPECT_EQ(selected(*home.contraceptionChips()), QStringList { "Вставлено" });
    EXPECT_EQ(count("cycle_contraceptive", "ring_in"), 1);
    EXPECT_EQ(count("cycle_contraceptive", "pill"), 1); // the earlier method's mark stays
}

// The anchor on 3 March gives the default cycle of 28 days, so the 4th is a predicted period day,
// the 15th fertile and the 17th ovulation. A symptom on the 4th does not replace the prediction,
// while a note on the 12th, which has none, gets the faint colour of a noted day. The note at
// 23:45 must stay on its own day in each zone.
TEST_P(CycleViewModelTest, CalendarColoursAndLegend)
{
    anchorOn(3, 3);
    insertEntry(at(3, 4, 12), "cycle_symptom", "Спазмы");
    insertEntry(at(3, 12, 23, 45), "cycle_note", "note", "x");
    CycleViewModel &s = screen(AppTab::calendar);
    const auto colour = [&](int day) { return s.markedDays().value(QDate(2026, 3, day)); };
    EXPECT_EQ(colour(4), CycleViewModel::toneColor(CycleDayTone::expectedPeriod, false));
    EXPECT_NEAR(colour(4).alphaF(), 0.55, 0.001);
    EXPECT_NEAR(colour(12).alphaF(), 0.35, 0.001);
    EXPECT_EQ(colour(17), systemColor(SystemColor::purple, false));
    EXPECT_NEAR(colour(15).alphaF(), 0.7, 0.001);
    const ContextCalendarMarks &marks = s.calendar()->marks();
    ASSERT_EQ(marks.legend.size(), 4U);
    EXPECT_EQ(marks.legend[0].title, QStringLiteral("Менструация (факт)"));
    EXPECT_EQ(marks.legend[0].color, systemColor(SystemColor::pink, false));
    EXPECT_EQ(marks.legend[3].title, QStringLiteral("Овуляция"));
    EXPECT_EQ(marks.hint, QStringLiteral("День: менструация, симптомы, выделения, заметка. История не сбрасывается."));
    EXPECT_TRUE(marks.dayEmojis.isEmpty());
    EXPECT_TRUE(marks.vacationDays.isEmpty());

    // A month step moves the window: December is out of reach from March, in from June.
    EXPECT_FALSE(s.markedDays().contains(QDate(2026, 12, 1)) || s.markedDays().contains(QDate(2026, 12, 20)));
    s.showMonth(at(6, 15));
    // Ten steps of 28 days from 3 March lead to 8 December, so a start is predicted there, and the
    // 20th would be fertile as 15 March is. The window runs from three months before the shown
    // month to six after: March ends it in September, June in December.
    bool december = false;
    for (auto it = s.markedDays().cbegin(); it != s.markedDays().cend(); ++it)
        december = december || it.key().month() == 12;
    EXPECT_TRUE(december);
}

// From 1 January, steps of 28 days give 29 January, 26 February and 26 March, the first start
// after today. The marks of 10 and 3 March fall in the last two weekly windows, since a mark
// exactly seven days back belongs to the week before.
TEST_P(CycleViewModelTest, Overview)
{
    // A stale anchor: the next start is moved forward past today.
    cycle().setCyclePeriodStart(cal.startOfDay(at(1, 1)));
    cycle().setCycleLengthDays(28);
    insertEntry(cal.startOfDay(now), "period_day", "yes");
    insertEntry(at(3, 3), "period_day", "yes"); // a week before today: "-1"
    CycleViewModel &s = screen(AppTab::overview);
    EXPECT_EQ(s.anchorDetail(), QStringLiteral("якорь: 1 янв."));
    ASSERT_TRUE(s.showsNextPeriod());
    EXPECT_EQ(s.nextPeriodText(), QStringLiteral("26 марта"));
    EXPECT_EQ(s.weekValues(), (std::vector<double> { 0, 0, 0, 0, 0, 0, 1, 1 }));
    EXPECT_EQ(s.weeks()->bars()->rowCount(), 8);

    cycle().setCycleLengthDays(35);
    EXPECT_EQ(s.lengthValue(), QStringLiteral("35 дн."));
}

// Follows one sheet, open on 14 March, through its actions in turn; later counts depend on what
// earlier steps left in the store. Starting a cycle does three things: it writes a start mark,
// marks the day as bleeding and moves the anchor in the settings to that day.
TEST_P(CycleViewModelTest, DaySheetStartsAndClearsACycle)
{
    CycleViewModel &s = screen(AppTab::calendar);
    s.openDay(cal.startOfDay(at(3, 14)));
    CycleDaySheetModel *sheet = s.daySheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->dateText(), QStringLiteral("14 марта 2026 г."));
    EXPECT_FALSE(sheet->bleeding());
    EXPECT_FALSE(sheet->periodStart());
    EXPECT_EQ(sheet->symptoms()->count(), 18);

    int bleedingCalls = 0;
    // Counts the signal, to tell a real change of the bleeding switch from a repeated start, which
    // must not toggle it again.
    QObject::connect(sheet, &CycleDaySheetModel::bleedingToggled, [&](bool) { ++bleedingCalls; });
    sheet->startCycleHere();
    EXPECT_EQ(bleedingCalls, 1);
    EXPECT_TRUE(sheet->bleeding());
    EXPECT_TRUE(sheet->periodStart());
    EXPECT_EQ(count("period", "start"), 1);
    EXPECT_EQ(count("period_day"), 1);
    EXPECT_EQ(cycle().cyclePeriodStart(), cal.startOfDay(at(3, 14)));
    sheet->startCycleHere(); // already bleeding: the start only
    EXPECT_EQ(bleedingCalls, 1);

    // The bleeding switch and the start mark are apart.
    sheet->setBleeding(false);
    EXPECT_EQ(count("period_day"), 0);
    EXPECT_TRUE(sheet->periodStart());
    // Clearing the start also empties the anchor in the settings, so predictions end with it; the
    // bleeding mark was already gone.
    sheet->clearStart();
    EXPECT_FALSE(sheet->periodStart());
    EXPECT_FALSE(sheet->bleeding());
    EXPECT_EQ(cycle().cyclePeriodStart(), std::nullopt);

    sheet->setOvulation(true);
    EXPECT_EQ(count("ovulation"), 1);
    sheet->toggleSymptom("Спазмы", true);
    // Switching on twice writes two marks, because the call adds one without looking for an
    // earlier one. Switching off removes both, so the count falls from 2 to 0.
    sheet->toggleSymptom("Спазмы", true);
    EXPECT_EQ(count("cycle_symptom"), 2);
    EXPECT_TRUE(sheet->selectedSymptoms().contains("Спазмы"));
    sheet->toggleSymptom("Спазмы", false);
    EXPECT_EQ(count("cycle_symptom"), 0);
    sheet->toggleDischarge("Липкие", true);
    EXPECT_EQ(selected(*sheet->discharge()), QStringList { "Липкие" });
    // Dated the day as the sheet holds it.
    for (const ContextEntry *e : entries())
        EXPECT_EQ(cal.dateOf(e->date()), QDate(2026, 3, 14));

    // A note of blanks alone cannot be added. Otherwise the blanks around the text are trimmed and
    // markup is kept as plain characters, and adding the note empties the field.
    sheet->setNoteText(" \n ");
    EXPECT_FALSE(sheet->canAddNote());
    sheet->setNoteText("  <b>болит</b> \n");
    ASSERT_TRUE(sheet->canAddNote());
    sheet->addNote();
    EXPECT_TRUE(sheet->noteText().isEmpty());
    ASSERT_EQ(sheet->notes()->count(), 1);
    EXPECT_EQ(sheet->notes()->row(0).text, QStringLiteral("<b>болит</b>"));
    // A stored note with no text is shown under a general title instead of as an empty row. It is
    // written past the sheet, so the screen has to recompute before the list holds it.
    insertEntry(at(3, 14, 20), "cycle_note", "note", "");
    s.recompute();
    ASSERT_EQ(sheet->notes()->count(), 2);
    EXPECT_EQ(sheet->notes()->row(1).text, QStringLiteral("Заметка"));
    sheet->deleteNote(sheet->notes()->row(0).key);
    EXPECT_EQ(sheet->notes()->count(), 1);

    // Symptoms of a day other than today do not show on home.
    sheet->close();
    endTurn();
    EXPECT_EQ(s.daySheet(), nullptr);
}

// The frame's add request is taken up by the model, which opens the sheet for today and clears the
// request. If it stayed set, the second press after closing could not be told from the first.
TEST_P(CycleViewModelTest, PlusButtonOpensTodaysSheetAndMoodPromptSwitches)
{
    ContextFrame frame(AppContextID::cycle, AppTab::calendar, clock);
    vm = std::make_unique<CycleViewModel>(env(), AppTab::calendar, &frame);
    frame.requestAdd();
    ASSERT_NE(vm->daySheet(), nullptr);
    EXPECT_FALSE(frame.calendarAddRequested());
    EXPECT_EQ(vm->daySheet()->day(), QDate(2026, 3, 10));
    // A symptom from the plus button is dated the moment the sheet holds.
    vm->daySheet()->toggleSymptom("Жар", true);
    EXPECT_EQ(entries().back()->date(), now);
    vm->closeDaySheet();
    endTurn();
    frame.requestAdd();
    EXPECT_NE(vm->daySheet(), nullptr);

    vm->openMoodContext();
    // The mood prompt does not open a screen itself: it leaves the new context and the tab to
    // switch to in the look settings.
    EXPECT_EQ(settings.look().activeContextID(), AppContextID::mood);
    EXPECT_EQ(settings.look().pendingTabSwitchRaw(), std::optional<QString>("home"));
}

INSTANTIATE_TEST_SUITE_P(Zones, CycleViewModelTest, ::testing::ValuesIn(testZones()), ZoneName());

/// Years of cycle marks of every kind, and other contexts' entries beside them, at moments on
/// both sides of the zone's transitions, with the cycle anchored; 14:00 on 10 March 2026.
class CycleHistoryTest : public CycleViewModelTest {
protected:
    CycleHistoryTest() { anchorOn(2, 20); }

    // Writes two entries at each moment: a cycle mark and a bleeding mark of the "mood" context,
    // which must never colour a day or be counted. Kinds repeat every five moments and values
    // every two, so over ten moments each kind gets both "yes" and "start"; a "period" entry thus
    // comes both as a bleeding mark and as a bare start.
    void writeHistory(QDate first, QDate last)
    {
        static const char *const kinds[] = { "period_day", "cycle_symptom", "ovulation", "cycle_note", "period" };
        int i = 0;
        for (const QDateTime &moment : historyMoments(cal, first, last, 3)) {
            insertEntry(moment, QString::fromLatin1(kinds[i % 5]), i % 2 ? QStringLiteral("yes") : QStringLiteral("start"));
            insertEntry(moment, QStringLiteral("period_day"), QStringLiteral("yes"), {}, QStringLiteral("mood"));
            ++i;
        }
    }
    /// The tones the calendar takes when every entry is handed to the marks.
    [[nodiscard]] QHash<QDate, CycleDayTone> tonesOfEveryEntry(const QDateTime &month) const
    {
        const CycleSettings &cycle = settings.cycle();
        return cycleCalendarMarks(cycle.cyclePeriodStart(), cycle.cycleLengthDays(), cycle.cyclePeriodLengthDays(),
                                  month, entries(), cal);
    }
    // The counter is shared by the whole process and only its growth means anything, so it is read
    // just before and just after a single recompute.
    static quint64 readsOf(CycleViewModel &vm)
    {
        const quint64 before = ContextRecords::recordsRead();
        vm.recompute();
        return ContextRecords::recordsRead() - before;
    }
};

// The calendar reads the ten months it colours and shows what the whole history gives there;
// each bleeding and ovulation mark on the day the zone's own conversion gives.
TEST_P(CycleHistoryTest, TheCalendarShowsWhatTheWholeHistoryGives)
{
    writeHistory(QDate(2021, 1, 1), QDate(2026, 12, 31));
    CycleViewModel vm(env(), AppTab::calendar);
    // Two months lie near today, where predictions appear. The other two are years before the
    // anchor, so only marks colour them, and they are asked for by their last days to try the
    // month's edge.
    for (const QDateTime &month : { now, at(11, 1), cal.date(2024, 3, 31, 23), cal.date(2022, 10, 30) }) {
        SCOPED_TRACE(month.toString(Qt::ISODate).toStdString());
        vm.showMonth(month);
        QHash<QDate, QColor> expected;
        const QHash<QDate, CycleDayTone> tones = tonesOfEveryEntry(vm.calendarMonth());
        for (auto it = tones.cbegin(); it != tones.cend(); ++it)
            expected.insert(it.key(), CycleViewModel::toneColor(it.value(), false));
        EXPECT_EQ(vm.markedDays(), expected);
        // A bleeding or ovulation mark colours its day whatever was predicted; of two on a
        // day, the later entry's.
        const auto window = cycleCalendarWindow(vm.calendarMonth(), cal);
        ASSERT_TRUE(window);
        // Inserting again for the same day replaces the tone, so the last mark the loop meets
        // stands. A "period" entry with the start value is left out, as it does not count as
        // bleeding.
        QHash<QDate, CycleDayTone> marked;
        for (const ContextEntry *e : entries()) {
            const QDate day = zoneDay(e->date(), cal);
            if (e->contextRaw() != QLatin1String("cycle") || day < window->first || day > window->second)
                continue;
            if (e->kind() == CycleMarks::kind::bleeding
                || (e->kind() == CycleMarks::kind::period && e->value() != CycleMarks::startValue))
                marked.insert(day, CycleDayTone::bleeding);
            else if (e->kind() == CycleMarks::kind::ovulation)
                marked.insert(day, CycleDayTone::ovulation);
        }
        // Without this the loop below would pass on an empty set and prove nothing.
        ASSERT_FALSE(marked.isEmpty());
        for (auto it = marked.cbegin(); it != marked.cend(); ++it)
            EXPECT_EQ(tones.value(it.key()), it.value()) << it.key().toString(Qt::ISODate).toStdString();
    }
}

// Each tab reads the days it shows: as many entries over a year of history as over six. The
// overview's chart reads its eight weeks and counts what the whole history gives there.
TEST_P(CycleHistoryTest, EachTabReadsItsDaysNotTheYearsBehind)
{
    writeHistory(QDate(2025, 6, 1), QDate(2026, 12, 31));
    CycleViewModel home(env(), AppTab::home);
    CycleViewModel month(env(), AppTab::calendar);
    CycleViewModel overview(env(), AppTab::overview);
    const quint64 reads[] = { readsOf(home), readsOf(month), readsOf(overview) };
    // Ten months hold more entries than eight weeks; this also shows that the counter really
    // moves.
    EXPECT_GT(reads[1], reads[2]);
    writeHistory(QDate(2020, 1, 1), QDate(2025, 5, 31));
    EXPECT_EQ(readsOf(home), reads[0]);
    EXPECT_EQ(readsOf(month), reads[1]);
    EXPECT_EQ(readsOf(overview), reads[2]);
    // Counted from the full list, other contexts included, so a reading range cut too short would
    // show as a lower bar.
    const std::array<double, 8> counts = weeklyBleedingCounts(entries(), now, cal);
    EXPECT_EQ(overview.weekValues(), std::vector<double>(counts.begin(), counts.end()));
}

// The fixture's history follows each zone's own transitions, so the moments written differ from
// one zone to the next.
INSTANTIATE_TEST_SUITE_P(Zones, CycleHistoryTest, ::testing::ValuesIn(testZones()), ZoneName());


} // namespace
} // namespace tarvelo::test
