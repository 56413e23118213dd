/*
 * Turns stored context entries into the rows a list shows and hands their texts to the view by
 * role. Each row is a finished snapshot: times are converted through the calendar and type names
 * looked up while it is built, so a change of types or time zone needs new rows.
 */
#include "contexts/cycle/IntimateEntryListModel.h"

#include "model/ContextEntry.h"
#include "model/RussianWords.h"
#include "model/contexts/cycle/IntimateTypeItem.h"
#include "platform/Calendar.h"
#include "ui/screen/TextStart.h"

namespace tarvelo {

namespace {

QString timeText(const QDateTime &local)
{
    return local.time().toString(QStringLiteral("HH:mm"));
}

} // namespace

IntimateEntryRow IntimateEntryRow::monthRow(const ContextEntry &entry, const QList<IntimateTypeItem> &types,
                                            const Calendar &calendar)
{
    const QDateTime local = calendar.local(entry.date());
    // An entry whose date has no valid local time keeps its row, with an empty time text.
    const QString when = local.isValid() ? QStringLiteral("%1 %2, %3")
                                               .arg(local.date().day())
                                               .arg(RussianWords::monthAbbreviation(local.date().month()),
                                                    timeText(local))
                                         : QString();
    // The emptiness check comes first so that an entry without a note gets no lone "· ".
    const QString note = entry.note().isEmpty() ? QString() : QStringLiteral("· ") + textStart(entry.note());
    return { entry.identity(), when, textStart(IntimateTypeItem::typeName(entry.value(), types)), note };
}

IntimateEntryRow IntimateEntryRow::dayRow(const ContextEntry &entry, const QList<IntimateTypeItem> &types,
                                          const Calendar &calendar)
{
    const QDateTime local = calendar.local(entry.date());
    return { entry.identity(), local.isValid() ? timeText(local) : QString(),
             textStart(IntimateTypeItem::typeName(entry.value(), types)), textStart(entry.note()) };
}

QVariant IntimateEntryListModel::value(const IntimateEntryRow &row, int role) const
{
    // A role outside the three falls through to the invalid QVariant below.
    switch (Role(role)) {
    case WhenText: return row.whenText;
    case TypeName: return row.typeName;
    case NoteText: return row.noteText;
    }
    return {};
}

} // namespace tarvelo
