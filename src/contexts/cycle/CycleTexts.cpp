/*
 * Formats the cycle screen's figures as short Russian phrases, taking word forms from
 * RussianWords.
 */
#include "contexts/cycle/CycleTexts.h"

#include "model/RussianWords.h"

namespace tarvelo::CycleTexts {

QString todayHeadline(std::optional<int> daysLeft)
{
    if (!daysLeft)
        return QStringLiteral("Цикл не настроен");
    // Zero days differs from no value: an empty optional means no cycle is set, 0 means today, and
    // 3 falls through to the counted form "3 дня".
    if (*daysLeft == 0)
        return QStringLiteral("Менструация сегодня");
    return QStringLiteral("До цикла ") + RussianWords::counted(*daysLeft, RussianWords::Noun::day);
}

QString todayLine(QDate today)
{
    return QStringLiteral("Сегодня ") + dayAndMonth(today);
}

QString anchorCaption(QDate anchor)
{
    return QStringLiteral("якорь: %1 %2").arg(anchor.day()).arg(RussianWords::monthAbbreviation(anchor.month()));
}

QString lengthValue(int days)
{
    return QString::number(days) + QStringLiteral(" дн.");
}

QString dayAndMonth(QDate date)
{
    return QStringLiteral("%1 %2").arg(date.day()).arg(RussianWords::monthGenitive(date.month()));
}

} // namespace tarvelo::CycleTexts
