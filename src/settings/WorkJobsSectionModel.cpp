/*
 * Shows the stored jobs and vacations as two lists of rows and carries the actions on those rows
 * back to the settings store. Changes of either kind in the store lead to recompute(), which
 * rebuilds both lists whole. Removing methods write to the store and leave the lists alone, while
 * editing and adding hand one job to the editor slot with a flag telling whether it is new.
 */
#include "settings/WorkJobsSectionModel.h"

#include "contexts/work/WorkScreenRules.h"
#include "model/contexts/work/WorkJson.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/WorkSettings.h"
#include "platform/store/ModelContext.h"
#include "ui/colors/HexColor.h"
#include "ui/screen/TextStart.h"

#include <QLocale>

namespace tarvelo {

QVariant WorkSettingsRowListModel::value(const WorkSettingsRow &row, int role) const
{
    switch (Role(role)) {
    case Title: return row.title;
    case Detail: return row.detail;
    case Color: return row.color;
    }
    return {};
}

WorkJobsSectionModel::WorkJobsSectionModel(QObject *parent) : WorkJobsSectionModel(ScreenEnvironment {}, parent) {}

WorkJobsSectionModel::WorkJobsSectionModel(const ScreenEnvironment &env, QObject *parent)
    : StoreViewModel(env, {}, parent), m_jobs(new WorkSettingsRowListModel(this)),
      m_vacations(new WorkSettingsRowListModel(this))
{
    // One handler serves both signals because a vacation row shows its job's name and colour, so a
    // changed job has to refresh the vacations as well.
    m_env.settingsStore().connectChanges(this, &WorkJobsSectionModel::recompute, &WorkSettings::workJobsChanged,
                                         &WorkSettings::workVacationsChanged);
    attach();
}

void WorkJobsSectionModel::recompute()
{
    const WorkSettings &work = m_env.settingsStore().work();
    // A colour that does not parse shows the system blue.
    const QColor blue(0, 122, 255);
    std::vector<WorkSettingsRow> jobs;
    for (const WorkJob &job : work.workJobs()) {
        const QString pay = job.payMode == WorkPayMode::perShift ? QStringLiteral("За смену") : QStringLiteral("За час");
        jobs.push_back({ .key = job.id, .title = textStart(job.name), .detail = WorkScreen::patternCaption(job) + QStringLiteral(" · ") + pay,
                         .color = colorFromHex(job.colorHex).value_or(blue) });
    }
    m_jobs->setRows(std::move(jobs));

    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    // A value that gives no instant becomes an empty text, so the vacation keeps its row with
    // nothing on that side of the dash.
    const auto day = [&](double seconds) {
        const auto instant = workjson::instantFromSeconds(seconds);
        return instant ? russian.toString(m_env.calendar.dateOf(*instant), QStringLiteral("d MMM")) : QString();
    };
    std::vector<WorkSettingsRow> vacations;
    for (const WorkVacation &v : work.workVacations()) {
        // This name and the blue stay when no job has the vacation's jobId.
        QString jobName = QStringLiteral("Работа");
        QColor color = blue;
        for (const WorkJob &job : work.workJobs()) {
            if (job.id == v.jobId) {
                jobName = textStart(job.name);
                color = colorFromHex(job.colorHex).value_or(blue);
                break;
            }
        }
        vacations.push_back({ .key = v.id, .title = textStart(v.emoji) + QLatin1Char(' ') + jobName,
                              .detail = day(v.startMillis) + QStringLiteral(" – ") + day(v.endMillis), .color = color });
    }
    m_vacations->setRows(std::move(vacations));
}

void WorkJobsSectionModel::editJob(const QString &id)
{
    // An id that matches no stored job opens nothing.
    for (const WorkJob &job : m_env.settingsStore().work().workJobs()) {
        if (job.id == id) {
            m_editor.open(m_env, job, false);
            return;
        }
    }
}

void WorkJobsSectionModel::addJob()
{
    // The true flag marks the job as not stored yet; this method itself writes nothing to the
    // settings.
    m_editor.open(m_env, WorkJob::makeDefault(*m_env.clock, m_env.calendar), true);
}

void WorkJobsSectionModel::removeJob(const QString &id)
{
    m_env.settingsStore().work().removeWorkJob(id);
}

void WorkJobsSectionModel::removeVacation(const QString &id)
{
    WorkSettings &work = m_env.settingsStore().work();
    // The removal has to come before the sync, which is given the vacation list as it stands
    // afterwards. Without a store the vacation is still removed and only the pay sync is skipped.
    work.removeWorkVacation(id);
    // The vacation's days count again: the mirrored pay follows at once, for the month the
    // work screen opens on and the job it shows without a pick.
    if (m_env.store)
        WorkScreen::syncPay(WorkScreen::currentJob(work.workJobs(), QString(), work.activeWorkJobId()), m_env.now(),
                            work.workVacations(), m_env.ledgerScope());
}

} // namespace tarvelo
