#pragma once

#include "platform/Calendar.h"

#include <QDate>
#include <QString>

#include <memory>

namespace tarvelo {
class ModelContext;
}

namespace tarvelo::bench {

/// The size of a generated household. Every count grows with the years, so twice the years
/// is twice the household.
struct HouseholdShape {
    int years = 10;
    int spendingPerDay = 29;        ///< entered by hand; mirrors and month records come on top
    int incomesPerYear = 4;         ///< 40 in ten years
    int expensesPerYear = 6;        ///< 60 in ten years, every fifth one with a monthly reserve
    int budgetsPerYear = 24;        ///< one 30-day budget starting every half month
    int oneTimesPerYear = 500;      ///< a quarter of them incomes
    int installmentsPerYear = 1;    ///< two-year plans, paid monthly
    int shoppingItemsPerYear = 4;   ///< ticked at random moments, one purchase record each
    int importantDatesPerYear = 4;  ///< anniversaries, birthdays, one-off days, dates every few years
    bool moodEveryDay = true;       ///< a mood result and a moment a day, expected moods a month ahead
    bool lunarNotes = true;         ///< a lunar note a day
    bool cycleMarks = true;         ///< bleeding five days in 28, a symptom every other day
    bool intimateEntries = true;    ///< intimate entries on four days a week, two on one of them
    bool workShifts = true;         ///< a shift mark a day and `tasksPerWeek` work tasks
    int tasksPerWeek = 1;           ///< added each week, the week before's marked done then
    /// The job the shift marks belong to: the first job of the settings the household is shown
    /// with, for the work screen to show them. Empty: marks of no job, which it does not show.
    QString workJobId;
};

/// What a generated household holds, by kind.
struct HouseholdCounts {
    int spending = 0;
    int oneTimes = 0;
    int budgets = 0;
    int incomes = 0;
    int expenses = 0;
    int total = 0; ///< every record of every kind
};

/// Fills `store` with a household whose days run up to and including `lastDay` in `calendar`,
/// as the app would have written it: one-time expenses dated up to `lastDay` have their
/// "onetime-" mirrors, purchases their "shopping-" records, reserves and installments one
/// month record per month booked by the app's own writers (a reserve up to its payment, a
/// plan up to its total), most entries a "budget:" tag, and the life contexts' entries are
/// written by the contexts' own writers. The same seed always gives the same records
/// (identities aside, which the store draws).
HouseholdCounts generateHousehold(ModelContext &store, const Calendar &calendar, QDate lastDay,
                                  const HouseholdShape &shape = {}, unsigned seed = 20250314);

/// The same household written to a new store file at `path` and saved.
HouseholdCounts writeHouseholdFile(const QString &path, const Calendar &calendar, QDate lastDay,
                                   const HouseholdShape &shape = {}, unsigned seed = 20250314);

/// The store's transactions (every spending record and one-time transaction) written for the
/// desktop finance program the start benchmark sets the app against, in its own XML file format:
/// one rouble account, the categories, each transaction with its day, signed amount, category
/// and title. Returns how many transactions it wrote.
int writeHomeBankFile(const QString &path, const ModelContext &store);

} // namespace tarvelo::bench
