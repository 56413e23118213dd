/*
 * Holds one day's note while it is edited and turns the buttons into signals. The content is fixed
 * when the sheet opens, and form() measured against the baseline decides whether there are
 * changes.
 */
#include "contexts/mood/LunarNoteDaySheetModel.h"

#include "model/RussianWords.h"
#include "ui/forms/EditorTitle.h"
#include "ui/theme/SystemPalette.h"

namespace tarvelo {

// The initialisers depend on member order: existingNote() reads m_content, and m_noteInArea is
// built from m_note.
LunarNoteDaySheetModel::LunarNoteDaySheetModel(const ScreenEnvironment &env, const QDateTime &date,
                                               LunarNoteSheetContent content, QObject *parent)
    : QObject(parent), m_env(env), m_date(date), m_content(std::move(content)), m_note(existingNote()),
      m_noteInArea(m_note)
{
    m_baseline.take(form());
}

QString LunarNoteDaySheetModel::title() const
{
    const QDate day = m_env.calendar.dateOf(m_date);
    return QStringLiteral("%1 %2").arg(day.day()).arg(RussianWords::monthGenitive(day.month()));
}

QString LunarNoteDaySheetModel::lunarDayText() const
{
    return QStringLiteral("Лунный день %1").arg(Moon::dayNumber(m_date, m_env.calendar));
}

QString LunarNoteDaySheetModel::horoscopeText() const
{
    return m_content.horoscope.value_or(QStringLiteral("Пока нет прогноза на эту дату"));
}

void LunarNoteDaySheetModel::setNote(const QString &typed)
{
    // Compared only after the mapping, so an echo from the text area neither changes the note nor
    // emits.
    const QString note = m_noteInArea.edited(typed);
    if (note == m_note)
        return;
    m_note = note;
    emit changed();
}

QColor LunarNoteDaySheetModel::symbolColor(bool dark)
{
    return systemColor(SystemColor::indigo, dark);
}

// With no record at opening, even an untouched empty note is handed over as an empty text.
void LunarNoteDaySheetModel::save()
{
    // A stored note left as it was keeps its stored form (blanks around it, its time of day).
    if (!openedWithNote() || hasChanges())
        emit saveRequested(trimmedTitle(m_note));
    emit closeRequested();
}

void LunarNoteDaySheetModel::deleteNote()
{
    // Goes before the close, since the view model's handler still asks the sheet how it was
    // opened.
    emit clearRequested();
    emit closeRequested();
}

void LunarNoteDaySheetModel::cancel()
{
    emit closeRequested();
}

} // namespace tarvelo
