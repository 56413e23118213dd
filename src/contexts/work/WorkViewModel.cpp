/*
 * Feeds the work screen: recompute() reads the work settings and the stored marks and tasks,
 * rewrites the cached texts, replaces the rows of the child models and then emits changed(). User
 * actions write to the settings or the store first and are followed by a recompute, either called
 * directly or brought by the settings signals connected in the constructor. Where a month also has
 * to be filled, fillMonth() runs before recompute(), so the new marks are counted in the same
 * pass. The picked job and the task rows' switches and dates live here between passes; the job
 * pointer and the figures are worked out afresh.
 */
#include "contexts/work/WorkViewModel.h"

#include "contexts/common/ChartGeometry.h"
#include "contexts/common/ChartModels.h"
#include "contexts/common/ContextCalendarMarks.h"
#include "contexts/common/ContextMonthCalendarModel.h"
#include "contexts/common/ContextRecords.h"
#include "contexts/work/WorkCalendarRules.h"
#include "contexts/work/WorkListModels.h"
#include "contexts/work/WorkPayday.h"
#include "contexts/work/WorkScreenRules.h"
#include "contexts/work/WorkShiftMarks.h"
#include "contexts/work/WorkStatistics.h"
#include "model/ContextEntry.h"
#include "model/contexts/ContextEntries.h"
#include "model/settings/AppSettingsStore.h"
#include "model/settings/LookSettings.h"
#include "model/settings/WorkSettings.h"
#include "platform/feedback/FeedbackCenter.h"
#include "platform/store/ModelContext.h"
#include "ui/money/MoneyFormatting.h"
#include "ui/screen/TextStart.h"

#include <array>

namespace tarvelo {

namespace {

// Gives the quick mark rows and their order: recompute() makes one row per entry.
constexpr std::array quickKinds { WorkShiftKind::day, WorkShiftKind::night, WorkShiftKind::off };

/// The calendar shows at most the strip's eight months around the month shown; a little more
/// on each side keeps the vacation walk bounded whatever the mode.
constexpr int shownMonthsEachSide = 8;

/// Instants from the first up to the second (UTC ms, exclusive).
using Span = std::pair<qint64, qint64>;

// Asks the calendar where the day and the next one start instead of adding 24 hours, so a day on
// which the clocks change gets its true length. Without both starts there is no span, and the
// caller reads no marks.
std::optional<Span> daySpan(QDate day, const Calendar &calendar)
{
    const std::vector<qint64> starts = calendar.dayStartsMs(day, day.addDays(1));
    return starts.size() == 2 ? std::optional(Span { starts[0], starts[1] }) : std::nullopt;
}

// The same half-open form as daySpan(), so marksBetween() takes either; a month without bounds
// yields no span.
std::optional<Span> monthSpan(const QDateTime &month, const Calendar &calendar)
{
    const std::optional<ContextEntries::MonthBounds> bounds = ContextEntries::monthBounds(month, calendar);
    return bounds ? std::optional(Span { bounds->startMs, bounds->endMs }) : std::nullopt;
}

// The day is taken in the calendar's terms, not from the moment's own date. The text, such as
// "2025-03-10", is the form setTaskDay() and setTaskDeadline() parse back.
QString isoDay(const QDateTime &moment, const Calendar &calendar)
{
    return calendar.dateOf(moment).toString(Qt::ISODate);
}

} // namespace

WorkViewModel::WorkViewModel(QObject *parent) : WorkViewModel(ScreenEnvironment {}, AppTab::home, nullptr, parent)
{
}

// The list and chart models are QObject children of this view model and are deleted with it. Their
// pointers stay the same for its whole life, which lets QML bind them as CONSTANT while
// recompute() replaces just their contents.
WorkViewModel::WorkViewModel(const ScreenEnvironment &env, AppTab tab, ContextFrame *frame, QObject *parent)
    : ContextViewModel(env, { RecordKind::ContextEntry, RecordKind::Income }, AppContextID::work, tab, frame,
                       ContextAddActions::standard(), parent),
      m_quickMarks(new WorkQuickMarkListModel(this)),
      m_vacations(new WorkVacationListModel(this)),
      m_weeks(new MiniBarChartModel(this)),
      m_tasks(new WorkTaskListModel(this)),
      m_daySheet(this, &WorkViewModel::daySheetChanged,
                 [this](WorkShiftDaySheetModel &sheet, const QDateTime &day) { fillDaySheet(sheet, day); })
{
    // Set once: later passes replace the chart's values and accent but not its labels.
    m_weeks->setLabels(ChartGeometry::recentWeekLabels());
    // The colours are worked out into the rows and marks, so a change of theme needs a whole new
    // pass.
    connect(calendar(), &ContextMonthCalendarModel::darkChanged, this, &WorkViewModel::recompute);
    WorkSettings &work = m_env.settingsStore().work();
    // Has its own slot because the picked job may have left the list; the two signals below merely
    // change what is computed.
    connect(&work, &WorkSettings::workJobsChanged, this, &WorkViewModel::jobsChanged);
    // The brace list compiles because both signals have the same signature; one with other
    // arguments would need a connect of its own.
    for (auto signal : { &WorkSettings::activeWorkJobIdChanged, &WorkSettings::workVacationsChanged })
        connect(&work, signal, this, &WorkViewModel::recompute);
    // Makes up for task rows skipped while another tab showed. If no recompute ran in between, the
    // rows still stand and coming back to the plan costs nothing.
    connect(this, &ContextViewModel::tabChanged, this, [this] {
        if (m_tasksStale && this->tab() == AppTab::plan)
            recompute();
    });
    // Called from this body and not from the base constructor, where a virtual call would not yet
    // reach the overrides of this class.
    attach();
}

WorkViewModel::~WorkViewModel() = default;

// --- settings ------------------------------------------------------------------------------

const QList<WorkJob> &WorkViewModel::jobs() const
{
    return m_env.settingsStore().work().workJobs();
}

std::optional<QString> WorkViewModel::activeJobId() const
{
    return m_env.settingsStore().work().activeWorkJobId();
}

QList<WorkVacation> WorkViewModel::allVacations() const
{
    return m_env.settingsStore().work().workVacations();
}

bool WorkViewModel::hapticsEnabled() const
{
    return m_env.settingsStore().look().hapticsEnabled();
}

// --- what shows ----------------------------------------------------------------------------

QString WorkViewModel::page() const
{
    switch (tab()) {
    case AppTab::home: return QStringLiteral("home");
    case AppTab::calendar: return QStringLiteral("calendar");
    case AppTab::overview: return QStringLiteral("overview");
    case AppTab::plan: return QStringLiteral("plan");
    default: return QStringLiteral("soon");
    }
}

// The result points into the settings' own list, so fetch it again after a change of settings
// instead of keeping it. It is null when there is no job to show.
const WorkJob *WorkViewModel::currentJob() const
{
    return WorkScreen::currentJob(jobs(), m_selectedJobId, activeJobId());
}

QString WorkViewModel::jobKey() const
{
    return WorkScreen::jobKey(currentJob());
}

bool WorkViewModel::dark() const
{
    return calendar()->dark();
}

QStringList WorkViewModel::jobNames() const
{
    QStringList names;
    for (const WorkJob &job : jobs())
        names.append(textStart(job.name));
    return names;
}

int WorkViewModel::jobIndex() const
{
    const WorkJob *job = currentJob();
    // The subtraction holds because currentJob() points into the very array jobs() returns: the
    // third job gives 2. Returning a copy of the job from either would break it.
    return job ? static_cast<int>(job - jobs().constData()) : -1;
}

QString WorkViewModel::jobName() const
{
    const WorkJob *job = currentJob();
    return job ? textStart(job->name) : QString();
}

bool WorkViewModel::showsVacations() const
{
    // Counts the rows set by the last recompute(), so it changes together with changed().
    return m_vacations->count() > 0;
}

bool WorkViewModel::canAddTask() const
{
    // Judges the trimmed title, so spaces alone cannot be added.
    return !WorkTasks::trimmedTitle(m_newTaskTitle).isEmpty();
}

bool WorkViewModel::showsNoTasks() const
{
    // The rows are made while the plan shows, so on another tab this answers for the last time
    // they were filled.
    return m_tasks->count() == 0;
}

void WorkViewModel::setNewTaskTitle(const QString &text)
{
    // Stops a text field bound both ways from signalling back and forth.
    if (text == m_newTaskTitle)
        return;
    m_newTaskTitle = text;
    emit newTaskTitleChanged();
}

// Without a store it leaves the former texts and rows in place and emits nothing.
void WorkViewModel::recompute()
{
    if (!m_env.store)
        return;
    const Calendar &cal = m_env.calendar;
    // Read once, so that the today card, payday, weekly chart and new task rows agree on the day
    // even if midnight passes during the work.
    const QDateTime now = m_env.now();
    const bool isDark = dark();
    const WorkJob *job = currentJob();
    const QList<WorkVacation> vacations = allVacations();
    // Each figure reads the job's marks of the days it covers, so years of history cost what a
    // month does; the figures count a day as the calendar shows it: a vacation day holds no shift.
    const auto marksBetween = [&](const std::optional<Span> &span) {
        return span ? WorkScreen::jobMarksBetween(*m_env.store, job, span->first, span->second)
                    : std::vector<const ContextEntry *>();
    };
    const auto counted = [&](const std::vector<const ContextEntry *> &marks) {
        return WorkCalendar::countedEntries(marks, job, vacations, cal);
    };

    // Home: the today card, salary, quick marks, vacations.
    const ContextEntry *today =
        WorkScreen::todayShiftEntry(marksBetween(daySpan(cal.dateOf(now), cal)), job, now, cal);
    // The today card is given the marks as stored, without counted(), unlike the month and week
    // figures.
    const WorkScreen::TodayHeader header = WorkScreen::todayHeader(today, job, now, cal);
    m_todayTitle = header.title;
    m_todayDate = header.dateLine;
    m_todayJobLine = header.jobLine;
    // Follows the month shown in the calendar, not today's: paging to April turns the salary and
    // hours to April's. Without a job the default statistics stand in.
    const WorkMonthStats stats = job
        ? monthStats(*job, calendarMonth(), counted(marksBetween(monthSpan(calendarMonth(), cal))), cal)
        : WorkMonthStats {};
    // Keeps the figure as computed; the rounding setting is passed to the texts alone.
    m_monthSalary = stats.salary;
    // A job with a zero or negative rate hides the card, though its texts are still set.
    m_showsSalary = job && job->rate.signum() > 0;
    m_salaryText = formatMoney(stats.salary, m_env.roundMoney());
    m_salaryDetail = job ? WorkScreen::salaryDetail(*job, stats, m_env.roundMoney()) : QString();
    const QColor jobColor = WorkScreen::jobColor(job, isDark);
    std::vector<WorkQuickMarkRow> quickRows;
    for (WorkShiftKind kind : quickKinds) {
        // With no mark today, or one of a kind outside quickKinds, no row is highlighted.
        const bool highlighted = today && today->value() == rawValue(kind);
        const QColor background = WorkScreen::shiftKindColor(kind, jobColor, isDark);
        // The last flag asks for a fully opaque background as well: alpha 255 passes, a
        // translucent tint of 254 or less does not.
        quickRows.push_back({ rawValue(kind), shiftKindTitle(rawValue(kind)), highlighted, background,
                              highlighted && background.alpha() == 255 });
    }
    m_quickMarks->setRows(std::move(quickRows));
    std::vector<WorkVacationRow> vacationRows;
    for (const WorkVacation &vacation : WorkScreen::currentJobVacations(job, vacations)) {
        // A vacation without a span still gets a row, with its emoji and no dates, so it can still
        // be deleted from the list.
        const auto span = WorkCalendar::vacationSpan(vacation, cal);
        const QString days = span ? WorkScreen::dayAndShortMonth(span->first) + QStringLiteral(" – ")
                + WorkScreen::dayAndShortMonth(span->second)
                                  : QString();
        vacationRows.push_back({ vacation.id, textStart(vacation.emoji) + QLatin1Char(' ') + days });
    }
    m_vacations->setRows(std::move(vacationRows));

    // Overview.
    m_hoursText = WorkScreen::hoursText(stats.hours);
    m_payModeText = job ? WorkScreen::payModeText(*job) : QString();
    // Cleared first because the branches below may set nothing. showsPayday() goes by the empty
    // text, so otherwise the former job's payday would stay on screen.
    m_paydayText.clear();
    m_paydayRuleText.clear();
    if (job) {
        // Only a payday after every N shifts counts them, and then all of them.
        const std::vector<const ContextEntry *> shifts = paydayCountsShifts(*job)
            ? counted(WorkScreen::currentJobShiftEntries(WorkScreen::workEntries(*m_env.store), job))
            : std::vector<const ContextEntry *>();
        if (const std::optional<QDateTime> payday = nextPayday(*job, now, shifts, cal)) {
            m_paydayText = WorkScreen::dayAndMonth(cal.dateOf(*payday));
            m_paydayRuleText = WorkScreen::paydayRuleText(*job);
        }
        // The chart's span is counted from now, so paging the calendar leaves it as it is.
        const std::array<double, 6> weekly =
            weeklyShiftHours(*job, counted(marksBetween(weeklyShiftSpan(now, cal))), now, cal);
        m_weeks->setValues({ weekly.begin(), weekly.end() });
    } else {
        // As many zeros as weeklyShiftHours() gives values, so the number of bars stays the same
        // without a job.
        m_weeks->setValues(std::vector<double>(6, 0.0));
    }
    m_weeks->setAccent(jobColor);

    // Calendar: the days around the month shown.
    const QDate month = cal.dateOf(calendarMonth());
    // Counted from the 1st, as addMonths() shortens a late day to fit a shorter month. For May
    // 2025 the range starts on 1 September 2024.
    const QDate first = QDate(month.year(), month.month(), 1).addMonths(-shownMonthsEachSide);
    // Nine months ahead less one day is the end of the eighth month, whatever its length: May 2025
    // gives 1 February 2026, then 31 January 2026.
    const QDate last = QDate(month.year(), month.month(), 1).addMonths(shownMonthsEachSide + 1).addDays(-1);
    WorkCalendar::VacationDays vacationDays = WorkCalendar::vacationDays(job, vacations, first, last, cal);
    ContextCalendarMarks calendarMarks;
    const std::vector<ContextEntry *> shown = ContextRecords::entriesOnDays(m_env, first, last);
    // A vector of ContextEntry * does not convert to one of const ContextEntry *, hence the copy
    // through iterators.
    calendarMarks.markedDays =
        WorkCalendar::markedDays(job, jobs(), std::vector<const ContextEntry *>(shown.begin(), shown.end()),
                                 vacationDays.days, first, last, cal, isDark);
    // Moved out only here, since markedDays() above still reads these days.
    calendarMarks.vacationDays = std::move(vacationDays.days);
    calendarMarks.dayEmojis = std::move(vacationDays.emojis);
    for (const auto &[color, title] : WorkCalendar::legend(job, isDark))
        calendarMarks.legend.push_back({ color, title });
    calendarMarks.hint = WorkCalendar::hint();
    calendar()->setMarks(std::move(calendarMarks));

    // Plan: the tasks, each row keeping its switches and dates as picked. Made only while the
    // plan shows: a task a week is hundreds of rows in ten years, which no other tab shows.
    m_tasksStale = tab() != AppTab::plan;
    if (!m_tasksStale)
        fillTasks(WorkScreen::workEntries(*m_env.store), now);

    m_daySheet.refresh();
    // Comes last, so bindings that read the texts on this signal find them all from the same pass.
    emit changed();
}

// A row's switches and dates are taken from the entry the first time its key is met and from
// m_taskRows afterwards. Later passes therefore keep what was picked instead of deriving it again
// from the entry.
void WorkViewModel::fillTasks(const std::vector<const ContextEntry *> &entries, const QDateTime &now)
{
    const Calendar &cal = m_env.calendar;
    std::vector<WorkTaskRow> taskRows;
    const std::vector<const ContextEntry *> tasks = WorkTasks::workTasks(entries);
    // Matched by position: done[i] belongs to tasks[i], so neither list may be reordered or
    // filtered before the loop ends.
    const std::vector<bool> done = m_taskDone.read(tasks);
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        const ContextEntry *task = tasks[i];
        const QString key = task->identity();
        auto row = m_taskRows.find(key);
        if (row == m_taskRows.end())
            row = m_taskRows.insert(key, taskRowView(WorkTasks::initialRowState(*task, now, cal)));
        taskRows.push_back({ key, textStart(task->value()), done[i], row->state.hasAssigned, row->assignedIso,
                             row->state.hasDeadline, row->deadlineIso });
    }
    m_tasks->setRows(std::move(taskRows));
}

// --- appearing, the month, the job -----------------------------------------------------------

void WorkViewModel::enterStore()
{
    // The screen appears: settle the job, mirror its pay, fill the month shown.
    if (m_selectedJobId.isEmpty())
        settleJob();
    WorkScreen::syncPay(currentJob(), calendarMonth(), allVacations(), m_env.ledgerScope());
    // Follows settleJob(), as the fill is made for the current job, and precedes recompute(),
    // which reads the marks it leaves.
    fillMonth();
    recompute();
}

// Changes the pick of this screen and not the settings. With jobs A and B and an active id that
// matches neither, A is picked while the stored active id stays as it was.
void WorkViewModel::settleJob()
{
    if (const std::optional<QString> active = activeJobId(); active && WorkScreen::jobWithId(jobs(), *active))
        m_selectedJobId = *active;
    else
        m_selectedJobId = jobs().isEmpty() ? QString() : jobs().front().id;
}

// An empty pick is left alone, as currentJob() then falls back by itself. If the picked job is
// still there, its new name, rate or schedule needs just the recompute.
void WorkViewModel::jobsChanged()
{
    // The job picked here may be gone (another program's settings read again): the screen
    // goes on with the active one, else the first.
    if (!m_selectedJobId.isEmpty() && !WorkScreen::jobWithId(jobs(), m_selectedJobId)) {
        settleJob();
        if (m_env.store)
            fillMonth();
    }
    recompute();
}

void WorkViewModel::leaveStore()
{
    // The sheets' callbacks read and write through the store, so both close when the screen leaves
    // it.
    m_daySheet.close();
    m_vacationSheet.close();
}

void WorkViewModel::monthShown()
{
    fillMonth();
    recompute();
}

void WorkViewModel::fillMonth()
{
    if (!m_env.store)
        return;
    // The fill looks for the marks of the month it fills, so it reads that month.
    const std::optional<Span> month = monthSpan(calendarMonth(), m_env.calendar);
    // Takes the month's work entries whatever their job; the current job is handed to
    // autoFillMonth() separately.
    const std::vector<const ContextEntry *> entries =
        month ? WorkScreen::workEntriesBetween(*m_env.store, month->first, month->second)
              : std::vector<const ContextEntry *>();
    WorkCalendar::autoFillMonth(currentJob(), calendarMonth(), allVacations(), entries, m_env.ledgerScope());
}

void WorkViewModel::selectJob(int index)
{
    // Also drops the -1 a picker reports when nothing is chosen.
    if (index < 0 || index >= jobs().size())
        return;
    // A copy, not a reference into the settings' list, because the setter below changes those
    // settings.
    const QString id = jobs().at(index).id;
    if (id == m_selectedJobId)
        return;
    // Stored before the setting is written: activeWorkJobIdChanged leads to recompute(), and that
    // pass must already find the new job.
    m_selectedJobId = id;
    m_env.settingsStore().work().setActiveWorkJobId(id);
    // A recompute brought by the setting came before this fill, so another has to follow to count
    // the new marks.
    fillMonth();
    recompute();
}

// --- home ------------------------------------------------------------------------------------

void WorkViewModel::quickMark(const QString &kindRaw)
{
    const std::optional<WorkShiftKind> kind = workShiftKindFromRaw(kindRaw);
    if (!kind || !m_env.store)
        return;
    const WorkJob *job = currentJob();
    // Without a job the mark is still written, with no job id.
    const std::optional<QString> jobId = job ? std::optional(job->id) : std::nullopt;
    // The {} is an empty WorkShiftMeta; the day sheet passes the details entered there in the same
    // place.
    WorkScreen::writeShift(*kind, jobId, m_env.now(), {}, jobs(), job, calendarMonth(), allVacations(),
                           m_env.ledgerScope());
    // The change is the message, not the value. Setting true each time would go unnoticed by a
    // binding from the second mark on.
    m_shiftSavedFlash = !m_shiftSavedFlash;
    emit shiftSavedFlashChanged();
    FeedbackCenter &feedback = *FeedbackCenter::shared();
    feedback.playHaptic(Haptic::success); // the row's own feedback, whatever the setting
    if (hapticsEnabled())
        feedback.playHaptic(Haptic::success);
    feedback.showToast(shiftKindTitle(rawValue(*kind)) + QStringLiteral(" · сегодня"));
    recompute();
}

void WorkViewModel::openVacationSheet()
{
    // The job is settled when the sheet opens. The callback holds a bare this, which works because
    // the sheet's slot is a member of this object.
    m_vacationSheet.open(
        jobKey(), [this](const WorkVacation &vacation) { saveVacation(vacation); }, m_env.now(), m_env.calendar);
    if (hapticsEnabled())
        FeedbackCenter::shared()->playHaptic(Haptic::lightImpact);
}

void WorkViewModel::saveVacation(const WorkVacation &vacation)
{
    // There is no recompute() here because workVacationsChanged is connected to it. The write has
    // to come before the pay sync, which reads the vacations back from the settings.
    m_env.settingsStore().work().upsertWorkVacation(vacation);
    syncPayAfterVacations();
    FeedbackCenter &feedback = *FeedbackCenter::shared();
    if (hapticsEnabled())
        feedback.playHaptic(Haptic::success);
    feedback.showToast(QStringLiteral("Отпуск сохранён"));
}

void WorkViewModel::deleteVacation(const QString &id)
{
    // The row disappears through workVacationsChanged, as in saveVacation().
    m_env.settingsStore().work().removeWorkVacation(id);
    syncPayAfterVacations();
}

void WorkViewModel::syncPayAfterVacations()
{
    // A vacation changes which shifts count, so the mirrored pay follows at once.
    if (m_env.store)
        WorkScreen::syncPay(currentJob(), calendarMonth(), allVacations(), m_env.ledgerScope());
}

// --- the shift day sheet -----------------------------------------------------------------------

void WorkViewModel::fillDaySheet(WorkShiftDaySheetModel &sheet, const QDateTime &day)
{
    WorkShiftDaySheetInputs inputs;
    // The sheet gets a copy of the list, while the callbacks below look jobs up again at each call
    // and so follow later changes of the settings. They capture the day by value, as they outlive
    // this call.
    inputs.jobs = jobs();
    inputs.current = [this, day](const QString &jobId) -> std::optional<WorkShiftDayMark> {
        if (!m_env.store)
            return std::nullopt;
        return WorkScreen::markOn(WorkScreen::workEntries(*m_env.store), jobId, day, m_env.calendar);
    };
    // Works from the job's schedule in the settings, so unlike the stored mark above it needs no
    // store.
    inputs.predicted = [this, day](const QString &jobId) {
        return WorkScreen::plannedOn(jobs(), jobId, day, m_env.calendar);
    };
    // jobId is the job chosen in the sheet and currentJob() the one the screen shows; the two may
    // differ, so both are passed.
    inputs.onSave = [this, day](const QString &jobId, WorkShiftKind kind, const WorkShiftMeta &meta) {
        // A sheet whose job left the settings meanwhile saves nothing: no screen would show it.
        if (m_env.store && WorkScreen::jobWithId(jobs(), jobId))
            WorkScreen::writeShift(kind, jobId, day, meta, jobs(), currentJob(), calendarMonth(), allVacations(),
                                   m_env.ledgerScope());
    };
    // Leaves out the job check made on saving, so clearing is still carried out for a job that has
    // since left the settings.
    inputs.onClear = [this, day](const QString &jobId) {
        if (m_env.store)
            WorkShiftMarks::removeShiftMark(jobId, day, m_env.ledgerScope());
    };
    sheet.setInputs(std::move(inputs));
}

// --- tasks ---------------------------------------------------------------------------------------

void WorkViewModel::addTask()
{
    // When nothing is added the typed title stays in the field.
    if (!m_env.store || !WorkTasks::addWorkTask(m_newTaskTitle, m_env.ledgerScope()))
        return;
    // Goes through the setter so that canAddTask is signalled along with the emptied field.
    setNewTaskTitle(QString());
    recompute();
}

// Both days are formatted even while their switches are off. Keeping the texts spares fillTasks()
// from formatting hundreds of rows on each pass.
WorkViewModel::TaskRowView WorkViewModel::taskRowView(const WorkTasks::RowState &state) const
{
    return { state, isoDay(state.assigned, m_env.calendar), isoDay(state.deadline, m_env.calendar) };
}

// Treats an entry marked as deleted like one that is not found, so callers have a single null to
// check.
ContextEntry *WorkViewModel::task(const QString &key)
{
    if (!m_env.store)
        return nullptr;
    ContextEntry *entry = m_env.store->find<ContextEntry>(key);
    return entry && !entry->isDeleted() ? entry : nullptr;
}

// The shared path of the switches and pickers. It needs a row state made earlier by fillTasks(),
// so a key that has not been listed changes nothing.
void WorkViewModel::changeTask(const QString &key, const std::function<void(WorkTasks::RowState &)> &change)
{
    ContextEntry *entry = task(key);
    auto state = m_taskRows.find(key);
    if (!entry || state == m_taskRows.end())
        return; // the task went away meanwhile
    // The order matters: the state changes first, the picker texts are rebuilt from it, then it is
    // saved, and recompute() copies the texts into the rows. Picking "2025-03-10" thus comes back
    // as the same text. The iterator must not be used after recompute(), which may insert into the
    // hash.
    change(state->state);
    *state = taskRowView(state->state);
    WorkTasks::persist(*entry, state->state, m_env.ledgerScope());
    recompute();
}

void WorkViewModel::toggleTask(const QString &key)
{
    ContextEntry *entry = task(key);
    const auto state = m_taskRows.constFind(key);
    if (!entry || state == m_taskRows.cend())
        return;
    // The check itself is not part of the row state; fillTasks() reads it again through
    // m_taskDone.
    WorkTasks::toggleDone(*entry, state->state, m_env.ledgerScope());
    recompute();
}

void WorkViewModel::setTaskAssigned(const QString &key, bool on)
{
    // Flips the switch alone and leaves state.assigned, so the day picked before is there when it
    // is switched on again.
    changeTask(key, [on](WorkTasks::RowState &state) { state.hasAssigned = on; });
}

void WorkViewModel::setTaskDay(const QString &key, const QString &iso)
{
    // A text that is no real date, such as "2025-02-30", parses to an invalid day and changes
    // nothing.
    const QDate day = QDate::fromString(iso, Qt::ISODate);
    if (!day.isValid())
        return;
    const QDateTime start = m_env.calendar.startOfDay(day);
    changeTask(key, [start](WorkTasks::RowState &state) { state.assigned = start; });
}

void WorkViewModel::setTaskHasDeadline(const QString &key, bool on)
{
    // As with the assigned day, the picked deadline stays in the row state while the switch is
    // off.
    changeTask(key, [on](WorkTasks::RowState &state) { state.hasDeadline = on; });
}

void WorkViewModel::setTaskDeadline(const QString &key, const QString &iso)
{
    const QDate day = QDate::fromString(iso, Qt::ISODate);
    if (!day.isValid())
        return;
    // A deadline is held as the start of its day, not the end, so comparing it with a moment later
    // that day finds it already past.
    const QDateTime start = m_env.calendar.startOfDay(day);
    changeTask(key, [start](WorkTasks::RowState &state) { state.deadline = start; });
}

void WorkViewModel::deleteTask(const QString &key)
{
    if (!m_env.store || !WorkTasks::deleteTask(key, m_env.ledgerScope()))
        return;
    // Dropped only after the deletion succeeded; on failure the row keeps its picked state.
    // Nothing else removes entries from m_taskRows.
    m_taskRows.remove(key);
    recompute();
}

} // namespace tarvelo
