/*
 * Checks which reminders planReminders() builds from stored records, settings, a moment and a
 * calendar. In the table part, a case fills a World, the planner runs on it, and describe() turns
 * the requests into lines of text that are compared with the expected ones, in each zone under
 * test. The property part looks at what has to hold for a whole plan: stable identifiers, due
 * dates clamped to the month, and short texts for long titles. Unless a case moves it, the moment
 * is 10 March 2026, 09:30.
 */
#include "model/FixedExpense.h"
#include "model/ImportantDate.h"
#include "model/Income.h"
#include "model/InstallmentPlan.h"
#include "notifications/NotificationsFixture.h"
#include "notifications/ReminderPlanner.h"

#include <QHash>
#include <QSet>

namespace tarvelo::test {
namespace {

/// What a case sets up: records in the store, settings, and the moment of the run.
struct World {
    // These are references, so what a case changes in the settings or the moment reaches the
    // planner call made after setUp.
    ModelContext &store;
    ReminderSettings &settings;
    // The record helpers below read this when they are called, so a case that moves it has to do
    // so before it adds records.
    QDateTime &now;
    const Calendar &cal;

    [[nodiscard]] QDateTime at(int y, int m, int d, int h = 0, int min = 0) const { return cal.date(y, m, d, h, min); }
    // Counts calendar days from the date of now and ignores its time of day. From 10 March, 90
    // days at hour 12 gives 8 June 12:00, and a change to summer time in between does not shift
    // the hour.
    [[nodiscard]] QDateTime daysFromToday(int days, int hour = 0) const
    {
        const QDate d = cal.dateOf(now).addDays(days);
        return cal.date(d.year(), d.month(), d.day(), hour);
    }
    // The amount is the same for each expense, which is why the expected bodies all show 30 000.
    // Without an anchor the current moment is used.
    FixedExpense *expense(const QString &title, int day, const QString &recurrence = QStringLiteral("monthly"),
                          std::optional<QDateTime> anchor = {}, bool active = true)
    {
        auto *e = store.insert(FixedExpense::create({ .title = title, .amount = 30000, .dayOfMonth = day,
                                                     .anchorDate = anchor.value_or(now), .isActive = active },
                                                   now));
        // The recurrence is set as raw text, so a case can also store a value the planner does not
        // know.
        e->setRecurrenceRaw(recurrence);
        return e;
    }
    Income *income(const QString &title, int day, bool active = true)
    {
        return store.insert(Income::create({ .title = title, .amount = 100000, .dayOfMonth = day, .anchorDate = now,
                                             .isActive = active },
                                           now));
    }
    // The day of the month in start is the due day. The total is 60000, so a paid amount of 60000
    // or more makes the plan paid off.
    InstallmentPlan *installment(const QString &title, QDateTime start, QDateTime end, Decimal paid = 0,
                                 bool active = true)
    {
        return store.insert(InstallmentPlan::create({ .title = title, .monthlyPayment = 5000, .totalAmount = 60000,
                                                      .paidAmount = paid, .startDate = start, .endDate = end,
                                                      .isActive = active },
                                                    now));
    }
    // Offsets are minutes before the date, separated by commas: "1440,0" means one day before and
    // at the moment itself.
    ImportantDate *milestone(const QString &title, QDateTime date, const QString &offsets = QStringLiteral("1440,0"),
                             const QString &recurrence = QStringLiteral("yearly"))
    {
        return store.insert(ImportantDate::create({ .title = title, .date = date, .emoji = QStringLiteral("🎂"),
                                                    .reminderOffsetsRaw = offsets, .recurrenceRaw = recurrence },
                                                  now));
    }
};

// One row of the table. The expected lines are compared as a list, so their order and number count
// as well as their text.
struct PlanCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores, as GoogleTest requires.
    const char *name;
    std::function<void(World &)> setUp;
    /// "identifier @ yyyy-MM-dd HH:mm | title | body", record identities written as their titles.
    QStringList expected;
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// dump the bytes of the struct.
void PrintTo(const PlanCase &c, std::ostream *os) { *os << c.name; }

// Every category is off unless the case switches it on, so each case sees only its own.
ReminderSettings allOff()
{
    ReminderSettings s;
    // The hours and the cycle length keep their defaults; the expected lines rely on 10:00 for
    // reminders and 21:00 for mood.
    s.notifyPayments = s.notifyInstallments = s.notifyIncome = s.notifyMilestones = s.notifyCycle = s.notifyMood = false;
    return s;
}

const std::vector<PlanCase> &planCases()
{
    // Static because the function returns a reference to it.
    static const std::vector<PlanCase> cases {
        { "PaymentDueTodayBeforeItsHour",
          [](World &w) {
              // At 09:30 the 10:00 reminder of today is still ahead and counts. The next ones are
              // April and May; 10 June would be day 92 and lies past the 90-day limit.
              w.settings.notifyPayments = true;
              w.expense(QStringLiteral("Аренда"), 10);
          },
          { "tarvelo-payment-Аренда-2026-03-10 @ 2026-03-10 10:00 | Платёж сегодня | Аренда — 30\u00A0000\u00A0₽",
            "tarvelo-payment-Аренда-2026-04-10 @ 2026-04-10 10:00 | Платёж сегодня | Аренда — 30\u00A0000\u00A0₽",
            "tarvelo-payment-Аренда-2026-05-10 @ 2026-05-10 10:00 | Платёж сегодня | Аренда — 30\u00A0000\u00A0₽" } },
        { "PaymentDueTodayAtItsHour",
          [](World &w) {
              // Now equals the reminder's own time, and a reminder has to be strictly later, so
              // today's is left out. The later months are not affected.
              w.now = w.at(2026, 3, 10, 10, 0);
              w.settings.notifyPayments = true;
              w.expense(QStringLiteral("Аренда"), 10);
          },
          { "tarvelo-payment-Аренда-2026-04-10 @ 2026-04-10 10:00 | Платёж сегодня | Аренда — 30\u00A0000\u00A0₽",
            "tarvelo-payment-Аренда-2026-05-10 @ 2026-05-10 10:00 | Платёж сегодня | Аренда — 30\u00A0000\u00A0₽" } },
        { "Day90InDay91Out",
          [](World &w) {
              // The limit includes day 90: that is 8 June, while 9 June is day 91 and gets
              // nothing. For a one-time expense the date comes from the anchor and the day of the
              // month, 1 here, plays no part. The anchor's 12:00 is not used either; the reminder
              // hour is.
              w.settings.notifyPayments = true;
              w.settings.reminderHour = 8;
              w.expense(QStringLiteral("Страховка"), 1, QStringLiteral("once"), w.daysFromToday(90, 12));
              w.expense(QStringLiteral("Налог"), 1, QStringLiteral("once"), w.daysFromToday(91, 12));
          },
          { "tarvelo-payment-Страховка-2026-06-08 @ 2026-06-08 08:00 | Платёж сегодня | Страховка — 30\u00A0000\u00A0₽" } },
        { "UnknownRecurrenceIsMonthly",
          [](World &w) {
              // A recurrence the planner does not recognize is treated as monthly and not dropped,
              // so the user still hears of the payment.
              w.settings.notifyPayments = true;
              w.expense(QStringLiteral("Связь"), 15, QStringLiteral("fortnightly"));
          },
          { "tarvelo-payment-Связь-2026-03-15 @ 2026-03-15 10:00 | Платёж сегодня | Связь — 30\u00A0000\u00A0₽",
            "tarvelo-payment-Связь-2026-04-15 @ 2026-04-15 10:00 | Платёж сегодня | Связь — 30\u00A0000\u00A0₽",
            "tarvelo-payment-Связь-2026-05-15 @ 2026-05-15 10:00 | Платёж сегодня | Связь — 30\u00A0000\u00A0₽" } },
        { "InactiveOrPaidOffItemsGetNothing",
          [](World &w) {
              // The three categories are on, so an empty plan can come from nothing but the
              // records themselves.
              w.settings.notifyPayments = w.settings.notifyIncome = w.settings.notifyInstallments = true;
              w.expense(QStringLiteral("Старое"), 15, QStringLiteral("monthly"), {}, false);
              w.income(QStringLiteral("Подработка"), 15, false);
              w.installment(QStringLiteral("Пауза"), w.at(2026, 1, 15), w.at(2027, 1, 15), 0, false);
              // Paid exactly in full and paid beyond the total are both finished; a test for
              // equality alone would let the second one through.
              w.installment(QStringLiteral("Выплачено"), w.at(2026, 1, 15), w.at(2027, 1, 15), 60000);
              w.installment(QStringLiteral("Переплата"), w.at(2026, 1, 15), w.at(2027, 1, 15), 70000);
          },
          {} },
        { "IncomeWhenSwitchedOn",
          [](World &w) {
              // Income follows the same reminder hour as payments, set to 12 here, and the same
              // limit: 25 June would be too late.
              w.settings.notifyIncome = true;
              w.settings.reminderHour = 12;
              w.income(QStringLiteral("Зарплата"), 25);
          },
          { "tarvelo-income-Зарплата-2026-03-25 @ 2026-03-25 12:00 | Ожидается доход | Зарплата — 100\u00A0000\u00A0₽",
            "tarvelo-income-Зарплата-2026-04-25 @ 2026-04-25 12:00 | Ожидается доход | Зарплата — 100\u00A0000\u00A0₽",
            "tarvelo-income-Зарплата-2026-05-25 @ 2026-05-25 12:00 | Ожидается доход | Зарплата — 100\u00A0000\u00A0₽" } },
        { "SwitchedOffCategoriesGetNothing",
          [](World &w) {
              // Each record here would give reminders if its category were on, and the cycle has a
              // start date. The plan is empty because of the switches alone.
              w.expense(QStringLiteral("Аренда"), 12);
              w.income(QStringLiteral("Зарплата"), 12);
              w.installment(QStringLiteral("Телефон"), w.at(2026, 1, 12), w.at(2027, 1, 12));
              w.milestone(QStringLiteral("Свадьба"), w.at(2020, 3, 20, 12));
              w.settings.cyclePeriodStart = w.now;
          },
          {} },
        { "InstallmentFromDay31",
          [](World &w) {
              // Each month is clamped from the original day 31 and not from the previous result:
              // February gives 28, yet March goes back to 31 and April gives 30. From 10 February
              // the 90 days end on 11 May, so 31 May is out.
              w.now = w.at(2026, 2, 10, 9, 30);
              w.settings.notifyInstallments = true;
              w.installment(QStringLiteral("Телефон"), w.at(2026, 1, 31), w.at(2027, 1, 31));
          },
          { "tarvelo-installment-Телефон-2026-02-28 @ 2026-02-28 10:00 | Рассрочка сегодня | Телефон — 5\u00A0000\u00A0₽",
            "tarvelo-installment-Телефон-2026-03-31 @ 2026-03-31 10:00 | Рассрочка сегодня | Телефон — 5\u00A0000\u00A0₽",
            "tarvelo-installment-Телефон-2026-04-30 @ 2026-04-30 10:00 | Рассрочка сегодня | Телефон — 5\u00A0000\u00A0₽" } },
        { "InstallmentEndingBeforeItsDueDay",
          [](World &w) {
              // The due day is the 20th and the plan ends on 15 March, so the next due date
              // already falls after the end.
              w.settings.notifyInstallments = true;
              w.installment(QStringLiteral("Диван"), w.at(2025, 10, 20), w.at(2026, 3, 15));
          },
          {} },
        { "InstallmentDueOnItsEndDay",
          [](World &w) {
              // The end is compared by day: 20 April is still due although the plan ends at 18:00
              // that day. 20 May is within 90 days but after the end.
              w.settings.notifyInstallments = true;
              w.installment(QStringLiteral("Диван"), w.at(2025, 10, 20), w.at(2026, 4, 20, 18));
          },
          { "tarvelo-installment-Диван-2026-03-20 @ 2026-03-20 10:00 | Рассрочка сегодня | Диван — 5\u00A0000\u00A0₽",
            "tarvelo-installment-Диван-2026-04-20 @ 2026-04-20 10:00 | Рассрочка сегодня | Диван — 5\u00A0000\u00A0₽" } },
        { "OnceMilestoneYesterday",
          [](World &w) {
              // A one-time date that has passed does not come round again, so neither offset gives
              // a reminder.
              w.settings.notifyMilestones = true;
              w.milestone(QStringLiteral("Экзамен"), w.at(2026, 3, 9, 18), QStringLiteral("1440,0"), QStringLiteral("once"));
          },
          {} },
        { "OnceMilestoneTodayOnlyWhatIsAhead",
          [](World &w) {
              // The offset of 1440 minutes points to 9 March 18:00, which is gone, while offset 0
              // is still ahead at 18:00. Each offset is judged by its own time, and the date's own
              // hour is used instead of the reminder hour.
              w.settings.notifyMilestones = true;
              w.milestone(QStringLiteral("Экзамен"), w.at(2026, 3, 10, 18), QStringLiteral("1440,0"), QStringLiteral("once"));
          },
          { "tarvelo-milestone-Экзамен-0-2026-03-10 @ 2026-03-10 18:00 | Сейчас важная дата | 🎂 Экзамен" } },
        { "EndedMilestone",
          [](World &w) {
              // Both dates are still ahead on 20 March. Having been marked as ended silences them,
              // whether they repeat yearly or happen once.
              w.settings.notifyMilestones = true;
              w.milestone(QStringLiteral("Таймер"), w.at(2026, 3, 20, 12))->markEnded(w.at(2026, 3, 1));
              w.milestone(QStringLiteral("Разовый"), w.at(2026, 3, 20, 12), QStringLiteral("0"), QStringLiteral("once"))
                  ->markEnded(w.at(2026, 3, 1));
          },
          {} },
        { "EmptyOffsetsMeanNoReminder",
          [](World &w) {
              // An empty list is a choice of no reminders and does not fall back to a default. In
              // ",x," no part is a number, so it comes to the same.
              w.settings.notifyMilestones = true;
              w.milestone(QStringLiteral("Тихая"), w.at(2020, 3, 20, 12), QString());
              w.milestone(QStringLiteral("Мусор"), w.at(2020, 3, 20, 12), QStringLiteral(",x,"));
          },
          {} },
        { "TomorrowAndNowTitles",
          [](World &w) {
              // The date in the identifier is that of the event and not of the reminder: the first
              // line fires on 19 March but carries 2026-03-20. The offset sits before it, so the
              // two reminders of one event stay apart.
              w.settings.notifyMilestones = true;
              w.milestone(QStringLiteral("Свадьба"), w.at(2020, 3, 20, 12, 15));
          },
          { "tarvelo-milestone-Свадьба-1440-2026-03-20 @ 2026-03-19 12:15 | Завтра важная дата | 🎂 Свадьба",
            "tarvelo-milestone-Свадьба-0-2026-03-20 @ 2026-03-20 12:15 | Сейчас важная дата | 🎂 Свадьба" } },
        { "EveryOffsetTitle",
          [](World &w) {
              // 43200 minutes are 30 days, so "in a month" before 1 June means 2 May, and 10080
              // minutes are 7 days. 300 has no title of its own and takes the general one. The
              // lines follow the order of the offsets and not of time: 10:00 comes before 07:00.
              w.settings.notifyMilestones = true;
              w.milestone(QStringLiteral("Отпуск"), w.at(2020, 6, 1, 12), QStringLiteral("43200,10080,120,300"));
          },
          { "tarvelo-milestone-Отпуск-43200-2026-06-01 @ 2026-05-02 12:00 | Через месяц важная дата | 🎂 Отпуск",
            "tarvelo-milestone-Отпуск-10080-2026-06-01 @ 2026-05-25 12:00 | Через неделю важная дата | 🎂 Отпуск",
            "tarvelo-milestone-Отпуск-120-2026-06-01 @ 2026-06-01 10:00 | Через 2 часа важная дата | 🎂 Отпуск",
            "tarvelo-milestone-Отпуск-300-2026-06-01 @ 2026-06-01 07:00 | Скоро важная дата | 🎂 Отпуск" } },
        { "YearlyMilestone200DaysAway",
          [](World &w) {
              // The 90-day limit does not hold for milestones: 26 September is 200 days after 10
              // March and is still planned.
              w.settings.notifyMilestones = true;
              w.milestone(QStringLiteral("Дача"), w.at(2024, 9, 26, 10), QStringLiteral("0"));
          },
          { "tarvelo-milestone-Дача-0-2026-09-26 @ 2026-09-26 10:00 | Сейчас важная дата | 🎂 Дача" } },
        { "YearlyAnniversaryEarlierToday",
          [](World &w) {
              // The anniversary was at 08:00 today and it is 09:30 now. Today's is not sent late,
              // and next year's is not planned yet.
              w.settings.notifyMilestones = true;
              w.milestone(QStringLiteral("Знакомство"), w.at(2019, 3, 10, 8), QStringLiteral("0"));
          },
          {} },
        { "CycleLength14CountsAs21",
          [](World &w) {
              // A length below 21 is raised to 21, so the dates go 10 March, 31 March, 21 April,
              // 12 May and 2 June; 23 June is past the limit. The start day itself counts, since
              // its 10:00 is still ahead.
              w.settings.notifyCycle = true;
              w.settings.cycleLengthDays = 14;
              w.settings.cyclePeriodStart = w.at(2026, 3, 10, 7);
          },
          { "tarvelo-cycle-2026-03-10 @ 2026-03-10 10:00 | Цикл | Ожидается начало цикла — отметь в приложении",
            "tarvelo-cycle-2026-03-31 @ 2026-03-31 10:00 | Цикл | Ожидается начало цикла — отметь в приложении",
            "tarvelo-cycle-2026-04-21 @ 2026-04-21 10:00 | Цикл | Ожидается начало цикла — отметь в приложении",
            "tarvelo-cycle-2026-05-12 @ 2026-05-12 10:00 | Цикл | Ожидается начало цикла — отметь в приложении",
            "tarvelo-cycle-2026-06-02 @ 2026-06-02 10:00 | Цикл | Ожидается начало цикла — отметь в приложении" } },
        { "CycleStarted60DaysAgo",
          [](World &w) {
              // The start is 9 January. Steps of 28 days give 6 February and 6 March, both gone,
              // and then 3 April as the first one ahead. Counting goes on from the start date, not
              // from today.
              w.settings.notifyCycle = true;
              w.settings.cycleLengthDays = 28;
              w.settings.cyclePeriodStart = w.daysFromToday(-60, 15);
          },
          { "tarvelo-cycle-2026-04-03 @ 2026-04-03 10:00 | Цикл | Ожидается начало цикла — отметь в приложении",
            "tarvelo-cycle-2026-05-01 @ 2026-05-01 10:00 | Цикл | Ожидается начало цикла — отметь в приложении",
            "tarvelo-cycle-2026-05-29 @ 2026-05-29 10:00 | Цикл | Ожидается начало цикла — отметь в приложении" } },
        { "CycleStartedYearsAgo",
          [](World &w) {
              // 3000 days are exactly 100 cycles of 30, so a cycle begins today and its 10:00 is
              // still ahead. The last one, 8 June, is day 90 and just within the limit.
              w.settings.notifyCycle = true;
              w.settings.cycleLengthDays = 30;
              w.settings.cyclePeriodStart = w.daysFromToday(-3000);
          },
          { "tarvelo-cycle-2026-03-10 @ 2026-03-10 10:00 | Цикл | Ожидается начало цикла — отметь в приложении",
            "tarvelo-cycle-2026-04-09 @ 2026-04-09 10:00 | Цикл | Ожидается начало цикла — отметь в приложении",
            "tarvelo-cycle-2026-05-09 @ 2026-05-09 10:00 | Цикл | Ожидается начало цикла — отметь в приложении",
            "tarvelo-cycle-2026-06-08 @ 2026-06-08 10:00 | Цикл | Ожидается начало цикла — отметь в приложении" } },
        { "MoodSevenEvenings",
          [](World &w) { w.settings.notifyMood = true; },
          { "tarvelo-mood-2026-03-10 @ 2026-03-10 21:00 | Настроение | Как прошёл день? Отметь настроение в Tarvelo",
            "tarvelo-mood-2026-03-11 @ 2026-03-11 21:00 | Настроение | Как прошёл день? Отметь настроение в Tarvelo",
            "tarvelo-mood-2026-03-12 @ 2026-03-12 21:00 | Настроение | Как прошёл день? Отметь настроение в Tarvelo",
            "tarvelo-mood-2026-03-13 @ 2026-03-13 21:00 | Настроение | Как прошёл день? Отметь настроение в Tarvelo",
            "tarvelo-mood-2026-03-14 @ 2026-03-14 21:00 | Настроение | Как прошёл день? Отметь настроение в Tarvelo",
            "tarvelo-mood-2026-03-15 @ 2026-03-15 21:00 | Настроение | Как прошёл день? Отметь настроение в Tarvelo",
            "tarvelo-mood-2026-03-16 @ 2026-03-16 21:00 | Настроение | Как прошёл день? Отметь настроение в Tarvelo" } },
        { "MoodHourAlreadyPassedToday",
          [](World &w) {
              // The window is seven days beginning with today, 14 to 20 March. Today's 09:00 has
              // passed at 09:30, so six evenings remain, and no extra day is added at the end to
              // make up for it.
              w.settings.notifyMood = true;
              w.settings.moodReminderHour = 9;
              w.now = w.at(2026, 3, 14, 9, 30);
          },
          { "tarvelo-mood-2026-03-15 @ 2026-03-15 09:00 | Настроение | Как прошёл день? Отметь настроение в Tarvelo",
            "tarvelo-mood-2026-03-16 @ 2026-03-16 09:00 | Настроение | Как прошёл день? Отметь настроение в Tarvelo",
            "tarvelo-mood-2026-03-17 @ 2026-03-17 09:00 | Настроение | Как прошёл день? Отметь настроение в Tarvelo",
            "tarvelo-mood-2026-03-18 @ 2026-03-18 09:00 | Настроение | Как прошёл день? Отметь настроение в Tarvelo",
            "tarvelo-mood-2026-03-19 @ 2026-03-19 09:00 | Настроение | Как прошёл день? Отметь настроение в Tarvelo",
            "tarvelo-mood-2026-03-20 @ 2026-03-20 09:00 | Настроение | Как прошёл день? Отметь настроение в Tarvelo" } },
    };
    return cases;
}

/// A request as a line, record identities replaced by the record's title.
QString describe(const NotificationRequest &r, const QHash<QString, QString> &titles)
{
    // Identities belong to records made during the run, so a table cannot spell them out; the
    // title takes their place. Cycle and mood identifiers hold no identity and pass through as
    // they are.
    QString id = r.identifier;
    for (auto it = titles.cbegin(); it != titles.cend(); ++it)
        id.replace(it.key(), it.value());
    // Planned reminders have to carry a calendar trigger; std::get throws on another kind, which
    // fails the test.
    const auto &t = std::get<CalendarTrigger>(r.trigger);
    // Month, day, hour and minute are padded to two digits, so March is 03. Title and body go in
    // with one call, which keeps a percent sign in the title from being taken for a place marker.
    return QStringLiteral("%1 @ %2-%3-%4 %5:%6 | %7 | %8")
        .arg(id)
        .arg(t.year)
        .arg(t.month, 2, 10, QLatin1Char('0'))
        .arg(t.day, 2, 10, QLatin1Char('0'))
        .arg(t.hour, 2, 10, QLatin1Char('0'))
        .arg(t.minute, 2, 10, QLatin1Char('0'))
        .arg(r.title, r.body);
}

// Goes through the stored records of one type and maps each identity to its title.
template <class T> void addTitles(const ModelContext &store, QHash<QString, QString> &titles)
{
    for (const T *r : store.fetch<T>())
        titles.insert(r->identity(), r->title());
}

// Covers the four kinds of record that World can add. A new kind has to be added here too, or its
// raw identity would show up in the lines.
QHash<QString, QString> titlesOf(const ModelContext &store)
{
    QHash<QString, QString> titles;
    addTitles<FixedExpense>(store, titles);
    addTitles<Income>(store, titles);
    addTitles<InstallmentPlan>(store, titles);
    addTitles<ImportantDate>(store, titles);
    return titles;
}

// The parameter pairs a zone with a case, so a rule that holds in one zone alone shows up as a
// failure in another.
class ReminderPlanTest : public ::testing::TestWithParam<std::tuple<QByteArray, PlanCase>> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so it can be read in a
    // member initializer.
    Calendar cal = calendarIn(std::get<0>(GetParam()));
};

TEST_P(ReminderPlanTest, BuildsExactlyTheExpectedReminders)
{
    const PlanCase &c = std::get<1>(GetParam());
    auto store = memoryStore();
    ReminderSettings settings = allOff();
    // Not const, since World takes a reference and a case may move it.
    QDateTime now = cal.date(2026, 3, 10, 9, 30);
    World world { *store, settings, now, cal };
    // Has to run before the planner call, which reads the store, the settings and the moment as
    // the case left them.
    c.setUp(world);

    const auto requests = planReminders(*store, settings, now, cal);
    QStringList lines;
    const auto titles = titlesOf(*store);
    for (const NotificationRequest &r : requests)
        lines << describe(r, titles);
    QStringList expected;
    for (const QString &line : c.expected)
        expected << line;
    EXPECT_EQ(lines, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReminderPlanTest,
                         ::testing::Combine(::testing::ValuesIn(testZones()), ::testing::ValuesIn(planCases())),
                         [](const auto &info) {
                             // ZoneName expects the info of a test with a zone as its only
                             // parameter, so one is built from the first half of the pair; the
                             // index passed is 0. Zone and case together keep the names unique.
                             return ZoneName()(::testing::TestParamInfo<QByteArray>(std::get<0>(info.param), 0)) + "_"
                                 + std::get<1>(info.param).name;
                         });

class ReminderPlanPropertiesTest : public ZonedTest {};

// All categories at once over a small household: the same data gives the same set, and no
// identifier appears twice.
TEST_P(ReminderPlanPropertiesTest, IdentifiersAreStableAndNeverShared)
{
    auto store = memoryStore();
    // Starts from the default settings, not from allOff(): income and mood are the ones that need
    // switching on.
    ReminderSettings settings;
    settings.notifyIncome = settings.notifyMood = true;
    QDateTime now = at(2026, 3, 10, 9, 30);
    World w { *store, settings, now, cal };
    // Two expenses on the same day, joined by an income and an installment, so identifiers that
    // held just the date would collide.
    w.expense(QStringLiteral("Аренда"), 10);
    w.expense(QStringLiteral("Связь"), 10);
    w.income(QStringLiteral("Зарплата"), 10);
    w.installment(QStringLiteral("Телефон"), at(2026, 1, 10), at(2027, 1, 10));
    // 1440 is listed twice, and both entries give the same identifier. A center that receives both
    // keeps one, because a request replaces the earlier one with its identifier.
    w.milestone(QStringLiteral("Свадьба"), at(2020, 3, 20, 12), QStringLiteral("1440,0,1440"));
    settings.cyclePeriodStart = at(2026, 3, 10);

    const auto first = planReminders(*store, settings, now, cal);
    const auto second = planReminders(*store, settings, now, cal);
    // Compares whole requests, so the order, texts and triggers have to match too. With new
    // identifiers on each run, planning again would add reminders beside the old ones.
    EXPECT_EQ(first, second);

    QSet<QString> seen;
    for (const NotificationRequest &r : first) {
        // The prefix is what removeAllAppNotifications() goes by; a request without it would be
        // left behind.
        EXPECT_TRUE(r.identifier.startsWith(QLatin1String("tarvelo-"))) << r.identifier.toStdString();
        // A repeated offset of one date names the same reminder; every other identifier is new.
        if (!r.identifier.contains(QLatin1String("-1440-"))) {
            EXPECT_FALSE(seen.contains(r.identifier)) << r.identifier.toStdString();
        }
        seen.insert(r.identifier);
    }
    // Guards against a plan too small to prove anything. Expenses give 6, income 3, the
    // installment 3, the milestone 2 and mood 7, which makes 21 before the cycle is counted.
    EXPECT_GE(seen.size(), 20);
}

// The start is 31 August and 2028 is a leap year, so the days are 31 January, 29 February, 31
// March and 30 April. The last one is the plan's end day and still counts, while December lies
// before the requested range.
TEST_P(ReminderPlanPropertiesTest, InstallmentDueDatesClampToTheMonthAndIncludeTheEndDay)
{
    auto store = memoryStore();
    auto *plan = store->insert(InstallmentPlan::create(
        { .title = QStringLiteral("Ноутбук"), .monthlyPayment = 1, .totalAmount = 10, .startDate = at(2027, 8, 31, 15),
          .endDate = at(2028, 4, 30, 23) },
        at(2027, 8, 1)));
    std::vector<QDate> days;
    for (const QDateTime &d : installmentDueDates(*plan, at(2028, 1, 5), at(2028, 12, 31), cal)) {
        // Due dates are starts of days in the given calendar; the 15:00 of the plan's start does
        // not carry over.
        EXPECT_EQ(d, cal.startOfDay(d));
        days.push_back(cal.dateOf(d));
    }
    EXPECT_EQ(days, (std::vector<QDate> { QDate(2028, 1, 31), QDate(2028, 2, 29), QDate(2028, 3, 31),
                                          QDate(2028, 4, 30) }));
}

// A title megabytes long (a household snapshot brings any length) is named by its start, as a
// row names it: a reminder's text is written to the notifications file and laid out in a banner.
TEST_P(ReminderPlanPropertiesTest, AReminderNamesALongTitleByItsStart)
{
    auto store = memoryStore();
    ReminderSettings settings;
    settings.notifyIncome = true;
    QDateTime now = at(2026, 3, 10, 9, 30);
    World w { *store, settings, now, cal };
    QString huge;
    // Grows to at least a million UTF-16 units, far more than a reminder's text may hold.
    while (huge.size() < 1000 * 1000)
        huge += QStringLiteral("Длинное название ");
    w.expense(huge, 10);
    w.income(huge, 10);
    w.installment(huge, at(2026, 1, 10), at(2027, 1, 10));
    w.milestone(huge, at(2020, 3, 20, 12));

    QSet<QString> kinds;
    for (const NotificationRequest &r : planReminders(*store, settings, now, cal)) {
        EXPECT_LT(r.body.size(), 300) << r.identifier.left(40).toStdString();
        // The cake takes two UTF-16 units and the space one, so three are skipped to reach the
        // title.
        const QString named = r.body.startsWith(QStringLiteral("🎂 ")) ? r.body.mid(3) : r.body;
        const qsizetype cut = named.indexOf(u'…');
        // Without an ellipsis indexOf() gives -1 and this fails, so it also proves that the title
        // was cut. More than 100 units have to remain, enough to recognize it by.
        EXPECT_GT(cut, 100) << r.body.left(40).toStdString();
        EXPECT_TRUE(huge.startsWith(named.left(cut))) << r.body.left(40).toStdString();
        // In "tarvelo-payment-…" section 1 between the hyphens is "payment".
        kinds.insert(r.identifier.section(u'-', 1, 1));
    }
    // Makes sure that each of the four kinds went through the loop; a kind with no reminders would
    // otherwise pass unnoticed. The cycle is missing because no period start is set.
    EXPECT_EQ(kinds, (QSet<QString> { QStringLiteral("payment"), QStringLiteral("income"), QStringLiteral("installment"),
                                     QStringLiteral("milestone") }));
}

INSTANTIATE_TEST_SUITE_P(Zones, ReminderPlanPropertiesTest, ::testing::ValuesIn(testZones()), ZoneName());

} // namespace
} // namespace tarvelo::test
