/*
 * Holds the editable state of one job's shift mark for one day and hands the result back through
 * callbacks. The constructor seeds the times, and the first `setInputs` fills the fields from the
 * stored mark or, without one, from the job's defaults and plan. Later calls refresh only the
 * inputs and `m_current`, so user edits survive store changes. Two snapshots of `form()` serve
 * different ends: `m_baseline` answers `hasChanges`, while `m_asLoaded` lets `save` leave an
 * unedited mark alone.
 */
#include "contexts/work/WorkShiftDaySheetModel.h"

#include "contexts/work/WorkScreenRules.h"
#include "contexts/work/WorkShiftKind.h"
#include "model/RussianWords.h"
#include "ui/screen/TextStart.h"

#include <algorithm>

namespace tarvelo {

namespace {

/// The wall-clock time a count of minutes after midnight shows (negative or past a day wraps).
int clockMinutes(int minutes)
{
    // `%` keeps the sign of a negative operand, hence the added day and second remainder: -30
    // gives 1410 (23:30), and 1500 gives 60 (01:00).
    return ((minutes % minutesPerDay) + minutesPerDay) % minutesPerDay;
}

} // namespace

WorkShiftDaySheetModel::WorkShiftDaySheetModel(const QDateTime &date, const QString &selectedJobId,
                                               const QDateTime &now, const Calendar &calendar, QObject *parent)
    : QObject(parent),
      m_date(date),
      m_dateText(RussianWords::longDate(calendar.dateOf(date))),
      m_calendar(calendar),
      m_selectedJobId(selectedJobId)
{
    // These times stay in place when neither a mark nor a job supplies others.
    const QDateTime local = calendar.local(now);
    m_start = m_end = local.time().hour() * 60 + local.time().minute();
    m_baseline.take(form());
}

void WorkShiftDaySheetModel::setInputs(WorkShiftDaySheetInputs inputs)
{
    // The inputs must be stored before the mark is read, because the read goes through
    // `m_inputs.current`.
    m_inputs = std::move(inputs);
    readCurrentMark();
    if (!m_loaded) {
        m_loaded = true;
        loadMark();
        // Retaken after loading, so values filled in by the sheet do not count as user changes.
        m_baseline.take(form());
    }
    emit changed();
}

void WorkShiftDaySheetModel::readCurrentMark()
{
    m_current = m_inputs.current ? m_inputs.current(m_selectedJobId) : std::nullopt;
}

void WorkShiftDaySheetModel::loadMark()
{
    const WorkJob *job = WorkScreen::jobWithId(m_inputs.jobs, m_selectedJobId);
    if (const std::optional<WorkShiftDayMark> &mark = m_current) {
        m_loadedKey = mark->key;
        // An unknown stored kind is edited as a day shift; the stored text stays as it is unless
        // the user changes a field.
        m_kind = workShiftKindFromRaw(mark->value).value_or(WorkShiftKind::day);
        m_note = mark->meta.note;
        m_noteInArea = TextAreaEdit(m_note);
        m_coverFor = mark->meta.coverFor;
        m_coverForInField = TextFieldEdit(m_coverFor);
        // Start and end fall back separately: a mark with start 1200 and no end, in a job whose
        // default end is 480, shows 20:00 to 08:00.
        if (mark->meta.startMinutes)
            m_start = clockMinutes(*mark->meta.startMinutes);
        else if (job)
            m_start = clockMinutes(job->defaultStartMinutes);
        if (mark->meta.endMinutes)
            m_end = clockMinutes(*mark->meta.endMinutes);
        else if (job)
            m_end = clockMinutes(job->defaultEndMinutes);
        // Must come after the fields are set, since `save` compares against these wrapped and
        // defaulted values, not the raw mark.
        m_asLoaded.take(form());
        return;
    }
    // An empty key tells `save` that there is no earlier mark, so even untouched defaults are
    // written.
    m_loadedKey.clear();
    if (!job)
        return;
    const std::optional<bool> planned = m_inputs.predicted ? m_inputs.predicted(m_selectedJobId) : std::nullopt;
    // Only a definite planned work day preselects a day shift; a missing plan gives a day off,
    // just like a planned one.
    m_kind = planned == std::optional<bool>(true) ? WorkShiftKind::day : WorkShiftKind::off;
    m_start = clockMinutes(job->defaultStartMinutes);
    m_end = clockMinutes(job->defaultEndMinutes);
}

QVariantList WorkShiftDaySheetModel::form() const
{
    return { m_selectedJobId, rawValue(m_kind), m_start, m_end, m_note, m_coverFor };
}

QString WorkShiftDaySheetModel::planText() const
{
    const std::optional<bool> planned = m_inputs.predicted ? m_inputs.predicted(m_selectedJobId) : std::nullopt;
    if (!planned)
        return {};
    return *planned ? QStringLiteral("По графику: рабочий") : QStringLiteral("По графику: выходной");
}

QStringList WorkShiftDaySheetModel::jobNames() const
{
    QStringList names;
    for (const WorkJob &job : m_inputs.jobs)
        names.append(textStart(job.name));
    return names;
}

int WorkShiftDaySheetModel::jobIndex() const
{
    for (qsizetype i = 0; i < m_inputs.jobs.size(); ++i)
        if (m_inputs.jobs.at(i).id == m_selectedJobId)
            return static_cast<int>(i);
    return -1;
}

QStringList WorkShiftDaySheetModel::kindTitles()
{
    QStringList titles;
    for (WorkShiftKind kind : allWorkShiftKinds)
        titles.append(shiftKindTitle(rawValue(kind)));
    return titles;
}

int WorkShiftDaySheetModel::kindIndex() const
{
    return static_cast<int>(std::find(allWorkShiftKinds.begin(), allWorkShiftKinds.end(), m_kind)
                            - allWorkShiftKinds.begin());
}

bool WorkShiftDaySheetModel::showsClear() const
{
    return m_current.has_value();
}

void WorkShiftDaySheetModel::selectJob(int index)
{
    // Picking the same job again must not reach `loadMark`, which would overwrite unsaved edits.
    if (index < 0 || index >= m_inputs.jobs.size() || m_inputs.jobs.at(index).id == m_selectedJobId)
        return;
    m_selectedJobId = m_inputs.jobs.at(index).id;
    // The id changes first, then the mark is read, then the fields load from it. `m_baseline` is
    // kept, so a switch of job itself counts as a change.
    readCurrentMark();
    loadMark();
    emit changed();
}

void WorkShiftDaySheetModel::selectKind(int index)
{
    if (index < 0 || index >= static_cast<int>(allWorkShiftKinds.size()))
        return;
    m_kind = allWorkShiftKinds.at(static_cast<std::size_t>(index));
    emit changed();
}

void WorkShiftDaySheetModel::setStart(int hour, int minute)
{
    m_start = clockMinutes(hour * 60 + minute);
    emit changed();
}

void WorkShiftDaySheetModel::setEnd(int hour, int minute)
{
    m_end = clockMinutes(hour * 60 + minute);
    emit changed();
}

void WorkShiftDaySheetModel::setNote(const QString &typed)
{
    const QString text = m_noteInArea.edited(typed);
    if (m_note == text)
        return;
    m_note = text;
    emit changed();
}

void WorkShiftDaySheetModel::setCoverFor(const QString &typed)
{
    const QString text = m_coverForInField.edited(typed);
    if (m_coverFor == text)
        return;
    m_coverFor = text;
    emit changed();
}

void WorkShiftDaySheetModel::save()
{
    // A different key under the same job counts as gone too, so edits made to one mark do not land
    // on its replacement.
    const bool vanished = !m_loadedKey.isEmpty() && (!m_current || m_current->key != m_loadedKey);
    // A mark left as it was keeps its stored form: a kind or detail this build does not know,
    // a comment of an older build, the fill's plan flag, its time of day.
    const bool untouched = !m_loadedKey.isEmpty() && !m_asLoaded.differs(form());
    if (!vanished && !untouched && m_inputs.onSave)
        m_inputs.onSave(m_selectedJobId, m_kind, WorkShiftMeta { m_start, m_end, m_note, m_coverFor });
    emit closeRequested();
}

void WorkShiftDaySheetModel::clear()
{
    if (m_inputs.onClear)
        m_inputs.onClear(m_selectedJobId);
    emit closeRequested();
}

} // namespace tarvelo
