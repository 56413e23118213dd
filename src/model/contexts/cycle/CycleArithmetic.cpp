/*
 * Derives cycle days, next starts, phase names and a month's forecast from an anchor date and a
 * cycle length. The three day calculations share `daysFromAnchor` and take its day count modulo
 * the length, so they work on local days rather than elapsed hours. `cyclePhaseName` turns a day
 * number into a name, and that same string is the key `cyclePhaseInfo` compares against.
 * `cycleMonthPrediction` applies its own limits and ovulation rule, so its days need not match the
 * phase names: in a 28-day cycle day 16 is named luteal but forecast as fertile.
 */
#include "model/contexts/cycle/CycleArithmetic.h"

#include <algorithm>
#include <cstdlib>

namespace tarvelo {

namespace {

/// Whole local days from the anchor's day to the day of `date`; none without an anchor.
std::optional<int> daysFromAnchor(const std::optional<QDateTime> &anchor, const QDateTime &date,
                                  const Calendar &calendar)
{
    if (!anchor || !anchor->isValid() || !date.isValid())
        return std::nullopt;
    return calendar.daysBetween(*anchor, date);
}

/// The remainder of `n` by `m` in 0 ... m − 1, for negative `n` too.
int positiveMod(int n, int m)
{
    // `%` keeps the sign of `n`: -3 % 28 is -3, which becomes 25. `m` must be positive.
    const int r = n % m;
    return r < 0 ? r + m : r;
}

const QString &menstrualName()
{
    static const QString name = QStringLiteral("Менструальная");
    return name;
}
const QString &follicularName()
{
    static const QString name = QStringLiteral("Фолликулярная");
    return name;
}
const QString &ovulationName()
{
    static const QString name = QStringLiteral("Овуляция");
    return name;
}
const QString &lutealName()
{
    static const QString name = QStringLiteral("Лютеиновая");
    return name;
}

} // namespace

std::optional<int> cycleDay(const std::optional<QDateTime> &periodStart, int cycleLength, const QDateTime &date,
                            const Calendar &calendar)
{
    const std::optional<int> n = daysFromAnchor(periodStart, date, calendar);
    if (!n || *n < 0)
        return std::nullopt;
    // The lower bound of 1 prevents a division by zero. Day 30 after the anchor with length 28
    // gives 30 % 28 + 1 = 3.
    return *n % std::max(cycleLength, 1) + 1;
}

std::optional<int> daysUntilNextCycle(const std::optional<QDateTime> &periodStart, int cycleLength,
                                      const QDateTime &date, const Calendar &calendar)
{
    const std::optional<int> n = daysFromAnchor(periodStart, date, calendar);
    if (!n || *n < 0)
        return std::nullopt;
    const int length = std::max(cycleLength, 1);
    const int r = *n % length;
    // On a first day the answer is 0, not a whole cycle; 30 days after the anchor with length 28,
    // r = 2 and 26 days remain.
    return r == 0 ? 0 : length - r;
}

std::optional<QDate> nextCycleStart(const std::optional<QDateTime> &periodStart, int cycleLength,
                                    const QDateTime &date, const Calendar &calendar)
{
    const std::optional<int> n = daysFromAnchor(periodStart, date, calendar);
    if (!n)
        return std::nullopt;
    const int length = std::max(cycleLength, 1);
    // A negative count is accepted here, unlike in `daysUntilNextCycle`. Three days before the
    // anchor with length 28, r = 25, so the result is 3 days on, the anchor's day.
    const int r = positiveMod(*n, length);
    return calendar.dateOf(date).addDays(r == 0 ? 0 : length - r);
}

QString cyclePhaseName(int day, int cycleLength)
{
    // For 28 days the bounds are 5, 13 and 15: menstrual 1–5, follicular 6–12, ovulation 13–15,
    // luteal from 16. Integer division rounds down, and very short cycles lose phases: for 6 days
    // the bounds are 1, 2 and 1, so day 2 is already luteal.
    const int lastMenstrual = std::min(cycleLength / 5, 5);
    const int firstOvulation = std::max(cycleLength / 2 - 1, lastMenstrual + 1);
    const int lastOvulation = std::min(cycleLength - 5, firstOvulation + 2);
    if (day <= lastMenstrual)
        return menstrualName();
    if (day < firstOvulation)
        return follicularName();
    if (day <= lastOvulation)
        return ovulationName();
    return lutealName();
}

QString cycleDayCaption(int day, int cycleLength)
{
    return QStringLiteral("День %1 из %2").arg(day).arg(cycleLength);
}

CyclePhaseInfo cyclePhaseInfo(const QString &phaseName)
{
    // The keys are the bare names from `cyclePhaseName`, not the titles returned here, which may
    // add a word.
    if (phaseName == menstrualName())
        return { QStringLiteral("Менструальная фаза"),
                 QStringLiteral("Обычно 3–7 дней. Матка отторгает эндометрий — возможны боли, усталость и "
                                "изменение настроения. Отмечай кровотечение по дням.") };
    if (phaseName == follicularName())
        return { QStringLiteral("Фолликулярная фаза"),
                 QStringLiteral("После менструации растёт фолликул, уровень эстрогена повышается. Часто больше "
                                "энергии и стабильного настроения.") };
    if (phaseName == ovulationName())
        return { QStringLiteral("Овуляция"),
                 QStringLiteral("Примерно середина цикла. Яйцеклетка выходит из фолликула — пик фертильности на "
                                "несколько дней вокруг этой фазы.") };
    return { QStringLiteral("Лютеиновая фаза"),
             QStringLiteral("После овуляции растёт прогестерон. Возможна чувствительность груди, перепады "
                            "настроения — тело готовится к следующему циклу.") };
}

const QStringList &cyclePhaseNames()
{
    static const QStringList names { menstrualName(), follicularName(), ovulationName(), lutealName() };
    return names;
}

QHash<QDate, CyclePrediction> cycleMonthPrediction(const std::optional<QDateTime> &anchor, int cycleLength,
                                                   int periodLength, const QDateTime &month, const Calendar &calendar)
{
    QHash<QDate, CyclePrediction> out;
    if (!anchor || !anchor->isValid() || !month.isValid())
        return out;
    // This minimum applies to the forecast only: with a stored length of 18 it repeats every 21
    // days, while `cycleDay` repeats every 18.
    const int length = std::max(cycleLength, 21);
    const int period = std::clamp(periodLength, 1, 14);
    // Day 15 of a 28-day cycle. The lower bound keeps ovulation after the period: length 21 with a
    // period of 14 gives day 15 instead of 8.
    const int ovulationDay = std::max(period + 1, length - 13);
    const QDate local = calendar.dateOf(month);
    const QDate first(local.year(), local.month(), 1);
    const QDate anchorDay = calendar.dateOf(*anchor);
    // Starting no earlier than the anchor keeps `daysTo`, and so the remainder, from going
    // negative. A month that ends before the anchor's day yields an empty result.
    for (QDate day = std::max(first, anchorDay); day < first.addMonths(1); day = day.addDays(1)) {
        const int r = static_cast<int>(anchorDay.daysTo(day) % length);
        const int cycleDay = r + 1;
        // The order of the tests settles overlaps. With length 21 and period 7, ovulation is day 8
        // and the window is 6–10, but days 6 and 7 stay period days. Days matching no test get no
        // entry.
        if (r < period)
            out.insert(day, CyclePrediction::period);
        else if (cycleDay == ovulationDay)
            out.insert(day, CyclePrediction::ovulation);
        else if (std::abs(cycleDay - ovulationDay) <= 2)
            out.insert(day, CyclePrediction::fertile);
    }
    return out;
}

} // namespace tarvelo
