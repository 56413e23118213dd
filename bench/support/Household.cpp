/*
 * Fills a store with an invented household of several years, day by day, and can write one out as
 * a store file or turn a store's spending and one-time transactions into a HomeBank XML file.
 * Generator first makes the long-lived objects (budgets, plans, one-time transactions, shopping
 * items) and notes which day each belongs to. It then walks the days in order and books the
 * records that refer to them, partly through the app's own writers. One seeded random generator
 * feeds it all, so the order of the calls is part of the result. The HomeBank export only reads
 * the store it is given.
 */
#include "support/Household.h"

#include "contexts/cycle/IntimateStatistics.h"
#include "contexts/mood/LunarViewModel.h"
#include "contexts/mood/MoodScale.h"
#include "contexts/work/WorkShiftKind.h"
#include "contexts/work/WorkShiftMarks.h"
#include "contexts/work/WorkShiftMeta.h"
#include "contexts/work/WorkTasks.h"
#include "model/ContextEntry.h"
#include "model/FixedExpense.h"
#include "model/FlexibleBudget.h"
#include "model/ImportantDate.h"
#include "model/Income.h"
#include "model/InstallmentPlan.h"
#include "model/LedgerScope.h"
#include "model/ModelSchema.h"
#include "model/NoteEvent.h"
#include "model/OneTimeTransaction.h"
#include "model/PushScheduler.h"
#include "model/SavingsGoal.h"
#include "model/ShoppingItem.h"
#include "model/SpendingMonths.h"
#include "model/SpendingRecord.h"
#include "model/SpendingTags.h"
#include "model/contexts/ContextEntries.h"
#include "model/contexts/cycle/CycleMarks.h"
#include "model/contexts/mood/MoodEntries.h"
#include "platform/store/ModelContext.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamWriter>

#include <algorithm>
#include <map>

#include <random>
#include <vector>

namespace tarvelo::bench {

namespace {

// Picked by index, in rotation or at random, with the bound taken from size(), so names can be
// added. Incomes rotate through the first three alone, so the list needs at least three, and
// reordering it changes the generated data.
const QStringList categories { "Еда", "Транспорт", "Дом", "Здоровье", "Одежда", "Развлечения",
                               "Подарки", "Связь", "Кафе", "Дети", "Покупки", "Другое" };
const QStringList titles { "Продукты", "Кофе", "Такси", "Метро", "Обед", "Аптека", "Кино", "Хлеб",
                           "Овощи", "Бензин", "Книга", "Подарок", "Интернет", "Игрушки", "Ужин", "Молоко" };
constexpr qint64 hourMs = 3'600'000;

/// The household is written as by a device no account pushes from.
class NoPush final : public PushScheduler {
public:
    // The app's writers receive this through the ledger scope; whatever they ask to have pushed is
    // dropped here.
    void schedulePush(ModelContext &) override {}
};

// Works in day numbers, 0 for the first day and m_dayCount - 1 for the last, and turns them into
// moments only when a record is made. The lists it keeps hold plain pointers to objects inserted
// into the store, which it never deletes. The make methods append to those lists, so one Generator
// is meant for one run().
class Generator {
public:
    // The span ends on `lastDay` and starts the day after the same date `years` earlier, so it
    // holds whole years without counting that date twice. One year ending 30 June 2025 starts on 1
    // July 2024 and has 364 + 1 = 365 days.
    Generator(ModelContext &store, const Calendar &calendar, QDate lastDay, const HouseholdShape &shape, unsigned seed)
        : m_store(store), m_calendar(calendar), m_shape(shape), m_rng(seed),
          m_first(lastDay.addYears(-shape.years).addDays(1)), m_last(lastDay),
          m_dayStarts(calendar.dayStartsMs(m_first, lastDay.addDays(40))),
          m_dayCount(int(m_first.daysTo(lastDay)) + 1)
    {
    }

    void run()
    {
        const int years = m_shape.years;
        // The make calls come before the day loop because writeDay reads what they leave: the
        // budgets, the reserves, the plans and the per-day lists. Moving one changes the random
        // draws of those after it too.
        makeRecurring(years);
        makeBudgets(years * m_shape.budgetsPerYear);
        makeOneTimes(years * m_shape.oneTimesPerYear);
        makePlans(years * m_shape.installmentsPerYear);
        makeItems(years * m_shape.shoppingItemsPerYear);
        // Days go in ascending order: the week's open tasks are carried from one day to a later
        // one, and reserves and plans grow month by month.
        for (int day = 0; day < m_dayCount; ++day)
            writeDay(day);
        for (int i = 0; i < years * m_shape.importantDatesPerYear; ++i)
            makeImportantDate(i);
        for (int i = 0; i < years; ++i) {
            // One goal a year. The saved amount is at most 100,000.00, which is the least a target
            // can be, so no goal starts out beyond its target.
            m_store.insert(SavingsGoal::create({ .title = QStringLiteral("Цель %1").arg(i), .targetAmount = money(10000000, 90000000),
                                                 .savedAmount = money(0, 10000000) },
                                               moment(0)));
        }
        // Expected moods for the thirty days after the last one, entered as of the last day. With
        // 365 days these are day numbers 365 to 394, which is why m_dayStarts has to reach past
        // the household's end.
        if (m_shape.moodEveryDay)
            for (int ahead = 1; ahead <= 30; ++ahead)
                ContextEntries::upsertDayEntry(AppContextID::mood, MoodEntries::expectedKind, mood(ahead),
                                               dayStart(m_dayCount - 1 + ahead), scope(moment(m_dayCount - 1)));
    }

private:
    // Both ends are included, and `low` must not exceed `high`. Every random value comes through
    // here and advances m_rng, so one more or one fewer call shifts all later values for the same
    // seed.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
    /// The contexts' writers as they run at `now`.
    LedgerScope scope(const QDateTime &now) { return { .context = m_store, .calendar = m_calendar, .now = now, .push = m_push }; }
    /// A step of the mood scale by turns.
    static const QString &mood(int n) { return MoodScale::steps()[std::size_t(n % 5)].emoji; }
    // Drawn as whole kopecks and divided as a Decimal, so amounts have at most two decimals and no
    // binary rounding: 12345 becomes 123.45.
    Decimal money(int lowKopecks, int highKopecks) { return Decimal(pick(lowKopecks, highKopecks)) / Decimal(100); }
    // Accepts days past the last one as far as m_dayStarts reaches. The calendar worked out these
    // starts, so days of 23 or 25 hours don't make later ones drift, as adding 24 hours each time
    // would.
    QDateTime dayStart(int day) const
    {
        return QDateTime::fromMSecsSinceEpoch(m_dayStarts[std::size_t(day)], Qt::UTC);
    }
    /// A moment between 07:00 and 23:00 of a day (offsets from the day's start).
    QDateTime moment(int day)
    {
        // The minute is drawn from 420 to 1379, so the latest moment is 22:59. The LL suffix makes
        // the product 64-bit before it is added as milliseconds.
        return dayStart(day).addMSecs(pick(7 * 60, 23 * 60 - 1) * 60'000LL);
    }
    /// The household's milestones by turns: anniversaries, birthdays with a week's reminder,
    /// one-off days (some still ahead), and dates every few years, some of them stopped timers.
    void makeImportantDate(int i)
    {
        // Kept apart from init.date because the ended dates below need it as the lower bound of
        // their end.
        const int day = pick(0, m_dayCount - 1);
        ImportantDate::Init init { .title = QStringLiteral("Годовщина %1").arg(i), .date = moment(day), .emoji = "🎉" };
        switch (i % 4) {
        case 1:
            init.title = QStringLiteral("День рождения %1").arg(i);
            init.emoji = QStringLiteral("🎂");
            init.reminderOffsetsRaw = QStringLiteral("10080,1440,0");
            break;
        case 2:
            init.title = QStringLiteral("Событие %1").arg(i);
            init.emoji = QStringLiteral("📌");
            init.recurrenceRaw = QStringLiteral("once");
            // Replaces the date drawn above with one from the last 120 days or up to 31 days after
            // the last day, so that some lie ahead. The span must have at least 120 days, or the
            // lower bound would be a negative day number.
            init.date = moment(pick(m_dayCount - 120, m_dayCount + 30));
            break;
        case 3:
            init.title = QStringLiteral("Раз в несколько лет %1").arg(i);
            init.emoji = QStringLiteral("⏳");
            init.recurrenceRaw = QStringLiteral("intervalYears");
            // Gives 2, 3 or 4 years by turns: i = 3 gives 2, i = 7 gives 3, i = 11 gives 4.
            init.intervalYears = 2 + i % 3;
            break;
        default:
            break;
        }
        ImportantDate *date = m_store.insert(ImportantDate::create(init, moment(0)));
        // 7, 15, 23 and so on also leave 3 when divided by 4, so this picks every second one of
        // the dates that repeat after several years. The end is drawn from the date's own day
        // onwards, never from an earlier day.
        if (i % 8 == 7)
            date->markEnded(moment(pick(day, m_dayCount - 1)));
    }
    /// The budget started last on or before `day`: it runs on that day.
    const FlexibleBudget *budgetOn(int day) const
    {
        // The inverse of the even spacing in makeBudgets. With 365 days and 12 budgets, day 100
        // gives 1200 / 365 = 3, and budget 3 starts on day 3 * 365 / 12 = 91. The product is taken
        // in 64 bits. There must be at least one budget, even when no daily spending is asked for,
        // as writeDay looks it up first.
        const std::size_t i = std::size_t(qint64(day) * qint64(m_budgets.size()) / m_dayCount);
        return m_budgets[std::min(i, m_budgets.size() - 1)];
    }

    void makeRecurring(int years)
    {
        // Taken by i % 7, so three in seven incomes and expenses are monthly and the rest share
        // the rarer rules.
        const Recurrence rules[] = { Recurrence::monthly, Recurrence::monthly, Recurrence::monthly,
                                     Recurrence::every6Months, Recurrence::yearly, Recurrence::every2Years,
                                     Recurrence::once };
        // The attributes rotate with different periods (31 days, 3 categories, 7 rules, every
        // tenth inactive), so their combinations vary without further random draws.
        for (int i = 0; i < years * m_shape.incomesPerYear; ++i)
            m_store.insert(Income::create({ .title = QStringLiteral("Доход %1").arg(i), .amount = money(500000, 15000000),
                                            .dayOfMonth = 1 + i % 31, .category = categories[i % 3],
                                            .recurrence = rules[i % 7], .anchorDate = moment(pick(0, m_dayCount - 1)),
                                            .isActive = i % 10 != 9 },
                                          moment(0)));
        for (int i = 0; i < years * m_shape.expensesPerYear; ++i) {
            const bool reserve = i % 5 == 0;
            // Drawn ahead of the expense because the reserve list needs the same day:
            // contributions are booked only from it on.
            const int anchorDay = pick(0, m_dayCount - 1);
            FixedExpense *expense = m_store.insert(FixedExpense::create(
                { .title = QStringLiteral("Платёж %1").arg(i), .amount = money(10000, 5000000),
                  .dayOfMonth = 1 + (i * 7) % 31, .category = categories[i % categories.size()],
                  .recurrence = rules[i % 7], .anchorDate = moment(anchorDay), .isActive = i % 12 != 11,
                  .monthlyReserveEnabled = reserve,
                  .monthlyReserveAmount = reserve ? std::optional<Decimal>(money(100000, 900000)) : std::nullopt },
                moment(0)));
            // Only expenses with a reserve amount get in here, which lets writeMonthRecords
            // dereference monthlyReserveAmount() without a check.
            if (reserve)
                m_reserves.push_back({ expense, anchorDay });
        }
    }

    void makeBudgets(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Spreads the starts evenly in ascending order, which budgetOn counts on: 365 days and
            // 12 budgets start on days 0, 30, 60, 91 and so on. Each runs 30 days, so the last may
            // end after the household's last day.
            const int start = int(qint64(i) * m_dayCount / count);
            // The spent amount is drawn by itself rather than summed from the spending records,
            // and may be more than the total.
            m_budgets.push_back(m_store.insert(FlexibleBudget::create(
                { .title = QStringLiteral("Бюджет %1").arg(i), .totalAmount = money(1000000, 9000000),
                  .spentAmount = money(0, 9000000), .startDate = dayStart(start), .endDate = dayStart(start + 29),
                  .category = categories[i % categories.size()] },
                moment(start))));
        }
    }

    void makeOneTimes(int count)
    {
        // Sized even when `count` is 0, as writeDay indexes it for each day.
        m_oneTimesByDay.resize(std::size_t(m_dayCount));
        for (int i = 0; i < count; ++i) {
            const int day = pick(0, m_dayCount + 29); // some still ahead
            // A transaction that lies ahead is still created no later than the last day: with 365
            // days, one dated day 380 is created on day 364.
            OneTimeTransaction *t = m_store.insert(OneTimeTransaction::create(
                { .title = QStringLiteral("Разовая %1").arg(i), .amount = money(1000, 3000000), .date = moment(day),
                  .isIncome = i % 4 == 0, .category = categories[i % categories.size()],
                  .note = i % 3 == 0 ? QStringLiteral("unplanned") : QString() },
                moment(std::min(day, m_dayCount - 1))));
            // Only expenses whose day has come get a spending record from writeDay. Incomes and
            // those still ahead stay transactions alone.
            if (!t->isIncome() && day < m_dayCount)
                m_oneTimesByDay[std::size_t(day)].push_back(t);
        }
    }

    void makePlans(int count)
    {
        for (int i = 0; i < count; ++i) {
            const int start = int(qint64(i) * m_dayCount / count);
            // Drawn once and used for both amounts, so the total is exactly 24 payments: 5,000.00
            // a month makes 120,000.00. The end date is 24 calendar months on, to match.
            const Decimal monthly = money(300000, 2000000);
            InstallmentPlan *plan = m_store.insert(InstallmentPlan::create(
                { .title = QStringLiteral("Рассрочка %1").arg(i), .monthlyPayment = monthly,
                  .totalAmount = monthly * Decimal(24), .startDate = dayStart(start),
                  .endDate = m_calendar.addingMonths(24, dayStart(start)) },
                moment(start)));
            // The start day goes along so that writeMonthRecords can compare day numbers instead
            // of dates.
            m_plans.push_back({ plan, start });
        }
    }

    void makeItems(int count)
    {
        m_itemsByDay.resize(std::size_t(m_dayCount));
        for (int i = 0; i < count; ++i) {
            // The last few were ticked today; the others are history, no longer ticked.
            const bool ticked = i >= count - 3;
            // With fewer than three items the bound count - 3 is negative and all of them count as
            // ticked today.
            const int day = ticked ? m_dayCount - 1 : pick(0, m_dayCount - 1);
            const QDateTime at = moment(day);
            ShoppingItem *item = m_store.insert(ShoppingItem::create(
                { .name = titles[i % titles.size()], .quantity = 1 + i % 3, .unitPrice = money(5000, 90000),
                  .isPurchased = ticked, .purchasedAt = ticked ? std::optional<QDateTime>(at) : std::nullopt,
                  .budgetCategory = categories[i % categories.size()] },
                at));
            // Items no longer ticked are listed as well: each was bought on its day and leaves a
            // spending record there.
            m_itemsByDay[std::size_t(day)].push_back(item);
        }
    }

    // `created` is separate from the date in `init`: records for one-time transactions and
    // shopping items are dated at the start of the day but created at some moment within it.
    void spend(const SpendingRecord::Init &init, const QDateTime &created)
    {
        m_store.insert(SpendingRecord::create(init, created));
    }

    void writeDay(int day)
    {
        const FlexibleBudget *budget = budgetOn(day);
        for (int k = 0; k < m_shape.spendingPerDay; ++k) {
            const QDateTime at = moment(day);
            // One in three is unplanned: of six a day, k = 0 and 3 are, and the other four belong
            // to the day's budget. A planned record takes the budget's category and carries its
            // title as a tag in the note, while an unplanned one gets a random category.
            const bool planned = k % 3 != 0;
            spend({ .title = titles[pick(0, int(titles.size()) - 1)], .amount = money(100, 500000), .date = at,
                    .category = planned ? budget->category() : categories[pick(0, int(categories.size()) - 1)],
                    .budgetCategory = planned ? std::optional<QString>(budget->category()) : std::nullopt,
                    .isPlanned = planned,
                    .note = planned ? SpendingTags::appendBudgetTag(QString(), budget->title())
                                    : QStringLiteral("unplanned") },
                  at);
        }
        // The tag in the note ties the record to its transaction; title, amount and category are
        // copied so that the two agree.
        for (OneTimeTransaction *t : m_oneTimesByDay[std::size_t(day)])
            spend({ .title = t->title(), .amount = t->amount(), .date = dayStart(day), .category = t->category(),
                    .isPlanned = false, .note = SpendingTags::oneTimeTag(*t) },
                  moment(day));
        // totalPrice() is dereferenced unchecked, which relies on makeItems giving each item a
        // unit price and a quantity.
        for (ShoppingItem *item : m_itemsByDay[std::size_t(day)])
            spend({ .title = item->name(), .amount = *item->totalPrice(), .date = dayStart(day),
                    .category = item->budgetCategory(), .budgetCategory = item->budgetCategory(), .isPlanned = true,
                    .note = SpendingTags::shoppingTag(*item) },
                  moment(day));
        // Month records are made on the 5th, from the month their object starts in.
        if (m_first.addDays(day).day() == 5)
            writeMonthRecords(day);
        writeLifeEntries(day);
    }

    /// The month's reserve contributions and installment payments, booked by the app's own
    /// writers: a reserve stops growing once it holds its payment, a plan once it is paid.
    void writeMonthRecords(int day)
    {
        // All of the month's bookings share one moment. An object that starts after the 5th fails
        // the day comparison in its first month and gets its first record on the 5th of the next.
        const LedgerScope now = scope(moment(day));
        for (auto &[expense, anchorDay] : m_reserves)
            if (anchorDay <= day)
                SpendingMonths::addReserveContribution(*expense, *expense->monthlyReserveAmount(), now);
        for (auto &[plan, startDay] : m_plans)
            if (startDay <= day)
                SpendingMonths::addInstallmentPayment(*plan, std::nullopt, now);
    }

    /// The life contexts' entries of a day, each kind at its own rhythm, written by the writers
    /// the screens use: a mood result and a moment, a lunar note and a shift mark every day
    /// (a night in every four, a day off in every seven), the week's work tasks, done once a week
    /// old, bleeding five days in 28 and a symptom every other day, intimate entries on four
    /// days a week, two on one of them, and a dated note a week.
    void writeLifeEntries(int day)
    {
        // Drawn once and shared by the day's entries, apart from the intimate ones, which have a
        // time of their own.
        const QDateTime at = moment(day);
        const LedgerScope now = scope(at);
        if (m_shape.moodEveryDay) {
            // The moment is two steps on from the day's result, so the two differ: on day 4 they
            // are steps 4 and 6 % 5 = 1.
            MoodEntries::saveDailyMood(mood(day), at, now);
            MoodEntries::addMoodMoment(mood(day + 2), QString(), at, now);
        }
        if (m_shape.lunarNotes)
            ContextEntries::upsertDayEntry(AppContextID::lunar, lunarNoteKind(), QStringLiteral("Заметка"), at, now);
        if (m_shape.cycleMarks) {
            // Days 0 to 4, then 28 to 32, and so on.
            if (day % 28 < 5)
                CycleMarks::setBleeding(at, true, now);
            if (day % 2 == 0)
                CycleMarks::setMark(CycleMarks::kind::symptom, QStringLiteral("Спазмы"), true, at, now);
        }
        if (m_shape.intimateEntries && day % 7 < 4) {
            // At 21 hours after the day's start, and the scope is made for that time too, so that
            // the entry and the writer's `now` agree.
            const QDateTime evening = dayStart(day).addMSecs(21 * hourMs);
            for (int i = 0; i < (day % 7 == 0 ? 2 : 1); ++i)
                ContextEntries::insertContextEntry(AppContextID::intimate, evening, IntimateStatistics::intimateKind,
                                                   QStringLiteral("partner"), QString(), std::nullopt, scope(evening));
        }
        if (m_shape.workShifts) {
            // The day off is tested first and wins where the rhythms meet: day 27 leaves 6 when
            // divided by 7 and 3 when divided by 4, and is a day off. A night's end, 480 minutes,
            // is below its start, 1200, because the shift runs past midnight.
            if (day % 7 == 6)
                WorkShiftMarks::writeShiftMark(m_shape.workJobId, at, WorkShiftKind::off, {}, now);
            else if (day % 4 == 3)
                WorkShiftMarks::writeShiftMark(m_shape.workJobId, at, WorkShiftKind::night,
                                               { .startMinutes = 20 * 60, .endMinutes = 8 * 60 }, now);
            else
                WorkShiftMarks::writeShiftMark(m_shape.workJobId, at, WorkShiftKind::day,
                                               { .startMinutes = 9 * 60, .endMinutes = 18 * 60 }, now);
            if (day % 7 == 0) {
                // Last week's tasks are ticked before the list is cleared and refilled, so the new
                // ones stay open until the next week begins. Day 0 finds none to tick, and the
                // tasks of the final week are left open.
                for (ContextEntry *task : m_openTasks)
                    WorkTasks::toggleDone(*task, WorkTasks::initialRowState(*task, at, m_calendar), now);
                m_openTasks.clear();
                for (int i = 0; i < m_shape.tasksPerWeek; ++i)
                    m_openTasks.push_back(WorkTasks::addWorkTask(QStringLiteral("Отчёт"), now));
            }
        }
        // Written whatever the shape's switches say; the day number keeps the titles distinct.
        if (day % 7 == 0)
            m_store.insert(NoteEvent::create({ .title = QStringLiteral("Заметка %1").arg(day), .date = at }, at));
    }

    ModelContext &m_store;
    const Calendar &m_calendar;
    HouseholdShape m_shape;
    std::mt19937 m_rng;
    // Must stay declared ahead of m_dayStarts and m_dayCount: members are initialised in the order
    // of declaration, and both are worked out from it.
    QDate m_first;
    QDate m_last;
    std::vector<qint64> m_dayStarts; ///< the household's days and 40 days beyond
    int m_dayCount;
    std::vector<FlexibleBudget *> m_budgets;
    // With each expense, the day number of its anchor date, before which nothing is put into its
    // reserve.
    std::vector<std::pair<FixedExpense *, int>> m_reserves;
    std::vector<std::pair<InstallmentPlan *, int>> m_plans;
    std::vector<std::vector<OneTimeTransaction *>> m_oneTimesByDay;
    std::vector<std::vector<ShoppingItem *>> m_itemsByDay;
    std::vector<ContextEntry *> m_openTasks; ///< the week's work tasks, done when the next ones come
    NoPush m_push;
};

} // namespace

// Leaves saving to the caller. The counts are read back from the store after the run, so they
// include what the app's writers added and anything the store held before.
HouseholdCounts generateHousehold(ModelContext &store, const Calendar &calendar, QDate lastDay,
                                  const HouseholdShape &shape, unsigned seed)
{
    Generator(store, calendar, lastDay, shape, seed).run();
    HouseholdCounts counts;
    const auto size = [&store](RecordKind kind) { return int(store.records(kind).size()); };
    counts.spending = size(RecordKind::SpendingRecord);
    counts.oneTimes = size(RecordKind::OneTimeTransaction);
    counts.budgets = size(RecordKind::FlexibleBudget);
    counts.incomes = size(RecordKind::Income);
    counts.expenses = size(RecordKind::FixedExpense);
    // Goes through every record kind, so the total also covers those without a count of their own,
    // such as notes and context entries.
    for (int k = 0; k < recordKindCount; ++k)
        counts.total += size(static_cast<RecordKind>(k));
    return counts;
}

HouseholdCounts writeHouseholdFile(const QString &path, const Calendar &calendar, QDate lastDay,
                                   const HouseholdShape &shape, unsigned seed)
{
    const std::unique_ptr<ModelContext> store = ModelContext::open(path, modelSchema());
    const HouseholdCounts counts = generateHousehold(*store, calendar, lastDay, shape, seed);
    // Generating makes no save of its own, so without this call the file might lack the household.
    store->save();
    return counts;
}

// Collects and sorts the transactions, numbers their categories, then writes the definitions ahead
// of the operations that refer to them by key. Returns the number of operations written; a file
// that can't be written ends the program through qFatal.
int writeHomeBankFile(const QString &path, const ModelContext &store)
{
    // One operation with its values already converted. The day is that of the machine's local
    // time, since a local midnight three hours east of UTC is still the day before in UTC; 1
    // January 1970, Julian day 2440588, becomes 719163.
    struct Transaction {
        qint64 day; ///< the program's day number: 1 is 1 January of year 1
        QString amount;
        QString category;
        QString title;
    };
    std::vector<Transaction> transactions;
    // QDate's Julian day of 1 January of year 1 is 1721426.
    const auto dayOf = [](const QDateTime &date) { return date.toLocalTime().date().toJulianDay() - 1721425; };
    // The sign alone tells income from expense in the file: an expense of 250 is written as a
    // negative amount, an income of 250 as a positive one.
    const auto signedAmount = [](const Decimal &amount, bool income) {
        return QString::fromStdString((income ? amount : -amount).toStdString());
    };
    for (const SpendingRecord *r : store.fetch<SpendingRecord>())
        transactions.push_back({ dayOf(r->date()), signedAmount(r->amount(), false), r->category(), r->title() });
    for (const OneTimeTransaction *t : store.fetch<OneTimeTransaction>())
        transactions.push_back({ dayOf(t->date()), signedAmount(t->amount(), t->isIncome()), t->category(), t->title() });
    // Stable, so that within a day spending records stay ahead of one-time transactions, each in
    // the order they were fetched.
    std::stable_sort(transactions.begin(), transactions.end(),
                     [](const Transaction &a, const Transaction &b) { return a.day < b.day; });
    std::map<QString, int> categoryKeys;
    // emplace leaves a name already present alone, so each category is entered once. The 0 only
    // holds the place until all names are known.
    for (const Transaction &t : transactions)
        categoryKeys.emplace(t.category, 0);
    // Numbers the names from 1 in the map's sorted order: Дети, Дом and Еда alone would get 1, 2
    // and 3.
    int key = 0;
    for (auto &[name, k] : categoryKeys)
        k = ++key;

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("homebank"));
    xml.writeAttribute(QStringLiteral("v"), QStringLiteral("1.4"));
    xml.writeAttribute(QStringLiteral("d"), QStringLiteral("050602"));
    // Attributes must be written straight after their element, before the next one begins. The XML
    // writer escapes the values, so titles may hold quotes or ampersands.
    const auto element = [&xml](const QString &name, std::initializer_list<std::pair<const char *, QString>> attributes) {
        xml.writeEmptyElement(name);
        for (const auto &[attribute, value] : attributes)
            xml.writeAttribute(QString::fromLatin1(attribute), value);
    };
    element(QStringLiteral("properties"), { { "title", QStringLiteral("Семья") }, { "curr", QStringLiteral("1") } });
    element(QStringLiteral("cur"), { { "key", QStringLiteral("1") }, { "flags", QStringLiteral("0") },
                                     { "iso", QStringLiteral("RUB") }, { "name", QStringLiteral("Russian Ruble") },
                                     { "symb", QStringLiteral("₽") }, { "syprf", QStringLiteral("0") },
                                     { "dchar", QStringLiteral(",") }, { "gchar", QStringLiteral(" ") },
                                     { "frac", QStringLiteral("2") }, { "rate", QStringLiteral("0") },
                                     { "mdate", QStringLiteral("0") } });
    // The single account: its key 1 is what each operation below names, and its currency 1 is the
    // one defined just above.
    element(QStringLiteral("account"), { { "key", QStringLiteral("1") }, { "pos", QStringLiteral("1") },
                                         { "type", QStringLiteral("1") }, { "curr", QStringLiteral("1") },
                                         { "name", QStringLiteral("Кошелёк") }, { "initial", QStringLiteral("0") },
                                         { "minimum", QStringLiteral("0") } });
    for (const auto &[name, k] : categoryKeys)
        element(QStringLiteral("cat"), { { "key", QString::number(k) }, { "flags", QStringLiteral("0") }, { "name", name } });
    for (const Transaction &t : transactions)
        element(QStringLiteral("ope"), { { "date", QString::number(t.day) }, { "amount", t.amount },
                                         { "account", QStringLiteral("1") }, { "paymode", QStringLiteral("0") },
                                         { "flags", QStringLiteral("0") },
                                         { "category", QString::number(categoryKeys.at(t.category)) },
                                         { "wording", t.title } });
    xml.writeEndElement();
    xml.writeEndDocument();
    // QFile buffers its writes, so a full disk may show only at the flush; hasError() reports a
    // failure from any earlier write.
    if (!file.flush() || xml.hasError())
        qFatal("cannot write %s", qPrintable(path));
    return int(transactions.size());
}

} // namespace tarvelo::bench
