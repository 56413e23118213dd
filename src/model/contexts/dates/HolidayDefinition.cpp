/*
 * Holds the fixed table of holidays and turns it into dated lists for a year or a single day.
 * holidaysInYear walks the table, drops excluded ids and pairs each remaining row with the start
 * of its day from the given Calendar. holidaysOnDay builds that year's list and keeps the pairs
 * falling on the wanted day, so both share one order and one exclusion rule. The JSON pair works
 * on single definitions and does not touch the table.
 */
#include "model/contexts/dates/HolidayDefinition.h"

#include "platform/Calendar.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace tarvelo {

// The table is built on the first call and kept for the rest of the program. Its ids and their
// order match builtInHolidayIds, so a row added, removed or moved here needs the same change
// there.
const std::vector<HolidayDefinition> &HolidayDefinition::all()
{
    // Emoji by code point: two carry the variation selector, one is a pair of regional indicators.
    static const std::vector<HolidayDefinition> rows {
        { QStringLiteral("new_year"), QStringLiteral("Новый год"), 1, 1, QStringLiteral("\U0001F384"), false },
        { QStringLiteral("xmas_orth"), QStringLiteral("Рождество (православное)"), 1, 7, QStringLiteral("\U0001F384"), true },
        { QStringLiteral("valentines"), QStringLiteral("День святого Валентина"), 2, 14, QStringLiteral("\U0001F495"), false },
        { QStringLiteral("defender"), QStringLiteral("День защитника Отечества"), 2, 23, QStringLiteral("\U0001F396\uFE0F"), false },
        { QStringLiteral("womens_day"), QStringLiteral("Международный женский день"), 3, 8, QStringLiteral("\U0001F337"), false },
        { QStringLiteral("april_fools"), QStringLiteral("День смеха"), 4, 1, QStringLiteral("\U0001F0CF"), false },
        { QStringLiteral("cosmonautics"), QStringLiteral("День космонавтики"), 4, 12, QStringLiteral("\U0001F680"), false },
        { QStringLiteral("labour"), QStringLiteral("Праздник Весны и Труда"), 5, 1, QStringLiteral("\U0001F33F"), false },
        { QStringLiteral("victory"), QStringLiteral("День Победы"), 5, 9, QStringLiteral("\U0001F397\uFE0F"), false },
        { QStringLiteral("russia_day"), QStringLiteral("День России"), 6, 12, QStringLiteral("\U0001F1F7\U0001F1FA"), false },
        { QStringLiteral("ivan_kupala"), QStringLiteral("Иван Купала"), 7, 7, QStringLiteral("\U0001F525"), true },
        { QStringLiteral("knowledge"), QStringLiteral("День знаний"), 9, 1, QStringLiteral("\U0001F4DA"), false },
        { QStringLiteral("unity"), QStringLiteral("День народного единства"), 11, 4, QStringLiteral("\U0001F91D"), false },
        { QStringLiteral("halloween"), QStringLiteral("Хэллоуин"), 10, 31, QStringLiteral("\U0001F383"), false },
        { QStringLiteral("xmas_west"), QStringLiteral("Рождество"), 12, 25, QStringLiteral("\U0001F381"), true },
        { QStringLiteral("ny_eve"), QStringLiteral("Канун Нового года"), 12, 31, QStringLiteral("\U0001F942"), false },
        { QStringLiteral("earth_day"), QStringLiteral("День Земли"), 4, 22, QStringLiteral("\U0001F30D"), false },
        { QStringLiteral("music_day"), QStringLiteral("День музыки"), 6, 21, QStringLiteral("\U0001F3B5"), false },
        { QStringLiteral("teachers"), QStringLiteral("День учителя"), 10, 5, QStringLiteral("\U0001F34E"), false },
        // Fixed to 30 November whatever the weekday, although the name speaks of a Sunday.
        { QStringLiteral("mothers"), QStringLiteral("День матери (последнее вс. ноября)"), 11, 30, QStringLiteral("\U0001F497"), false },
    };
    return rows;
}

const HolidayDefinition *HolidayDefinition::find(const QString &id)
{
    const auto &rows = all();
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const HolidayDefinition &h) { return h.id == id; });
    // The pointer leads into the static table, so it stays valid after the call and the caller
    // must not delete it.
    return it == rows.end() ? nullptr : &*it;
}

QJsonObject HolidayDefinition::toJson() const
{
    return QJsonObject {
        { QStringLiteral("id"), id },           { QStringLiteral("title"), title },
        { QStringLiteral("month"), month },     { QStringLiteral("day"), day },
        { QStringLiteral("emoji"), emoji },     { QStringLiteral("isReligious"), isReligious },
    };
}

std::optional<HolidayDefinition> HolidayDefinition::fromJson(const QJsonObject &object)
{
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue title = object.value(QStringLiteral("title"));
    const QJsonValue month = object.value(QStringLiteral("month"));
    const QJsonValue day = object.value(QStringLiteral("day"));
    const QJsonValue emoji = object.value(QStringLiteral("emoji"));
    const QJsonValue religious = object.value(QStringLiteral("isReligious"));
    // JSON numbers arrive as doubles, so 3.0 is accepted as 3 while 3.5 gives none, as does a
    // value that is not a number at all.
    auto wholeNumber = [](const QJsonValue &v) -> std::optional<int> {
        if (!v.isDouble())
            return std::nullopt;
        const double d = v.toDouble();
        // NaN fails the first test because it differs from itself, and infinity fails the range
        // test. The range must be checked before the cast, since converting a double that int
        // cannot hold is undefined.
        if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
            return std::nullopt;
        return int(d);
    };
    const auto m = wholeNumber(month);
    const auto dd = wholeNumber(day);
    // Month and day are checked as whole numbers, not as a real date: month 13 with day 40 is
    // still accepted, so a caller that builds a date from the result has to test it.
    if (!id.isString() || !title.isString() || !m || !dd || !emoji.isString() || !religious.isBool())
        return std::nullopt;
    return HolidayDefinition { id.toString(), title.toString(), *m, *dd, emoji.toString(), religious.toBool() };
}

std::vector<HolidayOnDate> holidaysInYear(int year, const QSet<QString> &excluding, const Calendar &calendar)
{
    std::vector<HolidayOnDate> out;
    for (const HolidayDefinition &holiday : HolidayDefinition::all()) {
        if (excluding.contains(holiday.id))
            continue;
        // QDate is invalid for a date that does not exist, and it has no year 0, so asking for
        // year 0 gives an empty list.
        const QDate day(year, holiday.month, holiday.day);
        if (!day.isValid())
            continue;
        const QDateTime date = calendar.startOfDay(day);
        if (!date.isValid())
            continue;
        // The definition is copied into the pair, so callers may change or move from the result
        // without touching the table.
        out.emplace_back(holiday, date);
    }
    return out;
}

// The year is taken through the calendar, not from the QDateTime itself, because near midnight on
// 31 December the two can differ by time zone.
std::vector<HolidayOnDate> holidaysOnDay(const QDateTime &day, const QSet<QString> &excluding,
                                         const Calendar &calendar)
{
    std::vector<HolidayOnDate> out;
    // The loop keeps the temporary list alive until it ends, so its pairs can be moved out. For 25
    // December the whole year's list is built and just "xmas_west" is kept, unless it is excluded.
    for (HolidayOnDate &pair :
         holidaysInYear(calendar.component(Calendar::Component::Year, day), excluding, calendar))
        if (calendar.isSameDay(pair.second, day))
            out.push_back(std::move(pair));
    return out;
}

} // namespace tarvelo
