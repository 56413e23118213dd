/*
 * Drives the mood screen's view model as the user would, through its tabs, day sheet and plus
 * button, and checks the texts, models, stored entries, toasts and push requests that result. A
 * test builds a model for one tab with screen(), acts on it or on sheet(), and calls settle()
 * before reading recomputed values. Stored entries can be checked before that with ofKind().
 * Store, clock, settings and push recorder come from the fixture and are shared with the model, so
 * a change to them shows on the screen.
 */
#include "MoodFixture.h"

#include "contexts/common/ChartModels.h"
#include "contexts/common/ContextFrame.h"
#include "contexts/common/ContextMonthCalendarModel.h"
#include "contexts/mood/MoodDaySheetModel.h"
#include "contexts/mood/MoodMomentListModel.h"
#include "contexts/mood/MoodViewModel.h"
#include "model/contexts/mood/MoodEntries.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"
#include "platform/feedback/FeedbackCenter.h"
#include "ui/theme/SystemPalette.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace tarvelo::test {
namespace {

const QString angry = QStringLiteral("😡");
const QString sad = QStringLiteral("😔");
const QString fine = QStringLiteral("🙂");
const QString great = QStringLiteral("😄");

class MoodViewModelTest : public MoodFixture {
protected:
    // The feedback center is shared beyond one test, so long delays keep a toast in place until it
    // is checked, and the destructor sets shorter ones again for whatever runs next.
    MoodViewModelTest() { FeedbackCenter::shared()->setHideDelaysForTesting(60'000, 60'000); }
    ~MoodViewModelTest() override { FeedbackCenter::shared()->setHideDelaysForTesting(1700, 4500); }

    // A second call replaces the model, so references from an earlier call, and sheets taken from
    // it, must not be used afterwards. The tester watches the moment list for broken model signals
    // during the whole test.
    MoodViewModel &screen(AppTab tab = AppTab::home)
    {
        vm = std::make_unique<MoodViewModel>(env(), tab, &frame);
        momentsTester = std::make_unique<QAbstractItemModelTester>(vm->todayMoments());
        return *vm;
    }
    /// The store's autosave turn, after which the screen has recomputed.
    void settle() { test::endTurn(); }
    // Looks the sheet up at each call, because choosing or clearing an expectation and close()
    // leave the model without one.
    MoodDaySheetModel &sheet()
    {
        EXPECT_NE(vm->daySheet(), nullptr);
        return *vm->daySheet();
    }
    static QStringList titles(const MoodMomentListModel &list)
    {
        QStringList out;
        for (const MoodMomentRow &row : list.rows())
            out << row.title;
        return out;
    }
    // Skips entries flagged as deleted, so a check made before settle(), as after clearExpected(),
    // already sees the deletion.
    std::vector<ContextEntry *> ofKind(const char *kind) const
    {
        std::vector<ContextEntry *> out;
        for (ContextEntry *e : entries())
            if (!e->isDeleted() && e->kind() == QLatin1String(kind))
                out.push_back(e);
        return out;
    }

    // Declared before vm, which keeps a pointer to it, and therefore destroyed after it. Its tab
    // is calendar whatever tab screen() is given.
    ContextFrame frame { AppContextID::mood, AppTab::calendar, clock };
    std::unique_ptr<MoodViewModel> vm;
    std::unique_ptr<QAbstractItemModelTester> momentsTester;
};

TEST_P(MoodViewModelTest, WithoutDataTheScreensInviteAndCountZero)
{
    MoodViewModel &home = screen();
    EXPECT_EQ(home.todayTitle(), "Как ты сегодня?");
    EXPECT_EQ(home.todayDateText(), "Сегодня 15 июля");
    EXPECT_EQ(home.momentCountText(), "0 моментов за день");
    EXPECT_FALSE(home.showsTodayMoments());
    EXPECT_EQ(home.dailySelected(), QString());

    MoodViewModel &overview = screen(AppTab::overview);
    EXPECT_EQ(overview.streakText(), "0 дн.");
    EXPECT_FALSE(overview.showsFrequent());
    EXPECT_EQ(overview.chartRange(), MoodChartRange::week);
    EXPECT_EQ(overview.chartRanges(), (QStringList { "День", "Неделя", "Месяц", "Год" }));
    ASSERT_EQ(overview.trend()->points()->count(), 7);
    // The week series has seven zero points even without entries, so the chart counts as having
    // data.
    EXPECT_FALSE(overview.trend()->showsNoData());
    EXPECT_EQ(overview.trend()->accent(), QColor(QStringLiteral("#EC4899")));

    EXPECT_EQ(screen(AppTab::plan).content(), "other");
    EXPECT_EQ(MoodViewModel::labels().comingSoon, "Раздел в разработке");
}

TEST_P(MoodViewModelTest, AMomentFromTheHomeTabKeepsItsNoteAndConfirms)
{
    MoodViewModel &s = screen();
    QSignalSpy haptics(&s, &MoodViewModel::successFeedback);
    // The markup must come back as plain characters, neither stripped nor escaped.
    s.setMomentNote(QStringLiteral("Кофе <b>с другом</b>"));
    s.recordMoment(great);
    ASSERT_EQ(ofKind("mood_moment").size(), 1u);
    // The vector is a temporary, but the entry belongs to the store, so the reference stays valid.
    const ContextEntry &moment = *ofKind("mood_moment").front();
    EXPECT_EQ(moment.note(), "Кофе <b>с другом</b>");
    EXPECT_EQ(moment.date(), now());
    // Recording uses up the note; otherwise the second moment below would inherit it.
    EXPECT_EQ(s.momentNote(), QString());
    EXPECT_EQ(FeedbackCenter::shared()->toast(), QStringLiteral("Момент сохранён"));
    EXPECT_EQ(haptics.count(), 1);
    EXPECT_EQ(push.requests, 1);

    clock.advanceSeconds(30); // the same minute
    s.recordMoment(sad);
    settle();
    EXPECT_EQ(s.momentCountText(), "2 моментов за день");
    EXPECT_TRUE(s.showsTodayMoments());
    // Both rows show 14:00, as seconds are not displayed, and they stand in the order they were
    // recorded.
    EXPECT_EQ(titles(*s.todayMoments()), (QStringList { "😄 14:00", "😔 14:00" }));
    EXPECT_TRUE(s.todayMoments()->row(0).note.size() > 0);
    EXPECT_TRUE(s.todayMoments()->row(1).note.isEmpty());

    settings.look().setHapticsEnabled(false);
    s.saveDaily(fine);
    // Still 2, from the two moments: with haptics off, saving emits no signal but still shows its
    // toast.
    EXPECT_EQ(haptics.count(), 2);
    EXPECT_EQ(FeedbackCenter::shared()->toast(), QStringLiteral("Итог дня сохранён"));

    // Rows are addressed by key, not by index. Row 0 is the great moment, so the sad one remains.
    s.deleteMoment(s.todayMoments()->row(0).key);
    settle();
    EXPECT_EQ(titles(*s.todayMoments()), QStringList { "😔 14:00" });
}

TEST_P(MoodViewModelTest, TheDailyResultTwiceReplacesBothKindsAndTheCardFollows)
{
    MoodViewModel &s = screen();
    s.saveDaily(sad);
    settle();
    EXPECT_EQ(s.todayTitle(), "😔 Грустно");
    EXPECT_EQ(s.dailySelected(), sad);
    s.saveDaily(great);
    settle();
    EXPECT_EQ(s.todayTitle(), "😄 Отлично");
    EXPECT_EQ(s.dailySelected(), great);
    ASSERT_EQ(ofKind("mood_daily").size(), 1u);
    ASSERT_EQ(ofKind("mood").size(), 1u);
    EXPECT_EQ(ofKind("mood")[0]->value(), great);
    EXPECT_EQ(ofKind("mood_daily")[0]->date(), day(0, 0));
    // Two saves, each asking for a push for both kinds it writes.
    EXPECT_EQ(push.requests, 4);
}

TEST_P(MoodViewModelTest, OverviewShowsTheStreakTheFrequentMoodAndEachScale)
{
    // Gives great on two days and sad on one, in an unbroken run of three days ending today.
    for (int offset : { 0, -1, -2 })
        MoodEntries::saveDailyMood(offset == -1 ? sad : great, day(offset), scope());
    entry("mood_moment", angry, day(0, 10));
    entry("mood_moment", angry, day(0, 11));
    MoodViewModel &s = screen(AppTab::overview);
    EXPECT_EQ(s.streakText(), "3 дн.");
    ASSERT_TRUE(s.showsFrequent());
    EXPECT_EQ(s.frequentValue(), great); // moments do not count here
    EXPECT_EQ(s.frequentDetail(), "Отлично");

    // The day scale has one point for each of today's two moments. The others have a fixed length:
    // 7 days, the 31 days of July and 12 months.
    const struct {
        int index;
        int points;
    } scales[] = { { 0, 2 }, { 1, 7 }, { 2, 31 }, { 3, 12 } };
    for (const auto &c : scales) {
        s.setChartRangeIndex(c.index);
        EXPECT_EQ(s.trend()->points()->count(), c.points) << c.index;
    }
    // The last valid index set by the loop was 3, and it must survive an index out of range.
    s.setChartRangeIndex(7); // no such scale: unchanged
    EXPECT_EQ(s.chartRangeIndex(), 3);

    // A colour that cannot be parsed falls back to the general accent, and a valid one is used as
    // is. Both reach the chart without settle().
    settings.look().setContextColorHexMap({ { QStringLiteral("mood"), QStringLiteral("nonsense") } });
    EXPECT_EQ(s.trend()->accent(), settings.look().accentColor());
    settings.look().setContextColorHexMap({ { QStringLiteral("mood"), QStringLiteral("#112233") } });
    EXPECT_EQ(s.trend()->accent(), QColor(0x11, 0x22, 0x33));
}

TEST_P(MoodViewModelTest, TheCalendarColoursDaysAndOpensTheirSheet)
{
    entry("mood_daily", great, day(-3));
    entry("mood_moment", angry, day(-3, 20));
    entry("mood_expected", sad, day(1));
    MoodViewModel &s = screen(AppTab::calendar);
    const QDate today = cal.dateOf(now());
    // The moment at 20:00 comes after the daily result in the list, so its red wins over green.
    EXPECT_EQ(s.calendar()->marks().markedDays.value(today.addDays(-3)), systemColor(SystemColor::red, false));
    QColor purple = systemColor(SystemColor::purple, false);
    purple.setAlphaF(0.5f);
    EXPECT_EQ(s.calendar()->marks().markedDays.value(today.addDays(1)), purple);
    EXPECT_EQ(s.calendar()->marks().hint, "Будущее — ожидаемое. Прошлое/сегодня — моменты и итог дня.");
    EXPECT_TRUE(s.calendar()->marks().legend.empty());

    s.openDay(day(-2, 0));
    EXPECT_EQ(sheet().title(), "Настроение");
    sheet().chooseDaily(fine);
    // The sheet and the calendar read recomputed data, so the new result is checked after the
    // store's turn.
    settle();
    ASSERT_NE(s.daySheet(), nullptr); // the result keeps the sheet open
    EXPECT_EQ(sheet().daily(), fine);
    EXPECT_EQ(s.calendar()->marks().markedDays.value(today.addDays(-2)), systemColor(SystemColor::mint, false));
}

TEST_P(MoodViewModelTest, TheSheetOfADayAheadRecordsAndClearsTheExpectedMood)
{
    MoodViewModel &s = screen(AppTab::calendar);
    s.openDay(day(1, 0));
    EXPECT_TRUE(sheet().isFuture());
    EXPECT_EQ(sheet().title(), "Ожидание");
    EXPECT_EQ(sheet().dateText(), "16 июля 2026 г.");
    EXPECT_EQ(sheet().expected(), QString());
    EXPECT_FALSE(sheet().showsClearExpected());

    sheet().chooseExpected(fine);
    EXPECT_EQ(s.daySheet(), nullptr); // a choice closes the sheet
    ASSERT_EQ(ofKind("mood_expected").size(), 1u);
    // The expectation is dated to the start of its day. That is why opening the same day at 18:00
    // below finds it again.
    EXPECT_EQ(ofKind("mood_expected")[0]->date(), day(1, 0));
    EXPECT_EQ(push.requests, 1);

    settle();
    s.openDay(day(1, 18));
    EXPECT_EQ(sheet().expected(), fine);
    EXPECT_TRUE(sheet().showsClearExpected());
    sheet().clearExpected();
    EXPECT_EQ(s.daySheet(), nullptr);
    EXPECT_TRUE(ofKind("mood_expected").empty());
    EXPECT_EQ(push.requests, 2);
}

TEST_P(MoodViewModelTest, TheSheetOfAPastDayAddsMomentsAtTheCurrentTimeAndStaysOpen)
{
    // The odd minutes and seconds show where the time of a new moment comes from.
    clock.set(at(2026, 7, 15, 14, 37, 52));
    MoodViewModel &s = screen(AppTab::calendar);
    s.openDay(day(-1, 3));
    EXPECT_FALSE(sheet().isFuture());
    EXPECT_EQ(sheet().title(), "Настроение");

    sheet().setNote(QStringLiteral("прогулка"));
    sheet().addMoment(great);
    EXPECT_EQ(sheet().note(), QString());
    sheet().addMoment(sad);
    settle();
    ASSERT_NE(s.daySheet(), nullptr);
    const std::vector<ContextEntry *> moments = ofKind("mood_moment");
    ASSERT_EQ(moments.size(), 2u);
    // The date is the sheet's day, 14 July, and the time is the clock's 14:37 with the seconds
    // dropped; the 03:00 passed to openDay() is not used.
    EXPECT_EQ(moments[0]->date(), at(2026, 7, 14, 14, 37));
    EXPECT_EQ(moments[0]->note(), "прогулка");
    EXPECT_EQ(moments[1]->note(), QString());
    EXPECT_EQ(titles(*sheet().moments()), (QStringList { "😄 14:37", "😔 14:37" }));

    sheet().deleteMoment(sheet().moments()->row(0).key);
    settle();
    ASSERT_NE(s.daySheet(), nullptr);
    EXPECT_EQ(titles(*sheet().moments()), QStringList { "😔 14:37" });
    // After settle() row 0 is the remaining sad moment, so its key has to be read again.
    sheet().deleteMoment(sheet().moments()->row(0).key);
    settle();
    EXPECT_EQ(sheet().moments()->count(), 0);

    sheet().close();
    EXPECT_EQ(s.daySheet(), nullptr);
}

TEST_P(MoodViewModelTest, ThePlusButtonOpensTodaysSheetOnTheCalendarTab)
{
    screen(AppTab::calendar);
    EXPECT_TRUE(frame.showsAddButton());
    // The date must be set before the request, because the request opens the sheet at once, within
    // the call.
    frame.setCalendarAddDate(now());
    frame.setCalendarAddRequested(true);
    // The model takes the request and resets it, so a later press counts as a new change.
    EXPECT_FALSE(frame.calendarAddRequested());
    ASSERT_NE(vm->daySheet(), nullptr);
    EXPECT_FALSE(sheet().isFuture());
    EXPECT_EQ(cal.dateOf(sheet().day()), cal.dateOf(now()));
    EXPECT_EQ(sheet().scale(), (QStringList { "😡", "😔", "😐", "🙂", "😄" }));
}

INSTANTIATE_TEST_SUITE_P(Zones, MoodViewModelTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
