#pragma once

#include "model/contexts/work/WorkJob.h"
#include "model/contexts/work/WorkVacation.h"
#include "model/settings/Setting.h"
#include "model/settings/SettingForms.h"
#include "model/settings/SettingsQml.h"
#include "platform/Clock.h"

namespace tarvelo {

namespace settingform {
using VacationRecords = Records<WorkVacation, vacationListBound>;
} // namespace settingform

/// The work context: jobs, the active job and vacations.
class WorkSettings final : public SettingsArea {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through AppSettingsStore.work")

    /// The jobs as JSON-shaped maps; never empty after start.
    TARVELO_SETTING_SHOWN_AS(QList<WorkJob>, QVariantList, workJobs, setWorkJobs, settingform::NonEmpty<settingform::HandMadeDatedRecords<WorkJob>>, "workJobs")
    TARVELO_SETTING_SHOWN_AS(std::optional<QString>, QVariant, activeWorkJobId, setActiveWorkJobId, settingform::OptionalText, "activeWorkJobId")
    /// The vacations as JSON-shaped maps.
    TARVELO_SETTING_SHOWN_AS(QList<WorkVacation>, QVariantList, workVacations, setWorkVacations, settingform::VacationRecords, "workVacations")

public:
    /// `clock` dates the default job.
    WorkSettings(Defaults &defaults, const Calendar &calendar, const Clock &clock, QObject *parent = nullptr);

    /// Replaces the job with the same id in place, else appends it; a job becomes active when
    /// none is.
    void upsertWorkJob(const WorkJob &job);
    /// Removes the job; the last job is replaced by a new default job, which becomes active.
    void removeWorkJob(const QString &id);
    void upsertWorkVacation(const WorkVacation &vacation);
    void removeWorkVacation(const QString &id);
    [[nodiscard]] QList<WorkVacation> workVacationsForJob(const QString &jobId) const;
    /// The first vacation of the job whose first to last day contains the day of `date`.
    [[nodiscard]] std::optional<WorkVacation> workVacationOn(const QDateTime &date, const QString &jobId) const;

private:
    /// The default job when none was stored, and the active job id.
    void finishLoading() override;

    const Clock &m_clock;
};

} // namespace tarvelo
