/*
 * Holds the editing state of one day and reports each user action as a signal, leaving storage to
 * the receiver. Setters update the sheet's own state before the signal goes out, because the
 * receiver may answer by calling setReadings() before the emit returns. That call refreshes what
 * the screen owns and leaves the switches as the user set them.
 */
#include "contexts/cycle/CycleDaySheetModel.h"

#include "model/RussianWords.h"

namespace tarvelo {

CycleDaySheetModel::CycleDaySheetModel(QObject *parent)
    : QObject(parent), m_symptomRows(new FlowChipListModel(this)), m_dischargeRows(new FlowChipListModel(this)),
      m_notes(new CycleNoteListModel(this))
{
    // Every other change is written at once; only the typed note waits for "Добавить".
    m_baseline.take({ m_noteText });
}

QString CycleDaySheetModel::dateText() const
{
    return RussianWords::longDate(m_day);
}

void CycleDaySheetModel::setNoteText(const QString &text)
{
    if (text == m_noteText)
        return;
    m_noteText = text;
    emit noteTextChanged();
}

void CycleDaySheetModel::setReadings(const CycleDayReadings &readings)
{
    // Only the first readings seed the day and the switches; a later refresh would otherwise
    // overwrite choices made in the sheet.
    if (!m_filled) {
        m_filled = true;
        m_day = readings.day;
        m_bleeding = readings.bleeding;
        m_ovulation = readings.ovulation;
        m_symptoms = readings.symptoms;
        m_discharge = readings.discharge;
    }
    m_periodStart = readings.periodStart;
    m_symptomOptions = readings.symptomOptions;
    m_dischargeOptions = readings.dischargeOptions;
    m_accent = readings.accent;
    m_notes->setRows(readings.notes);
    // Has to follow the assignments above, since the rows are built from the option lists together
    // with the selected sets.
    showChips();
    emit changed();
}

void CycleDaySheetModel::showChips()
{
    m_symptomRows->setOptions(m_symptomOptions, m_symptoms);
    m_dischargeRows->setOptions(m_dischargeOptions, m_discharge);
}

void CycleDaySheetModel::setBleeding(bool on)
{
    if (on == m_bleeding)
        return;
    m_bleeding = on;
    emit changed();
    emit bleedingToggled(on);
}

void CycleDaySheetModel::startCycleHere()
{
    emit periodStartRequested();
    // With the switch already on, setBleeding() returns early and only the start signal goes out.
    setBleeding(true); // the start already wrote the bleeding mark; this only keeps it
}

void CycleDaySheetModel::clearStart()
{
    emit periodStartCleared();
}

void CycleDaySheetModel::setOvulation(bool on)
{
    if (on == m_ovulation)
        return;
    m_ovulation = on;
    emit changed();
    emit ovulationToggled(on);
}

void CycleDaySheetModel::toggleSymptom(const QString &symptom, bool on)
{
    if (on)
        m_symptoms.insert(symptom);
    else
        m_symptoms.remove(symptom);
    // The chip rows carry the selection to the view, so they are rebuilt here and changed() is not
    // emitted.
    showChips();
    emit symptomToggled(symptom, on);
}

void CycleDaySheetModel::toggleDischarge(const QString &discharge, bool on)
{
    if (on)
        m_discharge.insert(discharge);
    else
        m_discharge.remove(discharge);
    showChips();
    emit dischargeToggled(discharge, on);
}

void CycleDaySheetModel::addNote()
{
    const QString text = m_noteText.trimmed();
    if (text.isEmpty())
        return;
    // The trimmed copy goes out before the field is cleared; a note of spaces alone never gets
    // this far.
    emit noteAdded(text);
    setNoteText(QString());
}

void CycleDaySheetModel::deleteNote(const QString &key)
{
    emit noteDeleted(key);
}

} // namespace tarvelo
