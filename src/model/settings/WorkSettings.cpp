/*
 * Keeps the list of jobs filled, gives the active job id a value, and answers which vacations
 * belong to a job or cover a day. Loading settles the jobs before the active id, because the id
 * falls back to the first job. Later edits go through the setting members' change functions or
 * setters, and removing the last job puts a default one in its place. Vacations refer to jobs by
 * id alone, and removing a job leaves its vacations in the list.
 */
#include "model/settings/WorkSettings.h"

#include "model/contexts/work/WorkJson.h"
#include "model/settings/ListMove.h"

namespace tarvelo {

WorkSettings::WorkSettings(Defaults &defaults, const Calendar &calendar, const Clock &clock, QObject *parent)
    : SettingsArea(defaults, calendar, parent), m_clock(clock)
{
}

void WorkSettings::finishLoading()
{
    if (!m_workJobs.wasStored()) {
        m_workJobs.initialize({ WorkJob::makeDefault(m_clock, calendar()) });
        // Written at once, so the active job id stored below names a job on the next launch.
        // Stored jobs that could not be read stay after it; a stored value that is no list
        // at all is not written over.
        const QString &key = m_workJobs.key();
        if (!defaults().contains(key) || settingsjson::splitArray(defaults().data(key)))
            m_workJobs.write();
    }
    // Read after the jobs are settled, since first() needs a non-empty list. A stored id is taken
    // as it is, without looking for a job that has it.
    const std::optional<QString> storedActiveJob = activeWorkJobId();
    const std::optional<QString> activeJob = storedActiveJob ? storedActiveJob : workJobs().first().id;
    // A stored value that is no text is not written over.
    if (!storedActiveJob && defaults().contains(m_activeWorkJobId.key())) {
        m_activeWorkJobId.initialize(activeJob);
        return;
    }
    // Starting from none makes the setter below move from no id to an id, instead of being handed
    // the value already held.
    m_activeWorkJobId.initialize(std::nullopt);
    setActiveWorkJobId(activeJob);
}

void WorkSettings::upsertWorkJob(const WorkJob &job)
{
    m_workJobs.change([&](QList<WorkJob> &jobs) { upsertById(jobs, job); });
    // Runs after the job is in the list, so the id made active names a job that is there.
    if (!activeWorkJobId())
        setActiveWorkJobId(job.id);
}

void WorkSettings::removeWorkJob(const QString &id)
{
    m_workJobs.change([&](QList<WorkJob> &jobs) { jobs.removeIf([&](const WorkJob &e) { return e.id == id; }); });
    // With jobs A and B and A active, removing A makes B active, while removing B leaves A active.
    if (!workJobs().isEmpty()) {
        if (activeWorkJobId() == id)
            setActiveWorkJobId(workJobs().first().id);
        return;
    }
    const WorkJob fresh = WorkJob::makeDefault(m_clock, calendar());
    setWorkJobs({ fresh });
    setActiveWorkJobId(fresh.id);
}

void WorkSettings::upsertWorkVacation(const WorkVacation &vacation)
{
    m_workVacations.change([&](QList<WorkVacation> &vacations) { upsertById(vacations, vacation); });
}

void WorkSettings::removeWorkVacation(const QString &id)
{
    m_workVacations.change(
        [&](QList<WorkVacation> &vacations) { vacations.removeIf([&](const WorkVacation &e) { return e.id == id; }); });
}

// Keeps the order of the stored list, which decides the vacation workVacationOn returns when
// several overlap.
QList<WorkVacation> WorkSettings::workVacationsForJob(const QString &jobId) const
{
    QList<WorkVacation> result;
    for (const WorkVacation &vacation : workVacations())
        if (vacation.jobId == jobId)
            result.append(vacation);
    return result;
}

std::optional<WorkVacation> WorkSettings::workVacationOn(const QDateTime &date, const QString &jobId) const
{
    // All three moments are cut to the start of their day, so both end days count in full: a
    // vacation from the 10th at 15:00 to the 12th at 09:00 still covers the 12th at 22:00.
    const QDateTime day = calendar().startOfDay(date);
    for (const WorkVacation &vacation : workVacationsForJob(jobId)) {
        const auto start = workjson::instantFromSeconds(vacation.startMillis);
        const auto end = workjson::instantFromSeconds(vacation.endMillis);
        // A vacation whose start or end gives no instant is passed over, and one that ends on a
        // day before its start matches no day.
        if (start && end && day >= calendar().startOfDay(*start) && day <= calendar().startOfDay(*end))
            return vacation;
    }
    return std::nullopt;
}

} // namespace tarvelo
