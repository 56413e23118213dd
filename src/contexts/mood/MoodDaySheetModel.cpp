/*
 * Holds what the sheet of one day shows and turns taps into signals, leaving the writing to
 * whoever listens. setContent replaces the day, its moments, the moods and the highlight together
 * and announces them with one signal. The typed note is kept apart with its own signal, so a
 * refill after a write leaves half-typed text alone.
 */
#include "contexts/mood/MoodDaySheetModel.h"

#include "contexts/mood/MoodMomentListModel.h"
#include "contexts/mood/MoodScale.h"

#include <QLocale>

namespace tarvelo {

MoodDaySheetModel::MoodDaySheetModel(const ScreenEnvironment &env, QObject *parent)
    : QObject(parent), m_env(env), m_moments(new MoodMomentListModel(this))
{
    // Every other choice is written at once; only the typed note waits for an emoji.
    m_baseline.take({ m_note });
}

MoodDaySheetModel::~MoodDaySheetModel() = default;

void MoodDaySheetModel::setContent(const QDateTime &day, const std::vector<ContextEntry *> &moments,
                                   const std::optional<QString> &expected, const std::optional<QString> &daily,
                                   const QColor &highlight)
{
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    const Calendar &cal = m_env.calendar;
    m_day = day;
    m_dateText = russian.toString(cal.dateOf(day), QStringLiteral("d MMMM yyyy 'г.'"));
    // Both moments are cut down to calendar dates first, so 23:00 seen from noon of the same day
    // is not ahead; the day after is.
    m_isFuture = cal.dateOf(day) > cal.dateOf(m_env.now());
    m_expected = expected;
    m_daily = daily;
    m_highlight = highlight;
    m_moments->setMoments(moments, cal);
    emit changed();
}

QString MoodDaySheetModel::title() const
{
    return m_isFuture ? QStringLiteral("Ожидание") : QStringLiteral("Настроение");
}

QStringList MoodDaySheetModel::scale()
{
    QStringList out;
    for (const MoodScale::Step &step : MoodScale::steps())
        out.append(step.emoji);
    return out;
}

void MoodDaySheetModel::setNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    emit noteChanged();
}

void MoodDaySheetModel::chooseExpected(const QString &emoji)
{
    emit expectedChosen(emoji);
    close();
}

void MoodDaySheetModel::clearExpected()
{
    emit expectedCleared();
    close();
}

void MoodDaySheetModel::addMoment(const QString &emoji)
{
    // The signal carries a reference, so a copy keeps the text steady even if a slot changes
    // m_note while it runs.
    const QString note = m_note;
    emit momentAdded(emoji, note);
    // Cleared only after the emit, back to the empty baseline taken in the constructor.
    setNote(QString());
}

void MoodDaySheetModel::chooseDaily(const QString &emoji)
{
    emit dailyChosen(emoji);
}

void MoodDaySheetModel::deleteMoment(const QString &key)
{
    emit momentDeleteRequested(key);
}

void MoodDaySheetModel::close()
{
    emit closeRequested();
}

} // namespace tarvelo
