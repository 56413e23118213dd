/*
 * Gives recurring incomes and expenses their schedule texts and converts their amounts to monthly
 * or yearly figures. Raw values that cannot be read are treated as monthly throughout, so text and
 * totals agree.
 */
#include "finance/plan/incomes-and-expenses/RecurringAmounts.h"

#include <QLocale>

namespace tarvelo::recurring {

QStringList recurrenceLabels()
{
    return { QStringLiteral("Единоразово"), QStringLiteral("Каждый месяц"), QStringLiteral("Раз в полгода"),
             QStringLiteral("Раз в год"), QStringLiteral("Раз в 2 года") };
}

QString scheduleText(const QString &recurrenceRaw, int dayOfMonth, const QDateTime &anchorDate,
                     const Calendar &calendar)
{
    const auto recurrence = recurrenceFromRaw(recurrenceRaw);
    QString period;
    switch (recurrence.value_or(Recurrence::monthly)) {
    // Returns at once because a monthly rule shows the stored day number; the other rules go on to
    // use the anchor date.
    case Recurrence::monthly: return QString::number(dayOfMonth) + QStringLiteral("-е число");
    case Recurrence::once: period = QStringLiteral("разово"); break;
    case Recurrence::every6Months: period = QStringLiteral("6 мес."); break;
    case Recurrence::yearly: period = QStringLiteral("год"); break;
    case Recurrence::every2Years: period = QStringLiteral("2 года"); break;
    }
    // The locale is fixed, so month names stay Russian whatever the system language, matching the
    // fixed texts around them.
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    return russian.toString(calendar.dateOf(anchorDate), QStringLiteral("d MMM")) + QStringLiteral(", ") + period;
}

Decimal monthlyEquivalent(const QString &recurrenceRaw, const Decimal &amount)
{
    const auto recurrence = recurrenceFromRaw(recurrenceRaw);
    return recurrence ? monthlyEquivalent(*recurrence, amount) : amount;
}

Decimal monthlyEquivalent(Recurrence recurrence, const Decimal &amount)
{
    switch (recurrence) {
    // A single payment is no monthly burden, so it adds nothing to a monthly total.
    case Recurrence::once: return Decimal();
    case Recurrence::monthly: return amount;
    case Recurrence::every6Months: return amount / Decimal(6);
    case Recurrence::yearly: return amount / Decimal(12);
    case Recurrence::every2Years: return amount / Decimal(24);
    }
    return amount;
}

Decimal yearlyEquivalent(Recurrence recurrence, const Decimal &amount)
{
    // A single payment needs its own case, since its monthly equivalent of 0 would make the year 0
    // too. For 24 000 every two years, the result is 1 000 × 12 = 12 000.
    return recurrence == Recurrence::once ? amount : monthlyEquivalent(recurrence, amount) * Decimal(12);
}

} // namespace tarvelo::recurring
