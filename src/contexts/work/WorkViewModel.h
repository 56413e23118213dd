#pragma once

#include "contexts/common/ContextDaySheet.h"
#include "contexts/common/ContextFrame.h"
#include "contexts/common/ContextViewModel.h"
#include "contexts/work/WorkShiftDaySheetModel.h"
#include "contexts/work/WorkTasks.h"
#include "contexts/work/WorkVacationSheetModel.h"
#include "model/contexts/work/WorkJob.h"
#include "model/contexts/work/WorkVacation.h"
#include "model/settings/AppTab.h"
#include "platform/Decimal.h"
#include "ui/screen/SheetSlot.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace tarvelo {

class ContextEntry;
class MiniBarChartModel;
class WorkQuickMarkListModel;
class WorkTaskListModel;
class WorkVacationListModel;

/// Fixed texts of the work screen.
struct WorkLabels {
    Q_GADGET
    QML_VALUE_TYPE(workLabels)
    Q_PROPERTY(QString jobPicker MEMBER jobPicker CONSTANT)
    Q_PROPERTY(QString comingSoon MEMBER comingSoon CONSTANT)
    Q_PROPERTY(QString salaryTitle MEMBER salaryTitle CONSTANT)
    Q_PROPERTY(QString addVacation MEMBER addVacation CONSTANT)
    Q_PROPERTY(QString vacationsTitle MEMBER vacationsTitle CONSTANT)
    Q_PROPERTY(QString homeHint MEMBER homeHint CONSTANT)
    Q_PROPERTY(QString hoursTitle MEMBER hoursTitle CONSTANT)
    Q_PROPERTY(QString estimateTitle MEMBER estimateTitle CONSTANT)
    Q_PROPERTY(QString paydayTitle MEMBER paydayTitle CONSTANT)
    Q_PROPERTY(QString weeklyTitle MEMBER weeklyTitle CONSTANT)
    Q_PROPERTY(QString tasksTitle MEMBER tasksTitle CONSTANT)
    Q_PROPERTY(QString newTask MEMBER newTask CONSTANT)
    Q_PROPERTY(QString addTask MEMBER addTask CONSTANT)
    Q_PROPERTY(QString noTasks MEMBER noTasks CONSTANT)
    Q_PROPERTY(QString assignDay MEMBER assignDay CONSTANT)
    Q_PROPERTY(QString dayPicker MEMBER dayPicker CONSTANT)
    Q_PROPERTY(QString deadline MEMBER deadline CONSTANT)
    Q_PROPERTY(QString deadlinePicker MEMBER deadlinePicker CONSTANT)
    Q_PROPERTY(QString remove MEMBER remove CONSTANT)
public:
    QString jobPicker = QStringLiteral("Работа");
    QString comingSoon = QStringLiteral("Раздел в разработке");
    QString salaryTitle = QStringLiteral("Оценка ЗП (месяц)");
    QString addVacation = QStringLiteral("Добавить отпуск");
    QString vacationsTitle = QStringLiteral("Отпуска");
    QString homeHint = QStringLiteral(
        "График на календаре заполняется автоматически — смены сразу отображаются ярко. Отпуск подсвечивается "
        "градиентом со смайликом.");
    QString hoursTitle = QStringLiteral("Часов в месяце");
    QString estimateTitle = QStringLiteral("Оценка зарплаты");
    QString paydayTitle = QStringLiteral("Ближайшая ЗП");
    QString weeklyTitle = QStringLiteral("Часы по неделям");
    QString tasksTitle = QStringLiteral("Рабочие задачи");
    QString newTask = QStringLiteral("Новая задача");
    QString addTask = QStringLiteral("Добавить");
    QString noTasks = QStringLiteral("Пока нет задач");
    QString assignDay = QStringLiteral("Назначить на день");
    QString dayPicker = QStringLiteral("День");
    QString deadline = QStringLiteral("Дедлайн");
    QString deadlinePicker = QStringLiteral("До");
    QString remove = QStringLiteral("Удалить");
};

/// The work context on its tabs: today's shift with quick marks, the salary estimate and
/// vacations (home), the month of shifts filled from the job's schedule (calendar), hours,
/// pay and the weekly chart (overview) and the work tasks (plan). A day opens the shift day
/// sheet; "Добавить отпуск" the vacation sheet.
class WorkViewModel : public ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("contexts/common/ChartModels.h")
    Q_MOC_INCLUDE("contexts/work/WorkListModels.h")
    Q_PROPERTY(tarvelo::WorkLabels labels READ labels CONSTANT)
    /// What the tab shows: "home", "calendar", "overview", "plan" or "soon".
    Q_PROPERTY(QString page READ page NOTIFY tabChanged)

    /// The job picker: shown from two jobs on, the start of each name and the job shown.
    Q_PROPERTY(bool showsJobPicker READ showsJobPicker NOTIFY changed)
    Q_PROPERTY(QStringList jobNames READ jobNames NOTIFY changed)
    Q_PROPERTY(int jobIndex READ jobIndex NOTIFY changed)

    /// The today card: "Дневная", "Сегодня 10 марта", "Склад · РРВВ" (empty without a job).
    Q_PROPERTY(QString todayTitle READ todayTitle NOTIFY changed)
    Q_PROPERTY(QString todayDate READ todayDate NOTIFY changed)
    Q_PROPERTY(QString todayJobLine READ todayJobLine NOTIFY changed)
    /// The salary card: shown for a job with a rate.
    Q_PROPERTY(bool showsSalary READ showsSalary NOTIFY changed)
    Q_PROPERTY(QString salaryText READ salaryText NOTIFY changed)
    Q_PROPERTY(QString salaryDetail READ salaryDetail NOTIFY changed)
    /// "Дневная", "Ночная", "Выходной".
    Q_PROPERTY(WorkQuickMarkListModel *quickMarks READ quickMarks CONSTANT)
    /// Flips with every quick mark.
    Q_PROPERTY(bool shiftSavedFlash READ shiftSavedFlash NOTIFY shiftSavedFlashChanged)
    /// The current job's vacations ("Отпуска" shows while there are any).
    Q_PROPERTY(WorkVacationListModel *vacations READ vacations CONSTANT)
    Q_PROPERTY(bool showsVacations READ showsVacations NOTIFY changed)

    /// The overview: shown with a job.
    Q_PROPERTY(bool showsOverview READ showsOverview NOTIFY changed)
    Q_PROPERTY(QString hoursText READ hoursText NOTIFY changed)
    /// The start of the job's name.
    Q_PROPERTY(QString jobName READ jobName NOTIFY changed)
    Q_PROPERTY(QString payModeText READ payModeText NOTIFY changed)
    Q_PROPERTY(bool showsPayday READ showsPayday NOTIFY changed)
    Q_PROPERTY(QString paydayText READ paydayText NOTIFY changed)
    Q_PROPERTY(QString paydayRuleText READ paydayRuleText NOTIFY changed)
    /// "Часы по неделям".
    Q_PROPERTY(tarvelo::MiniBarChartModel *weeks READ weeks CONSTANT)

    /// The task field, whether "Добавить" can add it, the tasks and "Пока нет задач".
    Q_PROPERTY(QString newTaskTitle READ newTaskTitle WRITE setNewTaskTitle NOTIFY newTaskTitleChanged)
    Q_PROPERTY(bool canAddTask READ canAddTask NOTIFY newTaskTitleChanged)
    Q_PROPERTY(WorkTaskListModel *tasks READ tasks CONSTANT)
    Q_PROPERTY(bool showsNoTasks READ showsNoTasks NOTIFY changed)

    /// The open shift day sheet and vacation sheet; null while none is open.
    Q_PROPERTY(WorkShiftDaySheetModel *daySheet READ daySheet NOTIFY daySheetChanged)
    Q_PROPERTY(WorkVacationSheetModel *vacationSheet READ vacationSheet NOTIFY vacationSheetChanged)

public:
    /// For QML: the app's clock, calendar and settings; the store comes from `modelContext`.
    explicit WorkViewModel(QObject *parent = nullptr);
    WorkViewModel(const ScreenEnvironment &env, AppTab tab, ContextFrame *frame = nullptr, QObject *parent = nullptr);
    /// The home tab without a frame (benchmarks).
    WorkViewModel(const ScreenEnvironment &env, QObject *parent) : WorkViewModel(env, AppTab::home, nullptr, parent) {}
    ~WorkViewModel() override;

    [[nodiscard]] static WorkLabels labels() { return {}; }
    [[nodiscard]] QString page() const;

    [[nodiscard]] bool showsJobPicker() const { return jobs().size() >= 2; }
    [[nodiscard]] QStringList jobNames() const;
    [[nodiscard]] int jobIndex() const;
    /// The job shown: picked here, else the active one, else the first.
    [[nodiscard]] const WorkJob *currentJob() const;
    [[nodiscard]] const QString &selectedJobId() const { return m_selectedJobId; }

    [[nodiscard]] QString todayTitle() const { return m_todayTitle; }
    [[nodiscard]] QString todayDate() const { return m_todayDate; }
    [[nodiscard]] QString todayJobLine() const { return m_todayJobLine; }
    [[nodiscard]] bool showsSalary() const { return m_showsSalary; }
    [[nodiscard]] QString salaryText() const { return m_salaryText; }
    [[nodiscard]] QString salaryDetail() const { return m_salaryDetail; }
    /// The estimate of the month shown.
    [[nodiscard]] const Decimal &monthSalary() const { return m_monthSalary; }
    [[nodiscard]] WorkQuickMarkListModel *quickMarks() const { return m_quickMarks; }
    [[nodiscard]] bool shiftSavedFlash() const { return m_shiftSavedFlash; }
    [[nodiscard]] WorkVacationListModel *vacations() const { return m_vacations; }
    [[nodiscard]] bool showsVacations() const;

    [[nodiscard]] bool showsOverview() const { return currentJob() != nullptr; }
    [[nodiscard]] QString hoursText() const { return m_hoursText; }
    [[nodiscard]] QString jobName() const;
    [[nodiscard]] QString payModeText() const { return m_payModeText; }
    [[nodiscard]] bool showsPayday() const { return !m_paydayText.isEmpty(); }
    [[nodiscard]] QString paydayText() const { return m_paydayText; }
    [[nodiscard]] QString paydayRuleText() const { return m_paydayRuleText; }
    [[nodiscard]] MiniBarChartModel *weeks() const { return m_weeks; }

    [[nodiscard]] QString newTaskTitle() const { return m_newTaskTitle; }
    void setNewTaskTitle(const QString &text);
    [[nodiscard]] bool canAddTask() const;
    [[nodiscard]] WorkTaskListModel *tasks() const { return m_tasks; }
    [[nodiscard]] bool showsNoTasks() const;

    [[nodiscard]] WorkShiftDaySheetModel *daySheet() const { return m_daySheet.get(); }
    [[nodiscard]] WorkVacationSheetModel *vacationSheet() const { return m_vacationSheet.get(); }

    /// Recomputes everything from the store and the settings.
    Q_INVOKABLE void recompute() override;
    /// The job picker: shows the job at `index` and makes it the active job.
    Q_INVOKABLE void selectJob(int index);
    /// A quick mark of today: "day", "night" or "off".
    Q_INVOKABLE void quickMark(const QString &kindRaw);
    /// "Добавить отпуск".
    Q_INVOKABLE void openVacationSheet();
    /// The trash of a vacation row.
    Q_INVOKABLE void deleteVacation(const QString &id);
    /// "Добавить".
    Q_INVOKABLE void addTask();
    /// A task row's check, switches, pickers and trash.
    Q_INVOKABLE void toggleTask(const QString &key);
    Q_INVOKABLE void setTaskAssigned(const QString &key, bool on);
    Q_INVOKABLE void setTaskDay(const QString &key, const QString &iso);
    Q_INVOKABLE void setTaskHasDeadline(const QString &key, bool on);
    Q_INVOKABLE void setTaskDeadline(const QString &key, const QString &iso);
    Q_INVOKABLE void deleteTask(const QString &key);
    Q_INVOKABLE void closeDaySheet() { m_daySheet.close(); }
    Q_INVOKABLE void closeVacationSheet() { m_vacationSheet.close(); }

signals:
    void changed();
    void shiftSavedFlashChanged();
    void newTaskTitleChanged();
    void daySheetChanged();
    void vacationSheetChanged();

private:
    void enterStore() override;
    void leaveStore() override;
    /// Picks the active job, else the first (none without jobs).
    void settleJob();
    /// Follows the settings' jobs, letting go of a picked job that is no longer there.
    void jobsChanged();
    void addRequested(const QDateTime &day) override { m_daySheet.open(day, day, jobKey(), m_env.now(), m_env.calendar); }
    void dayOpened(const QDateTime &day) override { addRequested(day); }
    void monthShown() override;

    [[nodiscard]] const QList<WorkJob> &jobs() const;
    [[nodiscard]] std::optional<QString> activeJobId() const;
    [[nodiscard]] QList<WorkVacation> allVacations() const;
    [[nodiscard]] bool hapticsEnabled() const;
    [[nodiscard]] QString jobKey() const;
    [[nodiscard]] bool dark() const;

    /// Fills the shown month for the current job.
    void fillMonth();
    void fillDaySheet(WorkShiftDaySheetModel &sheet, const QDateTime &day);
    void saveVacation(const WorkVacation &vacation);
    void syncPayAfterVacations();
    /// The task `key` and the state of its row; null when it is gone.
    ContextEntry *task(const QString &key);
    void changeTask(const QString &key, const std::function<void(WorkTasks::RowState &)> &change);

    QString m_selectedJobId;
    QString m_todayTitle;
    QString m_todayDate;
    QString m_todayJobLine;
    bool m_showsSalary = false;
    QString m_salaryText;
    QString m_salaryDetail;
    Decimal m_monthSalary;
    WorkQuickMarkListModel *m_quickMarks;
    bool m_shiftSavedFlash = false;
    WorkVacationListModel *m_vacations;
    QString m_hoursText;
    QString m_payModeText;
    QString m_paydayText;
    QString m_paydayRuleText;
    MiniBarChartModel *m_weeks;
    QString m_newTaskTitle;
    WorkTaskListModel *m_tasks;
    /// A task row's switches and dates as picked, kept while the screen lives, with the days
    /// in the pickers' form.
    struct TaskRowView {
        WorkTasks::RowState state;
        QString assignedIso;
        QString deadlineIso;
    };
    [[nodiscard]] TaskRowView taskRowView(const WorkTasks::RowState &state) const;
    QHash<QString, TaskRowView> m_taskRows;
    WorkTasks::DoneFlags m_taskDone;
    /// The task rows were left as they were by a recompute while another tab showed.
    bool m_tasksStale = false;
    void fillTasks(const std::vector<const ContextEntry *> &entries, const QDateTime &now);
    ContextDaySheet<WorkShiftDaySheetModel> m_daySheet;
    SheetSlot<WorkVacationSheetModel> m_vacationSheet { this, &WorkViewModel::vacationSheetChanged };
};

} // namespace tarvelo
