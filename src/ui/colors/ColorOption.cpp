/*
 * Builds the list of calendar colour presets by joining two fixed lists and leaving out repeated
 * colours, so that a hex text can identify its entry.
 */
#include "ui/colors/ColorOption.h"

#include <QSet>

namespace tarvelo {

QList<ColorOption> calendarColorPresets()
{
    QList<ColorOption> result = {
        { QStringLiteral("Синий"), QStringLiteral("3B82F6") },  { QStringLiteral("Фиолет"), QStringLiteral("8B5CF6") },
        { QStringLiteral("Бирюза"), QStringLiteral("14B8A6") }, { QStringLiteral("Оранж"), QStringLiteral("F97316") },
        { QStringLiteral("Роза"), QStringLiteral("F43F5E") },   { QStringLiteral("Лайм"), QStringLiteral("84CC16") },
        { QStringLiteral("Индиго"), QStringLiteral("6366F1") }, { QStringLiteral("Серый"), QStringLiteral("64748B") },
    };
    const QList<ColorOption> extra = {
        { QStringLiteral("Финансы"), QStringLiteral("8B5CF6") },   { QStringLiteral("Заметки"), QStringLiteral("F59E0B") },
        { QStringLiteral("Малиновый"), QStringLiteral("F43F5E") }, { QStringLiteral("Розовый"), QStringLiteral("EC4899") },
        { QStringLiteral("Красный"), QStringLiteral("E11D48") },
    };
    QSet<QString> seen;
    for (const ColorOption &option : result)
        seen.insert(option.hex);
    // The first entry with a hex wins. "Финансы" repeats the 8B5CF6 of "Фиолет" and "Малиновый"
    // the F43F5E of "Роза", so three of the five extras join the eight base colours, making
    // eleven. The match is exact, so new entries need the same upper-case spelling.
    for (const ColorOption &option : extra) {
        if (!seen.contains(option.hex)) {
            result.append(option);
            seen.insert(option.hex);
        }
    }
    return result;
}

} // namespace tarvelo
