/*
 * Gives out one field of a MonthToggleItem for each role; texts and flags arrive ready-made in the
 * row, so no formatting or booking rule belongs here.
 */
#include "finance/plan/month-bookings/MonthToggleModel.h"

namespace tarvelo {

QVariant MonthToggleModel::value(const MonthToggleItem &row, int role) const
{
    switch (Role(role)) {
    case Title: return row.title;
    case Subtitle: return row.subtitle;
    case MonthlyText: return row.monthlyText;
    case MonthlyRed: return row.monthlyRed;
    case Progress: return row.progress;
    case ProgressDone: return row.progressDone;
    case DoneText: return row.doneText;
    case LeftText: return row.leftText;
    case StatusText: return row.statusText;
    case StatusDone: return row.statusDone;
    case TermText: return row.termText;
    case TermDone: return row.termDone;
    case Booked: return row.booked;
    case CanToggle: return row.canToggle;
    case OffersCustom: return row.offersCustom;
    }
    // Reached for a role number outside the enum; QML sees the invalid QVariant as undefined.
    return {};
}

} // namespace tarvelo
