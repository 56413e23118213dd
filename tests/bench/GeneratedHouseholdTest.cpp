#include "support/ShownHousehold.h"

#include "contexts/common/ContextMonthCalendarModel.h"
#include "contexts/cycle/CycleViewModel.h"
#include "contexts/cycle/IntimateViewModel.h"
#include "contexts/dates/MilestoneListModel.h"
#include "contexts/dates/MilestonesViewModel.h"
#include "contexts/dates/NotesViewModel.h"
#include "contexts/mood/HoroscopeStore.h"
#include "contexts/mood/LunarViewModel.h"
#include "contexts/mood/MoodViewModel.h"
#include "contexts/work/WorkViewModel.h"
#include "finance/home/HomeViewModel.h"
#include "finance/home/OverviewViewModel.h"
#include "finance/home/SpendTodayViewModel.h" // HomeViewModel.h needs it whole
#include "finance/home/TodaySpendingModel.h"
#include "model/FixedExpense.h"
#include "model/InstallmentPlan.h"
#include "model/ModelSchema.h"
#include "model/SpendingLinks.h"
#include "model/SpendingRecord.h"
#include "ui/screen/ScreenEnvironment.h"

#include "support/TestSupport.h"

#include <QColor>
#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace tarvelo::test {
namespace {

/// A household shown on the screens, with a horoscope cache of its own for the lunar screen.
struct World : bench::ShownHousehold {
    using ShownHousehold::ShownHousehold;
    HoroscopeStore horoscopes { defaults };
};

/// The days a context's calendar tab marks in the month shown, with their colours and emoji.
QString calendarMarks(const ContextViewModel &vm)
{
    const ContextCalendarMarks &marks = vm.calendar()->marks();
    QStringList days;
    for (auto it = marks.markedDays.cbegin(); it != marks.markedDays.cend(); ++it)
        days.append(it.key().toString(Qt::ISODate) + QLatin1Char(' ') + it.value().name());
    for (auto it = marks.dayEmojis.cbegin(); it != marks.dayEmojis.cend(); ++it)
        days.append(it.key().toString(Qt::ISODate) + QLatin1Char(' ') + it.value());
    days.sort();
    return days.join(QLatin1Char(','));
}

QString yesNo(bool shows) { return shows ? QStringLiteral("shown") : QStringLiteral("not shown"); }

/// What one of a context's screens shows that only data in the store can change.
struct ScreenData {
    AppContextID context;
    const char *what;
    std::function<QString(World &)> shown;
};

const ScreenData screenData[] = {
    { AppContextID::finance, "today's spending on the home tab",
      [](World &w) { return QString::number(HomeViewModel(w.env()).todayRecords()->count()); } },
    { AppContextID::finance, "the month's spending on the overview",
      [](World &w) { return OverviewViewModel(w.env()).spentSoFarText(); } },
    { AppContextID::notes, "notes in the calendar",
      [](World &w) { return calendarMarks(NotesViewModel(w.env(), AppTab::calendar)); } },
    { AppContextID::cycle, "marked days in the calendar",
      [](World &w) { return calendarMarks(CycleViewModel(w.env(), AppTab::calendar)); } },
    { AppContextID::work, "shifts in the calendar",
      [](World &w) { return calendarMarks(WorkViewModel(w.env(), AppTab::calendar)); } },
    { AppContextID::work, "the month's hours",
      [](World &w) { return WorkViewModel(w.env(), AppTab::overview).hoursText(); } },
    { AppContextID::mood, "today's moments on the home tab",
      [](World &w) { return yesNo(MoodViewModel(w.env(), AppTab::home).showsTodayMoments()); } },
    { AppContextID::mood, "the day's results in the diary",
      [](World &w) { return calendarMarks(MoodViewModel(w.env(), AppTab::calendar)); } },
    { AppContextID::mood, "the most frequent mood in the trends",
      [](World &w) { return yesNo(MoodViewModel(w.env(), AppTab::overview).showsFrequent()); } },
    { AppContextID::lunar, "the day's note",
      [](World &w) {
          const LunarViewModel vm(w.env(), AppTab::home, nullptr, &w.horoscopes);
          return vm.noteSheetContent(w.clock.now()).existingNote.value_or(QStringLiteral("none"));
      } },
    { AppContextID::intimate, "the month's entries",
      [](World &w) { return yesNo(IntimateViewModel(w.env(), AppTab::home).showsMonthList()); } },
    { AppContextID::milestones, "the dates to come",
      [](World &w) { return QString::number(MilestonesViewModel(w.env(), AppTab::home).upcoming()->count()); } },
};

// The household the benchmarks measure on is what the app writes: every context's screens show
// it, unlike an empty store.
TEST(GeneratedHousehold, EveryContextsScreensShowWhatItHolds)
{
    World empty(0);
    World household(1);
    std::set<AppContextID> covered;
    for (const ScreenData &data : screenData) {
        SCOPED_TRACE(rawValue(data.context).toStdString() + ": " + data.what);
        EXPECT_NE(data.shown(household), data.shown(empty));
        covered.insert(data.context);
    }
    EXPECT_EQ(covered, std::set<AppContextID>(allAppContexts.begin(), allAppContexts.end()));
}

/// The sum of the month records an object's running total stands for.
Decimal monthRecordsSum(const SpendingLinks &links, const QString &owner)
{
    Decimal sum;
    for (const SpendingRecord *record : links.monthRecordsOf(owner))
        sum += record->amount();
    return sum;
}

// The household books its reserves and installments as the app does, so every figure taken on
// it is one the app could show: no reserve holds more than its payment, no plan more than its
// total, and each running total is what its month records add up to.
TEST(GeneratedHousehold, ReservesAndPlansHoldNoMoreThanTheirPayments)
{
    // The life contexts' entries play no part in the month records: left out, the household
    // is written in a third of the time.
    bench::HouseholdShape shape;
    shape.moodEveryDay = shape.lunarNotes = shape.cycleMarks = shape.intimateEntries = shape.workShifts = false;
    const std::unique_ptr<ModelContext> store = ModelContext::openInMemory(modelSchema());
    const Calendar calendar(QTimeZone("Europe/Moscow"));
    bench::generateHousehold(*store, calendar, QDate(2025, 5, 31), shape);
    const SpendingLinks links(store->fetch<SpendingRecord>());
    int reservesFilled = 0;
    for (const FixedExpense *expense : store->fetch<FixedExpense>()) {
        SCOPED_TRACE(expense->title().toStdString());
        EXPECT_LE(expense->reservedAmount(), expense->amount());
        EXPECT_EQ(expense->reservedAmount(), monthRecordsSum(links, QStringLiteral("reserve-") + expense->identity()));
        reservesFilled += expense->monthlyReserveEnabled() && expense->remainingToReserve().signum() == 0;
    }
    int plansPaid = 0;
    for (const InstallmentPlan *plan : store->fetch<InstallmentPlan>()) {
        SCOPED_TRACE(plan->title().toStdString());
        EXPECT_LE(plan->paidAmount(), plan->totalAmount());
        EXPECT_EQ(plan->paidAmount(), monthRecordsSum(links, QStringLiteral("installment-") + plan->identity()));
        plansPaid += plan->remainingAmount().signum() == 0;
    }
    // Ten years fill some reserves and pay off some plans: the caps were reached, not missed.
    EXPECT_GT(reservesFilled, 0);
    EXPECT_GT(plansPaid, 0);
}

} // namespace
} // namespace tarvelo::test
