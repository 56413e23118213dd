#include "LunarFixture.h"

#include "contexts/common/ContextMonthCalendarModel.h"
#include "contexts/mood/LunarCalendarMarks.h"
#include "model/settings/MoodSettings.h"
#include "ui/theme/SystemPalette.h"

#include <QSignalSpy>

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

using LunarViewModelTest = LunarFixture;

TEST_P(LunarViewModelTest, FirstLookFillsTheMonthAndShowsTheMoonNowAndTodaysHoroscope)
{
    const auto vm = screen();
    EXPECT_EQ(marker(), "2026-3");
    EXPECT_EQ(horoscopes.cache().size(), 31 * 12);
    const LunarTodayTexts now = lunarTodayTexts(clock.now(), cal);
    EXPECT_EQ(vm->phaseTitle(), now.phaseTitle);
    EXPECT_EQ(vm->lunarDayText(), now.lunarDayText);
    EXPECT_EQ(vm->illuminationText(), now.illuminationText);
    EXPECT_EQ(vm->moonSymbol(), now.symbolName);
    EXPECT_EQ(vm->horoscopeCardTitle(), "Гороскоп · Лев");
    EXPECT_EQ(vm->signSymbol(), "♌");
    EXPECT_EQ(vm->todayHoroscope(), horoscopeText(at(2026, 3, 12), ZodiacSign::leo, cal));
    EXPECT_EQ(vm->todayCardTitle(), "Сегодня · Лев");

    // The moon card follows the clock, whatever month the calendar shows.
    vm->showMonth(at(2026, 7, 1));
    clock.set(at(2026, 3, 12, 23, 59));
    vm->recompute();
    EXPECT_EQ(vm->lunarDayText(), lunarTodayTexts(at(2026, 3, 12, 23, 59), cal).lunarDayText);
}

TEST_P(LunarViewModelTest, BrowsingMonthsFillsThemAndTodayKeepsItsText)
{
    const auto vm = screen(AppTab::calendar);
    const QString today = vm->todayHoroscope();
    vm->showMonth(at(2026, 5, 20));
    EXPECT_EQ(marker(), "2026-5");
    EXPECT_EQ(horoscopes.cache().size(), (31 + 31) * 12);
    EXPECT_EQ(vm->todayHoroscope(), today);
    EXPECT_EQ(vm->calendar()->marks().markedDays.size(), 31);
    vm->showMonth(at(2026, 3, 2));
    EXPECT_EQ(marker(), "2026-3");
    EXPECT_EQ(vm->todayHoroscope(), today);
}

// Left open across a month's end, the screen makes the new month's texts before the shown
// month's, so today has its text and the marker still names the month on screen.
TEST_P(LunarViewModelTest, ADayChangeFillsTheNewMonthFirstThenTheShownOne)
{
    clock.set(at(2026, 3, 31, 23, 50));
    const auto vm = screen(AppTab::calendar);
    vm->showMonth(at(2026, 2, 10));
    ASSERT_EQ(marker(), "2026-2");

    clock.set(at(2026, 4, 1, 0, 10));
    vm->recompute(); // what the refresh at local midnight does
    EXPECT_EQ(vm->todayHoroscope(), horoscopeText(at(2026, 4, 1), ZodiacSign::leo, cal));
    EXPECT_EQ(marker(), "2026-2");
    EXPECT_EQ(horoscopes.cache().size(), (31 + 28 + 30) * 12);

    // A restart while the marker names another month: the first look makes this month again.
    const auto relaunched = screen();
    EXPECT_EQ(marker(), "2026-4");
}

TEST_P(LunarViewModelTest, CalendarTodayIsYellowAndTheAddAt2359TakesThatMomentsPhase)
{
    // A day whose phase at 23:59 is not the one of its midnight.
    QDate day;
    for (QDate d(2026, 3, 1); d <= QDate(2026, 3, 31) && !day.isValid(); d = d.addDays(1))
        if (Moon::phase(cal.startOfDay(d), cal) != Moon::phase(cal.date(d.year(), d.month(), d.day(), 23, 59), cal))
            day = d;
    ASSERT_TRUE(day.isValid());
    const QDateTime late = cal.date(day.year(), day.month(), day.day(), 23, 59);
    clock.set(late);

    ContextFrame frame;
    const auto vm = screen(AppTab::calendar, &frame);
    for (bool dark : { false, true }) {
        vm->calendar()->setDark(dark);
        const ContextCalendarMarks &marks = vm->calendar()->marks();
        EXPECT_EQ(marks.markedDays.value(day), systemColor(SystemColor::yellow, dark));
        EXPECT_EQ(marks.markedDays, lunarMarkedDays(late, late, cal, dark));
        ASSERT_EQ(marks.legend.size(), 8u);
        EXPECT_EQ(marks.legend[0].title, "Новолуние");
        EXPECT_EQ(marks.legend[1].color, calendarColor(LunarPhase::waxingCrescent, dark));
        EXPECT_EQ(marks.hint, "Цвет — фаза. Нажми день: фаза, гороскоп, заметка.");
    }

    frame.setCalendarAddDate(late);
    frame.setCalendarAddRequested(true);
    EXPECT_FALSE(frame.calendarAddRequested());
    ASSERT_NE(vm->daySheet(), nullptr);
    EXPECT_EQ(vm->daySheet()->phaseTitle(), rawValue(Moon::phase(late, cal)));
    EXPECT_NE(vm->daySheet()->phaseTitle(), rawValue(Moon::phase(cal.startOfDay(day), cal)));
    EXPECT_EQ(vm->daySheet()->lunarDayText(), QStringLiteral("Лунный день %1").arg(Moon::dayNumber(late, cal)));
}

TEST_P(LunarViewModelTest, MySignStoresTheRawValueAndTheSameSignTellsNobody)
{
    settings.mood().setZodiacSignRaw(QStringLiteral("Leo")); // not a raw value: shown as leo
    const auto vm = screen(AppTab::overview);
    EXPECT_EQ(vm->signIndex(), 4);
    EXPECT_EQ(vm->signEntries().at(4), "♌ Лев");
    EXPECT_EQ(vm->browseEntries().at(11), "Рыбы");
    EXPECT_EQ(settings.mood().zodiacSignRaw(), "Leo");

    QSignalSpy stored(&settings.mood(), &MoodSettings::zodiacSignRawChanged);
    vm->chooseSign(4);
    EXPECT_EQ(settings.mood().zodiacSignRaw(), "leo");
    EXPECT_EQ(stored.size(), 1);
    vm->chooseSign(4);
    EXPECT_EQ(stored.size(), 1);
    vm->chooseSign(5);
    EXPECT_EQ(stored.size(), 2);
    EXPECT_EQ(settings.mood().zodiacSignRaw(), "virgo");
    EXPECT_EQ(vm->signIndex(), 5);
    EXPECT_EQ(vm->todayCardTitle(), "Сегодня · Дева");
    EXPECT_EQ(vm->todayHoroscope(), horoscopeText(at(2026, 3, 12), ZodiacSign::virgo, cal));
    vm->chooseSign(12);
    vm->chooseSign(-1);
    EXPECT_EQ(settings.mood().zodiacSignRaw(), "virgo");

    // The browsed sign starts at the user's sign of the screen's creation and moves alone.
    EXPECT_EQ(vm->browseIndex(), 4);
    vm->browseSign(0);
    EXPECT_EQ(vm->browseIndex(), 0);
    EXPECT_EQ(vm->browseHoroscope(), horoscopeText(at(2026, 3, 12), ZodiacSign::aries, cal));
    EXPECT_EQ(vm->signIndex(), 5);
}

// Two calendars far from today: each keeps its month's texts while the other browses, and a
// month no screen shows any more goes at the next fill.
TEST_P(LunarViewModelTest, EachScreenKeepsTheTextsOfTheMonthItShows)
{
    const auto first = screen(AppTab::calendar);
    first->showMonth(at(2020, 5, 10));
    auto second = screen(AppTab::calendar);
    second->showMonth(at(2031, 9, 10));
    second->showMonth(at(2032, 1, 10));
    EXPECT_TRUE(horoscopes.storedText(at(2020, 5, 31), ZodiacSign::leo, cal));
    EXPECT_TRUE(horoscopes.storedText(at(2032, 1, 1), ZodiacSign::leo, cal));
    EXPECT_FALSE(horoscopes.storedText(at(2031, 9, 1), ZodiacSign::leo, cal));

    first->openDay(at(2020, 5, 31, 12));
    ASSERT_NE(first->daySheet(), nullptr);
    EXPECT_TRUE(first->daySheet()->hasHoroscope());

    second.reset();
    first->showMonth(at(2020, 6, 10));
    EXPECT_FALSE(horoscopes.storedText(at(2032, 1, 1), ZodiacSign::leo, cal));
    EXPECT_FALSE(horoscopes.storedText(at(2020, 5, 31), ZodiacSign::leo, cal));
    EXPECT_TRUE(horoscopes.storedText(at(2020, 6, 30), ZodiacSign::leo, cal));
    EXPECT_TRUE(horoscopes.storedText(at(2026, 3, 12), ZodiacSign::leo, cal));
}

TEST_P(LunarViewModelTest, NoTextOutsideTheFilledMonths)
{
    const auto vm = screen(AppTab::calendar);
    vm->openDay(at(2027, 1, 5, 12));
    ASSERT_NE(vm->daySheet(), nullptr);
    EXPECT_FALSE(vm->daySheet()->hasHoroscope());
    EXPECT_EQ(vm->daySheet()->horoscopeText(), "Пока нет прогноза на эту дату");

    // A cache with nothing for today: the cards say so too.
    horoscopes.setCache({ { QStringLiteral("2020-01-01|leo"), QStringLiteral("x") } });
    EXPECT_EQ(vm->todayHoroscope(), "Пока нет прогноза на эту дату");
    EXPECT_EQ(vm->browseHoroscope(), "Пока нет прогноза на эту дату");
}

INSTANTIATE_TEST_SUITE_P(Zones, LunarViewModelTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
