/*
 * Turns mood entries into rows of finished text, so the view reads strings and the rows hold no
 * entry pointer. setMoments builds the whole set and hands it to the base class, and value picks
 * the field for a role.
 */
#include "contexts/mood/MoodMomentListModel.h"

#include "contexts/mood/MoodStatistics.h"
#include "model/ContextEntry.h"
#include "ui/screen/TextStart.h"

namespace tarvelo {

MoodMomentRow MoodMomentRow::of(const ContextEntry &entry, const Calendar &calendar)
{
    const QString time = MoodStatistics::momentTimeText(entry.date(), calendar);
    const QString emoji = textStart(entry.value());
    return { entry.identity(), emoji, time, emoji + QLatin1Char(' ') + time,
             textStart(entry.note()) };
}

// Each pointer is dereferenced untested, so `moments` must hold no null.
void MoodMomentListModel::setMoments(const std::vector<ContextEntry *> &moments, const Calendar &calendar)
{
    std::vector<MoodMomentRow> rows;
    rows.reserve(moments.size());
    for (const ContextEntry *entry : moments)
        rows.push_back(MoodMomentRow::of(*entry, calendar));
    setRows(std::move(rows));
}

QVariant MoodMomentListModel::value(const MoodMomentRow &row, int role) const
{
    switch (Role(role)) {
    case Emoji: return row.emoji;
    case TimeText: return row.timeText;
    case Title: return row.title;
    case Note: return row.note;
    case ShowsNote: return !row.note.isEmpty();
    }
    // A role outside the enum gets an invalid QVariant.
    return {};
}

} // namespace tarvelo
